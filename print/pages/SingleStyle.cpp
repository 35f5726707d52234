/*
 * Builds the style dialog of the single-pile report and exchanges its controls with the print
 * settings. The check boxes go through SettingOf, which turns a control id into the address of its
 * integer, while the three curve radios together stand for the single index SwichSelect.
 * DoDataExchange serves both directions, chosen by its save argument.
 */
#include "print/pages/SingleStyle.h"

#include "dialogs/DialogBuild.h"
#include "model/PrintInfos.h"
#include "print/pages/PageIds.h"

#include <QGridLayout>
#include <QRadioButton>
#include <cstdint>

using namespace PageId;

namespace {

// The rows use named ids, and their order sets the place in the grid; for the radios it also sets
// the stored index.
struct StyleBox {
    int id;
    const char* text;
};

// The curves of the report, SwichSelect 0 to 2 in this order.
const StyleBox kCurveRadios[] = {{kStyleV1, "V1曲线"}, {kStyleV2, "V2曲线"}, {kStyleV1V2, "V1+V2曲线"}};
// The optional columns of the count-information report.
const StyleBox kCountBoxes[] = {{kStyleTestDate, "测试日期"}, {kStyleWorkDate, "施工日期"}, {kStyleGrade, "砼等级"},
                                {kStyleShape, "桩型"},        {kStyleArea, "桩径"},         {kStyleRemark, "备注"}};

// A new check box needs a case here and an entry in the id list of DoDataExchange; without either
// one it would show but never be loaded or stored.
std::int32_t* SettingOf(CPrintInfos& p, int id) {
    switch (id) {
    case kStyleTestDate: return &p.SingleTestDate;
    case kStyleWorkDate: return &p.SingleWorkDate;
    case kStyleGrade: return &p.SingleTongdengji;
    case kStyleShape: return &p.SingleZhuangXing;
    case kStyleArea: return &p.SingleArea;
    case kStyleRemark: return &p.SingleReportRemark;
    case kStyleShowPile: return &p.IsShowPile;
    default: return nullptr;
    }
}

}  // namespace

CSingleStyle::CSingleStyle(CPrintInfos* infos, QWidget* parent) : CDialogExt(kSingleStyle, parent), m_pPrintInfos(infos) {
    setWindowTitle(QStringLiteral("样式选择"));
    auto* grid = new QGridLayout(this);
    auto* single = new QGroupBox(QStringLiteral("单桩报告样式选择"), this);
    auto* sg = new QGridLayout(single);
    sg->addWidget(MakeControl<QCheckBox>(single, kStyleShowPile, QStringLiteral("桩示意图")), 0, 0);
    int column = 0;
    // The radios share their group box, which makes them one exclusive group.
    for (const StyleBox& r : kCurveRadios)
        sg->addWidget(MakeControl<QRadioButton>(single, r.id, QString::fromUtf8(r.text)), 1, column++);
    grid->addWidget(single, 0, 0);

    auto* count = new QGroupBox(QStringLiteral("信息统计报告样式选择"), this);
    auto* cg = new QGridLayout(count);
    int i = 0;
    // Three boxes to a row: the fourth, i = 3, starts row 1 at column 0.
    for (const StyleBox& b : kCountBoxes) {
        cg->addWidget(MakeControl<QCheckBox>(count, b.id, QString::fromUtf8(b.text)), i / 3, i % 3);
        ++i;
    }
    grid->addWidget(count, 1, 0);

    grid->addLayout(MakeOkCancelRow(this), 2, 0);
}

bool CSingleStyle::DoDataExchange(bool save) {
    CPrintInfos& p = *m_pPrintInfos;
    for (int id : {kStyleShowPile, kStyleTestDate, kStyleWorkDate, kStyleGrade, kStyleShape, kStyleArea, kStyleRemark}) {
        auto* box = qobject_cast<QCheckBox*>(GetDlgItem(id));
        std::int32_t* value = SettingOf(p, id);
        if (!box || !value) continue;
        // Any nonzero setting shows as checked, and saving reduces it to exactly 0 or 1.
        if (save)
            *value = box->isChecked() ? 1 : 0;
        else
            box->setChecked(*value != 0);
    }
    // The radio group as one index. A stored value outside the group checks no radio,
    // and then OK keeps that value.
    for (int index = 0; index < 3; ++index) {
        auto* radio = qobject_cast<QRadioButton*>(GetDlgItem(kCurveRadios[index].id));
        if (!radio) continue;
        // Only the checked radio writes. With the third one checked, indexes 0 and 1 pass without
        // effect and 2 is stored.
        if (save && radio->isChecked()) p.SwichSelect = index;
        if (!save && index == p.SwichSelect) radio->setChecked(true);
    }
    return true;
}
