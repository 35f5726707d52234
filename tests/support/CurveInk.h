#pragma once
// Whether a printed report puts its curves where its layout says: the device values of an
// A4 page printed at 600 dpi without margins (as the tools print), a rectangle of that
// page scaled to a page image of another resolution, and the pixels inside a rectangle of
// an image that pass a colour test (by default the curves' blue).
#include "platform/Geometry.h"
#include "print/ReportPageFrame.h"

#include <QBuffer>
#include <QImage>
#include <QPageSize>
#include <QPdfWriter>
#include <algorithm>

namespace ink {

// The blue of the V1 curve, antialiased or not.
inline bool Bluish(QRgb p) { return qBlue(p) > 150 && qRed(p) < 130 && qGreen(p) < 130; }

// The pixels of r (clipped to the image) for which pred holds.
inline int CountIn(const QImage& image, const CRect& r, bool (*pred)(QRgb) = Bluish) {
    int n = 0;
    for (int y = std::max(0, r.top); y < std::min(r.bottom, image.height()); ++y)
        for (int x = std::max(0, r.left); x < std::min(r.right, image.width()); ++x)
            if (pred(image.pixel(x, y))) ++n;
    return n;
}

// What a PDF writer of an A4 page at 600 dpi without margins tells about its page.
inline DeviceGeometry A4At600Dpi() {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(600);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    DeviceGeometry g;
    g.dpiX = g.dpiY = 600;
    g.horzRes = writer.width();
    g.vertRes = writer.height();
    return g;
}

// A rectangle in pixels at 600 dpi, in pixels at dpi.
inline CRect From600Dpi(const CRect& r, int dpi) {
    return CRect(r.left * dpi / 600, r.top * dpi / 600, r.right * dpi / 600, r.bottom * dpi / 600);
}

}  // namespace ink
