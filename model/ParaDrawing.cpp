// Read-out panels: a column of underlined text lines in the panel's own bitmap.
#include "model/Para.h"

#include "platform/Colors.h"
#include "platform/NumericCast.h"

int CPara::Render(CDC* dc, BOOL grey) {
    if (!dc) return 0;
    m_bGrey = grey ? 1 : 0;
    const QImage::Format format = m_Bitmap.format();
    const bool sameSize = !m_Bitmap.isNull() && m_Bitmap.width() == m_Rect.Width() && m_Bitmap.height() == m_Rect.Height();
    FillLines();
    if (sameSize && format == QImage::Format_RGB32 && m_Lines == m_DrawnLines && m_bGrey == m_DrawnGrey &&
        dc->DpiX() == m_DrawnDpi && !dc->IsPrinting())
        return 0;
    CDC::ReuseCompatibleBitmap(m_Bitmap, m_Rect.Width(), m_Rect.Height());
    if (m_Bitmap.isNull()) return 0;
    {
        CDC mem(&m_Bitmap, *dc);
        DrawFilledLines(mem);
    }
    m_DrawnLines = m_Lines;
    m_DrawnGrey = m_bGrey;
    m_DrawnDpi = dc->IsPrinting() ? 0 : dc->DpiX();
    return 0;
}

void CPara::DrawLines(CDC& dc) {
    FillLines();
    DrawFilledLines(dc);
}

void CPara::DrawFilledLines(CDC& dc) {
    const float k = dc.ScaleX();
    CRect p = m_Rect;
    if (!dc.IsPrinting()) p.OffsetRect(-p.left, -p.top);
    dc.FillSolidRect(p, m_bGrey ? RGB(0xDE, 0xDE, 0xDE) : RGB(255, 255, 255));

    if (m_Lines.isEmpty()) return;

    // The height of a line in the context's font sets the pitch; lines that would not
    // fit take a smaller font and the plain line height as pitch.
    CRect measure(0, 0, 100, 100);
    dc.DrawText(m_Lines.front(), measure, DT_SINGLELINE | DT_CENTER | DT_CALCRECT);
    const int h = measure.Height();
    int pitch = SaturatingTrunc(h * 1.4);
    int fontHeight = 16;
    const int count = int(m_Lines.size());
    if (float(p.Height()) - 3.0f * k < float(pitch) * float(count)) {
        fontHeight = SaturatingTrunc(float(h * 16 / 21) * k);
        pitch = h;
    }
    if (pitch <= 0) return;

    const GdiFont oldFont = dc.SelectFont(GdiFont{"Arial", fontHeight, 400});
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    CRect box(p.left, p.top, p.right, p.top + pitch);
    box.OffsetRect(p.Width() / 10, 0);
    for (const CString& line : m_Lines) {
        if (box.top >= p.bottom) break;  // the rest lies below the panel
        CRect text = box;
        dc.DrawText(line, text, DT_SINGLELINE | DT_BOTTOM | DT_LEFT);
        dc.MoveTo(box.left, box.bottom);
        dc.LineTo(p.right, box.bottom);
        box.OffsetRect(0, pitch);
    }
    dc.SetBkMode(oldMode);
    dc.SelectFont(oldFont);
}
