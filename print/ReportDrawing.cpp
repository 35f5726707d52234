#include "print/ReportDrawing.h"

#include <algorithm>

void DrawEdges(CDC& dc, const CRect& r, unsigned edges) {
    // LineTo leaves out the end pixel; each edge runs one pixel on so that corners close.
    if (edges & EdgeLeft) dc.Line(r.left, r.top, r.left, r.bottom + 1);
    if (edges & EdgeTop) dc.Line(r.left, r.top, r.right + 1, r.top);
    if (edges & EdgeRight) dc.Line(r.right, r.top, r.right, r.bottom + 1);
    if (edges & EdgeBottom) dc.Line(r.left, r.bottom, r.right + 1, r.bottom);
}

void DrawTextIn(CDC& dc, const CString& text, const CRect& r, unsigned format) {
    // DrawText may write to its rectangle, as it does with DT_CALCRECT, so it gets a copy.
    CRect box = r;
    dc.DrawText(text, box, format);
}

void DrawWrappedCentred(CDC& dc, const CString& text, const CRect& cell) {
    // The lines keep a margin to both lines of the cell; the block sits in its middle.
    const int margin = CellMargin(dc);
    const QStringList lines = WrapTextLines(dc, text, cell.Width() - 2 * margin);
    const int h = int(lines.size()) * LineHeight(dc);
    const int top = cell.top + (cell.Height() - h) / 2;
    DrawTextLines(dc, lines, CRect(cell.left + margin, top, cell.right - margin, top + h), DT_CENTER);
}

CSize MeasureSingleLine(CDC& dc, const CString& text) {
    CRect r(0, 0, 0, 0);
    dc.DrawText(text, r, DT_CALCRECT | DT_SINGLELINE);
    return r.Size();
}

namespace {

// Characters a line may break before and after: those of the Chinese, Japanese and Korean
// scripts, and (as the rarer ideographs lie beyond the 16-bit range) either half of a
// surrogate pair, which the wrap never splits.
bool IsIdeographic(QChar c) { return BreaksLikeAWord(c) || c.isHighSurrogate() || c.isLowSurrogate(); }

// Punctuation that never starts a line.
bool IsClosing(QChar c) {
    static const QString closing = QString::fromUtf8("，。、；：！？）》」』】〉”’…,.;:!?)]}%");
    return closing.contains(c);
}

int WidthOf(CDC& dc, const CString& text) { return MeasureSingleLine(dc, text).cx; }

// The last index of text[begin, end) at which a line may end (the break lies before it),
// or begin when there is none.
int LastBreak(const CString& text, int begin, int end) {
    for (int i = end; i > begin; --i) {
        if (i >= text.size()) return i;
        const QChar next = text[i], prev = text[i - 1];
        if (next.isSpace() || prev.isSpace()) return i;
        if (IsClosing(next)) continue;
        if (IsIdeographic(next) || IsIdeographic(prev)) return i;
    }
    return begin;
}

}  // namespace

int LineHeight(CDC& dc) { return MeasureSingleLine(dc, QStringLiteral("Xg")).cy; }

QStringList WrapTextLines(CDC& dc, const CString& text, int width) {
    QStringList lines;
    for (const QString& paragraph : text.split('\n')) {
        const QString p = paragraph.endsWith('\r') ? paragraph.chopped(1) : paragraph;
        int start = 0;
        if (p.trimmed().isEmpty()) {
            lines << QString();
            continue;
        }
        while (start < p.size()) {
            while (start < p.size() && p[start].isSpace()) ++start;
            if (start >= p.size()) break;
            // The longest run from start that fits, found by halving, then moved back to a break.
            int lo = start + 1, hi = int(p.size());
            if (WidthOf(dc, p.mid(start, hi - start).trimmed()) <= width) lo = hi;
            else {
                while (lo < hi) {
                    const int mid = (lo + hi + 1) / 2;
                    if (WidthOf(dc, p.mid(start, mid - start)) <= width) lo = mid;
                    else hi = mid - 1;
                }
            }
            int end = lo;
            if (end < p.size()) {
                const int b = LastBreak(p, start, end);
                if (b > start) end = b;  // else a word wider than the line: split at characters
            }
            if (end < p.size() && p[end].isLowSurrogate() && end > start + 1) --end;
            lines << p.mid(start, end - start).trimmed();
            start = end;
        }
    }
    return lines;
}

namespace {

// The text cut until it fits width followed by "…".
CString WithEllipsis(CDC& dc, CString text, int width) {
    static const QString ellipsis = QString::fromUtf8("…");
    while (!text.isEmpty() && WidthOf(dc, text + ellipsis) > width) text.chop(1);
    return text.trimmed() + ellipsis;
}

}  // namespace

CString ElideToWidth(CDC& dc, const CString& text, int width) {
    return WidthOf(dc, text) <= width ? text : WithEllipsis(dc, text, width);
}

QStringList FitTextLines(CDC& dc, const CString& text, const CRect& box, bool* whole) {
    QStringList lines = WrapTextLines(dc, text, box.Width());
    const int lineHeight = std::max(1, LineHeight(dc));
    const int room = std::max(0, box.Height() / lineHeight);
    if (whole) *whole = lines.size() <= room;
    if (lines.size() <= room) return lines;
    lines = lines.mid(0, room);
    if (lines.isEmpty()) return lines;
    // The last line kept says that more follows, even when it would fit whole.
    lines.back() = WithEllipsis(dc, lines.back(), box.Width());
    return lines;
}

void DrawElided(CDC& dc, const CString& text, const CRect& box, unsigned format) {
    CRect r = box;
    dc.DrawText(ElideToWidth(dc, text, box.Width()), r, format | DT_SINGLELINE);
}

void DrawLineInCell(CDC& dc, const CString& text, const CRect& cell, int indent, int margin) {
    DrawElided(dc, text, CRect(cell.left + indent, cell.top, cell.right - margin, cell.bottom), DT_VCENTER | DT_LEFT);
}

void DrawTextLines(CDC& dc, const QStringList& lines, const CRect& box, unsigned format) {
    const int lineHeight = LineHeight(dc);
    int top = box.top;
    for (const QString& line : lines) {
        if (top + lineHeight > box.bottom) break;
        CRect r(box.left, top, box.right, top + lineHeight);
        dc.DrawText(line, r, (format & DT_CENTER) | DT_SINGLELINE);
        top += lineHeight;
    }
}
