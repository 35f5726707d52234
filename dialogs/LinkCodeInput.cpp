/*
 * Builds a form of six edits and two radio buttons and hands the entries over as one
 * LinkCodeValues. The Ok button runs OnOK, which reads the controls, stores them and then accepts;
 * Values() holds the entries only after that. The user type also goes into a process-wide
 * variable, from which the next dialog's constructor picks its checked button.
 */
#include "dialogs/LinkCodeInput.h"

#include "dialogs/DialogBuild.h"
#include "platform/PromptService.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// 1 is the public network, 0 the LAN. Written only by an accepted OK and by the reset, so Cancel
// leaves it alone.
int g_userType = 0;
}

int CLinkCodeInput::RememberedUserType() { return g_userType; }
void CLinkCodeInput::ResetRememberedUserType() { g_userType = 0; }

CLinkCodeInput::CLinkCodeInput(QWidget* parent) : QDialog(parent) {
    SetResId(this, IDD_LINK_CODE_INPUT);
    setWindowTitle(QString::fromUtf8("工程信息输入"));
    auto* form = new QFormLayout;
    const std::pair<int, const char*> edits[] = {{IDC_LINK_WTDBH, "委托单编号："}, {IDC_LINK_SYR1, "第一实验人："},
                                                 {IDC_LINK_SYR2, "第二实验人："},  {IDC_LINK_SBMCBH1, "设备编号1："},
                                                 {IDC_LINK_SBMCBH2, "设备编号2："}, {IDC_LINK_JLYJY, "结论与建议："}};
    for (const auto& [id, label] : edits) form->addRow(QString::fromUtf8(label), MakeEdit(this, id));
    auto* group = new QGroupBox(QString::fromUtf8("用户类型："), this);
    auto* lan = MakeControl<QRadioButton>(group, IDC_LINK_LAN, QString::fromUtf8("内网用户"));
    auto* pub = MakeControl<QRadioButton>(group, IDC_LINK_PUBLIC, QString::fromUtf8("外网用户"));
    auto* radios = new QVBoxLayout(group);
    radios->addWidget(lan);
    radios->addWidget(pub);
    (g_userType == 1 ? pub : lan)->setChecked(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CLinkCodeInput::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(group);
    layout->addWidget(buttons);
}

// Null when the id is not found or belongs to another kind of control. OnOK uses the result
// untested, so its ids must match those built in the constructor.
QLineEdit* CLinkCodeInput::Edit(int id) const { return qobject_cast<QLineEdit*>(FindResId(this, id)); }

QRadioButton* CLinkCodeInput::Radio(int id) const { return qobject_cast<QRadioButton*>(FindResId(this, id)); }

void CLinkCodeInput::OnOK() {
    LinkCodeValues v;
    v.WTDBH = Edit(IDC_LINK_WTDBH)->text();
    v.SYR1 = Edit(IDC_LINK_SYR1)->text();
    v.SYR2 = Edit(IDC_LINK_SYR2)->text();
    v.SBMCBH1 = Edit(IDC_LINK_SBMCBH1)->text();
    v.SBMCBH2 = Edit(IDC_LINK_SBMCBH2)->text();
    v.JLYJY = Edit(IDC_LINK_JLYJY)->text();
    // Reading one button is enough: both sit in the same group box, where Qt keeps radio buttons
    // exclusive.
    v.UserType = Radio(IDC_LINK_PUBLIC)->isChecked() ? 1 : 0;
    if (v.WTDBH.isEmpty()) {
        Prompts().PlainMessageBox(QString::fromUtf8("字符串不能为空！"), AppMessageCaption(), MB_OK);
        return;
    }
    // Reached only with a commission number; a refused OK changes neither the remembered type nor
    // m_Values.
    g_userType = v.UserType;
    m_Values = v;
    accept();
}
