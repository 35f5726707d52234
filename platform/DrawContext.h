#pragma once
// The drawing context: what a GDI device context gave the original, on QPainter.
// It draws on a QImage (screen bitmaps), a QPrinter/QPdfWriter or any paint device.
// The device-dependent factor (DPI / 96) comes from the resolution given here,
// never from the device's own resolution, so a bitmap can stand for a printer page.
//
// GDI rules kept here and nowhere else:
//  - a dashed pen wider than 1 draws solid; PS_DASH is 18 on, 6 off (in pixels);
//  - a pen width of 0 draws one pixel wide;
//  - a font height > 0 is the cell height (ascent + descent), < 0 the character height;
//  - the text colour is separate from the pen, and the background mode decides
//    whether text cells are filled with the background colour;
//  - LineTo draws from the current position up to, not including, the end point.
#include "platform/Colors.h"
#include "platform/Geometry.h"
#include "platform/NumericCast.h"
#include "platform/WinTypes.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <memory>

constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_DOT = 2;
constexpr int PS_NULL = 5;

constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;

// DrawText flags (Win32 values).
constexpr unsigned DT_LEFT = 0x0;
constexpr unsigned DT_CENTER = 0x1;
constexpr unsigned DT_RIGHT = 0x2;
constexpr unsigned DT_VCENTER = 0x4;
constexpr unsigned DT_BOTTOM = 0x8;
constexpr unsigned DT_WORDBREAK = 0x10;
constexpr unsigned DT_SINGLELINE = 0x20;
constexpr unsigned DT_NOCLIP = 0x100;
constexpr unsigned DT_CALCRECT = 0x400;

// The lines of a word-break drawing (DT_WORDBREAK) joined by '\n': broken at blanks and
// between Chinese characters so that each line fits width, never inside a number or a
// Latin word; a word wider than the box stays whole on a line of its own. Blanks at a
// break are dropped; the text's own line ends are kept.
QString BreakIntoLines(const QFontMetrics& fm, const QString& text, int width);
// Characters of the Chinese, Japanese and Korean scripts and their full-width forms: a
// line may break before and after each of them, as between words.
bool BreaksLikeAWord(QChar c);

// SetTextAlign flags (Win32 values).
constexpr unsigned TA_LEFT = 0;
constexpr unsigned TA_TOP = 0;
constexpr unsigned TA_RIGHT = 2;
constexpr unsigned TA_CENTER = 6;
constexpr unsigned TA_BOTTOM = 8;
constexpr unsigned TA_BASELINE = 24;

// Raster operations for BitBlt.
constexpr unsigned SRCCOPY = 0x00CC0020;
constexpr unsigned SRCINVERT = 0x00660046;  // source XOR destination
constexpr unsigned SRCAND = 0x008800C6;

struct GdiPen {
    int style = PS_SOLID;
    int width = 1;
    COLORREF color = 0;
};

struct GdiFont {
    CString face = "Arial";
    int height = 16;     // GDI height: > 0 cell height, < 0 character height
    int weight = 400;    // FW_NORMAL 400, FW_BOLD 700
    bool italic = false;
    bool underline = false;
    bool operator==(const GdiFont&) const = default;
};

class CDC {
public:
    // device: where to draw; dpiX/dpiY: the resolution the drawing is laid out for.
    CDC(QPaintDevice* device, int dpiX = 96, int dpiY = 96, bool printing = false);
    // A memory context on an image, with the resolution and print flag of another context.
    CDC(QImage* image, const CDC& like);
    ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    QPainter& Painter() { return m_painter; }
    QPaintDevice* Device() const { return m_device; }
    bool IsPrinting() const { return m_printing; }
    int DpiX() const { return m_dpiX; }
    int DpiY() const { return m_dpiY; }
    // DPI / 96 of the horizontal and vertical resolution (float32 as in the drawings).
    float ScaleX() const { return float(m_dpiX) / 96.0f; }
    float ScaleY() const { return float(m_dpiY) / 96.0f; }
    int GetDeviceCaps(int index) const;

    // A bitmap compatible with this context: RGB32, filled white.
    static QImage CreateCompatibleBitmap(int width, int height);
    // The same in image, whose memory is kept when it already has that size and format
    // (it is filled white again); otherwise the old picture is let go and one of the new
    // size is made, from a picture given back earlier when one of that size is at hand.
    // True when the picture was made anew. A caller that paints every pixel opaque passes
    // fillWhite false: the picture's pixels are then left as they were (or undefined).
    static bool ReuseCompatibleBitmap(QImage& image, int width, int height, bool fillWhite = true);
    // Gives a picture that is no longer needed back for later pictures of its size (fresh
    // memory costs a page fault every 4 KB, which is most of the cost of a first drawing);
    // image is left null. A few megabytes are kept at most.
    static void RecycleBitmap(QImage& image);

