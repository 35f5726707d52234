/*
 * Shows a text box with a drawn shadow in a separate window and takes it away again.
 * CreateTipWindow must come first; ShowTip then measures the text, places the window, captures the
 * background for the shadow and starts the timer. The tip ends through HideTip, reached from a
 * timer tick, from a key or mouse press seen by the application-wide filter, or from the window's
 * own close. A process-wide pointer records which tip owns that filter.
 */
#include "dialogs/MessageTip.h"

#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QTimerEvent>
#include <QToolTip>
#include <QWidget>

#include <algorithm>

// The tip's own window: a frameless tool window that never takes the activation or the
// focus and always shows the arrow cursor. Closing it only hides the tip.
class MessageTipWindow : public QWidget {
public:
    // Showing the tip must not take the focus from the edit it points at, hence the no-focus flags
    // and WA_ShowWithoutActivating. With WA_OpaquePaintEvent Qt clears nothing beforehand, so
    // Paint has to cover the whole area.
    MessageTipWindow(CMessageTip* tip, QWidget* parent)
        : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus), m_tip(tip) {
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::ArrowCursor);
        setWindowTitle(QString());
        setGeometry(0, 0, 10, 10);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        m_tip->Paint(painter);
    }
    void closeEvent(QCloseEvent* event) override {
        m_tip->HideTip();
        event->ignore();  // hidden, not destroyed
    }

private:
    // Not owned. The tip's destructor deletes this window, so the pointer stays valid for the
    // window's life.
    CMessageTip* m_tip;
};

namespace {
// Process-wide: one tip at a time is the target of the keyboard and mouse hooks.
QPointer<CMessageTip> g_hookTarget;
}  // namespace

CMessageTip::CMessageTip() {
    const QPalette tipPalette = QToolTip::palette();
    m_BackColor = tipPalette.color(QPalette::ToolTipBase);
    m_TextColor = tipPalette.color(QPalette::ToolTipText);
}

// The parent may have destroyed the window already; the QPointer is null then and the delete does
// nothing.
CMessageTip::~CMessageTip() {
    HideTip();
    delete m_pWnd.data();
}

BOOL CMessageTip::CreateTipWindow(QWidget* parent) {
    if (!parent) return 0;
    // A second call keeps the first window and parent, even if another parent is passed.
    if (m_pWnd) return 1;
    m_pWnd = new MessageTipWindow(this, parent);
    m_pParent = parent;
    // The status-bar font of the system.
    m_Font = QApplication::font("QStatusBar");
    m_pWnd->setFont(m_Font);
    return 1;
}

// With the default margins and a shadow of 6, a text of 100 x 16 gives 114 x 24 for the box and
// 120 x 30 for the window.
CSize CMessageTip::SizeForText(CSize text, const Margins& margins, bool shadow, int shadowWidth) {
    CSize size(text.cx + margins.left + margins.right, text.cy + margins.top + margins.bottom);
    if (shadow) {
        size.cx += shadowWidth;
        size.cy += shadowWidth;
    }
    return size;
}

// The right edge is corrected before the left, so a tip wider than the screen keeps its beginning
// visible. Anchor (1000, 10), size 100 x 30, screen 1024 x 768: the tip starts as 1000..1100 by
// -20..10 and ends as 924..1024 by 0..30, now reaching below the anchor.
CRect CMessageTip::PlaceAbove(CPoint anchor, CSize size, CSize screen) {
    CRect rc(anchor.x, anchor.y - size.cy, anchor.x + size.cx, anchor.y);
    if (rc.right > screen.cx) rc.OffsetRect(screen.cx - rc.right, 0);
    if (rc.left < 0) rc.OffsetRect(-rc.left, 0);
    if (rc.top < 0) rc.OffsetRect(0, -rc.top);
    return rc;
}

// The top byte is kept. p must stay within 0..100, or a channel could spill into its neighbour;
// 255 at 58 gives 147.
unsigned CMessageTip::DarkenPixel(unsigned rgb32, int p) {
    const unsigned r = ((rgb32 >> 16) & 0xFF) * unsigned(p) / 100;
    const unsigned g = ((rgb32 >> 8) & 0xFF) * unsigned(p) / 100;
    const unsigned b = (rgb32 & 0xFF) * unsigned(p) / 100;
    return (rgb32 & 0xFF000000u) | (r << 16) | (g << 8) | b;
}

