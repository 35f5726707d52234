/*
 * Measures a font to get its base units, then scales dialog units by them into whole pixels.
 */
#include "platform/DialogUnits.h"

#include <QFontMetrics>

namespace {
// Win32 MulDiv: a * b / c rounded half away from zero (c > 0 here).
int MulDiv(int a, int b, int c) {
    const long long p = (long long)a * b;
    // Rounds the magnitude, then restores the sign: -3 * 6 / 4 is -4.5 and gives -5.
    const long long r = ((p < 0 ? -p : p) + c / 2) / c;
    return int(p < 0 ? -r : r);
}
}  // namespace

DialogUnits DialogUnits::ForFont(const QFont& font) {
    const QFontMetrics fm(font);
    DialogUnits u;
    const int cx = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Rounds the halving up: an advance of 338 gives 13, then 14 / 2 = 7.
    u.baseX = (cx / 26 + 1) / 2;
    u.baseY = fm.ascent() + fm.descent();
    if (u.baseX < 1) u.baseX = 1;
    if (u.baseY < 1) u.baseY = 1;
    return u;
}

int DialogUnits::X(int units) const { return MulDiv(units, baseX, 4); }
int DialogUnits::Y(int units) const { return MulDiv(units, baseY, 8); }

QFont DialogFont(const QString& face, int pointSize) {
    QFont font(face);
    font.setPointSize(pointSize > 0 ? pointSize : 8);
    return font;
}
