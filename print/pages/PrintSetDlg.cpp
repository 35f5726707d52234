/*
 * Moves values between the page's controls, its header and footer tabs and one shared CPrintInfos.
 * Build creates the controls, the constructor then adds the tabs, and OnInitDialog fills the lists
 * and loads the settings. From then on the handlers store what the user enters, directly or
 * through UpdateData and DoDataExchange. Moving or switching the page number or the footer ends in
 * CheckPageNumberSide, which may shift the page number. The font and printer dialogs are reached
 * through replaceable function slots.
 */
#include "print/pages/PrintSetDlg.h"

#include "dialogs/DialogBuild.h"
#include "dialogs/DialogTranslation.h"
#include "dialogs/TabSheet.h"
#include "dialogs/UpDownCtrl.h"
#include "model/PrintInfos.h"
#include "platform/PromptService.h"
#include "platform/UiLanguage.h"
#include "print/ReportPageFrame.h"
#include "print/pages/PageIds.h"
#include "res/resource.h"

#include <QComboBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QKeyEvent>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QVBoxLayout>
#include <algorithm>

using namespace PageId;

// Takes the first entry that is large enough, which is the smallest fitting size only while
// BandPointSize rises with the index. A font larger than every entry gets index 15, so the result
// is always a valid list index.
int FontSizeIndexOf(int tenthsOfPoint) {
    const int points = tenthsOfPoint / 10;
    for (int i = 0; i < kPrintFontSizeCount; ++i)
        if (BandPointSize(i) >= points) return i;
    return kPrintFontSizeCount - 1;
}

namespace {

// The slot is a static local, built on first use, so a setter does not depend on the order of
// static initialisation. While it is empty, OnFontButton falls back to the default dialog.
FontChooser& FontChooserSlot() {
    static FontChooser chooser;
    return chooser;
}
PrinterChooser& PrinterChooserSlot() {
    static PrinterChooser chooser;
    return chooser;
}

bool DefaultFontChooser(QWidget* parent, CString& face, int& tenths) {
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, QFont(), parent);
    if (!ok) return false;
    face = font.family();
    tenths = int(font.pointSizeF() * 10.0);
    return true;
}

bool DefaultPrinterChooser(QWidget* parent, CString& name) {
    QPrinter printer;
    QPageSetupDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    name = printer.printerName();
    return true;
}

// The index is the stored position: 0 left, 1 middle, 2 right. CheckPageNumberSide compares it
// with the index of the page-position list, so both lists must keep the same order in both
// languages.
QStringList PositionNames(bool english) {
    return english ? QStringList{"Left", "Mid", "Right"}
                   : QStringList{QStringLiteral("左侧"), QStringLiteral("中间"), QStringLiteral("右侧")};
}

// An edit's integer into a setting (the framework's integer exchange).
QLineEdit* IntEdit(QWidget* parent, int id) {
    QLineEdit* edit = MakeEdit(parent, id);
    edit->setMaximumWidth(60);
    return edit;
}

}  // namespace

void SetFontChooser(FontChooser chooser) { FontChooserSlot() = std::move(chooser); }
void SetPrinterChooser(PrinterChooser chooser) { PrinterChooserSlot() = std::move(chooser); }

bool IsDlgButtonChecked(const QWidget* dialog, int id) {
    auto* box = qobject_cast<QCheckBox*>(FindResId(dialog, id));
    return box && box->checkState() == Qt::Checked;
}

// ---- the header and footer tabs ----