// The darkening fades outwards: with s = 6 the step d is 8, so the right band runs from 50 percent
// beside the box to 90 at its outer column, and the ends reach 98. For a box at least 2 * s wide
// and high the loop limits meet without overlapping, so no pixel is darkened twice.
void CMessageTip::DarkenShadow(QImage& image, int W, int H, int s) {
    if (s <= 0) return;
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
        image = image.convertToFormat(QImage::Format_RGB32);
    const int d = 50 / s;
    auto darken = [&image](int x, int y, int p) {
        if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) return;
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        line[x] = DarkenPixel(line[x], p);
    };
    for (int j = 0; j < s; ++j)  // right band
        for (int y = 2 * s - 1 - j; y <= H - 1 + j; ++y) darken(W + j, y, 50 + d * j);
    for (int i = 0; i < s; ++i)  // its upper end
        for (int x = W; x <= W + s - 1 - i; ++x) darken(x, s - 1 + i, 50 + d * (s - i));
    for (int k = 0; k < s; ++k)  // bottom band
        for (int x = 2 * s - k; x <= W - 1 + k; ++x) darken(x, H - 1 + k, 50 + d * k);
    for (int i = 0; i < s; ++i)  // its left end
        for (int y = H - 1; y <= H + s - 2 - i; ++y) darken(s + i, y, 50 + d * (s - i));
}

// At 500 per tick and a lifetime of 5000 the tenth tick hides the tip. Time also counts while the
// pointer rests on it, so after that the first tick with the pointer elsewhere hides it.
bool CMessageTip::TickHides(bool appActive, bool pointerOnTip, int& elapsed, int tick, int lifetime) {
    if (!appActive) return true;
    elapsed += tick;
    if (pointerOnTip) return false;
    return elapsed >= lifetime;
}

CSize CMessageTip::MeasureText(const CString& text) {
    const QFontMetrics fm(m_Font);
    int widest = 0;
    // The two added spaces leave slack, so a line does not wrap at its own measured width. Paint
    // uses the same width and wrap flags, so the height found below fits what is drawn.
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, fm.horizontalAdvance(line + QStringLiteral("  ")));
    const QRect calc = fm.boundingRect(QRect(0, 0, std::max(widest, 1), 1 << 20),
                                       Qt::TextWordWrap | Qt::TextExpandTabs, text);
    return SizeForText(CSize(widest, calc.height()), m_Margins, m_bShadow != 0, m_nShadowWidth);
}

CRect CMessageTip::KeepOnScreen(CPoint anchor, CSize size) {
    CSize screen(1 << 20, 1 << 20);
    if (const QScreen* primary = QGuiApplication::primaryScreen())
        screen = CSize(primary->geometry().width(), primary->geometry().height());
    return PlaceAbove(anchor, size, screen);
}

void CMessageTip::InstallTipHooks() {
    // The former target is unhooked first, so two tips never filter at once.
    if (g_hookTarget != this) {
        if (g_hookTarget) qApp->removeEventFilter(g_hookTarget);
        qApp->installEventFilter(this);
        g_hookTarget = this;
    }
}

void CMessageTip::RemoveTipHooks() {
    if (g_hookTarget) qApp->removeEventFilter(g_hookTarget);
    g_hookTarget = nullptr;
}

void CMessageTip::ShowTip(const CRect& rcCtrl, const CString& text) {
    if (text.isEmpty() || rcCtrl.IsRectNull() || !m_pWnd || !m_pParent) return;
    m_strText = text;
    const QPoint global = m_pParent->mapToGlobal(QPoint(rcCtrl.left + m_AnchorOffset.x, rcCtrl.top + m_AnchorOffset.y));
    InstallTipHooks();
    const CSize size = MeasureText(text);
    const CRect rc = KeepOnScreen(CPoint(global.x(), global.y()), size);
    // The geometry must be set before CaptureShadow, which reads the window's position and size.
    m_pWnd->setGeometry(rc.left, rc.top, rc.Width(), rc.Height());
    CaptureShadow();
    m_pWnd->show();
    m_pWnd->update();
    // Showing again restarts the lifetime, and the new count below makes closes posted earlier
    // void.
    m_nElapsed = 0;
    m_Timer.start(m_nTick, this);
    m_nVisible = 1;
    ++m_nShowCount;
}