    // Pens, brushes, fonts. Select* returns the previous object so it can be restored.
    GdiPen SelectPen(const GdiPen& pen);
    GdiPen CurrentPen() const { return m_pen; }
    void SelectBrush(COLORREF color);
    void SelectNullBrush();
    GdiFont SelectFont(const GdiFont& font);
    GdiFont CurrentFont() const { return m_font; }
    COLORREF SetTextColor(COLORREF color);
    COLORREF GetTextColor() const { return m_textColor; }
    COLORREF SetBkColor(COLORREF color);
    int SetBkMode(int mode);
    unsigned SetTextAlign(unsigned align);
    // The raster XOR mode of SetROP2(R2_XORPEN) / R2_NOTXORPEN, on raster devices only.
    void SetXorMode(bool on);

    // Lines and shapes.
    CPoint MoveTo(int x, int y);
    void LineTo(int x, int y);
    CPoint GetCurrentPosition() const { return m_pos; }
    // MoveTo then LineTo: one segment, the end pixel left out as LineTo does.
    void Line(int x1, int y1, int x2, int y2) { MoveTo(x1, y1); LineTo(x2, y2); }
    void Polyline(const CPoint* points, int count);
    void Polygon(const CPoint* points, int count);
    void Rectangle(int l, int t, int r, int b);
    void Rectangle(const CRect& r) { Rectangle(r.left, r.top, r.right, r.bottom); }
    void Ellipse(int l, int t, int r, int b);
    void FillSolidRect(const CRect& r, COLORREF color);
    void FrameRect(const CRect& r, COLORREF color);
    void SetPixel(int x, int y, COLORREF color);

    // Text.
    void TextOut(int x, int y, const CString& text);
    int DrawText(const CString& text, CRect& rect, unsigned format);
    CSize GetTextExtent(const CString& text) const;
    int TextHeight() const;  // tmHeight of the selected font
    int TextAscent() const;

    // Origin and clipping (SetViewportOrg, IntersectClipRect, SelectClipRgn(NULL)).
    // The clip rectangle is given in the coordinates in force when it is set.
    CPoint SetViewportOrg(int x, int y);
    CPoint GetViewportOrg() const { return m_origin; }
    void IntersectClipRect(const CRect& r);
    void RemoveClip();
    // The part of the device a window's paint may change (its exposed region, in device
    // pixels). Drawing outside it is clipped away anyway, so a drawer may skip the work
    // for what lies outside. Without one the whole device counts.
    void SetPaintRegion(const QRegion& device);
    // Whether any part of r (logical) lies inside the paint region and the clip.
    bool RectVisible(const CRect& r) const;
    int MaxCharWidth() const;  // tmMaxCharWidth of the selected font

    // Copies an image onto this context.
    void BitBlt(int x, int y, int w, int h, const QImage& src, int sx, int sy, unsigned rop = SRCCOPY);
    void StretchBlt(int x, int y, int w, int h, const QImage& src, int sx, int sy, int sw, int sh);

    // Qt objects for the selected GDI objects (shared rules for other drawers). Fonts are
    // made once per description and then taken from a small cache.
    static QPen MakeQPen(const GdiPen& pen);
    static QFont MakeQFont(const GdiFont& font);

private:
    void ApplyBrush();
    // Runs draw(part) once for every rectangle of the paint region inside logical, with
    // the clip set to that rectangle, and answers true; false (nothing drawn) when there
    // is no paint region to split by, or a clip or transform of the drawer's own is set.
    // Qt copies and fills pixels line by line under a rectangular clip, while under a
    // window's many-rectangle region it cuts every line into spans and hands them to
    // worker threads, which costs far more than the pixels themselves.
    template <typename Draw>
    bool DrawPerVisibleRect(const QRect& logical, Draw draw);
    // The metrics of the selected font, made on first use after a font change.
    const QFontMetrics& Metrics() const;
    QPaintDevice* m_device;
    QPainter m_painter;
    int m_dpiX, m_dpiY;
    bool m_printing;
    GdiPen m_pen;
    GdiFont m_font;
    QFont m_qfont;                                  // m_font as Qt draws it
    mutable std::unique_ptr<QFontMetrics> m_metrics; // its metrics, or null until asked for
    bool m_nullBrush = false;
    COLORREF m_brushColor = RGB(255, 255, 255);
    COLORREF m_textColor = 0;
    COLORREF m_bkColor = RGB(255, 255, 255);
    int m_bkMode = OPAQUE;
    unsigned m_textAlign = TA_LEFT | TA_TOP;
    CPoint m_pos;
    CPoint m_origin;
    QRegion m_paintRegion;
    bool m_hasPaintRegion = false;
};

// A size given in 1/96 inch as device pixels: n x k truncated, k being DPI / 96.
inline int ScaledPixels(float n, float k) { return SaturatingTrunc(n * k); }

// Installs the font substitutions that map the faces the program asks for
// ("Arial", "新宋体", "宋体", "courier new", "Tahoma") onto the fonts the system has.
void InstallFontSubstitutions();
