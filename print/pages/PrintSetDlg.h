#pragma once
// The page-setup page: margins, page numbers, the printer and the header and footer tabs,
// every control bound straight to the document's print settings (what the page reads is
// the setting; there is no copy and no undo). It is a page of the settings sheets and the
// base of the report output pages, whose layouts repeat its controls with the same ids.
//
// The page number and the footer must not sit on the same side of the footer band:
// OnPrintSetChanged checks that whenever one of them moves or is switched on.
#include "dialogs/DialogExt.h"
#include "platform/WinTypes.h"

#include <functional>

class CPrintInfos;
class CPrintSetDlg;
class CTabSheet;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLineEdit;

// The private message with which the page-number and footer controls ask the page for the
// side check (answered synchronously).
constexpr int WM_PRINTSET_CHANGED = 0x800;

// The number of header and footer sizes; their point sizes are BandPointSize(index).
constexpr int kPrintFontSizeCount = 16;
// The size index of a font chosen in tenths of a point: the first size not below it, else 15.
int FontSizeIndexOf(int tenthsOfPoint);

// The framework's font dialog (screen fonts with effects, no initial font): true on OK
// with the face and the size in tenths of a point. Replaceable for tests.
using FontChooser = std::function<bool(QWidget* parent, CString& face, int& tenthsOfPoint)>;
void SetFontChooser(FontChooser chooser);
// The framework's print-setup dialog; its choice names the printer shown on the page.
using PrinterChooser = std::function<bool(QWidget* parent, CString& printerName)>;
void SetPrinterChooser(PrinterChooser chooser);

// The header tab (header = true) or the footer tab of the page.
class CPrintHeadFootTab : public CDialogExt {
    Q_OBJECT
public:
    CPrintHeadFootTab(bool header, CPrintInfos* infos, CPrintSetDlg* page);

    bool IsHeader() const { return m_bHeader; }
    QCheckBox* PrintCheck() const { return m_pCheck; }
    QComboBox* PositionCombo() const { return m_pPosition; }
    QComboBox* SizeCombo() const { return m_pSize; }
    // The tab's own initialisation, run once (by the page, before the side check needs it).
    void EnsureInitialised();

    void OnCheckClicked();
    void OnPositionChanged(int selection);
    void OnSizeChanged(int selection);
    void OnFontButton();

    BOOL OnInitDialog() override;
    bool DoDataExchange(bool save) override;
    // The texts and the position names; the sizes' list too, so that the tab is measured
    // with its lists filled.
    void TranslateTexts() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_bHeader;
    bool m_bInitialised = false;
    CPrintInfos* m_pPrintInfos;
    CPrintSetDlg* m_pPage;
    QCheckBox* m_pCheck;
    QLineEdit* m_pContent;
    QLineEdit* m_pFont;
    QComboBox* m_pPosition;
    QComboBox* m_pSize;
};

class CPrintHeaderDlg : public CPrintHeadFootTab {
    Q_OBJECT
public:
    CPrintHeaderDlg(CPrintInfos* infos, CPrintSetDlg* page) : CPrintHeadFootTab(true, infos, page) {}
};

class CPrintFootDlg : public CPrintHeadFootTab {
    Q_OBJECT
public:
    CPrintFootDlg(CPrintInfos* infos, CPrintSetDlg* page) : CPrintHeadFootTab(false, infos, page) {}
};

class CPrintSetDlg : public CDialogExt {
    Q_OBJECT
public:
    // The page of the settings sheets (template 140).
    explicit CPrintSetDlg(CPrintInfos* infos, QWidget* parent = nullptr);
    // The base of a report page on its own template.
    CPrintSetDlg(int templateId, CPrintInfos* infos, QWidget* parent = nullptr);
    ~CPrintSetDlg() override;

    CPrintInfos* PrintInfos() const { return m_pPrintInfos; }
    // The page's own control of an id, not one inside the header or footer tab (the
    // tabs' font button and the report pages' pile-number edit share an id).
    QWidget* GetDlgItem(int id) const;
    CPrintHeaderDlg* HeaderTab() const { return m_pHeader; }
    CPrintFootDlg* FootTab() const { return m_pFoot; }
    CTabSheet* TabSheet() const { return m_pTabSheet; }

    // ---- handlers ----
    void UpdatePageNumberControls();
    void OnPageFormatChanged(int selection);
    void OnPagePositionChanged(int selection);
    // An up-down notification with the framework's delta (the up arrow gives -1).
    void OnDeltaPos(int spinId, int delta);
    void OnPrinterButton();
    // WM_PRINTSET_CHANGED: 1 without a conflict (the controls are read), 0 when the page
    // number was moved off the footer's side.
    int OnPrintSetChanged() { return CheckPageNumberSide(); }
    int CheckPageNumberSide();
    // The printer named on the page (the default printer's until one is chosen).
    CString PrinterName() const { return m_PrinterName; }

    BOOL OnInitDialog() override;
    bool DoDataExchange(bool save) override;
    // The page's texts and page-number lists, and those of its header and footer tabs.
    void TranslateTexts() override;

protected:
    // An edit of the page lost the focus: the page-setup page reads its controls; the
    // report pages do not.
    virtual void OnEditFocusLost();
    // The groups of the page-setup controls, for a derived page to place in its layout.
    QWidget* SetupPanel() const { return m_pSetupPanel; }

private:
    void Build();

    CTabSheet* m_pTabSheet = nullptr;
    CPrintHeaderDlg* m_pHeader = nullptr;
    CPrintFootDlg* m_pFoot = nullptr;
    CPrintInfos* m_pPrintInfos;
    QComboBox* m_pPageFormat = nullptr;
    QComboBox* m_pPagePosition = nullptr;
    QWidget* m_pSetupPanel = nullptr;
    CString m_PrinterName;
};

// The check box of a control id (GetDlgItem), reading unchecked when there is none.
bool IsDlgButtonChecked(const QWidget* dialog, int id);
