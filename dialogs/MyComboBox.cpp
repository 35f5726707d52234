#include "dialogs/MyComboBox.h"

#include "dialogs/ResId.h"
#include "model/StartupTables.h"
#include "platform/WindowMessages.h"
#include "res/resource.h"

#include <QApplication>
#include <QLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTimer>

namespace {
constexpr COLORREF kFrameColour = RGB(102, 153, 204);
// Bounds the name lookup, the menu items and both command ranges. Raising it needs as many names
// in each table and id ranges that still do not overlap.
constexpr int kChoices = 5;
}  // namespace

CSuperMenu::CSuperMenu(QWidget* parent) : QMenu(parent) {}

void CSuperMenu::DrawItem(QPainter& painter, const QRect& item, const QString& text, bool selected,
                          bool enabled) const {
    const QColor menu = palette().color(QPalette::Window);
    if (selected) {
        painter.setPen(QPen(ToQColor(RGB(10, 36, 106)), 0));
        painter.setBrush(ToQColor(RGB(182, 189, 210)));
    } else {
        painter.setPen(QPen(menu, 0));
        painter.setBrush(menu);
    }
    painter.drawRect(item.adjusted(0, 0, -1, -1));
    painter.setPen(palette().color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawText(item.adjusted(2, 2, -2, -2), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

// Replaces QMenu's own drawing entirely, so only what DrawItem paints appears. A disabled item
// under the pointer is not highlighted.
void CSuperMenu::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    for (QAction* action : actions()) {
        const QRect item = actionGeometry(action);
        if (item.isEmpty()) continue;
        DrawItem(painter, item, action->text(), action == activeAction() && action->isEnabled(), action->isEnabled());
    }
}

CMyComboBox::CMyComboBox(QWidget* parent) : QWidget(parent) {
    if (parent) setFont(parent->font());
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    m_pEdit = new QLineEdit(this);
    SetResId(m_pEdit, IDC_PICKER_EDIT);
    m_pEdit->setReadOnly(true);
    m_pEdit->setFrame(false);
    m_pEdit->setFont(font());
    m_pEdit->setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    SetSelection(0, 0);
}

QSize CMyComboBox::sizeHint() const {
    QStyleOptionComboBox option;
    option.initFrom(this);
    option.editable = true;
    const QSize text(fontMetrics().horizontalAdvance(QStringLiteral("V1-1;V2-1")) + ArrowWidth(), fontMetrics().height());
    return style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, this);
}

// Returns null without a placeholder or a parent for it. The new control belongs to the dialog;
// the placeholder is deleted later, so callers must not keep its pointer.
CMyComboBox* CMyComboBox::SubclassDlgItem(QWidget* placeholder) {
    if (!placeholder || !placeholder->parentWidget()) return nullptr;
    QWidget* dialog = placeholder->parentWidget();
    auto* combo = new CMyComboBox(dialog);
    SetResId(combo, ResIdOf(placeholder));
    combo->setGeometry(placeholder->geometry());
    if (QLayout* layout = dialog->layout()) {
        // replaceWidget hands the old layout item to the caller, who must delete it; it is null
        // when the placeholder was in no layout.
        if (QLayoutItem* old = layout->replaceWidget(placeholder, combo, Qt::FindChildrenRecursively)) delete old;
    }
    placeholder->hide();
    placeholder->deleteLater();
    combo->show();
    return combo;
}

int CMyComboBox::ArrowWidth() { return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent); }

// A client of 100 x 24 with an arrow width of 17 gives left 3, top 4, right 78, bottom 22.
CRect CMyComboBox::EditRect(const CRect& client, int arrowWidth) {
    CRect rc = client;
    rc.right -= arrowWidth + 3;
    rc.DeflateRect(2, 2);
    rc.left += 1;
    rc.top += 2;
    return rc;
}

// The same 100 x 24 client gives left 80, top 2, right 98, bottom 22.
CRect CMyComboBox::ArrowBox(const CRect& client, int arrowWidth) {
    CRect rc(client.right - arrowWidth, client.top, client.right, client.bottom);
    rc.OffsetRect(-2, 0);
    rc.left -= 1;
    rc.top += 2;
    rc.bottom -= 2;
    return rc;
}

bool CMyComboBox::InArrowArea(CPoint point, const CRect& client, int arrowWidth) {
    CRect rc = ArrowBox(client, arrowWidth);
    // The clickable area begins 3 pixels left of the drawn box, at 77 in that example.
    rc.left -= 3;
    return rc.PtInRect(point);
}

QString CMyComboBox::Text() const { return m_pEdit->text(); }

// Sends no signal, so the owner can call it freely. A choice outside 0..4 is stored as given but
// shows an empty name.
void CMyComboBox::SetSelection(int v1Choice, int v2Choice) {
    m_nV1Choice = v1Choice;
    m_nV2Choice = v2Choice;
    auto name = [](const CString* table, int i) { return (i >= 0 && i < kChoices) ? table[i] : CString(); };
    m_pEdit->setText(name(ChannelNamesV1, v1Choice) + QLatin1Char(';') + name(ChannelNamesV2, v2Choice));
}

void CMyComboBox::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const CRect rc = EditRect(ClientRect(), ArrowWidth());
    // A control narrower than the arrow would give a negative size, hence the clamp to 0.
    m_pEdit->setGeometry(rc.left, rc.top, std::max(rc.Width(), 0), std::max(rc.Height(), 0));
}

void CMyComboBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const CRect client = ClientRect();
    const QRect outer(0, 0, client.Width(), client.Height());
    painter.fillRect(outer.adjusted(2, 2, -2, -2), palette().color(QPalette::Button));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(ToQColor(kFrameColour), 0));
    painter.drawRect(outer.adjusted(0, 0, -1, -1));
    painter.setPen(QPen(Qt::white, 0));
    painter.drawRect(outer.adjusted(1, 1, -2, -2));

    const CRect box = ArrowBox(client, ArrowWidth());
    const QRect arrow(box.left, box.top, box.Width(), box.Height());
    if (m_bHover) {
        painter.setPen(QPen(ToQColor(kFrameColour), 0));
        painter.setBrush(Qt::white);
        painter.drawRect(arrow.adjusted(0, 0, -1, -1));
    }
    // A downward triangle 10 wide and 5 high in the middle of the arrow box.
    const CPoint c = box.CenterPoint();
    // For the box 80, 2, 98, 22 the centre is (89, 12) and the corners are (84, 10), (94, 10) and
    // (89, 15).
    const QPoint triangle[3] = {QPoint(c.x - 5, c.y - 2), QPoint(c.x + 5, c.y - 2), QPoint(c.x, c.y + 3)};
    const QColor fill = isEnabled() ? ToQColor(kFrameColour) : QColor(Qt::white);
    painter.setPen(QPen(fill, 0));
    painter.setBrush(fill);
    painter.drawPolygon(triangle, 3);
}

void CMyComboBox::mouseMoveEvent(QMouseEvent* event) {
    // Only x is tested, so the highlight also appears above and below the arrow box; a click tests
    // y too.
    const bool hover = event->position().toPoint().x() >= width() - (ArrowWidth() + 5);
    if (hover != m_bHover) {
        m_bHover = hover;
        update();
    }
    QWidget::mouseMoveEvent(event);
}

void CMyComboBox::leaveEvent(QEvent* event) {
    m_bHover = false;
    update();
    QWidget::leaveEvent(event);
}

void CMyComboBox::mousePressEvent(QMouseEvent* event) {
    if (!hasFocus()) setFocus(Qt::MouseFocusReason);
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton && InArrowArea(CPoint(p.x(), p.y()), ClientRect(), ArrowWidth())) {
        // WM_SHOW_CHANNEL_MENU, posted to the control itself.
        QTimer::singleShot(0, this, [this] { OnShowChannelMenu(); });
        update();
    }
    QWidget::mousePressEvent(event);
}

// The menus are built once, with the width the control has at that moment. Items read 1 to 5 while
// their ids count from 0: the item "3" of V1 sends ID_PICKER_V1_FIRST + 2.
void CMyComboBox::OnShowChannelMenu() {
    if (!m_pTopMenu) {
        m_pTopMenu = new CSuperMenu(this);
        m_pTopMenu->m_nItemWidth = width();
        m_pTopMenu->setMinimumWidth(width());
        m_pMenuV1 = new QMenu(QStringLiteral("曲线V1"), m_pTopMenu);
        m_pMenuV2 = new QMenu(QStringLiteral("曲线V2"), m_pTopMenu);
        for (int i = 0; i < kChoices; ++i) {
            for (QMenu* menu : {m_pMenuV1, m_pMenuV2}) {
                const int id = (menu == m_pMenuV1 ? ID_PICKER_V1_FIRST : ID_PICKER_V2_FIRST) + i;
                QAction* action = menu->addAction(QString::number(i + 1));
                action->setCheckable(true);
                action->setData(id);
                connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
            }
        }
        m_pTopMenu->addMenu(m_pMenuV1);
        m_pTopMenu->addMenu(m_pMenuV2);
    }
    m_pMenuV1->menuAction()->setEnabled(m_bV1Enabled != 0);
    m_pMenuV2->menuAction()->setEnabled(m_bV2Enabled != 0);
    const auto v1 = m_pMenuV1->actions();
    const auto v2 = m_pMenuV2->actions();
    // Qt toggles a checkable item when it is clicked, so the marks are set anew from the stored
    // choices at every opening. A disabled curve shows none.
    for (int i = 0; i < v1.size(); ++i) v1[i]->setChecked(m_bV1Enabled && i == m_nV1Choice);
    for (int i = 0; i < v2.size(); ++i) v2[i]->setChecked(m_bV2Enabled && i == m_nV2Choice);
    const CRect box = ArrowBox(ClientRect(), ArrowWidth());
    m_pTopMenu->popup(mapToGlobal(QPoint(0, box.bottom)));
}

// Changes one curve and keeps the other. Picking the current value again still signals; an unknown
// id does not.
void CMyComboBox::OnCommand(int id) {
    if (id >= ID_PICKER_V1_FIRST && id < ID_PICKER_V1_FIRST + kChoices)
        SetSelection(id - ID_PICKER_V1_FIRST, m_nV2Choice);
    else if (id >= ID_PICKER_V2_FIRST && id < ID_PICKER_V2_FIRST + kChoices)
        SetSelection(m_nV1Choice, id - ID_PICKER_V2_FIRST);
    else
        return;
    // WM_CHANNEL_SELECTED is posted to the owner.
    QTimer::singleShot(0, this, [this] { emit channelSelected(); });
}
