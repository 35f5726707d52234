/*
 * Builds and runs the shared base of the report output pages: a file list, project and pile
 * fields, curve settings and two previews. One pile is edited at a time; choosing another row
 * reads the controls into the page's pile, writes it to its file and loads the new one. The
 * constructor builds and wires the controls, OnInitDialog then fills them, and OnCancel puts the
 * global curve formats back. m_bQuiet marks changes made by code, so the list's signal handlers
 * act on the user's changes alone. Printing and exporting go to the host or to OnReport.
 */
#include "print/pages/PrintDlg.h"

#include "dialogs/DialogBuild.h"
#include "dialogs/DialogTranslation.h"
#include "dialogs/MyComboBox.h"
#include "dialogs/SListCtrl.h"
#include "model/LineStyleTable.h"
#include "model/PileData.h"
#include "model/StartupTables.h"
#include "model/ZYN_KAPDoc.h"
#include "platform/FileException.h"
#include "platform/PromptService.h"
#include "platform/UiLanguage.h"
#include "print/pages/PageIds.h"
#include "print/pages/ReportPageHost.h"
#include "res/resource.h"
#include "views/ReportPrintHost.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QWindow>
#include <QVBoxLayout>
#include <algorithm>

using namespace PageId;

namespace {

// File-level, so the sort column and direction outlast a page and the next one starts from them
// until ResetSortState runs. -1 means no column has been clicked yet.
int g_SortColumn = -1;
bool g_SortAscending = true;

// A COLORREF holds blue in its high byte and red in its low one, the reverse of the usual RGB hex
// order, so 0xFFCCCC is light blue and not pink.
constexpr COLORREF kCurrentRowBack = 0xFFCCCC;  // red 204, green 204, blue 255
constexpr COLORREF kRowBack = 0xFFFFFF;

// The frame a window manager put around a window (none until it has framed it).
QMargins WindowFrameMargins(const QWidget& window) {
    // windowHandle is null until the native window exists, so a page that was never shown reports
    // empty margins here.
    const QWindow* handle = window.windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

// Calls back once, when the watched window is first exposed (mapped and framed).
class ExposeOnce : public QObject {
public:
    // The window is the parent, so the filter is destroyed with it even if the window is never
    // exposed.
    ExposeOnce(QWindow* window, std::function<void()> exposed) : QObject(window), m_Exposed(std::move(exposed)) {
        window->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        // An expose event is also sent when a window gets hidden; isExposed tells the two apart.
        if (event->type() == QEvent::Expose && m_Exposed && static_cast<QWindow*>(watched)->isExposed()) {
            watched->removeEventFilter(this);
            // The callback is moved out and the member cleared before the call, so an expose event
            // arriving while it runs cannot start it again. deleteLater is used because the object
            // is still inside its own event filter.
            std::function<void()> exposed = std::move(m_Exposed);
            m_Exposed = nullptr;
            deleteLater();
            exposed();
        }
        // The event is passed on in either case, since the window needs it to paint itself.
        return false;
    }

private:
    std::function<void()> m_Exposed;
};

}  // namespace

int CPrintDlg::SortColumn() { return g_SortColumn; }
bool CPrintDlg::SortAscending() { return g_SortAscending; }
void CPrintDlg::ResetSortState() {
    g_SortColumn = -1;
    g_SortAscending = true;
}

// The project pointer refers to the document's own project, so edits to the project fields change
// the document directly. The pile is a separate object owned by the page, and it reaches the disk
// through WriteBackPile.
CPrintDlg::CPrintDlg(int templateId, CPrintInfos* infos, ReportPageHost& host, QWidget* parent)
    : CPrintSetDlg(templateId, infos, parent),
      m_Host(host),
      m_pDoc(&host.Document()),
      m_pPilePage(std::make_unique<CPileData>()),
      m_pProject(&host.Document().m_Project) {
    setWindowFlag(Qt::Window, true);
    // The two curves' widths and line styles are kept before ScanCurveModes and the width picker
    // overwrite the global table. OnCancel reads the slots back in this same order: V1 width, V2
    // width, V1 style, V2 style.
    m_SavedCurveFormat[0] = CurveFormatTable[CurveV1].Width;
    m_SavedCurveFormat[1] = CurveFormatTable[CurveV2].Width;
    m_SavedCurveFormat[2] = CurveFormatTable[CurveV1].LineStyle;
    m_SavedCurveFormat[3] = CurveFormatTable[CurveV2].LineStyle;
    m_pDoc->WaveWidth = LineStyleTable[4].width;
    Build();
}

// Defined here because deleting the unique_ptr's CPileData needs the complete type, which this
// source file includes.
CPrintDlg::~CPrintDlg() = default;

// ---- layout ----

void CPrintDlg::Build() {
    // The page scrolls when the screen is smaller than the page.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // The content widget follows the size of the viewport but does not shrink below its minimum
    // size. FitIntoScreen sets that minimum, and from there on the scroll bars appear.
    scroll->setWidgetResizable(true);
    m_pContent = new QWidget(scroll);
    scroll->setWidget(m_pContent);
    outer->addWidget(scroll);
    auto* page = new QGridLayout(m_pContent);

    // The image buttons along the top (their captions are their tooltips).
    m_pButtonGrid = new QGridLayout;
    struct Button {
        int id;
        const char* text;
    };
    const Button top[] = {{kSave, "保存"},          {kExportDoc, "导出DOC"},     {kExportEmf, "导出EMF"},
                          {kPreview, "打印预览"},   {kPrint, "打印"},            {kCountInfo, "信息统计"},
                          {kExportBitmap, "导出单桩图片"}, {kReturn, "返回"}, {kStyle, "样式选择(&C)"}};
    int column = 0;
    for (const Button& b : top) {
        QPushButton* button = MakeButton(this, b.id, QString::fromUtf8(b.text));
        // Push buttons in a QDialog are auto-default, so without this the Enter key in an edit
        // could press one of them, such as Save or Print.
        button->setAutoDefault(false);
        m_pButtonGrid->addWidget(button, 0, column++);
    }
    // The page grid has three columns. Row 0 holds the buttons, row 1 the list, project and page
    // setup, row 2 the wave strip across the full width, and row 3 the pile, settings and page
    // preview.
    page->addLayout(m_pButtonGrid, 0, 0, 1, 3);

    // The file list with its moves and the check-all box.
    auto* listColumn = new QVBoxLayout;
    auto* checkAll = MakeControl<CAutoCheckBox>(this, kCheckAll, QStringLiteral("全选/全不选"));
    listColumn->addWidget(checkAll);
    auto* listRow = new QHBoxLayout;
    m_pList = MakeControl<CSListCtrl>(this, kFileList);
    listRow->addWidget(m_pList, 1);
    auto* moves = new QVBoxLayout;
    const Button moveButtons[] = {{kMoveTop, "上移至顶端"}, {kMoveUp, "上移"}, {kMoveDown, "下移"},
                                  {kMoveBottom, "下移至底端"}};
    for (const Button& b : moveButtons) {
        QPushButton* button = MakeButton(this, b.id, QString::fromUtf8(b.text));
        button->setAutoDefault(false);
        moves->addWidget(button);
    }
    moves->addStretch();
    listRow->addLayout(moves);
    listColumn->addLayout(listRow);
    page->addLayout(listColumn, 1, 0);

    // The project information.
    auto* project = MakeControl<QGroupBox>(this, kProjectGroup, QStringLiteral("工程信息"));
    auto* pg = new QGridLayout(project);
    struct Labelled {
        int id;
        const char* text;
        int labelId;
    };
    const Labelled projectEdits[] = {{kProjectName, "工程名称", kProjectNameLabel},
                                     {kDetectCompany, "检测单位", kDetectCompanyLabel},
                                     {kConstructCompany, "施工单位", kConstructCompanyLabel},
                                     {kDetectMan, "检测人员", kDetectManLabel}};
    int row = 0;
    for (const Labelled& b : projectEdits) {
        pg->addWidget(MakeLabel(this, b.labelId, QString::fromUtf8(b.text)), row, 0);
        pg->addWidget(MakeEdit(this, b.id), row++, 1);
    }
    for (const Labelled& b : {Labelled{kTestDate, "测试日期", kTestDateLabel}, Labelled{kBuildDate, "施工日期", kBuildDateLabel}}) {
        pg->addWidget(MakeLabel(this, b.labelId, QString::fromUtf8(b.text)), row, 0);
        auto* date = MakeControl<QDateEdit>(this, b.id);
        date->setDisplayFormat("yyyy-MM-dd");
        date->setCalendarPopup(true);
        pg->addWidget(date, row++, 1);
    }
    for (const Labelled& b : {Labelled{kInstrument, "仪器型号", kInstrumentLabel}, Labelled{kStandard, "检测依据", kStandardLabel}}) {
        pg->addWidget(MakeLabel(this, b.labelId, QString::fromUtf8(b.text)), row, 0);
        pg->addWidget(MakeControl<QComboBox>(this, b.id), row++, 1);
    }
    page->addWidget(project, 1, 1);
    page->addWidget(SetupPanel(), 1, 2);

    // The wave preview strip above the settings.
    auto* wave = MakeControl<QLabel>(this, kWavePreview);
    wave->setMinimumSize(600, 160);
    wave->setAlignment(Qt::AlignCenter);
    page->addWidget(wave, 2, 0, 1, 3);

    // The pile group and the report settings.
    auto* pile = MakeControl<QGroupBox>(this, kPileGroup, QStringLiteral("桩信息"));
    m_pPileGrid = new QGridLayout(pile);
    page->addWidget(pile, 3, 0);
    auto* settings = MakeControl<QGroupBox>(this, kGroup1096, QStringLiteral("报告设置"));
    m_pSettingsGrid = new QGridLayout(settings);
    page->addWidget(settings, 3, 1);
    auto* frame = MakeControl<QGroupBox>(this, kPreviewFrame, QString());
    auto* fl = new QVBoxLayout(frame);
    auto* preview = MakeControl<QLabel>(this, kPagePreview);
    // 210 by 297 has the proportions of an upright A4 sheet.
    preview->setMinimumSize(210, 297);
    preview->setAlignment(Qt::AlignCenter);
    fl->addWidget(preview);
    auto* reportButtons = new QHBoxLayout;
    for (const Button& b : {Button{kApply, "应用"}, Button{kPreview2, "打印预览"}, Button{kPrint2, "打印"}}) {
        QPushButton* button = MakeButton(this, b.id, QString::fromUtf8(b.text));
        button->setAutoDefault(false);
        reportButtons->addWidget(button);
    }
    fl->addLayout(reportButtons);
    page->addWidget(frame, 3, 2);

    // The pile controls both pages exchange.
    AddPileField(IDC_RP_LOWPASS_LABEL, QStringLiteral("低通滤波(Hz)"), MakeEdit(this, kLowPass), 0, 0);
    // A field takes two grid columns, label and control, so the left fields start at column 0 and
    // the right ones at column 2. This method leaves rows 4, 6, 8 and 10 and the right half of row
    // 5 free for AddSensorFields.
    AddPileField(IDC_RP_HIGHPASS_LABEL, QStringLiteral("高通滤波(Hz)"), MakeEdit(this, kHighPass), 0, 2);
    QLineEdit* number = MakeEdit(this, kPileNumber);
    // Read-only is more than a look here: the exchange skips read-only edits when saving, so the
    // pile number and the length are shown but never written back from their text.
    number->setReadOnly(true);
    AddPileField(IDC_RP_PILE_NUMBER_LABEL, QStringLiteral("桩号"), number, 1, 0);
    auto* shape = MakeControl<QComboBox>(this, kShape);
    // The item's position is the shape index stored in the pile, so the items must keep the order
    // of the indices.
    for (int i = 0; i < kPileShapeCount; ++i) shape->addItem(PileShapeName(i, UiLanguage::IsEnglish()));
    AddPileField(IDC_RP_SHAPE_LABEL, QStringLiteral("桩型"), shape, 1, 2);
    AddPileField(IDC_RP_DIAMETER_LABEL, QStringLiteral("桩径(mm)"), MakeEdit(this, kDiameter), 2, 0);
    AddPileField(kStar1, QStringLiteral("*"), MakeEdit(this, kSecondSize), 2, 2);
    AddPileField(IDC_RP_BASE_LABEL, QStringLiteral("扩底(mm)"), MakeEdit(this, kBaseSize), 3, 0);
    AddPileField(kStar2, QStringLiteral("*"), MakeEdit(this, kSecondBaseSize), 3, 2);
    QLineEdit* length = MakeEdit(this, kLength);
    length->setReadOnly(true);
    AddPileField(IDC_RP_LENGTH_LABEL, QStringLiteral("L(m)"), length, 5, 0);
    AddPileField(IDC_RP_CLASS_LABEL, QStringLiteral("桩类别"), MakeControl<QComboBox>(this, kClass), 7, 0);
    AddPileField(IDC_RP_GRADE_LABEL, QStringLiteral("砼等级"), MakeControl<QComboBox>(this, kGrade), 7, 2);
    auto* description = MakeControl<QPlainTextEdit>(this, kDescription);
    description->setMaximumHeight(60);
    AddPileField(IDC_RP_DESCRIPTION_LABEL, QStringLiteral("描        述"), description, 9, 0);
    // AddPileField has put the text box into one cell. Adding it to the grid again moves it, now
    // spanning the three columns right of its label.
    m_pPileGrid->addWidget(description, 9, 1, 1, 3);

    // The report settings both pages show.
    m_pSettingsGrid->addWidget(MakeLabel(this, IDC_RP_WIDTH_LABEL, QStringLiteral("波形粗细")), 3, 0);
    // The shared settings start at row 3; rows 0 to 2 of this grid are not filled by this class.
    m_pWidthPicker = MakeControl<CMyComboBox>(this, kWidthPicker);
    m_pSettingsGrid->addWidget(m_pWidthPicker, 3, 1);
    m_pSettingsGrid->addWidget(MakeLabel(this, IDC_RP_AXIS_LABEL, QStringLiteral("标尺单位")), 4, 0);
    m_pSettingsGrid->addWidget(MakeControl<QComboBox>(this, kAxisUnit), 4, 1);
    m_pSettingsGrid->addWidget(MakeLabel(this, IDC_RP_INFO_LABEL, QStringLiteral("信息统计格式")), 5, 0);
    m_pSettingsGrid->addWidget(MakeControl<QComboBox>(this, kInfoType), 5, 1);
    m_pSettingsGrid->addWidget(MakeLabel(this, IDC_RP_FONTRATE_LABEL, QStringLiteral("字体系数")), 6, 0);
    m_pSettingsGrid->addWidget(MakeControl<QComboBox>(this, kFontRate), 6, 1);

    // ---- wiring ----
    auto click = [this](int id, std::function<void()> handler) { OnClicked(id, std::move(handler)); };
    // The buttons for the DOC export, the single-pile picture and the style get no handler in this
    // class. The two preview buttons share one handler, as do the two print buttons.
    click(kReturn, [this] { OnCancel(); });
    click(kSave, [this] { OnSave(); });
    click(kMoveUp, [this] { OnMoveUp(); });
    click(kMoveDown, [this] { OnMoveDown(); });
    click(kMoveTop, [this] { OnMoveTop(); });
    click(kMoveBottom, [this] { OnMoveBottom(); });
    click(kCheckAll, [this] { OnCheckAllClicked(); });
    for (int id : {kPreview, kPreview2}) click(id, [this] { OnReport(CReportPrintHost::KindPreview); });
    for (int id : {kPrint, kPrint2}) click(id, [this] { OnReport(CReportPrintHost::KindPrint); });
    click(kExportEmf, [this] { OnReport(CReportPrintHost::KindEmf); });
    click(kApply, [this] { OnApply(); });
    click(kCountInfo, [this] {
        auto* layout = qobject_cast<QComboBox*>(GetDlgItem(kInfoType));
        // A combo without a choice has index -1, which is passed on as layout 0.
        m_Host.PrintCountInfo(*this, layout ? std::max(layout->currentIndex(), 0) : 0);
    });
    connect(m_pList, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current, QTreeWidgetItem*) {
        // Clearing the list leaves no current item, which is reported as row -1 and ignored by the
        // handler.
        if (!m_bQuiet) OnCurrentRowChanged(current ? m_pList->indexOfTopLevelItem(current) : -1);
    });
    connect(m_pList, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem*, int column) {
        // Ticks live in column 0, so changes to the text of the other columns need no recount.
        if (!m_bQuiet && column == 0) UpdateCheckAllBox();
    });
    connect(m_pList, &QTreeWidget::itemSelectionChanged, this, [this] {
        // A click on no row keeps the current row selected.
        if (!m_bQuiet && m_pList->selectedItems().isEmpty() && m_nCurrentRow >= 0) SelectRowQuietly(m_nCurrentRow);
    });
    // A header view sends sectionClicked only when its sections are clickable, so sorting depends
    // on this call.
    m_pList->header()->setSectionsClickable(true);
    connect(m_pList->header(), &QHeaderView::sectionClicked, this, [this](int c) { OnHeaderClicked(c); });
    connect(m_pWidthPicker, &CMyComboBox::channelSelected, this, [this] { OnChannelSelected(); });
    auto combo = [this](int id) { return qobject_cast<QComboBox*>(GetDlgItem(id)); };
    // The activated signal comes from the user's choice and not from setCurrentIndex. Filling the
    // combos in OnInitDialog and loading a pile therefore run none of these handlers.
    connect(combo(kAxisUnit), &QComboBox::activated, this, [this](int s) { OnAxisUnitChanged(s); });
    // The items run from -5 to +15 with the default at index 5, so index 0 gives -5, index 5 gives
    // 0 and index 20 gives 15. OnInitDialog uses the inverse, FontRate + 5.
    connect(combo(kFontRate), &QComboBox::activated, this, [this](int s) { m_pDoc->FontRate = s - 5; });
    connect(combo(kInstrument), &QComboBox::activated, this, [this](int s) { m_pDoc->YiqiXinghao = s; });
    connect(combo(kStandard), &QComboBox::activated, this, [this](int s) { m_pDoc->JianceYiju = s; });
    connect(combo(kInfoType), &QComboBox::activated, this, [this](int s) { PrintInfos()->InfoType = s; });
    connect(combo(kShape), &QComboBox::activated, this, [this](int s) {
        m_pPilePage->m_ShapeIndex = s;
        UpdateShapeControls();
    });
    // Keeps the date column in step with the edit. The exchange sets m_bQuiet while it loads a
    // date, so loading leaves the column alone.
    connect(qobject_cast<QDateEdit*>(GetDlgItem(kTestDate)), &QDateEdit::dateChanged, this, [this](const QDate& d) {
        if (!m_bQuiet && m_nCurrentRow >= 0) m_pList->SetItemText(m_nCurrentRow, 3, d.toString("yyyy-MM-dd"));
    });
}

