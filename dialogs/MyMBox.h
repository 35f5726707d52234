#pragma once
// The program's own modal message box: one message centred under a caption, an OK
// button and, when asked for, a Cancel button. Built on the stack of the command that
// shows it; its texts are fixed when it is shown.
#include "platform/WinTypes.h"

#include <QDialog>

class QLabel;
class QPushButton;

class CMyMBox : public QDialog {
    Q_OBJECT
public:
    CMyMBox(const CString& text, const CString& caption, int showCancel, QWidget* parent = nullptr);

    // Replace the texts; effective only before the box is shown. Both return 1.
    int SetText(const CString& text);
    int SetCaption(const CString& caption);

    // Shows the box modally: IDOK for OK or Enter, IDCANCEL for Cancel, Escape or the
    // close box (also when Cancel is hidden).
    int DoModal();

    void accept() override;
    void reject() override;

protected:
    // Puts the texts into the controls: called once, when the box is shown.
    virtual int OnInitDialog();

private:
    int m_bShowCancel;
    QLabel* m_Text;
    CString m_strText;
    CString m_strCaption;
    QPushButton* m_btnOk;
    QPushButton* m_btnCancel;
};
