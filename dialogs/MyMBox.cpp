/*
 * Shows a fixed-size message box with OK and an optional CANCEL, and returns the Win32 button ids.
 * The constructor creates the controls with provisional texts; DoModal calls OnInitDialog to put
 * in the stored text, caption and button labels, then runs the dialog. Calling exec directly would
 * skip that step.
 */
#include "dialogs/MyMBox.h"

#include "platform/DialogUnits.h"
#include "platform/UiLanguage.h"
#include "res/resource.h"

#include <QLabel>
#include <QPushButton>

CMyMBox::CMyMBox(const CString& text, const CString& caption, int showCancel, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_bShowCancel(showCancel), m_strText(text), m_strCaption(caption) {
    // Template 166: 285 x 65 dialog units in Tahoma 8.
    setProperty("resId", IDD_MYMBOX);
    setFont(DialogFont("Tahoma", 8));
    const DialogUnits du = DialogUnits::ForFont(font());
    setFixedSize(du.X(285), du.Y(65));
    setWindowTitle(QString::fromUtf8("提示"));
    setModal(true);

    m_btnOk = new QPushButton("OK", this);
    m_btnOk->setProperty("resId", IDOK);
    m_btnOk->setGeometry(du.Rect(168, 43, 50, 14));
    m_btnOk->setDefault(true);
    m_btnOk->setAutoDefault(true);

    m_btnCancel = new QPushButton("CANCEL", this);
    m_btnCancel->setProperty("resId", IDCANCEL);
    m_btnCancel->setGeometry(du.Rect(217, 43, 50, 14));
    m_btnCancel->setAutoDefault(true);

    // A centred static: the text wraps inside its rectangle and is clipped at its edges;
    // the box never grows.
    m_Text = new QLabel(QString::fromUtf8("静态"), this);
    m_Text->setProperty("resId", IDC_MYMBOX_TEXT);
    m_Text->setGeometry(du.Rect(7, 9, 274, 30));
    m_Text->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_Text->setWordWrap(true);
    // Otherwise QLabel guesses the format, and a message containing tags could be rendered as
    // markup.
    m_Text->setTextFormat(Qt::PlainText);

    connect(m_btnOk, &QPushButton::clicked, this, &CMyMBox::accept);
    connect(m_btnCancel, &QPushButton::clicked, this, &CMyMBox::reject);
}

// Only stores the text; the label takes it over in OnInitDialog, so call this before DoModal.
int CMyMBox::SetText(const CString& text) {
    m_strText = text;
    return 1;
}

int CMyMBox::SetCaption(const CString& caption) {
    m_strCaption = caption;
    return 1;
}

int CMyMBox::OnInitDialog() {
    // Escape and the title bar's close button still lead to reject, so a box without CANCEL can
    // return IDCANCEL.
    if (m_bShowCancel == 0) m_btnCancel->hide();
    m_Text->setText(m_strText);
    setWindowTitle(m_strCaption);
    if (!UiLanguage::IsEnglish()) {
        m_btnOk->setText(QString::fromUtf8("确定"));
        m_btnCancel->setText(QString::fromUtf8("取消"));
    }
    m_btnOk->setFocus(Qt::OtherFocusReason);
    return 1;
}

int CMyMBox::DoModal() {
    OnInitDialog();
    return exec();
}

// Both results are nonzero, unlike QDialog's own Rejected, so callers must compare with IDOK
// instead of testing for zero.
void CMyMBox::accept() { done(IDOK); }
void CMyMBox::reject() { done(IDCANCEL); }
