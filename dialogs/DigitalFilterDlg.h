#pragma once
// The cut-off frequencies of the digital filter (0 = no filter of that kind).
#include "dialogs/DialogExt.h"

class CDigitalFilterDlg : public CDialogExt {
    Q_OBJECT
public:
    explicit CDigitalFilterDlg(QWidget* parent = nullptr);

    int m_nHighPass = 0;  // Hz, edit 1038
    int m_nLowPass = 0;   // Hz, edit 1039

    BOOL ValidateInput(int& controlId, CString& message) override;
    // The rules in their order; the member in error is set to the value of the rule.
    static void CheckCutOffs(int& highPass, int& lowPass, int& controlId, CString& message, bool english);

protected:
    BOOL OnInitDialog() override;
    bool DoDataExchange(bool save) override;
};
