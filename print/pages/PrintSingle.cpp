/*
 * Runs the output page for one pile, adding its own fields, previews and exports to the CPrintDlg
 * base. DoDataExchange moves the edits to and from PagePile, which the reports and previews are
 * made from, while the language, format and curve choices go to the shared CPrintInfos. The
 * report, export and apply handlers call SyncRecordFields(true) before any output and give up when
 * it fails. The render methods only fill an image member, and a Show call has to follow to bring
 * it onto the page.
 */
#include "print/pages/PrintSingle.h"

#include "dialogs/DialogBuild.h"
#include "dialogs/DialogTranslation.h"
#include "dialogs/MyComboBox.h"
#include "dialogs/SListCtrl.h"
#include "model/PileData.h"
#include "model/ReportPaint.h"
#include "model/ZYN_KAPDoc.h"
#include "platform/DrawContext.h"
#include "platform/UiLanguage.h"
#include "print/RepSingle.h"
#include "print/ReportHost.h"
#include "print/pages/PageIds.h"
#include "print/pages/ReportPageHost.h"
#include "res/resource.h"
#include "print/pages/SingleStyle.h"
#include "views/ReportPrintHost.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <cmath>

using namespace PageId;

CPrintSingle::CPrintSingle(CPrintInfos* infos, ReportPageHost& host, QWidget* parent)
    : CPrintDlg(kSinglePage, infos, host, parent) {
    setWindowTitle(QStringLiteral("输出单桩报告"));
    AddSensorFields(kSingleH1, kSingleH2, kSingleL1, kSingleL2, kSingleSpeed);
    // The enlarged base is shown only on this page: what is typed there would not be
    // stored, so the edits take no typing.
    for (int id : {kBaseSize, kSecondBaseSize})
        if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(id))) edit->setReadOnly(true);
    // Check-all shows "some rows" on this page.
    if (auto* all = qobject_cast<QCheckBox*>(GetDlgItem(kCheckAll))) all->setTristate(true);
    // The hidden wave-speed edit of the base.
    QLineEdit* speed = MakeEdit(this, kWaveSpeed);
    speed->hide();

    auto* elevations = MakeControl<QGroupBox>(this, kGroup1096, QStringLiteral("标高"));
    auto* eg = new QGridLayout(elevations);
    int row = 0;
    struct Labelled {
        int id;
        const char* text;
        int labelId;
    };
    for (const Labelled& f : {Labelled{kTopDesign, "设计桩顶标高(m)", IDC_RP_TOP_DESIGN_LABEL},
                              Labelled{kToeDesign, "设计桩端标高(m)", IDC_RP_TOE_DESIGN_LABEL},
                              Labelled{kTopMeasured, "实测桩顶标高(m)", IDC_RP_TOP_MEASURED_LABEL}}) {
        eg->addWidget(MakeLabel(this, f.labelId, QString::fromUtf8(f.text)), row, 0);
        eg->addWidget(MakeEdit(this, f.id), row++, 1);
    }
    PileGrid()->addWidget(elevations, 11, 0, 1, 4);
    SetResId(SettingsGrid()->parentWidget(), kSingleSettingsGroup);

    SettingsGrid()->addWidget(MakeLabel(this, IDC_RP_LANGUAGE_LABEL, QStringLiteral("报告语言")), 0, 0);
    SettingsGrid()->addWidget(MakeControl<QComboBox>(this, kReportLanguage), 0, 1);
    SettingsGrid()->addWidget(MakeLabel(this, IDC_RP_FORMAT_LABEL, QStringLiteral("报告格式")), 1, 0);
    SettingsGrid()->addWidget(MakeControl<QComboBox>(this, kReportFormat), 1, 1);
    auto* curveLabel = MakeLabel(this, IDC_RP_CURVE_LABEL, QStringLiteral("曲线选择"));
    auto* curves = MakeControl<QComboBox>(this, kCurveCombo);
    SettingsGrid()->addWidget(curveLabel, 2, 0);
    SettingsGrid()->addWidget(curves, 2, 1);
    // Controls of the page's layout that the page never shows.
    for (QWidget* w : {static_cast<QWidget*>(curveLabel), static_cast<QWidget*>(curves), GetDlgItem(kStyle),
                       GetDlgItem(kFontRate), GetDlgItem(IDC_RP_FONTRATE_LABEL), GetDlgItem(kPrinterName)})
        if (w) w->hide();
    // This page names the count-information layout "统计信息格式".
    if (auto* label = qobject_cast<QLabel*>(GetDlgItem(IDC_RP_INFO_LABEL))) label->setText(QStringLiteral("统计信息格式"));

    OnClicked(kStyle, [this] { OnStyle(); });
    connect(curves, &QComboBox::activated, this, [this](int s) { OnCurveChanged(s); });
    OnClicked(kExportDoc, [this] { OnExportWord(); });
    OnClicked(kExportBitmap, [this] { OnExportWaveBitmap(); });
    connect(qobject_cast<QComboBox*>(GetDlgItem(kReportLanguage)), &QComboBox::activated, this,
            [this](int s) { OnLanguageChanged(s); });
    connect(qobject_cast<QComboBox*>(GetDlgItem(kReportFormat)), &QComboBox::activated, this,
            [this](int s) { PrintInfos()->ReportTypePrint = s; });
}

