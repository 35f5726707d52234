/*
 * Implements a button that shows m_Color as a swatch and reports changes through a queued signal.
 * A left press opens the colour prompt, and both a confirmed choice and SetColor store the colour,
 * post the command and request a repaint. DrawFace does the painting from the rectangle and
 * colours it is given, with frame pens from PickerPen.
 */
#include "dialogs/ColorPicker.h"

#include "dialogs/ResId.h"
#include "model/StartupTables.h"
#include "platform/PromptService.h"

#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>

namespace {

COLORREF ButtonFaceColour(const QWidget* w) { return FromQColor(w->palette().color(QPalette::Button)); }

void Line(QPainter& p, const GdiPen& pen, int x1, int y1, int x2, int y2) {
    // GDI lines leave out their last point.
    p.setPen(QPen(ToQColor(pen.color), 1));
    if (x1 == x2 && y1 == y2) return;
    // Steps the end point back by one pixel towards the start: a line from x = 0 to x = 5 covers 0
    // to 4. This is exact for the horizontal and vertical lines drawn below.
    const int dx = (x2 > x1) - (x2 < x1), dy = (y2 > y1) - (y2 < y1);
    p.drawLine(x1, y1, x2 - dx, y2 - dy);
}

void FillRect(QPainter& p, int l, int t, int r, int b, COLORREF c) {
    if (r > l && b > t) p.fillRect(l, t, r - l, b - t, ToQColor(c));
}

}  // namespace

CColorPicker::CColorPicker(QWidget* parent) : QPushButton(parent), m_Color(ButtonFaceColour(this)) {
    setCursor(Qt::ArrowCursor);
}

void CColorPicker::SetColor(COLORREF colour) {
    m_Color = colour;
    PostCommand();
    update();
}

bool CColorPicker::ChooseColor() {
    COLORREF chosen = 0;
    // Cancelling leaves the colour as it was and posts nothing.
    if (!Prompts().ChooseColor(chosen)) return false;
    m_Color = chosen;
    PostCommand();
    update();
    return true;
}

void CColorPicker::PostCommand() {
    // The id is looked up on delivery, not on posting, so it may be assigned after SetColor. With
    // this as the context object, a pending call is dropped when the button is destroyed.
    QMetaObject::invokeMethod(this, [this] { emit Notified(ResIdOf(this)); }, Qt::QueuedConnection);
}

void CColorPicker::mousePressEvent(QMouseEvent* event) {
    QPushButton::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) {
        // Released before the dialog opens, since the mouse release may go to the dialog and leave
        // the button held down.
        setDown(false);
        ChooseColor();
    }
}

void CColorPicker::paintEvent(QPaintEvent*) {
    QPainter p(this);
    DrawFace(p, CRect(0, 0, width(), height()), m_Color, ButtonFaceColour(this));
}

void CColorPicker::DrawFace(QPainter& p, const CRect& c, COLORREF colour, COLORREF face) {
    const GdiPen& shadow = PickerPen(0);
    const GdiPen& white = PickerPen(1);
    const GdiPen& black = PickerPen(2);
    // A raised frame, and inside it a frame of the button face.
    Line(p, white, c.left, c.bottom - 1, c.left, c.top);
    Line(p, white, c.left, c.top, c.right - 1, c.top);
    Line(p, shadow, c.right - 1, c.top, c.right - 1, c.bottom - 1);
    Line(p, shadow, c.right - 1, c.bottom - 1, c.left - 1, c.bottom - 1);
    p.setPen(ToQColor(face));
    p.setBrush(Qt::NoBrush);
    if (c.Width() > 3 && c.Height() > 3) p.drawRect(c.left + 1, c.top + 1, c.Width() - 3, c.Height() - 3);
    // The swatch.
    FillRect(p, c.left + 3, c.top + 3, c.right - 3, c.bottom - 3, colour);
    // Its sunken frame, with a notch of 6 x 4 in the bottom-right corner.
    const CRect s(c.left + 2, c.top + 2, c.right - 3, c.bottom - 3);
    // For a 40 x 20 client, s is (2, 2, 37, 17). The white lines bend around the notch, which is
    // filled afterwards from (32, 14) up to but not including (38, 18).
    Line(p, shadow, s.right - 1, s.top, s.left, s.top);
    Line(p, shadow, s.left, s.top, s.left, s.bottom);
    Line(p, white, s.left, s.bottom, s.right - 6, s.bottom);
    Line(p, white, s.right - 6, s.bottom, s.right - 6, s.bottom - 4);
    Line(p, white, s.right - 6, s.bottom - 4, s.right, s.bottom - 4);
    Line(p, white, s.right, s.top, s.right, s.bottom - 3);
    // The notch in the button face with a small black arrow pointing down.
    FillRect(p, s.right - 5, s.bottom - 3, s.right + 1, s.bottom + 1, face);
    const int x = s.right - 5, y = s.bottom - 3;
    // The arrow's rows are 5, 3 and 1 pixels wide because Line omits the end point.
    Line(p, black, x + 1, y, x + 6, y);
    Line(p, black, x + 2, y + 1, x + 5, y + 1);
    Line(p, black, x + 3, y + 2, x + 4, y + 2);
}
