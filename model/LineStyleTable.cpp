#include "model/LineStyleTable.h"

#include "model/StartupTables.h"

LineStyle LineStyleTable[kLineStyleCount] = {
    {0x000000, 1, 1}, {0x000000, 1, 1}, {0x000000, 1, 1}, {0x000000, 1, 1},
    {0xC83232, 0, 1}, {0xC83232, 1, 1}, {0x0000C8, 0, 1}, {0xC80000, 1, 1},
    {0x0000C8, 1, 1}, {0x00C800, 0, 1}, {0x000000, 0, 1},
};

GdiPen MakeLineStylePen(const LineStyle& style, float scale) {
    // The same pen rule as the curve styles: dashed unless solid, width x DPI / 96.
    return MakeCurvePen(CurveFormat{style.colour, style.solid ? 0 : 1, style.width}, scale);
}

GdiPen LineStylePen(int index, const CDC& dc) {
    if (index < 0 || index >= kLineStyleCount) index = 0;
    return MakeLineStylePen(LineStyleTable[index], dc.ScaleX());
}
