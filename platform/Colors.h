#pragma once
// COLORREF values are 0x00BBGGRR as on Windows; this is the one place that converts them.
#include "platform/WinTypes.h"
#include <QColor>

constexpr COLORREF RGB(int r, int g, int b) {
    return COLORREF(r & 0xFF) | (COLORREF(g & 0xFF) << 8) | (COLORREF(b & 0xFF) << 16);
}
constexpr int GetRValue(COLORREF c) { return int(c & 0xFF); }
constexpr int GetGValue(COLORREF c) { return int((c >> 8) & 0xFF); }
constexpr int GetBValue(COLORREF c) { return int((c >> 16) & 0xFF); }

inline QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
inline COLORREF FromQColor(const QColor& q) { return RGB(q.red(), q.green(), q.blue()); }
// The same colour as a QImage::Format_RGB32 pixel value, for pixel probes.
inline unsigned int ToRgb32(COLORREF c) { return 0xFF000000u | (unsigned(GetRValue(c)) << 16) | (unsigned(GetGValue(c)) << 8) | unsigned(GetBValue(c)); }