CPrintHeadFootTab::CPrintHeadFootTab(bool header, CPrintInfos* infos, CPrintSetDlg* page)
    : CDialogExt(header ? kPrintHeader : kPrintFoot, page), m_bHeader(header), m_pPrintInfos(infos), m_pPage(page) {
    auto* grid = new QGridLayout(this);
    m_pCheck = MakeControl<QCheckBox>(this, header ? kPrintHeaderCheck : kPrintFooterCheck,
                                      header ? QStringLiteral("打印页眉") : QStringLiteral("打印页脚"));
    grid->addWidget(m_pCheck, 0, 0, 1, 2);
    grid->addWidget(MakeLabel(this, IDC_PT_TITLE_LABEL, QStringLiteral("标题")), 1, 0);
    m_pContent = MakeEdit(this, kContent);
    grid->addWidget(m_pContent, 1, 1, 1, 3);
    m_pFont = MakeEdit(this, header ? kHeaderFont : kFooterFont);
    m_pFont->setReadOnly(true);
    grid->addWidget(m_pFont, 2, 1);
    auto* fontButton = MakeButton(this, kFontButton, QStringLiteral("字体"));
    grid->addWidget(fontButton, 2, 0);
    grid->addWidget(MakeLabel(this, IDC_PT_SIZE_LABEL, QStringLiteral("大小")), 2, 2);
    m_pSize = MakeControl<QComboBox>(this, kSize);
    grid->addWidget(m_pSize, 2, 3);
    grid->addWidget(MakeLabel(this, IDC_PT_POSITION_LABEL, QStringLiteral("标题位置")), 3, 0);
    m_pPosition = MakeControl<QComboBox>(this, kPosition);
    grid->addWidget(m_pPosition, 3, 1);

    // clicked and activated are raised by the user only, not by setChecked or setCurrentIndex.
    // DoDataExchange can therefore load the controls without these handlers writing half-loaded
    // values back.
    connect(m_pCheck, &QCheckBox::clicked, this, [this] { OnCheckClicked(); });
    connect(fontButton, &QPushButton::clicked, this, [this] { OnFontButton(); });
    connect(m_pPosition, &QComboBox::activated, this, [this](int i) { OnPositionChanged(i); });
    connect(m_pSize, &QComboBox::activated, this, [this](int i) { OnSizeChanged(i); });
    // Before initialisation the controls do not hold the settings yet, and reading them would
    // overwrite the stored values.
    connect(m_pContent, &QLineEdit::editingFinished, this, [this] {
        if (m_bInitialised) UpdateData(true);
    });
}

void CPrintHeadFootTab::EnsureInitialised() {
    if (!m_bInitialised) OnInitDialog();
}

// The flag is set before any work, so a later or nested call returns at once and does not reload
// the tab.
BOOL CPrintHeadFootTab::OnInitDialog() {
    if (m_bInitialised) return 1;
    m_bInitialised = true;
    CDialogExt::OnInitDialog();
    TranslateTexts();
    // Both selections need the lists that TranslateTexts has just filled, as an index set on an
    // empty combo selects nothing. They must also precede OnCheckClicked, which reads the controls
    // back and would store -1 for a missing selection.
    m_pPosition->setCurrentIndex(m_bHeader ? m_pPrintInfos->HeaderPosition : m_pPrintInfos->FooterPosition);
    m_pSize->setCurrentIndex(m_bHeader ? m_pPrintInfos->HeaderHeight : m_pPrintInfos->FooterHeight);
    m_pContent->installEventFilter(this);
    OnCheckClicked();
    return 1;
}

void CPrintHeadFootTab::TranslateTexts() {
    TranslateDialog(this, m_bHeader ? kPrintHeader : kPrintFoot);
    // Clearing a list drops its selection, so both indexes are saved first and set again
    // afterwards, and a change of language keeps the choice. The blockers hide the passing changes
    // from anything connected to the combos.
    const QSignalBlocker positionQuiet(m_pPosition), sizeQuiet(m_pSize);
    const int position = m_pPosition->currentIndex(), size = m_pSize->currentIndex();
    m_pPosition->clear();
    m_pPosition->addItems(PositionNames(UiLanguage::IsEnglish()));
    m_pPosition->setCurrentIndex(position);
    m_pSize->clear();
    for (int i = 0; i < kPrintFontSizeCount; ++i) m_pSize->addItem(QString::number(BandPointSize(i)));
    m_pSize->setCurrentIndex(size);
}

bool CPrintHeadFootTab::eventFilter(QObject* watched, QEvent* event) {
    // Enter in a tab reads its controls, then goes on to its normal handling.
    if (event->type() == QEvent::KeyPress && m_bInitialised) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) UpdateData(true);
    }
    return CDialogExt::eventFilter(watched, event);
}

