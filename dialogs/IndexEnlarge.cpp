/*
 * Asks for one whole number and limits it to 1..100. DoDataExchange ties the edit to m_nFactor,
 * and ValidateInput fetches the entry before CheckFactor clamps it and words the message.
 */
#include "dialogs/IndexEnlarge.h"

#include "dialogs/DialogBuild.h"
#include "dialogs/DialogTranslation.h"
#include "platform/UiLanguage.h"
#include "res/resource.h"

#include <QGridLayout>

CIndexEnlarge::CIndexEnlarge(QWidget* parent) : CDialogExt(IDD_INDEXENLARGE, parent) {
    setWindowTitle(QStringLiteral("指数放大"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(MakeLabel(this, IDC_PARAM_LABEL1, QStringLiteral("指数放大系数：")), 0, 0);
    grid->addWidget(MakeEdit(this, IDC_PARAM_EDIT1), 0, 1);
    auto* ok = MakeButton(this, IDOK, QStringLiteral("确定"));
    auto* cancel = MakeButton(this, IDCANCEL, QStringLiteral("取消"));
    ok->setDefault(true);
    grid->addWidget(ok, 1, 0);
    grid->addWidget(cancel, 1, 1);
    connect(ok, &QPushButton::clicked, this, &CIndexEnlarge::accept);
    connect(cancel, &QPushButton::clicked, this, &CIndexEnlarge::reject);
}

BOOL CIndexEnlarge::OnInitDialog() {
    CDialogExt::OnInitDialog();
    TranslateDialog(this, IDD_INDEXENLARGE);
    return 1;
}

bool CIndexEnlarge::DoDataExchange(bool save) { return DDX_Int(save, IDC_PARAM_EDIT1, m_nFactor); }

// Clamps factor in place: 0 becomes 1 and 101 becomes 100, each with a message and the edit's id.
// Inside the range controlId and message keep the caller's values, so they must be set beforehand.
void CIndexEnlarge::CheckFactor(int& factor, int& controlId, CString& message, bool english) {
    if (factor < 1) {
        message = english ? QStringLiteral("Exp must more than 1!") : QStringLiteral("指数不可小于1!");
        controlId = IDC_PARAM_EDIT1;
        factor = 1;
    } else if (factor > 100) {
        message = english ? QStringLiteral("Exp must less than 100!") : QStringLiteral("指数不可大于100!");
        controlId = IDC_PARAM_EDIT1;
        factor = 100;
    }
}

// FALSE means only that UpdateData failed. A factor out of range still gives TRUE and shows in
// message and controlId.
BOOL CIndexEnlarge::ValidateInput(int& controlId, CString& message) {
    if (!UpdateData(true)) return FALSE;
    CheckFactor(m_nFactor, controlId, message, UiLanguage::IsEnglish());
    return TRUE;
}
