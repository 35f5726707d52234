/*
 * Shows a grid of check boxes and copies their states to and from the m_Selected flags of the pile
 * data. Box i, flag i and control id IDC_AVG_WAVE1 + i belong together, so the ids must stay
 * consecutive. The owner sets m_pPileData after construction and before the dialog is initialised,
 * because OnInitDialog enables boxes by the record count. The caption colour, icon and title set
 * here are painted by CColDialog.
 */
#include "dialogs/AverageDlg.h"

#include "dialogs/DialogBuild.h"
#include "dialogs/DialogTranslation.h"
#include "model/PileData.h"
#include "platform/UiLanguage.h"
#include "res/resource.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
constexpr int kBoxes = 15;
}

CAverageDlg::CAverageDlg(QWidget* parent) : CColDialog(IDD_AVERAGE, parent) {
    setWindowTitle(QStringLiteral("设置平均"));
    m_crCaption = RGB(92, 132, 255);
    m_nIcon = IDI_AVERAGE_CAPTION;
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(12, 26, 12, 8);  // room for the caption band above the group
    auto* group = MakeControl<QGroupBox>(this, IDC_CAPTION_GROUP, QString());
    auto* grid = new QGridLayout(group);
    grid->setContentsMargins(8, 12, 8, 8);
    // Four boxes to a row: i = 5 is labelled 6 and lands in row 1, column 1.
    for (int i = 0; i < kBoxes; ++i)
        grid->addWidget(MakeControl<QCheckBox>(this, IDC_AVG_WAVE1 + i, QStringLiteral("波形%1").arg(i + 1)), i / 4, i % 4);
    root->addWidget(group);
    auto* buttons = new QHBoxLayout;
    auto* ok = MakeButton(this, IDOK, QStringLiteral("确定"));
    auto* cancel = MakeButton(this, IDCANCEL, QStringLiteral("取消"));
    ok->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    root->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &CAverageDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CAverageDlg::reject);
}

BOOL CAverageDlg::OnInitDialog() {
    CDialogExt::OnInitDialog();
    TranslateDialog(this, IDD_AVERAGE);
    m_strTitle = UiLanguage::IsEnglish() ? QStringLiteral("Choose The Source of AvgWave")
                                         : QStringLiteral("请选择平均波形的来源");
    // With 3 records the boxes 0 to 2 are enabled; without pile data they are all disabled.
    for (int i = 0; i < kBoxes; ++i)
        if (QWidget* box = GetDlgItem(IDC_AVG_WAVE1 + i)) box->setEnabled(m_pPileData && i < m_pPileData->RecordCount());
    return 1;
}

bool CAverageDlg::DoDataExchange(bool save) {
    // Without pile data there is nothing to exchange, and that counts as success.
    if (!m_pPileData) return true;
    auto& selected = m_pPileData->m_Selected;
    for (int i = 0; i < kBoxes; ++i) {
        auto* box = qobject_cast<QCheckBox*>(GetDlgItem(IDC_AVG_WAVE1 + i));
        if (!box) continue;
        if (save)
            selected[size_t(i)] = box->isChecked() ? 1 : 0;
        else
            box->setChecked(selected[size_t(i)] == 1);
    }
    return true;
}
