/*
 * Builds a grid of check boxes and ties each bound box to one integer of the print settings
 * through its control id. The constructor makes the controls from tables, OnInitDialog fills them,
 * and DoDataExchange copies in either direction, asking SettingOf where each value lives. The
 * settings object is held by pointer and must outlive the dialog. CProStyle reuses all of this,
 * adding one more box and an OK/Cancel row.
 */
#include "print/pages/PrintStyleDlg.h"

#include "dialogs/DialogBuild.h"
#include "dialogs/DialogTranslation.h"
#include "model/PrintInfos.h"
#include "platform/UiLanguage.h"
#include "print/pages/PageIds.h"
#include "res/resource.h"

#include <QGridLayout>
#include <QGroupBox>
#include <cstdint>

namespace {

struct StyleBox {
    int id;
    const char* text;
};

// The boxes of the project report group, in the order of the page; the first sixteen are
// the HeadInfo items.
const StyleBox kProjectBoxes[] = {
    {1044, "工程名称"}, {1045, "桩号"}, {1047, "桩长"},     {1048, "有效桩长"}, {1046, "桩径"},
    {1050, "波速"},     {1049, "强度等级"}, {1053, "桩类别"}, {1051, "EXP"},   {1052, "低通"},
    {1054, "测试日期"}, {1055, "仪器型号"}, {1057, "高度1"}, {1058, "高度2"},  {1059, "距离差"},
    {1063, "备注"},     {1056, "长径比"}, {1060, "完整性描述"}, {1120, "波形"}, {1061, "频谱"},
    {1062, "模拟桩"}};
const StyleBox kCountBoxes[] = {{1064, "测试日期"}, {1065, "施工日期"}, {1066, "扩底"}, {1067, "强度等级"},
                                {1068, "备注"}};
// The fixed columns of the count-information report: shown checked, bound to nothing.
const StyleBox kFixedColumns[] = {{1072, "序号"}, {1073, "桩号"}, {1074, "桩长"}, {1075, "桩径"},
                                  {1076, "波速"}, {1077, "完整性描述"}, {1078, "桩类别"}};
constexpr int kTravellingWaveBox = 1178;

// Maps a control id to its setting, or to null for an id that has none, such as the fixed columns.
// The first sixteen project boxes go by table position, not by id order: 1046 stands fifth, so it
// maps to HeadInfo[4]. Reordering those rows therefore changes which setting a box edits.
std::int32_t* SettingOf(CPrintInfos& p, int id) {
    for (int i = 0; i < 16; ++i)
        if (kProjectBoxes[i].id == id) return &p.HeadInfo[i];
    switch (id) {
    case 1056: return &p.Scale;
    case 1060: return &p.QualityAssess;
    case 1120: return &p.Wave;
    case 1061: return &p.Spectrum;
    case 1062: return &p.WaveInfo[5];
    case 1064: return &p.ProTestDate;
    case 1065: return &p.ProWorkDate;
    case 1066: return &p.ProKuoDi;
    case 1067: return &p.ProTongdengji;
    case 1068: return &p.ProReportRemark;
    case kTravellingWaveBox: return &p.TravellingWave;
    default: return nullptr;
    }
}

}  // namespace

CPrintStyleDlg::CPrintStyleDlg(CPrintInfos* infos, QWidget* parent)
    : CPrintStyleDlg(PageId::kPrintStyle, infos, parent, false) {
    setWindowTitle(QStringLiteral("打印样式选择"));
}