// The references pick the header's or the footer's members, so one body serves both tabs. The size
// is stored as a list index: a height of 3 stands for BandPointSize(3) points. Nothing is parsed
// here, so the exchange cannot fail.
bool CPrintHeadFootTab::DoDataExchange(bool save) {
    CPrintInfos& p = *m_pPrintInfos;
    std::int32_t& print = m_bHeader ? p.PrintHeader : p.PrintFooter;
    CString& content = m_bHeader ? p.HeaderContent : p.FooterContent;
    CString& font = m_bHeader ? p.HeaderFont : p.FooterFont;
    std::int32_t& height = m_bHeader ? p.HeaderHeight : p.FooterHeight;
    std::int32_t& position = m_bHeader ? p.HeaderPosition : p.FooterPosition;
    if (save) {
        print = m_pCheck->isChecked() ? 1 : 0;
        content = m_pContent->text();
        font = m_pFont->text();
        height = m_pSize->currentIndex();
        position = m_pPosition->currentIndex();
    } else {
        m_pCheck->setChecked(print != 0);
        m_pContent->setText(content);
        m_pFont->setText(font);
        m_pSize->setCurrentIndex(height);
        m_pPosition->setCurrentIndex(position);
    }
    return true;
}

// The print box itself stays enabled, or the tab could not be switched on again. The side check
// reads the footer's controls directly, so a box ticked a moment ago already counts.
void CPrintHeadFootTab::OnCheckClicked() {
    const bool on = m_pCheck->isChecked();
    for (int id : {kContent, kSize, kPosition, kFontButton})
        if (QWidget* w = GetDlgItem(id)) w->setEnabled(on);
    UpdateData(true);
    if (!m_bHeader && m_pPage) m_pPage->OnPrintSetChanged();
}

void CPrintHeadFootTab::OnPositionChanged(int selection) {
    if (m_bHeader) {
        m_pPrintInfos->HeaderPosition = selection;
        return;
    }
    // The page checks the sides first; the footer position itself is never moved.
    if (m_pPage) m_pPage->OnPrintSetChanged();
    // The check has read the combo, which already shows the new side, so storing the value
    // afterwards does not affect its result.
    m_pPrintInfos->FooterPosition = selection;
}

void CPrintHeadFootTab::OnSizeChanged(int selection) {
    (m_bHeader ? m_pPrintInfos->HeaderHeight : m_pPrintInfos->FooterHeight) = selection;
}

void CPrintHeadFootTab::OnFontButton() {
    // The typed title is stored first, because UpdateData(false) at the end refills the controls
    // from the settings and would bring back the old text.
    UpdateData(true);
    FontChooser chooser = FontChooserSlot() ? FontChooserSlot() : FontChooser(DefaultFontChooser);
    CString face;
    int tenths = 0;
    if (chooser(this, face, tenths)) {
        // An empty face keeps the old font name, while the size is still taken over.
        if (!face.isEmpty()) (m_bHeader ? m_pPrintInfos->HeaderFont : m_pPrintInfos->FooterFont) = face;
        (m_bHeader ? m_pPrintInfos->HeaderHeight : m_pPrintInfos->FooterHeight) = FontSizeIndexOf(tenths);
    }
    UpdateData(false);
}

// ---- the page ----

