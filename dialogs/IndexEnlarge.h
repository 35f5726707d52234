/*
 * Couples one edit to an integer factor; the range check is static, so it can run on plain values
 * without a dialog.
 */
#pragma once
// The factor of the exponential amplification (1 to 100).
#include "dialogs/DialogExt.h"

class CIndexEnlarge : public CDialogExt {
    Q_OBJECT
public:
    explicit CIndexEnlarge(QWidget* parent = nullptr);

    int m_nFactor = 1;  // edit 1038

    BOOL ValidateInput(int& controlId, CString& message) override;
    static void CheckFactor(int& factor, int& controlId, CString& message, bool english);

protected:
    BOOL OnInitDialog() override;
    bool DoDataExchange(bool save) override;
};
