#pragma once
// Dialog templates are laid out in dialog units. As on Windows, one horizontal unit is
// a quarter of the dialog font's average character width and one vertical unit an
// eighth of its character height; positions and sizes are converted with MulDiv
// (rounded to the nearest pixel).
#include <QFont>
#include <QRect>

struct DialogUnits {
    int baseX = 6;   // average character width of the dialog font, in pixels
    int baseY = 13;  // character height of the dialog font, in pixels

    // The base units of a font, computed as Windows does (the width of A-Z a-z / 52,
    // rounded; the height ascent + descent).
    static DialogUnits ForFont(const QFont& font);
    int X(int units) const;
    int Y(int units) const;
    // A template rectangle (left, top, width, height in dialog units) in pixels.
    QRect Rect(int x, int y, int cx, int cy) const { return QRect(X(x), Y(y), X(cx), Y(cy)); }
};

// The font of a template with FONT face, size in points.
QFont DialogFont(const QString& face, int pointSize);
