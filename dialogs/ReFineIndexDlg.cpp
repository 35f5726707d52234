/*
 * Asks for an index and turns the typed number into a power of two. Finishing the edit calls
 * CommitIndexEdit, which parses the text, snaps it and writes the result back. ValidateInput
 * commits once more, reads the edit through UpdateData and has CheckIndex test the range.
 * m_bCommitFailed connects the two paths, so a text refused by the first also stops an OK in the
 * same event.
 */
#include "dialogs/ReFineIndexDlg.h"

#include "dialogs/DialogBuild.h"
#include "dialogs/DialogTranslation.h"
#include "platform/UiLanguage.h"
#include "res/resource.h"

#include <QFont>
#include <QGridLayout>
#include <QTimer>

CReFineIndexDlg::CReFineIndexDlg(QWidget* parent) : CDialogExt(IDD_REFINEINDEX, parent) {
    setWindowTitle(QStringLiteral("设置细化指数"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(MakeLabel(this, IDC_PARAM_LABEL1, QStringLiteral("请输入细化指数")), 0, 0);
    m_pEdit = MakeEdit(this, IDC_REFINE_EDIT);
    grid->addWidget(m_pEdit, 0, 1);
    auto* note = MakeLabel(this, IDC_REFINE_NOTE, QStringLiteral("(请输入2的n次幂且小于50的数字)"));
    QFont noteFont(QStringLiteral("Arial"));
    noteFont.setPixelSize(15);
    noteFont.setBold(true);
    noteFont.setStyleHint(QFont::SansSerif);
    note->setFont(noteFont);
    note->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0);"));
    grid->addWidget(note, 1, 0, 1, 2);
    auto* ok = MakeButton(this, IDOK, QStringLiteral("确定"));
    auto* cancel = MakeButton(this, IDCANCEL, QStringLiteral("取消"));
    ok->setDefault(true);
    grid->addWidget(ok, 2, 0);
    grid->addWidget(cancel, 2, 1);
    connect(ok, &QPushButton::clicked, this, &CReFineIndexDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CReFineIndexDlg::reject);
    connect(m_pEdit, &QLineEdit::editingFinished, this, [this] { CommitIndexEdit(); });
}

// The edit loses the focus while the dialog is destroyed: no commit then.
CReFineIndexDlg::~CReFineIndexDlg() { m_pEdit->disconnect(this); }

BOOL CReFineIndexDlg::OnInitDialog() {
    CDialogExt::OnInitDialog();
    TranslateDialog(this, IDD_REFINEINDEX);
    const bool english = UiLanguage::IsEnglish();
    // Set after TranslateDialog, so these texts are the ones that remain. The cast relies on this
    // id belonging to the label made in the constructor.
    if (QWidget* label = GetDlgItem(IDC_PARAM_LABEL1))
        static_cast<QLabel*>(label)->setText(english ? QStringLiteral("Input Detail Index:") : QStringLiteral("请输入细化指数:"));
    setWindowTitle(english ? QStringLiteral("Set Detail Index") : QStringLiteral("设置细化指数"));
    return 1;
}

bool CReFineIndexDlg::DoDataExchange(bool save) { return DDX_Int(save, IDC_REFINE_EDIT, m_nIndex); }

int CReFineIndexDlg::SnapIndex(int value, int previous) {
    if (value == 0) return previous;
    if (value < 0) return 0;
    // For 20 the power goes 1, 2, 4, 8, 16 and stops, as 16 is above 20 / 2. Halving the value
    // instead of doubling the power in the test avoids overflow near the largest int.
    int power = 1;
    while (power <= value / 2) power *= 2;
    return power;
}

bool CReFineIndexDlg::CommitIndexEdit() {
    const int previous = m_nIndex;
    int value = 0;
    if (!ParseDialogInt(m_pEdit->text(), value)) {
        ReportNotAnInteger(m_pEdit);
        // An Enter that committed the edit goes on to OK in the same event: keep open.
        m_bCommitFailed = true;
        // A zero timer fires once control is back in the event loop, so the flag lasts only for
        // the current event. With the dialog as context, the timer is dropped if the dialog is
        // destroyed first.
        QTimer::singleShot(0, this, [this] { m_bCommitFailed = false; });
        m_nIndex = previous;
        m_pEdit->setText(QString::number(m_nIndex));
        return false;
    }
    m_nIndex = SnapIndex(value, previous);
    if (m_pEdit->text() != QString::number(m_nIndex)) m_pEdit->setText(QString::number(m_nIndex));
    return true;
}

void CReFineIndexDlg::CheckIndex(int& index, int& controlId, CString& message, bool english) {
    // A typed -5 arrives here as 0 and is raised to 1 with a message. A value from 1 to 50 leaves
    // the message and the control id untouched.
    if (index < 1) {
        message = english ? QStringLiteral("Exp must more than 1!") : QStringLiteral("指数不可小于1!");
        controlId = IDC_REFINE_EDIT;
        index = 1;
    } else if (index > 50) {
        message = english ? QStringLiteral("Exp must less than 50!") : QStringLiteral("指数不可大于50!");
        controlId = IDC_REFINE_EDIT;
        index = 50;
    }
}

BOOL CReFineIndexDlg::ValidateInput(int& controlId, CString& message) {
    // The edit is committed first, so an OK straight after typing snaps as Enter does.
    if (m_bCommitFailed || !CommitIndexEdit()) {
        // After a refusal the edit holds the previous index again, so a new commit alone would
        // succeed and close the dialog; the flag is therefore tested first and cleared here.
        m_bCommitFailed = false;
        MarkExchangeFailed();
        return FALSE;
    }
    if (!UpdateData(true)) return FALSE;
    CheckIndex(m_nIndex, controlId, message, UiLanguage::IsEnglish());
    return TRUE;
}
