/*
 * Edits two cut-off values and checks them on OK. ValidateInput reads both edits into the members
 * and passes them to CheckCutOffs; a clean pass lets the base class read them again and close. The
 * members change even on a refused OK, so they count only after IDOK.
 */
#include "dialogs/DigitalFilterDlg.h"

#include "dialogs/DialogBuild.h"
#include "dialogs/DialogTranslation.h"
#include "platform/UiLanguage.h"
#include "res/resource.h"

#include <QGridLayout>

CDigitalFilterDlg::CDigitalFilterDlg(QWidget* parent) : CDialogExt(IDD_DIGITALFILTER, parent) {
    setWindowTitle(QStringLiteral("数字滤波"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(MakeLabel(this, IDC_PARAM_LABEL1, QStringLiteral("高通")), 0, 0);
    grid->addWidget(MakeEdit(this, IDC_PARAM_EDIT1), 0, 1);
    grid->addWidget(MakeLabel(this, IDC_PARAM_LABEL2, QStringLiteral("低通")), 0, 2);
    grid->addWidget(MakeEdit(this, IDC_PARAM_EDIT2), 0, 3);
    auto* ok = MakeButton(this, IDOK, QStringLiteral("确定"));
    auto* cancel = MakeButton(this, IDCANCEL, QStringLiteral("取消"));
    ok->setDefault(true);
    grid->addWidget(ok, 1, 1);
    grid->addWidget(cancel, 1, 3);
    connect(ok, &QPushButton::clicked, this, &CDigitalFilterDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CDigitalFilterDlg::reject);
}

BOOL CDigitalFilterDlg::OnInitDialog() {
    CDialogExt::OnInitDialog();
    TranslateDialog(this, IDD_DIGITALFILTER);
    return 1;
}

bool CDigitalFilterDlg::DoDataExchange(bool save) {
    // The first unreadable edit stops the chain, so the user gets one message; when loading,
    // DDX_Int returns true and both edits are filled.
    return DDX_Int(save, IDC_PARAM_EDIT1, m_nHighPass) && DDX_Int(save, IDC_PARAM_EDIT2, m_nLowPass);
}

// Both limits are allowed values, 0 and 50000 alike, and only the first failing rule is reported.
// With 60000 and -5 the message is about the high pass, highPass becomes 1 and lowPass stays -5.
// The edit keeps the typed text.
void CDigitalFilterDlg::CheckCutOffs(int& highPass, int& lowPass, int& controlId, CString& message, bool english) {
    if (highPass < 0) {
        message = english ? QStringLiteral("High pass must more than 0!") : QStringLiteral("高通不可小于0!");
        controlId = IDC_PARAM_EDIT1;
        highPass = 1;
    } else if (highPass > 50000) {
        message = english ? QStringLiteral("High pass must less than 50000!") : QStringLiteral("高通不可大于50000!");
        controlId = IDC_PARAM_EDIT1;
        highPass = 1;
    } else if (lowPass < 0) {
        message = english ? QStringLiteral("Low pass must more than 0!") : QStringLiteral("低通不可小于0!");
        controlId = IDC_PARAM_EDIT2;
        lowPass = 1;
    } else if (lowPass > 50000) {
        message = english ? QStringLiteral("Low pass must less than 50000!") : QStringLiteral("低通不可大于50000!");
        controlId = IDC_PARAM_EDIT2;
        lowPass = 1;
    }
}

BOOL CDigitalFilterDlg::ValidateInput(int& controlId, CString& message) {
    // The base class ignores this FALSE; it stays open because UpdateData recorded the failed
    // exchange.
    if (!UpdateData(true)) return FALSE;
    CheckCutOffs(m_nHighPass, m_nLowPass, controlId, message, UiLanguage::IsEnglish());
    return TRUE;
}
