/*
 * Edits the colour, line style and width of each entry in the global CurveFormatTable through a
 * grid with one row per entry. The table is copied into member arrays and colour buttons when the
 * dialog initialises, and DoDataExchange moves styles and widths between the arrays and the lists.
 * Nothing reaches the table until ApplyToCurveFormats runs, so a cancelled dialog leaves it as it
 * was. Both concrete forms share this grid, and the standalone dialog adds its buttons beneath it.
 */
#include "dialogs/CurveFormatPages.h"

#include "dialogs/ColorPicker.h"
#include "dialogs/ColorPickerCB.h"
#include "dialogs/DialogBuild.h"
#include "platform/Colors.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QVBoxLayout>

namespace {
// The order is a contract: index i picks the label here, the control ids in Ids() and the entry in
// CurveFormatTable, so a row must move in all three together.
const char* const kRowLabels[] = {"V1曲线", "V2曲线", "速曲线",   "上行线",   "下行线", "桩示意",
                                  "上行波", "桩    头", "桩    底", "缺    陷", "时间轴", "频率轴"};
constexpr int kSolidWidths = 5;
}  // namespace

const std::array<CCurveFormatForm::RowIds, CCurveFormatForm::kRows>& CCurveFormatForm::Ids() {
    static const std::array<RowIds, kRows> ids = {{{1125, 2067, 1139},
                                                   {1047, 2069, 3068},
                                                   {1126, 2071, 2070},
                                                   {1067, 2073, 2072},
                                                   {1068, 2068, 1140},
                                                   {1069, 2075, 2074},
                                                   {1070, 2077, 2076},
                                                   {1071, 2080, 2078},
                                                   {1127, 2082, 2081},
                                                   {1128, 2084, 2083},
                                                   {1048, 2087, 2085},
                                                   {1079, 2088, 2086}}};
    return ids;
}

CCurveFormatForm::CCurveFormatForm(int templateId, const CString& caption, QWidget* parent)
    : CDialogExt(templateId, parent) {
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    for (int i = 0; i < kRows; ++i) {
        const RowIds& id = Ids()[size_t(i)];
        grid->addWidget(new QLabel(QString::fromUtf8(kRowLabels[i]), this), i, 0);
        m_ColourButtons[size_t(i)] = MakeControl<CColorPicker>(this, id.colour);
        grid->addWidget(m_ColourButtons[size_t(i)], i, 1);
        QComboBox* style = MakeControl<QComboBox>(this, id.style);
        // The item order is the stored value: position 0 is solid and position 1 dashed, as in
        // m_Styles.
        style->addItem(QStringLiteral("——————实线"));
        style->addItem(QStringLiteral("------------虚线"));
        m_StyleLists[size_t(i)] = style;
        grid->addWidget(style, i, 2);
        m_WidthLists[size_t(i)] = MakeControl<CColorPickerCB>(this, id.width);
        m_WidthLists[size_t(i)]->Subclass();
        grid->addWidget(m_WidthLists[size_t(i)], i, 3);
        // A style chosen by the user resets the row's widths.
        connect(style, QOverload<int>::of(&QComboBox::activated), this, [this, i] { RefillWidthList(i); });
    }
    layout->addLayout(grid);
}

// Any LineStyle other than 1 is taken as solid. Widths become list positions: width 3 gives 2,
// while width 0 would give -1 and is raised to 0, which is applied later as width 1.
void CCurveFormatForm::TakeCurveFormats() {
    for (int i = 0; i < kRows; ++i) {
        const CurveFormat& format = CurveFormatTable[i];
        m_Styles[size_t(i)] = format.LineStyle == 1 ? 1 : 0;
        m_Widths[size_t(i)] = std::max(0, format.Width - 1);
        m_ColourButtons[size_t(i)]->SetColor(format.Color);
    }
}

BOOL CCurveFormatForm::OnInitDialog() {
    // The arrays must hold the table's values before the base initialisation and the refills
    // below, which work from the form's state.
    TakeCurveFormats();
    CDialogExt::OnInitDialog();
    for (int i = 0; i < kRows; ++i)
        if (m_Styles[size_t(i)] == 1) RefillWidthList(i);
    return 1;
}

