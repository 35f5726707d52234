/*
 * Runs the project report page on top of the common page base: the combos choose the report type
 * and the number of rows and columns, and the buttons preview, print, export or apply. The
 * constructor builds and wires the controls, then OnInitDialog fills the combos, which the layout
 * methods rely on. Choices pass from the combos into the shared print settings, while field values
 * pass through DoDataExchange into the page pile. The page preview and the bitmap export each make
 * a fresh report builder for the layout then chosen, whereas OnReport hands its work to the
 * printing host.
 */
#include "print/pages/PrintProDlg.h"

#include "dialogs/DialogBuild.h"
#include "dialogs/DialogTranslation.h"
#include "dialogs/SListCtrl.h"
#include "model/PileData.h"
#include "model/ReportPaint.h"
#include "model/ZYN_KAPDoc.h"
#include "platform/DrawContext.h"
#include "platform/FileException.h"
#include "platform/PromptService.h"
#include "platform/UiLanguage.h"
#include "print/RepProjectB.h"
#include "print/ReportHost.h"
#include "print/pages/PageIds.h"
#include "print/pages/PrintStyleDlg.h"
#include "print/pages/ReportPageHost.h"
#include "res/resource.h"
#include "views/ReportPrintHost.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <algorithm>
#include <cmath>

using namespace PageId;

namespace {

// Gives null when the id has no control or the control is not a combo box. The callers use the
// result unchecked, so the constructor must have created the combo first.
QComboBox* Combo(const CPrintDlg* page, int id) { return qobject_cast<QComboBox*>(page->GetDlgItem(id)); }

std::unique_ptr<CRepProjectA> MakeProjectBuilder(ReportHost& host, const ReportFileList* files, bool layoutA) {
    if (layoutA) return std::make_unique<CRepProjectA>(host, files);
    return std::make_unique<CRepProjectB>(host, files);
}

}  // namespace

CPrintProDlg::CPrintProDlg(CPrintInfos* infos, ReportPageHost& host, QWidget* parent)
    : CPrintDlg(kProjectPage, infos, host, parent) {
    setWindowTitle(QStringLiteral("输出工程报告"));
    AddSensorFields(kProH1, kProH2, kProL1, kProL2, kWaveSpeed);
    // The pile number and the shape are not shown on this page.
    for (int id : {kPileNumber, kShape, IDC_RP_PILE_NUMBER_LABEL, IDC_RP_SHAPE_LABEL})
        if (QWidget* w = GetDlgItem(id)) w->hide();

    SettingsGrid()->addWidget(MakeLabel(this, IDC_RP_PROTYPE_LABEL, QStringLiteral("工程报告格式")), 0, 0);
    SettingsGrid()->addWidget(MakeControl<QComboBox>(this, kProType), 0, 1);
    SettingsGrid()->addWidget(MakeLabel(this, IDC_RP_ROWS_LABEL, QStringLiteral("行数")), 1, 0);
    SettingsGrid()->addWidget(MakeControl<QComboBox>(this, kRows), 1, 1);
    SettingsGrid()->addWidget(MakeLabel(this, IDC_RP_COLUMNS_LABEL, QStringLiteral("列数")), 2, 0);
    SettingsGrid()->addWidget(MakeControl<QComboBox>(this, kColumns), 2, 1);
    ButtonRow()->addWidget(MakeButton(this, kDatabase, QStringLiteral("导入数据库")), 0, ButtonRow()->columnCount());
    if (auto* count = qobject_cast<QAbstractButton*>(GetDlgItem(kCountInfo))) count->setText(QStringLiteral("信息统计(&S)"));

    OnClicked(kExportDoc, [this] { OnReport(CReportPrintHost::KindWord); });
    OnClicked(kStyle, [this] { OnStyle(); });
    OnClicked(kExportBitmap, [this] { OnExportPileBitmap(); });
    OnClicked(kDatabase, [this] {
        if (UploadToDatabase() != -1)
            Prompts().PlainMessageBox(CString::fromUtf8("导入成功！"), AppMessageCaption(), MB_OK);
    });
    // The activated signal comes only from a choice by the user. The setCurrentIndex calls in
    // OnInitDialog, OnReportTypeChanged and ValidateLayout therefore do not run these handlers
    // again.
    connect(Combo(this, kRows), &QComboBox::activated, this, [this](int) { ValidateLayout(); });
    connect(Combo(this, kColumns), &QComboBox::activated, this, [this](int) { ValidateLayout(); });
    connect(Combo(this, kProType), &QComboBox::activated, this, [this](int s) { OnReportTypeChanged(s); });
}