BOOL CPrintSingle::OnInitDialog() {
    CPrintDlg::OnInitDialog();
    TranslateDialog(this, kPrintSet);
    const bool en = UiLanguage::IsEnglish();
    auto* language = qobject_cast<QComboBox*>(GetDlgItem(kReportLanguage));
    language->clear();
    language->addItems(en ? QStringList{"Chinese", "English"} : QStringList{QStringLiteral("中文"), QStringLiteral("英文")});
    auto* format = qobject_cast<QComboBox*>(GetDlgItem(kReportFormat));
    format->clear();
    format->addItem(en ? CString("Format1") : QStringLiteral("格式1"));
    CPrintInfos& p = *PrintInfos();
    // SingleLan keeps this page's own language, and Language is set from it each time the page
    // initialises. Any value other than 0 gives 1.
    p.Language = p.SingleLan != 0 ? 1 : 0;
    language->setCurrentIndex(p.SingleLan);
    // The list has a single entry, so index 0 is selected whatever ReportTypePrint holds.
    format->setCurrentIndex(0);
    FileList()->setFocus();
    RenderWavePreview();
    ShowWavePreview();
    auto* curves = qobject_cast<QComboBox*>(GetDlgItem(kCurveCombo));
    curves->clear();
    curves->addItems({QStringLiteral("V1曲线"), QStringLiteral("V2曲线"), QStringLiteral("V1+V2曲线")});
    curves->setCurrentIndex(Document().m_CurveMode);
    SyncRecordFields(false);
    return 1;
}

bool CPrintSingle::DoDataExchange(bool save) {
    if (!CPrintDlg::DoDataExchange(save)) return false;
    CPileData& p = PagePile();
    // On a load these values are worked out before the edits are filled, so the length fields show
    // them. With H1 = 0.5, H2 = 1.5 and a length of 20, the spacing is 1, L1 is 19.5 and L2 is
    // 18.5. fabs makes the order of H1 and H2 irrelevant.
    p.m_Spacing = std::fabs(p.m_H2 - p.m_H1);
    p.m_L1 = std::fabs(p.m_Length - p.m_H1);
    p.m_L2 = std::fabs(p.m_Length - p.m_H2);
    if (!DDX_Float(save, kTopDesign, p.m_ExtraSizes[0]) || !DDX_Float(save, kToeDesign, p.m_ExtraSizes[1]) ||
        !DDX_Float(save, kTopMeasured, p.m_ExtraSizes[2]))
        return false;
    // The results from here to kCvEdit are not tested, so a failure in one of these fields does
    // not stop the exchange or change what it returns.
    DDX_Float(save, kCalibration1, p.m_MaterialValues[3]);
    DDX_Float(save, kCalibration2, p.m_MaterialValues[4]);
    DDX_Float(save, kSingleH1, p.m_H1);
    DDX_Float(save, kSingleH2, p.m_H2);
    DDX_Float(save, kSingleL1, p.m_L1);
    DDX_Float(save, kSingleL2, p.m_L2);
    DDX_IntEdit(save, kSingleSpeed, p.m_WaveSpeed);
    DDX_Float(save, kCvEdit, p.m_Cv);
    // The texts are formatted from the pile on every exchange, in both directions, and m_BaseSize
    // is never assigned from them. A size of 1.2 shows as 1.20.
    m_BaseSizeText = QString::asprintf("%.2f", double(p.m_BaseSize));
    m_SecondBaseSizeText = QString::asprintf("%.2f", double(p.m_SecondBaseSize));
    DDX_Text(save, kBaseSize, m_BaseSizeText);
    DDX_Text(save, kSecondBaseSize, m_SecondBaseSizeText);
    return DDX_IntEdit(save, kHighPass, m_nHighPass) && DDX_IntEdit(save, kLowPass, m_nLowPass);
}

void CPrintSingle::LoadSelectedPile() {
    CPrintDlg::LoadSelectedPile();
    CPileData& p = PagePile();
    // A pile with a text of its own replaces the remembered one, and a pile without gets the
    // remembered one. After a pile with "A", an empty pile therefore starts with "A". The fields
    // are synchronised last, so that they follow this change.
    if (!p.m_AnalysisText2.isEmpty())
        m_RememberedText = p.m_AnalysisText2;
    else
        p.m_AnalysisText2 = m_RememberedText;
    SyncRecordFields(false);
}

// Unlike LoadSelectedPile, this takes over an empty text too, so a cleared text is not filled into
// the next pile.
void CPrintSingle::TakeRememberedText() { m_RememberedText = PagePile().m_AnalysisText2; }

