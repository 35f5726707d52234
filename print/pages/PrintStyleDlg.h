#pragma once
// The report-style choices: which items the project report and the count-information
// report show. CPrintStyleDlg is the page of the settings sheets (read by the sheet's
// OK); CProStyle is the same choice as a modal dialog of the project report page, with
// the up-going wave besides. Every box is bound straight to the print settings.
#include "dialogs/DialogExt.h"

class CPrintInfos;

class CPrintStyleDlg : public CDialogExt {
    Q_OBJECT
public:
    explicit CPrintStyleDlg(CPrintInfos* infos, QWidget* parent = nullptr);

    BOOL OnInitDialog() override;
    bool DoDataExchange(bool save) override;
    void TranslateTexts() override;

protected:
    CPrintStyleDlg(int templateId, CPrintInfos* infos, QWidget* parent, bool withTravellingWave);

    CPrintInfos* m_pPrintInfos;
    bool m_bTravellingWave;
};

class CProStyle : public CPrintStyleDlg {
    Q_OBJECT
public:
    explicit CProStyle(CPrintInfos* infos, QWidget* parent = nullptr);

    BOOL OnInitDialog() override;

protected:
    // Reads the boxes, sets TableHead and closes with OK.
    void OnOK() override;
};