CPrintSetDlg::CPrintSetDlg(CPrintInfos* infos, QWidget* parent) : CPrintSetDlg(kPrintSet, infos, parent) {
    setWindowTitle(QStringLiteral("打印页面设置"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pSetupPanel);
}

CPrintSetDlg::CPrintSetDlg(int templateId, CPrintInfos* infos, QWidget* parent)
    : CDialogExt(templateId, parent), m_pPrintInfos(infos) {
    // Build must run before the tabs are added, since it creates the m_pTabSheet that receives
    // them.
    Build();
    m_pHeader = new CPrintHeaderDlg(infos, this);
    m_pFoot = new CPrintFootDlg(infos, this);
    m_pHeader->hide();
    m_pFoot->hide();
    // The tabs are there from the start, so that the page's size hint (by which a sheet
    // sizes itself before the page initialises) holds the header and footer tabs.
    const bool en = UiLanguage::IsEnglish();
    m_pTabSheet->AddPage(en ? CString("Header") : QStringLiteral("页眉"), m_pHeader, kPrintHeader);
    m_pTabSheet->AddPage(en ? CString("Footer") : QStringLiteral("页脚"), m_pFoot, kPrintFoot);
    m_pTabSheet->Show();
}

CPrintSetDlg::~CPrintSetDlg() = default;

// Searches the whole tree below the page, since the controls sit inside group boxes, and passes
// over matches inside a tab. A tab's control has to be looked up on the tab. The null tests let
// Build call this before the tabs exist.
QWidget* CPrintSetDlg::GetDlgItem(int id) const {
    if (id == 0) return nullptr;
    for (QWidget* w : findChildren<QWidget*>()) {
        if (ResIdOf(w) != id) continue;
        if ((m_pHeader && m_pHeader->isAncestorOf(w)) || (m_pFoot && m_pFoot->isAncestorOf(w))) continue;
        return w;
    }
    return nullptr;
}

void CPrintSetDlg::Build() {
    m_pSetupPanel = new QWidget(this);
    auto* column = new QVBoxLayout(m_pSetupPanel);
    column->setContentsMargins(0, 0, 0, 0);

    auto* margins = MakeControl<QGroupBox>(m_pSetupPanel, IDC_PS_MARGIN_GROUP, QStringLiteral("页边距(mm)"));
    auto* mg = new QGridLayout(margins);
    struct Field {
        int edit, spin;
        const char* label;
        int labelId;
    };
    const Field marginFields[] = {{kMarginLeft, kSpinLeft, "左", IDC_PS_LEFT_LABEL},
                                  {kMarginUp, kSpinUp, "上", IDC_PS_UP_LABEL},
                                  {kMarginRight, kSpinRight, "右", IDC_PS_RIGHT_LABEL},
                                  {kMarginDown, kSpinDown, "下", IDC_PS_DOWN_LABEL}};
    int i = 0;
    // A field takes three columns: label, edit and arrows. Adding the widgets to the grid moves
    // them from the page into its group box.
    auto addField = [this](QGridLayout* g, const Field& f, int row, int col) {
        g->addWidget(MakeLabel(this, f.labelId, QString::fromUtf8(f.label)), row, col);
        QLineEdit* edit = IntEdit(this, f.edit);
        g->addWidget(edit, row, col + 1);
        auto* spin = MakeControl<CUpDownCtrl>(this, f.spin);
        g->addWidget(spin, row, col + 2);
        const int spinId = f.spin;
        // Our arrows step +1 upwards; the framework's delta of the up arrow is -1.
        connect(spin, &CUpDownCtrl::Stepped, this, [this, spinId](int step) { OnDeltaPos(spinId, -step); });
        connect(edit, &QLineEdit::editingFinished, this, [this] { OnEditFocusLost(); });
    };
    for (const Field& f : marginFields) {
        // Two fields share a row, the second starting at column 3: up (i = 1) lands in row 0,
        // column 3, and right (i = 2) in row 1, column 0.
        addField(mg, f, i / 2, (i % 2) * 3);
        ++i;
    }
    column->addWidget(margins);

    auto* pages = MakeControl<QGroupBox>(m_pSetupPanel, IDC_PS_PAGENO_GROUP, QStringLiteral("页码设置"));
    auto* pg = new QGridLayout(pages);
    pg->addWidget(MakeControl<QCheckBox>(this, kPrintPage, QStringLiteral("打印页码")), 0, 0, 1, 2);
    pg->addWidget(MakeLabel(this, IDC_PS_FORMAT_LABEL, QStringLiteral("页码样式")), 1, 0);
    m_pPageFormat = MakeControl<QComboBox>(this, kPageFormat);
    pg->addWidget(m_pPageFormat, 1, 1, 1, 2);
    pg->addWidget(MakeLabel(this, IDC_PS_POSITION_LABEL, QStringLiteral("页码位置")), 1, 3);
    m_pPagePosition = MakeControl<QComboBox>(this, kPagePosition);
    pg->addWidget(m_pPagePosition, 1, 4, 1, 2);
    addField(pg, {kStartPage, kSpinStart, "起始页码", IDC_PS_START_LABEL}, 2, 0);
    addField(pg, {kMaxPages, kSpinMax, "总计页码", IDC_PS_MAX_LABEL}, 2, 3);
    column->addWidget(pages);

    auto* printer = new QWidget(m_pSetupPanel);
    auto* pr = new QGridLayout(printer);
    pr->setContentsMargins(0, 0, 0, 0);
    pr->addWidget(MakeLabel(this, IDC_PS_PRINTER_LABEL, QStringLiteral("打印机名称")), 0, 0);
    QLineEdit* name = MakeEdit(this, kPrinterName);
    name->setReadOnly(true);
    pr->addWidget(name, 0, 1);
    auto* printerButton = MakeButton(this, kPrinterButton, QStringLiteral("设置打印机"));
    pr->addWidget(printerButton, 0, 2);
    column->addWidget(printer);

    auto* headFoot = MakeControl<QGroupBox>(m_pSetupPanel, IDC_PS_HEADFOOT_GROUP, QStringLiteral("页眉/页脚设置"));
    auto* hf = new QVBoxLayout(headFoot);
    m_pTabSheet = MakeControl<CTabSheet>(this, kTabSheet);
    hf->addWidget(m_pTabSheet);
    column->addWidget(headFoot);

    connect(qobject_cast<QCheckBox*>(GetDlgItem(kPrintPage)), &QCheckBox::clicked, this,
            [this] { UpdatePageNumberControls(); });
    connect(m_pPageFormat, &QComboBox::activated, this, [this](int s) { OnPageFormatChanged(s); });
    connect(m_pPagePosition, &QComboBox::activated, this, [this](int s) { OnPagePositionChanged(s); });
    connect(printerButton, &QPushButton::clicked, this, [this] { OnPrinterButton(); });
}

BOOL CPrintSetDlg::OnInitDialog() {
    CDialogExt::OnInitDialog();
    // The lists must be filled before the stored format and position are selected below, since an
    // empty combo takes no selection.
    TranslateTexts();
    // Both tabs initialise now, so that the side check can read the footer's controls.
    m_pHeader->EnsureInitialised();
    m_pFoot->EnsureInitialised();

    UpdatePageNumberControls();
    m_pPageFormat->setCurrentIndex(m_pPrintInfos->PageFormat);
    m_pPagePosition->setCurrentIndex(m_pPrintInfos->PagePosition);
    // A printer already chosen on the page wins over the system's default.
    if (m_PrinterName.isEmpty()) m_PrinterName = QPrinterInfo::defaultPrinterName();
    if (auto* name = qobject_cast<QLineEdit*>(GetDlgItem(kPrinterName))) name->setText(m_PrinterName);
    UpdateData(false);
    return 1;
}

void CPrintSetDlg::TranslateTexts() {
    TranslateDialog(this, kPrintSet);
    m_pHeader->TranslateTexts();
    m_pFoot->TranslateTexts();
    const bool en = UiLanguage::IsEnglish();
    const QSignalBlocker formatQuiet(m_pPageFormat), positionQuiet(m_pPagePosition);
    const int format = m_pPageFormat->currentIndex(), position = m_pPagePosition->currentIndex();
    m_pPageFormat->clear();
    // PageFormat stores this index, so the order must be the same in both languages. Index 4, the
    // form with a total, is tested by number in UpdatePageNumberControls and OnPageFormatChanged.
    m_pPageFormat->addItems({"1", ".1.", "-1-", en ? CString("Page 1") : QStringLiteral("第1页"),
                             en ? CString("Page 1 Total 1") : QStringLiteral("第1页 共1页")});
    m_pPageFormat->setCurrentIndex(format);
    m_pPagePosition->clear();
    m_pPagePosition->addItems(en ? QStringList{"Foot Left", "Foot Mid", "Foot Rig"}
                                 : QStringList{QStringLiteral("页脚左侧"), QStringLiteral("页脚中间"),
                                               QStringLiteral("页脚右侧")});
    m_pPagePosition->setCurrentIndex(position);
}

bool CPrintSetDlg::DoDataExchange(bool save) {
    CPrintInfos& p = *m_pPrintInfos;
    // The chain stops at the first field that fails. If the right margin fails, left and up have
    // already been exchanged, while the bottom margin, both page numbers and the print box are
    // left alone.
    if (!DDX_Int(save, kMarginLeft, p.MarginLeft) || !DDX_Int(save, kMarginUp, p.MarginUp) ||
        !DDX_Int(save, kMarginRight, p.MarginRight) || !DDX_Int(save, kMarginDown, p.MarginDown) ||
        !DDX_Int(save, kStartPage, p.StartPage) || !DDX_Int(save, kMaxPages, p.MaxPages))
        return false;
    // While IsCheckingData is true the box is not stored, so a mere check leaves PrintPage as it
    // was.
    if (auto* box = qobject_cast<QCheckBox*>(GetDlgItem(kPrintPage))) {
        if (!save)
            box->setChecked(p.PrintPage != 0);
        else if (!IsCheckingData())
            p.PrintPage = box->isChecked() ? 1 : 0;
    }
    return true;
}

void CPrintSetDlg::OnEditFocusLost() { UpdateData(true); }

void CPrintSetDlg::UpdatePageNumberControls() {
    const bool on = IsDlgButtonChecked(this, kPrintPage);
    for (int id : {kPageFormat, kStartPage, kPagePosition, kSpinStart})
        if (QWidget* w = GetDlgItem(id)) w->setEnabled(on);
    // The format comes from the settings, not from the combo, because OnInitDialog calls this
    // before it selects the stored format.
    const bool total = on && m_pPrintInfos->PageFormat == 4;
    for (int id : {kMaxPages, kSpinMax})
        if (QWidget* w = GetDlgItem(id)) w->setEnabled(total);
    OnPrintSetChanged();
}

// The print box needs no test here, as the format combo is enabled only while the page number is
// printed.
void CPrintSetDlg::OnPageFormatChanged(int selection) {
    m_pPrintInfos->PageFormat = selection;
    for (int id : {kMaxPages, kSpinMax})
        if (QWidget* w = GetDlgItem(id)) w->setEnabled(selection == 4);
}

void CPrintSetDlg::OnPagePositionChanged(int selection) {
    // The check may move the choice on at once: picking 1 while a printed footer also stands at 1
    // ends with 2 in the combo and in PagePosition.
    m_pPrintInfos->PagePosition = selection;
    OnPrintSetChanged();
}

void CPrintSetDlg::OnDeltaPos(int spinId, int delta) {
    CPrintInfos& p = *m_pPrintInfos;
    UpdateData(true);  // a value that cannot be read keeps the last good one
    // The delta is subtracted, so the up arrow's -1 raises the value. The result is held at 0 or
    // more and, unless hi is 0, at hi or less: a margin of 50 stepped up gives 51 and is cut back
    // to 50.
    auto step = [delta](std::int32_t& value, int hi) {
        value = std::max(0, value - delta);
        if (hi > 0) value = std::min(value, hi);
    };
    switch (spinId) {
    case kSpinLeft: step(p.MarginLeft, 50); break;
    case kSpinUp: step(p.MarginUp, 50); break;
    case kSpinRight: step(p.MarginRight, 50); break;
    case kSpinDown: step(p.MarginDown, 50); break;
    case kSpinStart: step(p.StartPage, 0); break;
    case kSpinMax: step(p.MaxPages, 0); break;
    default: return;
    }
    UpdateData(false);
}

void CPrintSetDlg::OnPrinterButton() {
    // A field that cannot be read ends this before the dialog opens.
    if (!UpdateData(true)) return;
    PrinterChooser chooser = PrinterChooserSlot() ? PrinterChooserSlot() : PrinterChooser(DefaultPrinterChooser);
    CString name;
    // The name goes to m_PrinterName and the edit, not into the print settings. Cancelling, or an
    // empty name, keeps the old one.
    if (chooser(this, name) && !name.isEmpty()) {
        m_PrinterName = name;
        if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(kPrinterName))) edit->setText(name);
    }
    UpdateData(false);
}