// The label goes to the given column and the control to the next one, so two fields in a row must
// be given columns two apart.
void CPrintDlg::AddPileField(int labelId, const CString& label, QWidget* control, int row, int column) {
    m_pPileGrid->addWidget(MakeLabel(this, labelId, label), row, column);
    m_pPileGrid->addWidget(control, row, column + 1);
}

// Fills the grid rows that Build left free. The caller passes the ids because the two report pages
// use different numbers for these fields. All the edits are read-only, so the exchange helpers of
// this class do not read them back.
void CPrintDlg::AddSensorFields(int h1, int h2, int l1, int l2, int speed) {
    auto shownOnly = [this](int id) {
        QLineEdit* edit = MakeEdit(this, id);
        edit->setReadOnly(true);
        return edit;
    };
    AddPileField(IDC_RP_H1_LABEL, QStringLiteral("H1(m)"), shownOnly(h1), 4, 0);
    AddPileField(IDC_RP_H2_LABEL, QStringLiteral("H2(m)"), shownOnly(h2), 4, 2);
    AddPileField(kL1Label, QStringLiteral("L1(m)"), shownOnly(l1), 5, 2);
    AddPileField(kL2Label, QStringLiteral("L2(m)"), shownOnly(l2), 6, 2);
    AddPileField(IDC_RP_SPEED_LABEL, QStringLiteral("C(m/s)"), shownOnly(kCvEdit), 6, 0);
    AddPileField(IDC_RP_CV_LABEL, QStringLiteral("Cv(m/s)"), shownOnly(speed), 8, 0);
    AddPileField(IDC_RP_CALIB1_LABEL, QStringLiteral("标系1(mv/m/s)"), shownOnly(kCalibration1), 10, 0);
    AddPileField(IDC_RP_CALIB2_LABEL, QStringLiteral("标系2(mv/g)"), shownOnly(kCalibration2), 10, 2);
}