BOOL CPrintProDlg::OnInitDialog() {
    CPrintDlg::OnInitDialog();
    TranslateDialog(this, kProjectPage);
    // The upload has no database behind it on this page.
    if (QWidget* database = GetDlgItem(kDatabase)) database->hide();
    const bool en = UiLanguage::IsEnglish();
    QComboBox* rows = Combo(this, kRows);
    rows->clear();
    for (int r = 3; r <= 10; ++r) rows->addItem(QString::asprintf("%d", r));
    QComboBox* columns = Combo(this, kColumns);
    columns->clear();
    columns->addItems({"1", "2"});
    QComboBox* type = Combo(this, kProType);
    type->clear();
    type->addItems(en ? QStringList{"Dynamic Chinese", "Dynamic English", "Static English"}
                      : QStringList{QStringLiteral("活动中文"), QStringLiteral("活动英文"), QStringLiteral("固定英文")});
    CPrintInfos& p = *PrintInfos();
    // Type 0 gives language 0; types 1 and 2, both English, give language 1.
    p.Language = p.ProType != 0 ? 1 : 0;
    type->setCurrentIndex(p.ProType);
    // Combo entries count from 0, while columns start at 1 and rows at 3: Row 5 selects entry 2. A
    // stored value below the range selects the first entry.
    columns->setCurrentIndex(std::max(p.Column - 1, 0));
    rows->setCurrentIndex(std::max(p.Row - 3, 0));
    SyncRecordFields(false);
    return 1;
}

// The base exchange runs first, so on a save the spacing and lengths follow from the newly read
// pile length. With m_Length 20, m_H1 1 and m_H2 3, the spacing is 2, m_L1 is 19 and m_L2 is 17.
bool CPrintProDlg::DoDataExchange(bool save) {
    if (!CPrintDlg::DoDataExchange(save)) return false;
    CPileData& p = PagePile();
    p.m_Spacing = std::fabs(p.m_H2 - p.m_H1);
    p.m_L1 = std::fabs(p.m_Length - p.m_H1);
    p.m_L2 = std::fabs(p.m_Length - p.m_H2);
    // The first field that fails ends the exchange; fields read before it keep their new values.
    if (!DDX_IntEdit(save, kHighPass, m_nHighPass) || !DDX_IntEdit(save, kLowPass, m_nLowPass) ||
        !DDX_Float(save, kBaseSize, p.m_BaseSize) || !DDX_Float(save, kSecondBaseSize, p.m_SecondBaseSize))
        return false;
    // The results are not checked here because these sensor fields only show values: a save does
    // not read them back, so the lengths worked out above stand.
    DDX_Float(save, kProH1, p.m_H1);
    DDX_Float(save, kProH2, p.m_H2);
    DDX_Float(save, kProL1, p.m_L1);
    DDX_Float(save, kProL2, p.m_L2);
    DDX_Float(save, kCvEdit, p.m_Cv);
    DDX_Float(save, kCalibration1, p.m_MaterialValues[3]);
    DDX_Float(save, kCalibration2, p.m_MaterialValues[4]);
    return true;
}

// Entry 2, static English, takes layout B. The other entries, and a combo without a selection,
// take layout A.
bool CPrintProDlg::LayoutA() const { return Combo(this, kProType)->currentIndex() != 2; }