int CPrintSetDlg::CheckPageNumberSide() {
    const bool pageOn = IsDlgButtonChecked(this, kPrintPage);
    const bool footOn = m_pFoot && m_pFoot->PrintCheck()->isChecked();
    // The controls are compared, not the settings, so a choice not stored yet counts too. The 0
    // for a switched-off part is only a filler, as the flags decide the test below in that case.
    const int p = pageOn ? m_pPagePosition->currentIndex() : 0;
    const int f = footOn ? m_pFoot->PositionCombo()->currentIndex() : 0;
    if (!pageOn || !footOn || p != f) {
        UpdateData(true);
        return 1;
    }
    const bool en = UiLanguage::IsEnglish();
    Prompts().OwnMessageBox(en ? CString("Pos of PageNo confilct with pos of foot!")
                               : QStringLiteral("页码和页脚请勿定义在同侧!"),
                            en ? CString("Tips") : QStringLiteral("提示"), false);
    // Takes the next side round: 0 becomes 1, 1 becomes 2 and 2 becomes 0, which always leaves the
    // footer's side. setCurrentIndex does not raise activated, so PagePosition has to be set here
    // as well.
    const int moved = (p + 1) % 3;
    m_pPagePosition->setCurrentIndex(moved);
    m_pPrintInfos->PagePosition = moved;
    return 0;
}