// Both length pairs exist all the time and one is shown. Mode 1 shows L2; any other mode,
// including 2, shows L1.
void CPrintDlg::ShowLengthPair(int curveMode, int l1Edit, int l2Edit) {
    const bool v2 = curveMode == 1;
    for (int id : {kL2Label, l2Edit})
        if (QWidget* w = GetDlgItem(id)) w->setVisible(v2);
    for (int id : {kL1Label, l1Edit})
        if (QWidget* w = GetDlgItem(id)) w->setVisible(!v2);
}

// Does nothing if no button has the id, so the control must be created before it is wired.
void CPrintDlg::OnClicked(int id, std::function<void()> handler) {
    if (auto* b = qobject_cast<QAbstractButton*>(GetDlgItem(id)))
        connect(b, &QAbstractButton::clicked, this, [handler = std::move(handler)] { handler(); });
}

QLabel* CPrintDlg::PreviewStatic(int id) const { return qobject_cast<QLabel*>(GetDlgItem(id)); }

CRect CPrintDlg::PreviewRect(int id) const {
    const QLabel* label = PreviewStatic(id);
    if (!label) return CRect();
    // Before the first layout pass the label may still be smaller than its minimum, so the larger
    // size is taken in each direction. The wave strip thus gives at least 600 by 160.
    const QSize size = label->contentsRect().size().expandedTo(label->minimumSize());
    return CRect(0, 0, size.width(), size.height());
}

