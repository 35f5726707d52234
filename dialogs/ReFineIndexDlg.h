#pragma once
// The refinement index of the spectrum: a power of two from 1 to 32 in practice.
// What the user types is snapped to a power of two when it is committed (Enter, OK or
// leaving the edit), never while typing, so "32" does not pass through "3" -> 2.
#include "dialogs/DialogExt.h"

class QLineEdit;

class CReFineIndexDlg : public CDialogExt {
    Q_OBJECT
public:
    explicit CReFineIndexDlg(QWidget* parent = nullptr);
    ~CReFineIndexDlg() override;

    int m_nIndex = 1;  // edit 1128

    BOOL ValidateInput(int& controlId, CString& message) override;
    static void CheckIndex(int& index, int& controlId, CString& message, bool english);
    // The committed value: the largest power of two not above a positive value; 0 keeps
    // the previous index; a negative value becomes 0 (which the validation refuses).
    static int SnapIndex(int value, int previous);

    // Snaps the edit's text (what committing the edit does). False when it held no
    // integer: the message has been shown and the previous index is back in the edit.
    bool CommitIndexEdit();

protected:
    BOOL OnInitDialog() override;
    bool DoDataExchange(bool save) override;

private:
    QLineEdit* m_pEdit;
    bool m_bCommitFailed = false;  // within the event that refused the text
};