void CPrintProDlg::StoreLayout() {
    PrintInfos()->Column = std::max(Combo(this, kColumns)->currentIndex(), 0) + 1;
    PrintInfos()->Row = std::max(Combo(this, kRows)->currentIndex(), 0) + 3;
}

// Picking the current type again changes nothing. The mode is the type plus 2, so static English
// is mode 4, the value ValidateLayout tests for.
void CPrintProDlg::OnReportTypeChanged(int t) {
    CPrintInfos& p = *PrintInfos();
    if (p.m_ReportMode == t + 2) return;
    p.m_ReportMode = t + 2;
    p.ProType = t;
    QComboBox* rows = Combo(this, kRows);
    QComboBox* columns = Combo(this, kColumns);
    if (t == 2) {
        p.Language = 1;
        while (rows->count() > 4) rows->removeItem(rows->count() - 1);
        // Four entries offer 3 to 6 rows, so Row is lowered before it selects an entry: a stored 9
        // becomes 6 and selects entry 3, where entry 6 no longer exists.
        if (p.Row > 6) p.Row = 6;
        rows->setCurrentIndex(std::max(p.Row - 3, 0));
        p.Column = 1;
        columns->setCurrentIndex(0);
        SyncRecordFields(false);
        columns->setEnabled(false);
    } else {
        // Types 0 and 1 equal their language value. The list then grows back to 3 to 10 rows, a
        // four-entry list continuing with 4 + 3 = 7; a Row lowered to 6 stays 6.
        p.Language = t;
        while (rows->count() < 8) rows->addItem(QString::asprintf("%d", rows->count() + 3));
        rows->setCurrentIndex(std::max(p.Row - 3, 0));
        columns->setEnabled(true);
    }
}

// The tests use the entry index, not the row count: above 3 means more than 6 rows, above 2 more
// than 5. The second limit holds only when a dual-curve file is listed and TravellingWave is set.
bool CPrintProDlg::ValidateLayout() {
    CPrintInfos& p = *PrintInfos();
    QComboBox* rows = Combo(this, kRows);
    const int r = rows->currentIndex();
    const bool upgoing = HasDualCurveFile() && p.TravellingWave != 0;
    const bool tooManyStatic = p.m_ReportMode == 4 && r > 3;
    const bool tooManyUpgoing = p.ProType < 2 && r > 2 && upgoing;
    if (tooManyStatic || tooManyUpgoing) {
        const bool en = UiLanguage::IsEnglish();
        CString text = tooManyStatic ? QStringLiteral("数据不合法,请重新输入!") : QStringLiteral("打印上行波时,行数不能超过5行!!!");
        if (en) text = "data illegal,please reinput!";
        Prompts().OwnMessageBox(text, en ? CString("Tips") : QStringLiteral("提示"), false);
        // Row still holds the last stored value, because StoreLayout runs only after the checks
        // pass, so it can restore the choice.
        rows->setCurrentIndex(std::max(p.Row - 3, 0));
        SyncRecordFields(false);
        return false;
    }
    SyncRecordFields(true);
    StoreLayout();
    return true;
}

void CPrintProDlg::OnReport(int kind) {
    // A preview goes ahead even when a field cannot be read.
    if (kind == CReportPrintHost::KindPreview) {
        SyncRecordFields(true);
        StoreLayout();
    } else if (!SyncRecordFields(true)) {
        // Print and the exports read the page's controls first, so that the page-setup
        // values typed on the page are the ones used; a value that cannot be read stops them.
        return;
    }
    if (CReportPrintHost* printing = PageHost().Printing()) printing->PrintProjectReport(this, kind, LayoutA(), this);
    // The main window is shown after a preview request even when there is no printing host.
    if (kind == CReportPrintHost::KindPreview) PageHost().ShowMainWindow();
}