void CPrintSingle::SetDisplayMode(int curveMode) { ShowLengthPair(curveMode, kSingleL1, kSingleL2); }

void CPrintSingle::OnLanguageChanged(int selection) {
    // Both are written, because OnInitDialog sets Language from SingleLan and would otherwise undo
    // the choice the next time.
    PrintInfos()->Language = selection;
    PrintInfos()->SingleLan = selection;
}

void CPrintSingle::OnStyle() {
    // The dialog lives on the stack, so m_RunModal must not return before the dialog has finished.
    CSingleStyle style(PrintInfos(), this);
    m_RunModal(style);
}

void CPrintSingle::OnCurveChanged(int selection) {
    PrintInfos()->SwichSelect = selection;
    // Selection 0 leaves only V1 enabled, 1 only V2, and 2 both.
    WidthPicker()->m_bV1Enabled = selection != 1;
    WidthPicker()->m_bV2Enabled = selection != 0;
    RenderWavePreview();
    ShowWavePreview();
}

void CPrintSingle::OnReport(int kind) {
    TakeRememberedText();
    if (!SyncRecordFields(true)) return;
    // Without a print host nothing is output, but the typed values have already been taken over by
    // then.
    CReportPrintHost* printing = PageHost().Printing();
    if (!printing) return;
    printing->PrintSingleReport(PagePile(), kind, this, this);
    if (kind == CReportPrintHost::KindPreview) PageHost().ShowMainWindow();
    if (kind == CReportPrintHost::KindPrint) FileList()->setFocus();
}

void CPrintSingle::OnExportWord() {
    TakeRememberedText();
    if (!SyncRecordFields(true)) return;
    CRepSingle builder(PageHost().Reports(), PagePile(), this);
    builder.ExportWord();  // the export collects the ticked files itself
}

void CPrintSingle::OnExportWaveBitmap() {
    TakeRememberedText();
    if (!SyncRecordFields(true)) return;
    CRepSingle builder(PageHost().Reports(), PagePile(), nullptr);
    const CString path = PageHost().Reports().AskSavePath(QStringLiteral("KAP单波图片_") + PagePile().m_PileNumber, "bmp",
                                                          "BMP Files (*.bmp)|*.bmp||");
    // An empty path ends the export before any bitmap is written.
    if (path.isEmpty()) return;
    builder.ExportWaveBitmap(path);
}

void CPrintSingle::OnApply() {
    // The preview shows the values typed on the page (into the page's pile, not its file).
    if (!SyncRecordFields(true)) return;
    RenderPagePreview();
    ShowPagePreview();
}

void CPrintSingle::RenderWavePreview() {
    CPileWave* record = CurrentRecord();
    // Without a current record the previous image stays in m_WavePreview.
    if (!record) return;
    CZYN_KAPDoc& doc = Document();
    const CRect rect = PreviewRect(kWavePreview);
    // An empty preview area still gives a bitmap of at least 1 by 1.
    m_WavePreview = CDC::CreateCompatibleBitmap(std::max(rect.Width(), 1), std::max(rect.Height(), 1));
    const int fill = doc.m_Project.FillWave;
    // Only 0 to 3 are accepted as fill modes; with another value the record keeps the mode it has.
    if (fill >= 0 && fill <= 3) record->m_FillMode = fill;
    PagePile().ApplyModesToRecords();
    // Set after ApplyModesToRecords, so that the document's ShowStyle holds for this drawing
    // whatever that call does to the records.
    record->m_AxisMode = doc.ShowStyle;
    CDC dc(&m_WavePreview);
    ReportPaintParams params = ReportPaintParams::FromSettings(*PrintInfos());
    params.cell = rect;
    params.firstSample = 0;
    params.sampleCount = PagePile().m_PrintSampleCount;
    params.sketchOption = true;
    params.forceLayout = true;
    record->DrawForSingleReport(dc, params);
}

void CPrintSingle::RenderPagePreview() {
    CReportPrintHost* printing = PageHost().Printing();
    if (!printing) return;
    const CRect rect = PreviewRect(kPagePreview);
    QImage screen = CDC::CreateCompatibleBitmap(1, 1);
    CDC reference(&screen);
    // The shared pointer refers to a local object, so it is valid only during the rendering call
    // and must be cleared before this method returns.
    ReportPreviewDC = &reference;
    const QImage* page = printing->RenderSingleReportBitmap(PagePile(), rect);
    ReportPreviewDC = nullptr;
    // The image is made anew even when no page comes back, so the preview then turns blank and
    // does not keep an outdated page.
    m_PagePreview = CDC::CreateCompatibleBitmap(std::max(rect.Width(), 1), std::max(rect.Height(), 1));
    if (page && !page->isNull()) {
        QPainter painter(&m_PagePreview);
        painter.drawImage(QPoint(0, 0), *page);
    }
}
