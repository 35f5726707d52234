/*
 * Asks for the pile diameter of a file conversion and whether it applies to all. Both values live
 * in the shared state behind ZynConversion(): the constructor seeds the diameter, UpdateData moves
 * the values between state and controls, and OnOK closes the dialog once they are valid.
 * ZYNInputDlgPrompt runs the dialog and returns just the answer; the values stay in the shared
 * state.
 */
#include "dialogs/ZYNInputDlg.h"

#include "platform/PromptService.h"
#include "platform/UiLanguage.h"
#include "res/resource.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kMinDiameter = 1;
constexpr int kMaxDiameter = 100000;

void ShowExchangeError(const CString& english, const CString& chinese) {
    Prompts().PlainMessageBox(UiLanguage::IsEnglish() ? english : chinese, AppMessageCaption(),
                              MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace

CZYNInputDlg::CZYNInputDlg(const CString& outputPath, int diameterMm, QWidget* parent)
    : QDialog(parent), m_OutputPath(outputPath) {
    // Must precede the UpdateData(false) at the end, which fills the edit from the shared state.
    // ApplyToAll isn't reset, so the box shows the stored choice.
    ZynConversion().Diameter = diameterMm;
    setProperty("resId", IDD_ZYNINPUT);
    setWindowTitle(QStringLiteral("ZYN文件转换-参数输入"));

    auto* group = new QGroupBox(QStringLiteral("参数输入"), this);
    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel(QStringLiteral("当前文件"), group), 0, 0);
    m_Path = new QLabel(group);
    m_Path->setProperty("resId", IDC_ZYNINPUT_PATH);
    m_Path->setText(m_OutputPath);
    m_Path->setWordWrap(true);
    grid->addWidget(m_Path, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("桩径(mm)"), group), 1, 0);
    m_Diameter = new QLineEdit(group);
    m_Diameter->setProperty("resId", IDC_ZYNINPUT_DIAMETER);
    grid->addWidget(m_Diameter, 1, 1);
    m_ApplyToAll = new QCheckBox(QStringLiteral("统一"), group);
    m_ApplyToAll->setProperty("resId", IDC_ZYNINPUT_UNIFY);
    grid->addWidget(m_ApplyToAll, 1, 2);

    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setProperty("resId", IDOK);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CZYNInputDlg::OnOK);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(ok, 0, Qt::AlignRight);

    UpdateData(false);
}

bool CZYNInputDlg::UpdateData(bool saveAndValidate) {
    InstrumentConversionState& shared = ZynConversion();
    if (!saveAndValidate) {
        m_Diameter->setText(QString::number(shared.Diameter));
        m_ApplyToAll->setChecked(shared.ApplyToAll != 0);
        return true;
    }
    bool isInt = false;
    // Empty text, letters and numbers too large for an int all clear isInt; the shared state is
    // still untouched then.
    const int value = m_Diameter->text().trimmed().toInt(&isInt);
    if (!isInt) {
        ShowExchangeError(QStringLiteral("Please enter an integer."), QStringLiteral("请输入一个整数。"));
        m_Diameter->setFocus();
        return false;
    }
    // Stored before the range check, so a rejected 0 or 100001 is already in the shared state when
    // false is returned. OnOK undoes this.
    shared.Diameter = value;
    if (value < kMinDiameter || value > kMaxDiameter) {
        ShowExchangeError(QStringLiteral("Please enter an integer between 1 and 100000."),
                          QStringLiteral("请输入一个介于 1 和 100000 之间的整数。"));
        m_Diameter->setFocus();
        return false;
    }
    shared.ApplyToAll = m_ApplyToAll->isChecked() ? 1 : 0;
    return true;
}

void CZYNInputDlg::OnOK() {
    InstrumentConversionState& shared = ZynConversion();
    // Taken before UpdateData can overwrite it. If 800 was stored and 0 is typed, the message
    // appears, 800 is put back, and the reload shows 800 again and resets the check box to its
    // stored state.
    const int previous = shared.Diameter;
    if (UpdateData(true)) {
        accept();
        return;
    }
    shared.Diameter = previous;
    UpdateData(false);
}

int ZYNInputDlgPrompt::Confirm(const CString& outputPath, int diameterMm) {
    CZYNInputDlg dialog(outputPath, diameterMm, m_Parent);
    // A runner, when set, takes the place of the modal loop; any result other than Accepted, such
    // as closing the window, counts as IDCANCEL.
    const int result = m_Runner ? m_Runner(dialog) : dialog.exec();
    return result == QDialog::Accepted ? IDOK : IDCANCEL;
}