CPrintStyleDlg::CPrintStyleDlg(int templateId, CPrintInfos* infos, QWidget* parent, bool withTravellingWave)
    : CDialogExt(templateId, parent), m_pPrintInfos(infos), m_bTravellingWave(withTravellingWave) {
    auto* grid = new QGridLayout(this);
    auto* project = MakeControl<QGroupBox>(this, IDC_STYLE_PROJECT_GROUP, QStringLiteral("工程报告样式选择"));
    auto* pg = new QGridLayout(project);
    int i = 0;
    for (const StyleBox& b : kProjectBoxes) {
        auto* box = MakeControl<QCheckBox>(this, b.id, QString::fromUtf8(b.text));
        // These two can't be clicked, but they still take part in the exchange, so they show their
        // setting and write it back as 0 or 1.
        if (b.id == 1120 || b.id == 1061) box->setEnabled(false);
        pg->addWidget(box, i / 4, i % 4);
        ++i;
    }
    // The counter goes on from the loop: after 21 boxes it is 21, which puts this one in row 5,
    // column 1.
    if (withTravellingWave) pg->addWidget(MakeControl<QCheckBox>(this, kTravellingWaveBox, QStringLiteral("上行波")), i / 4, i % 4);
    grid->addWidget(project, 0, 0);
    auto* count = MakeControl<QGroupBox>(this, IDC_STYLE_COUNT_GROUP, QStringLiteral("信息统计报告样式选择"));
    auto* cg = new QGridLayout(count);
    i = 0;
    for (const StyleBox& b : kFixedColumns) {
        auto* box = MakeControl<QCheckBox>(this, b.id, QString::fromUtf8(b.text));
        box->setEnabled(false);
        cg->addWidget(box, i / 4, i % 4);
        ++i;
    }
    // Continues the same count, so the first optional box (7) lands in row 1, column 3, right
    // after the seven fixed ones.
    for (const StyleBox& b : kCountBoxes) {
        cg->addWidget(MakeControl<QCheckBox>(this, b.id, QString::fromUtf8(b.text)), i / 4, i % 4);
        ++i;
    }
    grid->addWidget(count, 1, 0);
}

BOOL CPrintStyleDlg::OnInitDialog() {
    CDialogExt::OnInitDialog();  // loads the boxes from the settings
    TranslateTexts();
    for (const StyleBox& b : kFixedColumns)
        if (auto* box = qobject_cast<QCheckBox*>(GetDlgItem(b.id))) box->setChecked(true);
    return 1;
}

void CPrintStyleDlg::TranslateTexts() { TranslateDialog(this, PageId::kPrintStyle); }

bool CPrintStyleDlg::DoDataExchange(bool save) {
    // A pass that only checks the data must leave before anything is written to the settings.
    if (save && IsCheckingData()) return true;   // check boxes: nothing to refuse
    auto exchange = [this, save](int id) {
        auto* box = qobject_cast<QCheckBox*>(GetDlgItem(id));
        std::int32_t* value = SettingOf(*m_pPrintInfos, id);
        // An id without a box or a setting is skipped silently.
        if (!box || !value) return;
        if (save)
            *value = box->isChecked() ? 1 : 0;
        else
            box->setChecked(*value != 0);
    };
    for (const StyleBox& b : kProjectBoxes) exchange(b.id);
    for (const StyleBox& b : kCountBoxes) exchange(b.id);
    if (m_bTravellingWave) exchange(kTravellingWaveBox);
    return true;
}

CProStyle::CProStyle(CPrintInfos* infos, QWidget* parent) : CPrintStyleDlg(PageId::kProStyle, infos, parent, true) {
    setWindowTitle(QStringLiteral("样式选择"));
    // Rows 0 and 1 hold the two groups. The cast relies on the base constructor having installed a
    // QGridLayout.
    static_cast<QGridLayout*>(layout())->addLayout(MakeOkCancelRow(this), 2, 0);
}

BOOL CProStyle::OnInitDialog() {
    CPrintStyleDlg::OnInitDialog();
    if (UiLanguage::IsEnglish()) {
        if (auto* ok = qobject_cast<QPushButton*>(GetDlgItem(IDOK))) ok->setText("Ok");
        if (auto* cancel = qobject_cast<QPushButton*>(GetDlgItem(IDCANCEL))) cancel->setText("Cancel");
    }
    return 1;
}

// TableHead becomes 1 on every OK, whichever boxes are ticked.
void CProStyle::OnOK() {
    UpdateData(true);
    m_pPrintInfos->TableHead = 1;
    CDialogExt::OnOK();
}