// ---- the file list ----

int CPrintDlg::GetItemCount() const { return m_pList->GetItemCount(); }
// Expresses a tick as a list control state image: 2 for a ticked row, kUntickedImage for an
// unticked one or a row that does not exist.
int CPrintDlg::GetStateImage(int row) const { return IsRowChecked(row) ? 2 : kUntickedImage; }
CString CPrintDlg::GetItemText(int row, int column) const { return m_pList->GetItemText(row, column); }
int CPrintDlg::GetSelectionMark() const { return m_pList->GetSelectionMark(); }

bool CPrintDlg::IsRowChecked(int row) const {
    const QTreeWidgetItem* item = m_pList->topLevelItem(row);
    return item && item->checkState(0) == Qt::Checked;
}

void CPrintDlg::SetRowChecked(int row, bool checked) {
    if (QTreeWidgetItem* item = m_pList->topLevelItem(row)) item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

// A row stores no path; the name in column 1 is its only link to a project entry. The text must
// therefore end in exactly one added character: "A1*" is looked up as "A1".
CString CPrintDlg::PathOfRow(int row) const {
    CString name = m_pList->GetItemText(row, 1);
    name.chop(1);  // the name is shown followed by "*"
    return m_pProject->GetPathByName(name);
}

// Appends one row and loads the whole pile file for its description. Both callers in this class
// hold m_bQuiet, as every text and the tick would otherwise notify the list's handlers.
void CPrintDlg::AddRow(const PileFileEntry& entry, int number) {
    const int row = m_pList->InsertItem(m_pList->GetItemCount(), QString::asprintf("%d", number));
    QTreeWidgetItem* item = m_pList->topLevelItem(row);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    m_pList->SetItemText(row, 1, entry.Name + "*");
    m_pList->SetItemText(row, 2, entry.Number);
    m_pList->SetItemText(row, 3, entry.Date);
    bool checked = entry.IsSelected != 0;
    // The conclusion text is read from the file; a file that cannot be read is named in
    // the file error and its row stays unchecked.
    CPileData pile;
    try {
        pile.LoadFile(entry.Path);
        m_pList->SetItemText(row, 4, pile.m_Description);
    } catch (const CFileException& e) {
        ReportFileException(e);
        checked = false;
    }
    // Set after the load attempt, because a failed read overrides the selection held in the entry.
    item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

// Rebuilds the list from the project's analysed files and returns the number of rows. OnInitDialog
// falls back to the document's pile when the result is 0.
int CPrintDlg::FillFileList() {
    m_bQuiet = true;
    m_pList->DeleteAllItems();
    m_bDualCurve = 0;
    int selected = -1;
    int number = 1;
    for (PileFileEntry& entry : m_pProject->m_Files) {
        entry.ReadHeader();
        // Skipped files use up no number, so number - 1 is always the row just added. With files 1
        // and 3 analysed and 2 not, file 3 gets number 2 and row 1.
        if (!entry.IsAnalyzed) continue;
        AddRow(entry, number);
        if (entry.Path == m_pDoc->m_PileData.m_Path) selected = number - 1;
        // One file with a display channel value of 2 is enough to set the flag for the whole list.
        if (entry.DisplayChnn == 2) m_bDualCurve = 1;
        ++number;
    }
    m_bQuiet = false;
    // No row counts as current before the selection below. The selection is made with m_bQuiet
    // off, so that a change of the current item reaches OnCurrentRowChanged and loads the pile.
    m_nCurrentRow = -1;
    if (selected >= 0) m_pList->SetSelectionMark(selected);
    UpdateCheckAllBox();
    return m_pList->GetItemCount();
}

// Moves the visible selection without saving or loading a pile. It does not touch m_nCurrentRow,
// so a caller that wants another current row sets that first. It ends with m_bQuiet off rather
// than restored, so it must not be called inside a quiet section that has to go on.
void CPrintDlg::SelectRowQuietly(int row) {
    m_bQuiet = true;
    m_pList->SetSelectionMark(row);
    if (QTreeWidgetItem* item = m_pList->topLevelItem(row)) item->setSelected(true);
    m_bQuiet = false;
    HighlightCurrentRow();
}

void CPrintDlg::HighlightCurrentRow() {
    for (int r = 0; r < m_pList->GetItemCount(); ++r)
        m_pList->SetRowColors(r, 0x000000, r == m_nCurrentRow ? kCurrentRowBack : kRowBack);
}

// Derives the box from the ticks. With 2 of 3 rows ticked, a tristate box shows the partial state
// and a two-state box is unticked; an empty list also gives an unticked box. Setting the state
// here sends no click, so OnCheckAllClicked does not run.
void CPrintDlg::UpdateCheckAllBox() {
    auto* box = qobject_cast<QCheckBox*>(GetDlgItem(kCheckAll));
    if (!box) return;
    const int n = m_pList->GetItemCount();
    int checked = 0;
    for (int r = 0; r < n; ++r) checked += IsRowChecked(r) ? 1 : 0;
    if (n > 0 && checked == n)
        box->setCheckState(Qt::Checked);
    else if (checked > 0 && box->isTristate())
        box->setCheckState(Qt::PartiallyChecked);
    else
        box->setCheckState(Qt::Unchecked);  // a two-state box cannot show "some"

}

void CPrintDlg::SetCurrentRow(int row) {
    m_nCurrentRow = row;
    HighlightCurrentRow();
}

// Leaves one pile for another in a fixed order: read the controls, write the old pile and update
// its row, then change the current row and load. The write must come before the load, because both
// use the same page pile.
void CPrintDlg::OnCurrentRowChanged(int row) {
    // Selecting the current row again is ignored, which keeps unsaved input in the controls.
    if (row < 0 || row == m_nCurrentRow) return;
    if (m_nCurrentRow >= 0) {
        if (!SyncRecordFields(true)) {
            SelectRowQuietly(m_nCurrentRow);  // the value that could not be read keeps its row
            return;
        }
        // Until SetCurrentRow below, m_nCurrentRow still names the row being left, so the
        // description goes to the right row.
        WriteBackPile();
        m_pList->SetItemText(m_nCurrentRow, 4, m_pPilePage->m_Description);
    }
    SetCurrentRow(row);
    LoadSelectedPile();
}

// Writes the page pile first and the project second; a failed pile write leaves the project file
// untouched. Errors are reported here, and callers get false. A page pile without a path has no
// file yet, so nothing is written.
bool CPrintDlg::WriteBackPile() {
    if (m_pPilePage->m_Path.isEmpty()) return false;
    try {
        m_pPilePage->UpdateAnalysisInPlace();
    } catch (const CFileException& e) {
        // The writer replaces a file only after its new content was written completely.
        ReportFileException(e);
        return false;
    }
    try {
        m_pProject->Save();
    } catch (const CFileException& e) {
        ReportFileException(e);
        return false;
    }
    return true;
}

void CPrintDlg::LoadSelectedPile() {
    if (m_nCurrentRow < 0) return;
    const CString path = PathOfRow(m_nCurrentRow);
    // A pile already on the page is not read again, so a reload cannot replace its edited values.
    if (path == m_pPilePage->m_Path) return;
    try {
        m_pPilePage->LoadFile(path);
    } catch (const CFileException& e) {
        // The page pile keeps what it held; the row of the damaged file is not printed.
        ReportFileException(e);
        // The tick is removed quietly and the check-all box is then updated by hand, since the
        // list's handler does not run.
        m_bQuiet = true;
        SetRowChecked(m_nCurrentRow, false);
        m_bQuiet = false;
        UpdateCheckAllBox();
        return;
    }
    // Loading a shape into its combo does not send activated, so the dependent controls have to be
    // set here. The fields are filled before the preview is drawn.
    UpdateShapeControls();
    SetDisplayMode(m_pPilePage->m_CurveMode);
    SyncRecordFields(false);
    RenderWavePreview();
    ShowWavePreview();
}

// May be null; the callers in this class test the result before using it.
CPileWave* CPrintDlg::CurrentRecord() const { return m_pPilePage->Record(m_pPilePage->m_CurrentRecord); }

// The filter values belong to the current record but pass through two members bound to the edits.
// Saving therefore exchanges first and then copies to the record, while loading copies from the
// record first and then exchanges. Without a record the two members keep their values.
bool CPrintDlg::SyncRecordFields(bool save) {
    CPileWave* record = CurrentRecord();
    if (save) {
        // Input that cannot be read stops here, before the record gets any filter value.
        if (!UpdateData(true)) return false;
        if (record) {
            record->m_HighPass = m_nHighPass;
            record->m_LowPass = m_nLowPass;
        }
        return true;
    }
    if (record) {
        m_nHighPass = record->m_HighPass;
        m_nLowPass = record->m_LowPass;
    }
    return UpdateData(false);
}

void CPrintDlg::OnSave() {
    // With unreadable input nothing is written, and the message has already been shown by the
    // exchange.
    if (!SyncRecordFields(true)) return;
    WriteBackPile();
    // The row shows a copy of the description, so it has to be refreshed after an edit.
    if (m_nCurrentRow >= 0) m_pList->SetItemText(m_nCurrentRow, 4, m_pPilePage->m_Description);
    m_pList->setFocus();
}

// Shape 2 disables the diameter and base size. Shape 1 alone shows the second pair of sizes with
// their star labels; the other shapes hide them.
void CPrintDlg::UpdateShapeControls() {
    const int shape = m_pPilePage->m_ShapeIndex;
    for (int id : {kDiameter, kBaseSize})
        if (QWidget* w = GetDlgItem(id)) w->setEnabled(shape != 2);
    for (int id : {kStar1, kStar2, kSecondSize, kSecondBaseSize})
        if (QWidget* w = GetDlgItem(id)) w->setVisible(shape == 1);
}

// ---- moves, check-all and sort ----

void CPrintDlg::SwapRows(int a, int b) {
    m_bQuiet = true;
    // Column 0 is left out: it holds the position number, which belongs to the row and not to the
    // pile.
    for (int c = 1; c <= 4; ++c) {
        const CString t = m_pList->GetItemText(a, c);
        m_pList->SetItemText(a, c, m_pList->GetItemText(b, c));
        m_pList->SetItemText(b, c, t);
    }
    // Both ticks are read before either is set; otherwise the second row would get its own value
    // back.
    const bool ca = IsRowChecked(a), cb = IsRowChecked(b);
    SetRowChecked(a, cb);
    SetRowChecked(b, ca);
    m_bQuiet = false;
}

// Moves the pile's contents and then lets the current row follow it, so the page pile and the
// highlighted row still match and nothing is reloaded. Row 0 and "no row" (-1) are left alone. The
// project's own file order does not change.
void CPrintDlg::OnMoveUp() {
    m_pList->setFocus();
    const int r = m_nCurrentRow;
    if (r <= 0) return;
    SwapRows(r, r - 1);
    SetCurrentRow(r - 1);
    SelectRowQuietly(r - 1);
}

void CPrintDlg::OnMoveDown() {
    m_pList->setFocus();
    const int r = m_nCurrentRow;
    // The last row has nothing below it to swap with.
    if (r < 0 || r >= m_pList->GetItemCount() - 1) return;
    SwapRows(r, r + 1);
    SetCurrentRow(r + 1);
    SelectRowQuietly(r + 1);
}

// Takes the item out and inserts it at the front, so the other rows keep their order: moving D up
// in A B C D gives D A B C, where a swap of the ends would give D B C A.
void CPrintDlg::OnMoveTop() {
    m_pList->setFocus();
    const int r = m_nCurrentRow;
    if (r <= 0) return;
    m_bQuiet = true;
    // The taken item belongs to the caller until it is inserted again. Taking it can change the
    // current item, which must not save or load a pile, hence the quiet section.
    QTreeWidgetItem* item = m_pList->takeTopLevelItem(r);
    m_pList->insertTopLevelItem(0, item);
    // The numbers travelled with the items, so column 0 is numbered afresh from 1.
    for (int i = 0; i < m_pList->GetItemCount(); ++i) m_pList->SetItemText(i, 0, QString::asprintf("%d", i + 1));
    m_bQuiet = false;
    SetCurrentRow(0);
    SelectRowQuietly(0);
}

void CPrintDlg::OnMoveBottom() {
    m_pList->setFocus();
    const int r = m_nCurrentRow;
    const int last = m_pList->GetItemCount() - 1;
    // The index of the last row stays valid afterwards, because the item is put back and the row
    // count does not change.
    if (r < 0 || r >= last) return;
    m_bQuiet = true;
    QTreeWidgetItem* item = m_pList->takeTopLevelItem(r);
    m_pList->addTopLevelItem(item);
    for (int i = 0; i <= last; ++i) m_pList->SetItemText(i, 0, QString::asprintf("%d", i + 1));
    m_bQuiet = false;
    SetCurrentRow(last);
    SelectRowQuietly(last);
}

// Runs quietly, so the check-all box is not recounted for each row; the caller sets the box
// itself.
void CPrintDlg::CheckAllRows(bool checked) {
    m_bQuiet = true;
    for (int r = 0; r < m_pList->GetItemCount(); ++r) SetRowChecked(r, checked);
    m_bQuiet = false;
}

void CPrintDlg::OnCheckAllClicked() {
    auto* box = qobject_cast<QCheckBox*>(GetDlgItem(kCheckAll));
    // A partly ticked box does not count as ticked, so such a click clears the rows, and the box
    // is then set to match.
    const bool all = box && box->checkState() == Qt::Checked;
    CheckAllRows(all);
    if (box) box->setCheckState(all ? Qt::Checked : Qt::Unchecked);
    m_pList->setFocus();
}

void CPrintDlg::OnHeaderClicked(int column) {
    // The comparison has to come before the new column is stored. Clicking column 3 twice sorts
    // ascending and then descending; a click on column 1 after that starts ascending again.
    g_SortAscending = column == g_SortColumn ? !g_SortAscending : true;
    g_SortColumn = column;
    // Only name, pile number and date can be sorted. A click on the index or description leaves
    // the rows as they are, though the sort state above has already changed.
    if (column < 1 || column > 3) return;
    RereadFileHeaders(m_pProject->m_Files);
    // A temporary project carries copies of the shown entries, so SortFiles can order them while
    // the order in the document's project stays as it was.
    CProjectInfo copies;
    for (int r = 0; r < m_pList->GetItemCount(); ++r) {
        const CString path = PathOfRow(r);
        for (const PileFileEntry& e : m_pProject->m_Files)
            if (e.Path == path) {
                PileFileEntry copy = e;
                // The tick comes from the row and not from the project entry, so the user's
                // current choice survives the rebuild.
                copy.IsSelected = IsRowChecked(r) ? 1 : 0;
                copies.m_Files.push_back(copy);
                break;
            }
    }
    // List columns 1 to 3 become sort keys 0 to 2; a click on the pile number in column 2 passes
    // 1.
    copies.SortFiles(column - 1);
    if (!g_SortAscending) std::reverse(copies.m_Files.begin(), copies.m_Files.end());
    m_bQuiet = true;
    m_pList->DeleteAllItems();
    int selected = -1, number = 1;
    for (const PileFileEntry& e : copies.m_Files) {
        AddRow(e, number);
        // Looks for the pile held by the page, which may no longer be the document's own pile.
        if (e.Path == m_pPilePage->m_Path) selected = number - 1;
        ++number;
    }
    // The current row is set before notifications return, because the pile is already loaded and
    // must be neither saved nor read again.
    m_nCurrentRow = selected;
    m_bQuiet = false;
    if (selected >= 0) SelectRowQuietly(selected);
    UpdateCheckAllBox();
}

// ---- curve widths and the axis unit ----

int CPrintDlg::ScanCurveModes() {
    // Collects which curve modes occur in the listed files, and from that enables the curves in
    // the width picker. The mode is read straight from each file without loading the pile. Finding
    // mode 2 settles the result, so the scan stops there and does not open later files.
    bool seen0 = false, seen1 = false, seen2 = false;
    for (int r = 0; r < m_pList->GetItemCount() && !seen2; ++r) {
        const CString path = PathOfRow(r);
        QFile file(path);
        // The mode sits 16 bytes before the end of the file, so a shorter file cannot hold it.
        // Such a file, or one that cannot be opened, loses its tick and is left out of the
        // summary.
        if (!file.open(QIODevice::ReadOnly) || file.size() < 16) {
            ReportFileException(CFileException(CFileException::fileNotFound, -1, path));
            // m_bQuiet is not set by this method, so removing a tick also updates the check-all
            // box through the list's handler.
            SetRowChecked(r, false);
            continue;
        }
        file.seek(file.size() - 16);
        const QByteArray bytes = file.read(4);
        if (bytes.size() != 4) continue;
        const auto* b = reinterpret_cast<const unsigned char*>(bytes.constData());
        // Puts the four bytes together with the lowest first, whatever the byte order of the
        // machine: 01 00 00 00 gives 1. The top byte is made unsigned before its shift, as
        // shifting a large value into the sign bit of an int is to be avoided.
        const std::int32_t mode = std::int32_t(b[0] | (b[1] << 8) | (b[2] << 16) | (std::uint32_t(b[3]) << 24));
        if (mode == 0) seen0 = true;
        if (mode == 1) seen1 = true;
        if (mode == 2) seen2 = true;
    }
    bool v1 = true, v2 = true;
    if (seen2)
        m_nCurveModeSummary = 2;
    else if (seen0 && !seen1) {
        // Every mode that was read is 0, so the V2 choice is switched off; with mode 1 alone V1 is
        // switched off instead.
        m_nCurveModeSummary = 0;
        v2 = false;
    } else if (seen1 && !seen0) {
        m_nCurveModeSummary = 1;
        v1 = false;
    } else
        m_nCurveModeSummary = 3;
    m_pWidthPicker->m_bV1Enabled = v1;
    m_pWidthPicker->m_bV2Enabled = v2;
    CPrintInfos& p = *PrintInfos();
    // The widths saved in the print settings replace those in the global table, which the
    // constructor has kept for OnCancel.
    CurveFormatTable[CurveV1].Width = p.WaveWidthV1;
    CurveFormatTable[CurveV2].Width = p.WaveWidthV2;
    CurveFormatTable[CurveV1].LineStyle = 0;
    CurveFormatTable[CurveV2].LineStyle = 0;
    // Picker positions 0 to 4 stand for widths 1 to 5. A saved width of 3 selects position 2; a
    // width of 0 or 9 is limited to position 0 or 4 in the picker, while the table keeps the value
    // as saved.
    m_pWidthPicker->SetSelection(std::clamp(p.WaveWidthV1 - 1, 0, 4), std::clamp(p.WaveWidthV2 - 1, 0, 4));
    return m_nCurveModeSummary;
}

// Depends on m_nCurveModeSummary, so ScanCurveModes must have run before.
void CPrintDlg::FillAxisUnitCombo() {
    auto* combo = qobject_cast<QComboBox*>(GetDlgItem(kAxisUnit));
    if (!combo) return;
    const bool en = UiLanguage::IsEnglish();
    combo->clear();
    combo->addItem(en ? CString("Time") : QStringLiteral("时间"));
    // Once a file has curve mode 2, time is the only unit offered and the document is switched to
    // it.
    if (m_nCurveModeSummary == 2) {
        combo->setCurrentIndex(0);
        m_pDoc->ShowStyle = 1;
        return;
    }
    combo->addItem(en ? CString("Length") : QStringLiteral("长度"));
    // ShowStyle counts from 1 and the combo from 0: style 1 is time at index 0, style 2 is length
    // at index 1.
    combo->setCurrentIndex(m_pDoc->ShowStyle - 1);
}

void CPrintDlg::OnAxisUnitChanged(int selection) {
    // Choosing the unit already in use skips the redraw.
    if (selection + 1 == m_pDoc->ShowStyle) return;
    m_pDoc->ShowStyle = selection + 1;
    RenderWavePreview();
    ShowWavePreview();
}

void CPrintDlg::OnChannelSelected() {
    // Turns positions 0 to 4 back into widths 1 to 5. The table takes effect at once in the redraw
    // below, and the print settings carry the widths into the next ScanCurveModes; OnCancel puts
    // back the table but not the print settings.
    CurveFormatTable[CurveV1].Width = m_pWidthPicker->V1Choice() + 1;
    CurveFormatTable[CurveV2].Width = m_pWidthPicker->V2Choice() + 1;
    PrintInfos()->WaveWidthV1 = CurveFormatTable[CurveV1].Width;
    PrintInfos()->WaveWidthV2 = CurveFormatTable[CurveV2].Width;
    RenderWavePreview();
    ShowWavePreview();
}

// ---- previews ----

void CPrintDlg::ShowWavePreview() {
    if (QLabel* label = PreviewStatic(kWavePreview)) {
        label->setVisible(true);
        // Shows the image as last rendered, so RenderWavePreview has to run before this. A null
        // image clears the label instead of leaving the previous pile's curve.
        label->setPixmap(m_WavePreview.isNull() ? QPixmap() : QPixmap::fromImage(m_WavePreview));
    }
}

void CPrintDlg::ShowPagePreview() {
    if (QLabel* label = PreviewStatic(kPagePreview)) {
        label->setVisible(true);
        label->setPixmap(m_PagePreview.isNull() ? QPixmap() : QPixmap::fromImage(m_PagePreview));
    }
}

// ---- initialisation, exchange and Return ----

BOOL CPrintDlg::OnInitDialog() {
    CPrintSetDlg::OnInitDialog();
    // Translation has to come before the tooltips are set further down, since those copy the
    // captions.
    TranslateDialog(this, kPrintSet);
    const bool en = UiLanguage::IsEnglish();
    // Removes existing columns, so that the five inserted below are the only ones and keep the
    // numbers 0 to 4 used by the row code.
    m_pList->setColumnCount(0);
    const char* zh[] = {"序号", "文件名", "桩号", "日期", "完整性描述"};
    const char* enNames[] = {"Index", "Name", "No", "Date", "Description"};
    const int widths[] = {50, 100, 100, 100, 440};
    for (int c = 0; c < 5; ++c) m_pList->InsertColumn(c, en ? CString(enNames[c]) : QString::fromUtf8(zh[c]), widths[c]);

    // Without an analysed file there is no row to select, so the document's own pile is loaded
    // into the page directly.
    if (FillFileList() == 0) {
        try {
            m_pPilePage->LoadFile(m_pDoc->m_PileData.m_Path);
        } catch (const CFileException& e) {
            ReportFileException(e);
        }
        UpdateShapeControls();
    } else if (m_nCurrentRow < 0) {
        // The document's pile is not among the rows. The first row is selected with notifications
        // on, so that its pile gets loaded.
        m_pList->SetSelectionMark(0);
    }

    auto combo = [this](int id) { return qobject_cast<QComboBox*>(GetDlgItem(id)); };
    QComboBox* instrument = combo(kInstrument);
    instrument->clear();
    // One instrument model is offered, and the document's index is reset to 0 to match it.
    instrument->addItem(InstrumentModelNames[0]);
    m_pDoc->YiqiXinghao = 0;
    instrument->setCurrentIndex(0);
    QComboBox* standard = combo(kStandard);
    standard->clear();
    for (const CString& name : TestStandardNames) standard->addItem(name);
    standard->setCurrentIndex(m_pDoc->JianceYiju);
    QComboBox* classes = combo(kClass);
    classes->clear();
    for (int i = 0; i < 4; ++i) classes->addItem(IntegrityClassNames[i]);
    classes->setCurrentIndex(std::max(classes->findText(m_pPilePage->m_ClassText), 0));
    QComboBox* grades = combo(kGrade);
    grades->clear();
    for (const CString& name : ConcreteGradeNames) grades->addItem(name);
    grades->setCurrentIndex(m_pPilePage->m_GradeIndex);
    QComboBox* info = combo(kInfoType);
    info->clear();
    info->addItems(en ? QStringList{"Format1", "Format2"} : QStringList{QStringLiteral("格式1"), QStringLiteral("格式2")});
    info->setCurrentIndex(PrintInfos()->InfoType);
    m_pWidthPicker->SetSelection(std::clamp(CurveFormatTable[CurveV1].Width - 1, 0, 4),
                                 std::clamp(CurveFormatTable[CurveV2].Width - 1, 0, 4));
    QComboBox* rate = combo(kFontRate);
    rate->clear();
    // Builds indices 0 to 4 as -5 to -1, then the default at 5 and +1 to +15 at 6 to 20. A change
    // to these ranges must also change the offset 5 used here and in the handler in Build.
    for (int i = 5; i >= 1; --i) rate->addItem(QString::asprintf("-%d", i));
    rate->addItem(en ? CString("Default") : QStringLiteral("默认"));
    for (int i = 1; i <= 15; ++i) rate->addItem(QString::asprintf("+%d", i));
    rate->setCurrentIndex(m_pDoc->FontRate + 5);

    // The image buttons show their translated caption as their tooltip.
    for (int id : {kSave, kPrinterButton, kExportDoc, kExportEmf, kPreview, kPrint, kCountInfo, kReturn,
                   kExportBitmap, kMoveTop, kMoveUp, kMoveDown, kMoveBottom, kStyle})
        if (auto* b = qobject_cast<QAbstractButton*>(GetDlgItem(id))) b->setToolTip(b->text());
    UpdateShapeControls();

    m_pList->setFocus();
    // Runs before the axis combo, which needs the mode summary, and before the preview, which
    // should be drawn with the widths it puts into the table.
    ScanCurveModes();
    FillAxisUnitCombo();
    RenderWavePreview();
    ShowWavePreview();
    // The filter members must be filled before UpdateData copies them to the edits.
    if (CPileWave* record = CurrentRecord()) {
        m_nHighPass = record->m_HighPass;
        m_nLowPass = record->m_LowPass;
    }
    UpdateData(false);
    return 1;
}

// True for a read-only line edit. A missing control or one of another type counts as editable, and
// the exchange helpers deal with it themselves.
bool CPrintDlg::IsShownOnly(int id) const {
    auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(id));
    return edit && edit->isReadOnly();
}

// Display-only edits are skipped on save, so their text cannot overwrite the stored value or cause
// an input error.
bool CPrintDlg::DDX_IntEdit(bool save, int id, int& value) {
    if (save && IsShownOnly(id)) return true;
    return DDX_Int(save, id, value);
}

// Handles one-line and multi-line edits alike. A missing control leaves the value unchanged and
// still counts as success, so a page need not have every field.
bool CPrintDlg::DDX_Text(bool save, int id, CString& value) {
    QWidget* w = GetDlgItem(id);
    if (save && IsShownOnly(id)) return true;
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        if (save)
            value = edit->text();
        else
            edit->setText(value);
    } else if (auto* text = qobject_cast<QPlainTextEdit*>(w)) {
        if (save)
            value = text->toPlainText();
        else
            text->setPlainText(value);
    }
    return true;
}

