#pragma once
// The wave-operation, system and display settings: the pages of the settings sheets and
// the stand-alone dialogs that edit the same document values.
//   CWaveParaSetPage (171) keeps its own copies until the sheet's OK applies them;
//   CSetWaveParaDlg (1020) and CSystemSetDlg (144) are bound straight to the document;
//   CSetParaDQDlg (1019) edits the spectrum refinement index (1 to 32);
//   CDisplaySetDlg (156) keeps its wave and centre-line choices to itself.
#include "dialogs/DialogExt.h"
#include "platform/Colors.h"

class CZYN_KAPDoc;
class CColorPicker;
class QLineEdit;
class QRadioButton;

// Edit ids shared by the wave-operation forms.
namespace WaveEditIds {
constexpr int AmplificationV1 = 1149, ShiftPointsV1 = 1076, ShiftPercentV1 = 1150, StretchV1 = 1152;
constexpr int AmplificationV2 = 1153, ShiftPointsV2 = 1077, ShiftPercentV2 = 1154, StretchV2 = 1156;
constexpr int RefineIndex = 1151;
}  // namespace WaveEditIds

class CWaveParaSetPage : public CDialogExt {
    Q_OBJECT
public:
    explicit CWaveParaSetPage(CZYN_KAPDoc* doc, QWidget* parent = nullptr);

    // The sheet's OK: the page's values into the document (the V1 stretch ratio is the one kept).
    void ApplyToSettings();

    CZYN_KAPDoc* m_pDoc;
    float m_StretchV1, m_StretchV2, m_AmplificationV1, m_AmplificationV2;
    float m_ShiftPointsV1, m_ShiftPointsV2, m_ShiftPercentV1, m_ShiftPercentV2;

protected:
    bool DoDataExchange(bool save) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The two stretch edits show one value: a change of one is copied to the other.
    void MirrorStretch(QLineEdit* from, QLineEdit* to);
    QLineEdit* m_pStretchV1;
    QLineEdit* m_pStretchV2;
    bool m_bMirroring = false;
};

class CSetWaveParaDlg : public CDialogExt {
    Q_OBJECT
public:
    explicit CSetWaveParaDlg(CZYN_KAPDoc* doc, QWidget* parent = nullptr);
    CZYN_KAPDoc* m_pDoc;

protected:
    bool DoDataExchange(bool save) override;
};

class CSystemSetDlg : public CDialogExt {
    Q_OBJECT
public:
    explicit CSystemSetDlg(CZYN_KAPDoc* doc, QWidget* parent = nullptr);
    CZYN_KAPDoc* m_pDoc;
    void TranslateTexts() override;

protected:
    BOOL OnInitDialog() override;
    bool DoDataExchange(bool save) override;
};

class CSetParaDQDlg : public CDialogExt {
    Q_OBJECT
public:
    explicit CSetParaDQDlg(QWidget* parent = nullptr);
    int m_nIndex = 1;   // edit 1167, 1 to 32

protected:
    bool DoDataExchange(bool save) override;
};

class CDisplaySetDlg : public CDialogExt {
    Q_OBJECT
public:
    explicit CDisplaySetDlg(QWidget* parent = nullptr);

    int m_nLineWidth = -1;      // radio group 1127 "粗线" / 1019 "细线" (-1: neither)
    int m_nCentreStyle = 1;     // radio group 1128 "实线" / 1129 "虚线"
    COLORREF m_WaveColour = RGB(50, 50, 200);
    COLORREF m_CentreColour;
    CColorPicker* WaveButton() const { return m_pWaveButton; }
    CColorPicker* CentreButton() const { return m_pCentreButton; }
    void TranslateTexts() override;

protected:
    BOOL OnInitDialog() override;
    bool DoDataExchange(bool save) override;

private:
    CColorPicker* m_pWaveButton;
    CColorPicker* m_pCentreButton;
    QRadioButton* m_pRadios[4];
};