void CMessageTip::CaptureShadow() {
    // The pixels under the tip: our own window's drawing where the tip covers it, the
    // window colour elsewhere; the shadow bands are darkened from them.
    const QRect area = m_pWnd->geometry();
    m_Under = QImage(area.size(), QImage::Format_RGB32);
    m_Under.fill(m_pParent ? m_pParent->palette().color(QPalette::Window) : QColor(Qt::white));
    if (QWidget* top = m_pParent ? m_pParent->window() : nullptr; top && top->isVisible()) {
        const QPoint origin = top->mapFromGlobal(area.topLeft());
        const QRect inTop = QRect(origin, area.size()).intersected(top->rect());
        if (!inTop.isEmpty()) {
            const QImage grabbed = top->grab(inTop).toImage().convertToFormat(QImage::Format_RGB32);
            QPainter p(&m_Under);
            // The grabbed part may start inside the tip: if the tip begins 4 pixels left of the
            // window, origin.x is -4 and the image is drawn at x = 4.
            p.drawImage(inTop.topLeft() - origin, grabbed.scaled(inTop.size()));
        }
    }
    if (m_bShadow)
        DarkenShadow(m_Under, area.width() - m_nShadowWidth, area.height() - m_nShadowWidth, m_nShadowWidth);
}

void CMessageTip::HideTip() {
    if (m_pWnd) {
        m_Timer.stop();
        m_pWnd->hide();
    }
    RemoveTipHooks();
    m_nVisible = 0;
}

void CMessageTip::PostClose() {
    if (!m_pWnd) return;
    // A hook event posts the close; a tip shown again before the close is handled
    // (a click on OK shows it after the button went down) keeps showing.
    const unsigned generation = m_nShowCount;
    // A close posted at count 3 finds 4 if ShowTip ran in between, and does nothing. Passing this
    // as context drops the call when the tip is destroyed first.
    QTimer::singleShot(0, this, [this, generation] {
        if (generation == m_nShowCount) HideTip();
    });
}

void CMessageTip::Paint(QPainter& painter) {
    if (m_strText.isEmpty() || !m_pWnd) return;
    QRect client = m_pWnd->rect();
    if (m_bShadow) {
        // Drawn first; the box then covers all but the shadow strip at the right and bottom.
        if (!m_Under.isNull()) painter.drawImage(0, 0, m_Under);
        client.adjust(0, 0, -m_nShadowWidth, -m_nShadowWidth);
    }
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(client, m_BackColor);
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(Qt::NoBrush);
    // Qt's one-pixel outline reaches one pixel past the rectangle's width and height, hence the
    // -1.
    painter.drawRect(client.adjusted(0, 0, -1, -1));
    painter.setPen(m_TextColor);
    painter.setFont(m_Font);
    const QRect textRect = client.adjusted(m_Margins.left, m_Margins.top, -m_Margins.right, -m_Margins.bottom);
    painter.drawText(textRect, Qt::TextWordWrap | Qt::TextExpandTabs | Qt::AlignLeft | Qt::AlignTop, m_strText);
}

void CMessageTip::timerEvent(QTimerEvent* event) {
    if (event->timerId() != m_Timer.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    bool onTip = false;
    if (m_pWnd) {
        QRect inner = m_pWnd->geometry();
        // The shadow does not count as the tip, so a pointer resting there does not hold it open.
        if (m_bShadow) inner.adjust(0, 0, -m_nShadowWidth, -m_nShadowWidth);
        onTip = inner.contains(QCursor::pos());
    }
    if (TickHides(QApplication::activeWindow() != nullptr, onTip, m_nElapsed, m_nTick, m_nLifetime)) HideTip();
}

bool CMessageTip::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter) PostClose();
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::NonClientAreaMouseButtonPress:
        PostClose();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);  // always passed on
}