bool CPrintDlg::DDX_Float(bool save, int id, float& value) {
    auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(id));
    if (!edit || (save && edit->isReadOnly())) return true;
    if (!save) {
        // Shows six significant digits, so 12.34567 appears as 12.3457. A read-only field keeps
        // its full stored value, since its rounded text is not read back.
        edit->setText(QString::number(double(value), 'g', 6));
        return true;
    }
    bool ok = false;
    // Surrounding blanks are accepted, but an empty field is not a number and fails. The stored
    // value is set only after a successful conversion, and the focus goes to the field at fault.
    const float v = edit->text().trimmed().toFloat(&ok);
    if (!ok) {
        Prompts().PlainMessageBox(QStringLiteral("Please enter a number."), AppMessageCaption(),
                                  MB_OK | MB_ICONEXCLAMATION);
        edit->setFocus(Qt::OtherFocusReason);
        return false;
    }
    value = v;
    return true;
}

// Copies between controls and data, towards the data when save is true. Project fields go into the
// document's project, the others into the page pile. The first number that cannot be read ends the
// exchange with false; fields handled before it have been stored by then.
bool CPrintDlg::DoDataExchange(bool save) {
    if (!CPrintSetDlg::DoDataExchange(save)) return false;
    CProjectInfo& pr = *m_pProject;
    CPileData& p = *m_pPilePage;
    DDX_Text(save, kProjectName, pr.ProjectName);
    DDX_Text(save, kDetectCompany, pr.DetectCompany);
    DDX_Text(save, kConstructCompany, pr.ConstructCompany);
    DDX_Text(save, kDetectMan, pr.DetectMan);
    int shown = 0;
    for (auto [id, date] : {std::pair{kTestDate, &p.m_TestDate}, std::pair{kBuildDate, &p.m_BuildDate}}) {
        auto* edit = qobject_cast<QDateEdit*>(GetDlgItem(id));
        // The slot is counted before the check for a missing control, so the second date keeps its
        // own slot even if the first edit does not exist.
        QDate& shownDate = m_ShownDates[shown++];
        if (!edit) continue;
        // A pile without a test date shows 2000-01-01. Saved untouched, the date stays invalid;
        // changed to 2024-05-06, it is stored with time 00:00. A date that was valid keeps its
        // time of day, which the edit does not show.
        if (save) {
            // A date the file did not hold is shown as a stand-in; it is written only
            // when the user chose another date.
            if (date->isValid() || edit->date() != shownDate)
                *date = QDateTime(edit->date(), date->isValid() ? date->time() : QTime(0, 0));
        } else {
            // setDate would otherwise report a change and write the date, even the substitute one,
            // into the list row.
            m_bQuiet = true;
            edit->setDate(date->isValid() ? date->date() : QDate(2000, 1, 1));
            // Read back from the edit rather than from the value passed in, because the edit may
            // limit a date to its own range. The comparison on save needs what was really shown.
            shownDate = edit->date();
            m_bQuiet = false;
        }
    }
    if (!DDX_IntEdit(save, kWaveSpeed, p.m_WaveSpeed) || !DDX_Float(save, kLength, p.m_Length)) return false;
    DDX_Text(save, kDescription, p.m_Description);
    auto combo = [this](int id) { return qobject_cast<QComboBox*>(GetDlgItem(id)); };
    if (QComboBox* c = combo(kClass)) {
        // A class the list does not offer shows no choice and stays as the file has it
        // until the user picks one.
        if (save) {
            // Index -1 means the list has no entry for the stored class, and the stored text is
            // then kept.
            if (c->currentIndex() >= 0) p.m_ClassText = c->currentText();
        } else {
            c->setCurrentIndex(c->findText(p.m_ClassText));
        }
    }
    for (auto [id, index] : {std::pair{kGrade, &p.m_GradeIndex}, std::pair{kShape, &p.m_ShapeIndex}}) {
        QComboBox* c = combo(id);
        if (!c) continue;
        if (save)
            *index = c->currentIndex();
        else
            c->setCurrentIndex(*index);
    }
    DDX_Text(save, kPileNumber, p.m_PileNumber);
    return DDX_Float(save, kDiameter, p.m_Diameter) && DDX_Float(save, kSecondSize, p.m_SecondSize);
}

