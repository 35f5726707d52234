#include "dialogs/MyPropertySheet.h"

#include "dialogs/ColDialog.h"
#include "dialogs/DialogExt.h"
#include "dialogs/ResId.h"
#include "platform/UiLanguage.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStyledItemDelegate>

namespace {
constexpr int kApplyButtonId = 12321;
constexpr int kListWidth = 150;   // the list runs from x = 10 to x = 150
constexpr int kBandHeight = 22;

QFont SongFont(int points) {
    QFont font(QStringLiteral("宋体"));
    font.setPointSize(points);
    return font;
}
}  // namespace

// Each row drawn by the sheet: the selected row (while the list has the focus) filled
// with the selected-row colour and written in white, others white with black text, and
// a two-pixel line along the bottom shading from the row-line colour toward white.
class CMyPropertySheet::RowDelegate : public QStyledItemDelegate {
public:
    explicit RowDelegate(QListWidget* list) : QStyledItemDelegate(list), m_pList(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // Three pixels stay free at both sides, and three more above the first row, so the fill
        // does not touch the list's edge.
        QRect row = option.rect.adjusted(3, 0, -3, 0);
        if (index.row() == 0) row.setTop(row.top() + 3);
        const bool selected = (option.state & QStyle::State_Selected) && m_pList->hasFocus();
        painter->save();
        painter->fillRect(row, selected ? ToQColor(kSelectedRow) : QColor(Qt::white));
        const QIcon icon = qvariant_cast<QIcon>(index.data(Qt::DecorationRole));
        const int iconArea = 16 + 4;
        if (!icon.isNull()) icon.paint(painter, QRect(row.left() + 2, row.top() + (row.height() - 16) / 2, 16, 16));
        const QFont font = SongFont(9);
        painter->setFont(font);
        painter->setPen(selected ? Qt::white : Qt::black);
        const QFontMetrics fm(font);
        // drawText takes the baseline, so the ascent is added to the top of the centred line. The
        // text starts 20 + 8 = 28 pixels into the row with or without an icon, which keeps the
        // captions aligned.
        painter->drawText(row.left() + iconArea + 8, row.top() + (row.height() - fm.height()) / 2 + fm.ascent(),
                          index.data(Qt::DisplayRole).toString());
        const int w = row.width();
        // The colour changes with each pixel, so the line is drawn as columns two pixels high,
        // after the fill that would otherwise cover it.
        for (int n = 0; n < w; ++n) {
            painter->setPen(ToQColor(RowLinePixel(kRowLine, n, w)));
            painter->drawLine(row.left() + n, row.bottom() - 1, row.left() + n, row.bottom());
        }
        painter->restore();
    }

private:
    QListWidget* m_pList;
};

CMyPropertySheet::CMyPropertySheet(const CString& caption, QWidget* parent) : QDialog(parent) {
    setWindowTitle(caption);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    m_pPageList = new QListWidget(this);
    // setItemDelegate does not take ownership; the delegate is freed because the list is also its
    // parent.
    m_pPageList->setItemDelegate(new RowDelegate(m_pPageList));
    m_pPageList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pPageList->setIconSize(QSize(16, 16));
    m_pPageList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The delegate paints in its own 9-point font, so this large font only makes the rows higher
    // and does not show in the text.
    m_pPageList->setFont(SongFont(24));   // the row height the rows are drawn in
    connect(m_pPageList, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { OnPageListClick(m_pPageList->row(item)); });
    m_pOk = new QPushButton(QStringLiteral("确定"), this);
    SetResId(m_pOk, IDOK);
    m_pOk->setDefault(true);
    m_pCancel = new QPushButton(QStringLiteral("取消"), this);
    SetResId(m_pCancel, IDCANCEL);
    m_pApply = new QPushButton(QStringLiteral("应用(&A)"), this);
    SetResId(m_pApply, kApplyButtonId);
    connect(m_pOk, &QPushButton::clicked, this, &CMyPropertySheet::OnOK);
    connect(m_pCancel, &QPushButton::clicked, this, &QDialog::reject);
}