// The fields and layout must be stored before rendering, since RenderPagePreview passes the
// builder no row or column numbers.
void CPrintProDlg::OnApply() {
    SyncRecordFields(true);
    StoreLayout();
    RenderPagePreview();
    ShowPagePreview();
}

void CPrintProDlg::OnStyle() {
    CProStyle style(PrintInfos(), this);
    m_RunModal(style);
}

// The proposed name joins project name and column 2 of the selected row, such as "A_12"; without a
// selection it ends at the underscore. An empty path ends the export before a builder is made.
void CPrintProDlg::OnExportPileBitmap() {
    const int row = GetSelectionMark();
    const CString number = row >= 0 ? GetItemText(row, 2) : CString();
    ReportHost& reports = PageHost().Reports();
    const CString path =
        reports.AskSavePath(Document().m_Project.ProjectName + "_" + number, ".bmp", "BMP Files (*.bmp)|*.bmp||");
    if (path.isEmpty()) return;
    std::unique_ptr<CRepProjectA> builder = MakeProjectBuilder(reports, this, LayoutA());
    builder->SetPreviewMode(true);
    try {
        builder->ExportPileBitmap(path);
    } catch (const CFileException& e) {
        ReportFileException(e);
    }
}

void CPrintProDlg::RenderPagePreview() {
    const CRect rect = PreviewRect(kPagePreview);
    std::unique_ptr<CRepProjectA> builder = MakeProjectBuilder(PageHost().Reports(), this, LayoutA());
    builder->SetPreviewMode(true);
    try {
        builder->CollectItems();
    } catch (const CFileException& e) {
        // A ticked file that cannot be read is named; the preview stays as it was.
        ReportFileException(e);
        return;
    }
    QImage screen = CDC::CreateCompatibleBitmap(1, 1);
    CDC reference(&screen);
    // Unlike an unreadable file, a failed rendering clears the old preview.
    if (!builder->RenderPageBitmap(m_PagePreview, rect, &reference)) m_PagePreview = QImage();
}

// Drawing also changes the page pile's current record: fill mode, length, diameter and axis mode
// are set on it. Without a record the old picture stays.
void CPrintProDlg::RenderWavePreview() {
    CPileWave* record = CurrentRecord();
    if (!record) return;
    CZYN_KAPDoc& doc = Document();
    CPileData& pile = PagePile();
    const CRect rect = PreviewRect(kWavePreview);
    // At least one pixel each way, so that a preview label without a size still gives a bitmap to
    // draw on.
    m_WavePreview = CDC::CreateCompatibleBitmap(std::max(rect.Width(), 1), std::max(rect.Height(), 1));
    const int fill = doc.m_Project.FillWave;
    // A project fill value outside 0 to 3 leaves the record's own fill mode in place.
    if (fill >= 0 && fill <= 3) record->m_FillMode = fill;
    record->m_LengthFromMarkers = pile.m_Length;
    record->m_Diameter = pile.m_Diameter;
    // Mode 2 applies unless the document's pile data has its time-difference mode on; then that
    // data's own mode is used and also stored in the document.
    int mode = 2;
    if (doc.m_PileData.m_TimeDiffMode) {
        mode = doc.m_PileData.m_HeadLocateMode;
        doc.m_HeadLocateMode = mode;
    }
    pile.AutoLocateHeads(mode);
    pile.ApplyModesToRecords();
    // Set after ApplyModesToRecords, so the document's style is the one drawn.
    record->m_AxisMode = doc.ShowStyle;
    CDC dc(&m_WavePreview);
    ReportPaintParams params = ReportPaintParams::FromSettings(*PrintInfos());
    params.cell = rect;
    params.firstSample = pile.m_PrintFirstSample;
    params.sampleCount = pile.m_PrintSampleCount;
    params.sketchOption = true;
    record->DrawForProjectReport(dc, params);
}

void CPrintProDlg::SetDisplayMode(int curveMode) { ShowLengthPair(curveMode, kProL1, kProL2); }