// Colours do not pass through here; they stay in the buttons until applied. A list without a
// selection reports -1, which is saved as 0. On loading, a position past the end is cut to the
// last item: width 9 is position 8 and selects position 4 of five.
bool CCurveFormatForm::DoDataExchange(bool save) {
    for (int i = 0; i < kRows; ++i) {
        QComboBox* style = m_StyleLists[size_t(i)];
        CColorPickerCB* width = m_WidthLists[size_t(i)];
        if (save) {
            m_Styles[size_t(i)] = std::max(0, style->currentIndex());
            m_Widths[size_t(i)] = std::max(0, width->currentIndex());
        } else {
            style->setCurrentIndex(m_Styles[size_t(i)]);
            width->setCurrentIndex(std::min(m_Widths[size_t(i)], width->count() - 1));
        }
    }
    return true;
}

void CCurveFormatForm::RefillWidthList(int row) {
    if (row < 0 || row >= kRows) return;
    // Fetches the style just picked, since the item count below depends on m_Styles and not on the
    // list itself.
    UpdateData(true);
    CColorPickerCB* list = m_WidthLists[size_t(row)];
    list->ClearItems();
    const int count = m_Styles[size_t(row)] == 1 ? 1 : kSolidWidths;
    for (int k = 0; k < count; ++k) list->AddTableItem(k);
    list->setCurrentIndex(0);
    // Saves again because the selection has moved to the first item. Without this m_Widths would
    // keep the old position, say 3, although the list now shows width 1.
    UpdateData(true);
}

void CCurveFormatForm::ApplyToCurveFormats() {
    UpdateData(true);
    for (int i = 0; i < kRows; ++i) {
        CurveFormat& format = CurveFormatTable[i];
        format.LineStyle = m_Styles[size_t(i)];
        format.Width = m_Widths[size_t(i)] + 1;
        format.Color = m_ColourButtons[size_t(i)]->m_Color;
    }
}

// Captioned as the sheet's display page, so that the English page list names it.
CCurveParaPage::CCurveParaPage(QWidget* parent) : CCurveFormatForm(1021, QStringLiteral("显示设置"), parent) {}

CSetCurFormat::CSetCurFormat(QWidget* parent) : CCurveFormatForm(1018, QStringLiteral("曲线格式设置"), parent) {
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* defaults = MakeButton(buttons, 1141, QStringLiteral("默认"));
    QPushButton* ok = MakeButton(buttons, IDOK, QStringLiteral("确定"));
    QPushButton* cancel = MakeButton(buttons, IDCANCEL, QStringLiteral("取消"));
    ok->setDefault(true);
    // A reset-role button triggers neither accepted nor rejected, so its click is connected
    // separately and the dialog stays open.
    buttons->addButton(defaults, QDialogButtonBox::ResetRole);
    buttons->addButton(ok, QDialogButtonBox::AcceptRole);
    buttons->addButton(cancel, QDialogButtonBox::RejectRole);
    connect(defaults, &QPushButton::clicked, this, &CSetCurFormat::OnDefaults);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    static_cast<QVBoxLayout*>(layout())->addWidget(buttons);
}

void CSetCurFormat::OnDefaults() {
    for (int i = 0; i < kRows; ++i) {
        m_Styles[size_t(i)] = i == 0 ? 1 : 0;
        m_Widths[size_t(i)] = 0;
        m_ColourButtons[size_t(i)]->SetColor(i == 0 ? RGB(0, 0, 255) : RGB(0, 0, 0));
        m_ColourButtons[size_t(i)]->update();
    }
    // The defaults must reach the lists before the refills, because RefillWidthList starts by
    // reading the controls back and would otherwise restore the old styles. The refills are called
    // explicitly since setting an index from code does not emit activated.
    UpdateData(false);
    for (int i = 0; i < kRows; ++i) RefillWidthList(i);
}

void CSetCurFormat::OnOK() {
    ApplyToCurveFormats();
    QDialog::accept();
}