CMyPropertySheet::~CMyPropertySheet() = default;

void CMyPropertySheet::AddPage(CDialogExt* page, std::function<void()> apply) {
    // Qt::Widget drops the page's window flags, so the dialog is embedded in the sheet instead of
    // opening as a window. The explicit hide that follows keeps Qt from showing the page together
    // with its parent.
    page->setParent(this, Qt::Widget);
    page->hide();
    m_Pages.push_back({page, std::move(apply)});
}

void CMyPropertySheet::AddIcon(const QIcon& icon) { m_Icons.push_back(icon); }

CDialogExt* CMyPropertySheet::GetPage(int index) const {
    return index >= 0 && index < GetPageCount() ? m_Pages[size_t(index)].page : nullptr;
}

bool CMyPropertySheet::IsPageCreated(int index) const {
    const CDialogExt* page = GetPage(index);
    return page && page->IsInitialised();
}

CString CMyPropertySheet::EnglishCaption(const CString& caption) {
    static const struct {
        const char* chinese;
        const char* english;
    } names[] = {
        {"质量评价设置", "Quality Comment Set"}, {"打印页面设置", "Print Page Set"},
        {"打印样式选择", "Print Style Set"},    {"系统设置", "System Set"},
        {"显示设置", "Display Set"},
    };
    // The caption must match an entry exactly; any other one gets "No Title".
    for (const auto& n : names)
        if (caption == QString::fromUtf8(n.chinese)) return QString::fromLatin1(n.english);
    return QStringLiteral("No Title");
}

COLORREF CMyPropertySheet::RowLinePixel(COLORREF base, int n, int w) {
    if (n <= 0) return RGB(255, 255, 255);
    return CColDialog::GradientColumn(base, n, w);
}

void CMyPropertySheet::showEvent(QShowEvent* event) {
    // The layout is done before the base class handles the event, so the sheet has its geometry
    // and first page when it appears.
    InitSheet();
    QDialog::showEvent(event);
}

void CMyPropertySheet::InitSheet() {
    if (m_bInitDone) return;
    m_bInitDone = true;
    const bool english = UiLanguage::IsEnglish();
    // The page area: as large as the largest page, right of the list, below the band. The
    // pages are measured with the texts of the language chosen, which they otherwise set
    // only when they are first chosen.
    QSize pageSize(300, 200);
    for (const Page& p : m_Pages) {
        if (!p.page->IsInitialised()) p.page->TranslateTexts();
        pageSize = pageSize.expandedTo(p.page->sizeHint());
    }
    const int top = 10;
    const int pageLeft = kListWidth + 10;
    m_PageRect = CRect(pageLeft, top + kBandHeight, pageLeft + pageSize.width(), top + kBandHeight + pageSize.height());
    m_pPageList->setGeometry(10, top, kListWidth - 10, m_PageRect.bottom - top);

    // The list: one row per page with its caption and icon.
    m_pPageList->clear();
    for (int i = 0; i < GetPageCount(); ++i) {
        const CString caption = m_Pages[size_t(i)].page->windowTitle();
        auto* item = new QListWidgetItem(english ? EnglishCaption(caption) : caption, m_pPageList);
        if (i < int(m_Icons.size())) item->setIcon(m_Icons[size_t(i)]);
        item->setTextAlignment(Qt::AlignCenter);
    }
    m_pApply->hide();
    if (english) {
        m_pCancel->setText(QStringLiteral("Cancel"));
        m_pOk->setText(QStringLiteral("Ok"));
    }
    const int buttonsTop = m_PageRect.bottom + 10;
    const QSize button = m_pOk->sizeHint().expandedTo(m_pCancel->sizeHint()).expandedTo(QSize(75, 23));
    m_pCancel->setGeometry(m_PageRect.right - button.width(), buttonsTop, button.width(), button.height());
    m_pOk->setGeometry(m_PageRect.right - 2 * button.width() - 8, buttonsTop, button.width(), button.height());
    setFixedSize(m_PageRect.right + 20, buttonsTop + button.height() + 10);

    m_strTitle = GetPageCount() > 0 ? m_pPageList->item(0)->text() : CString();
    if (GetPageCount() > 0) {
        m_pPageList->setCurrentRow(0);
        ActivatePage(0);
    }
}

