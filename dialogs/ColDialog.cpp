/*
 * Paints a caption band over the upper edge of the group box IDC_CAPTION_GROUP. On each paint
 * event the base class draws first, then the group box is mapped to dialog coordinates and
 * PaintCaption adds a frame, the gradient, the title and the icon. Colour, icon number and title
 * are plain members that a derived dialog sets before it is shown.
 */
#include "dialogs/ColDialog.h"

#include "res/resource.h"

#include <QIcon>
#include <QImage>
#include <QPainter>

#include <algorithm>

CColDialog::CColDialog(int templateId, QWidget* parent) : CDialogExt(templateId, parent) {}

// A group box top of 26 gives a band from 11 to 32, which is 21 pixels high.
CRect CColDialog::CaptionBand(const CRect& a) { return CRect(a.left - 1, a.top - 15, a.right + 1, a.top + 6); }

COLORREF CColDialog::GradientColumn(COLORREF base, int k, int w) {
    if (w <= 0) return base;
    const int step = std::max(k - 1, 0);
    // Columns 0 and 1 both keep the base colour. With w = 100 a channel of 55 becomes 55 + 200 *
    // 50 / 100 = 155 at k = 51 and ends at 251, just short of white.
    auto channel = [step, w](int b) { return b + (255 - b) * step / w; };
    return RGB(channel(GetRValue(base)), channel(GetGValue(base)), channel(GetBValue(base)));
}

void CColDialog::PaintCaption(QPainter& painter, const CRect& a) {
    painter.setRenderHint(QPainter::Antialiasing, false);
    // One-pixel frame around the group box inflated by one pixel.
    painter.setPen(QPen(ToQColor(RGB(141, 141, 141)), 0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(a.left - 1, a.top - 1, a.Width() + 1, a.Height() + 1));

    const CRect band = CaptionBand(a);
    const int w = band.Width();
    if (w <= 0) return;
    QImage image(w, band.Height(), QImage::Format_RGB32);
    {
        QPainter mem(&image);
        for (int k = 0; k < w; ++k) mem.fillRect(k, 0, 1, band.Height(), ToQColor(GradientColumn(m_crCaption, k, w)));
        QFont font(QStringLiteral("宋体"));
        font.setPointSize(11);
        mem.setFont(font);
        const QFontMetrics fm(font);
        mem.setPen(Qt::black);
        mem.drawText(26, 5 + fm.ascent(), m_strTitle);
        mem.setPen(Qt::white);
        // White over black, one pixel up and to the left, gives the embossed look; the order
        // matters.
        mem.drawText(25, 4 + fm.ascent(), m_strTitle);
        QIcon icon = QIcon::fromTheme(QString::number(m_nIcon));
        if (icon.isNull()) icon = windowIcon();
        if (!icon.isNull()) icon.paint(&mem, QRect(4, 3, 16, 16));
    }
    painter.drawImage(band.left, band.top, image);
}

void CColDialog::paintEvent(QPaintEvent* event) {
    CDialogExt::paintEvent(event);
    QWidget* group = GetDlgItem(IDC_CAPTION_GROUP);
    if (!group) return;
    const QPoint tl = group->mapTo(this, QPoint(0, 0));
    QPainter painter(this);
    PaintCaption(painter, CRect(tl.x(), tl.y(), tl.x() + group->width(), tl.y() + group->height()));
}