// Sizes the window to its full contents or to the free screen area, whichever is smaller, and
// places it around the given point without leaving that area.
void CPrintDlg::FitIntoScreen(const QPoint& centre) {
    const QScreen* shown = screen();
    if (!shown || !m_pContent) return;
    const QRect area = shown->availableGeometry();
    // Below its full size the contents would be squeezed: the scroll bars take over.
    const QSize full = m_pContent->sizeHint().expandedTo(m_pContent->minimumSizeHint());
    m_pContent->setMinimumSize(full);
    const QMargins margins = WindowFrameMargins(*this);
    if (margins.isNull() && windowHandle() && !windowHandle()->isExposed()) {
        // A window manager frames the page when it maps it: the page fits again then.
        new ExposeOnce(windowHandle(), [this, centre] {
            QTimer::singleShot(0, this, [this, centre] {
                if (!WindowFrameMargins(*this).isNull()) FitIntoScreen(centre);
            });
        });
    }
    const QSize frame(margins.left() + margins.right(), margins.top() + margins.bottom());
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    QSize size = full;
    // A horizontal scroll bar takes height and a vertical one takes width, so the other dimension
    // grows by the bar. With contents 1200 by 900, a frame of 16 by 40, an area of 1920 by 900 and
    // a bar of 15, the height does not fit: the size becomes 1215 by 900 and is then cut to 1215
    // by 860.
    if (full.width() + frame.width() > area.width()) size.rheight() += bar;
    if (full.height() + frame.height() > area.height()) size.rwidth() += bar;
    size = size.boundedTo(area.size() - frame);
    resize(size);
    const QSize outer = size + frame;
    // QRect's right and bottom are the last pixels inside, hence the + 1. The size was limited to
    // the area less the frame, so the upper limit does not fall below the lower one, which
    // std::clamp requires.
    const int x = std::clamp(centre.x() - outer.width() / 2, area.left(), area.right() + 1 - outer.width());
    const int y = std::clamp(centre.y() - outer.height() / 2, area.top(), area.bottom() + 1 - outer.height());
    move(x, y);
}

void CPrintDlg::OnCancel() {
    // The global table is shared with code outside this page, so the values kept by the
    // constructor go back before the main views return.
    CurveFormatTable[CurveV1].Width = m_SavedCurveFormat[0];
    CurveFormatTable[CurveV2].Width = m_SavedCurveFormat[1];
    CurveFormatTable[CurveV1].LineStyle = m_SavedCurveFormat[2];
    CurveFormatTable[CurveV2].LineStyle = m_SavedCurveFormat[3];
    m_Host.ReturnToMainViews();
    // The page is hidden and not destroyed here, so its members stay valid after the return to the
    // main window.
    hide();
    m_Host.ShowMainWindow();
}