void CMyPropertySheet::ActivatePage(int index) {
    CDialogExt* page = GetPage(index);
    if (!page) return;
    for (const Page& p : m_Pages)
        if (p.page != page) p.page->hide();
    // The page is initialised before it is shown; this is also what makes IsPageCreated true and
    // includes the page in OnOK.
    page->EnsureInitialised();
    page->setGeometry(m_PageRect.left, m_PageRect.top, m_PageRect.Width(), m_PageRect.Height());
    page->show();
}

void CMyPropertySheet::OnPageListClick(int row) {
    if (row < 0 || row >= GetPageCount()) return;
    m_nCurrentPage = row;
    m_strTitle = m_pPageList->item(row)->text();
    m_pPageList->setCurrentRow(row);
    ActivatePage(row);
    // Title and icon are painted by the sheet itself, so a new page needs a repaint of the band.
    update();
    // The delegate marks the selected row only while the list has the focus, so the focus is
    // returned to it.
    m_pPageList->setFocus(Qt::OtherFocusReason);
}

void CMyPropertySheet::OnOK() {
    // Every created page reads its controls before any page stores anything: a page that
    // refuses a value keeps the sheet open on itself, with the focus on that field.
    for (int i = 0; i < GetPageCount(); ++i) {
        CDialogExt* page = m_Pages[size_t(i)].page;
        if (!page->IsInitialised() || page->CheckData()) continue;
        QPointer<QWidget> refused = page->RefusedControl();
        if (i != m_nCurrentPage) OnPageListClick(i);
        if (refused) refused->setFocus(Qt::OtherFocusReason);
        return;
    }
    for (const Page& p : m_Pages) {
        if (!p.page->IsInitialised()) continue;
        if (p.apply) p.apply();
        else p.page->UpdateData(true);
    }
    done(IDOK);
}

void CMyPropertySheet::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    if (!m_bInitDone) return;
    QPainter painter(this);
    painter.setPen(QPen(ToQColor(RGB(141, 141, 141)), 0));
    painter.setBrush(Qt::NoBrush);
    // drawRect covers one pixel more than the rectangle's width and height. Moving only the left
    // and top edges outward therefore puts the outline one pixel outside the list on all four
    // sides; the page frame below uses the same rule.
    const QRect list = m_pPageList->geometry().adjusted(-1, -1, 0, 0);
    painter.drawRect(list);
    painter.drawRect(QRect(m_PageRect.left - 1, m_PageRect.top - 1, m_PageRect.Width() + 1, m_PageRect.Height() + 1));
    // The band from just above the list's top down to the page, one pixel wider than it.
    const CRect band(m_PageRect.left - 1, m_pPageList->geometry().top() - 1, m_PageRect.right + 1, m_PageRect.top);
    // For the smallest page the band runs from x = 159 to 461, which is 302 columns, each filled
    // separately because its colour depends on k.
    const int w = band.Width();
    for (int k = 0; k < w; ++k)
        painter.fillRect(band.left + k, band.top, 1, band.Height(), ToQColor(CColDialog::GradientColumn(kBand, k, w)));
    painter.setFont(SongFont(11));
    const QFontMetrics fm(painter.font());
    const int listTop = m_pPageList->geometry().top();
    // The title is drawn twice, first in black and then in white one pixel up and left, so the
    // black remains as a shadow. The order matters.
    painter.setPen(Qt::black);
    painter.drawText(m_PageRect.left + 25, listTop + 4 + fm.ascent(), m_strTitle);
    painter.setPen(Qt::white);
    painter.drawText(m_PageRect.left + 24, listTop + 3 + fm.ascent(), m_strTitle);
    if (m_nCurrentPage < int(m_Icons.size()))
        m_Icons[size_t(m_nCurrentPage)].paint(&painter, QRect(m_PageRect.left + 3, listTop + 2, 16, 16));
}
