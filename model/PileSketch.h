#pragma once
// The pile outline drawn under a record's curves: head to toe with the toe shape,
// the defect marks, and the exponential-gain curve. Embedded in every record as
// m_Sketch and copied to the heap for report drawings (m_pPrintSketch); a copy keeps
// pointing at the same record.
#include "model/StartupTables.h"
#include "platform/DrawContext.h"
#include "platform/Geometry.h"

#include <QImage>
#include <cstdint>

class CPileWave;

class PileSketch {
public:
    explicit PileSketch(CPileWave* owner = nullptr) : m_pOwner(owner) {}

    CRect m_Rect;                 // where the sketch is drawn (set by the record's layouts)
    int m_OutlineWidth = CurveFormatTable[CurvePileSketch].Width; // pen width (before DPI scaling) that
                                  // erases the outline at defect marks
    int m_ToeShape = 0;           // 0 flat toe, 1 pointed toe, 2 enlarged base (stored in the record block)
    CPileWave* m_pOwner = nullptr; // the record whose markers, defects and gain are drawn
    std::uint8_t m_bShow = 0;     // 1 in report copies made with the sketch option set
    QImage m_Bitmap;              // cached rendering
    int m_bDual = 0;              // 1: the sketch spans t1..second end instead of head..toe

    // ---- Drawing ----
    // The pile outline's corners: left end X, top edge G, right end H, bottom edge F.
    struct Outline {
        int X = 0, G = 0, H = 0, F = 0;
    };
    // Renders the sketch into its own bitmap at its rectangle's size. 0 without a bitmap.
    static int RenderPileSchematic(PileSketch& sketch, CDC& dc);
    // Draws the sketch at its rectangle (report drawings call it with their context).
    static void DrawPileSchematic(CDC& dc, PileSketch& sketch, const CString& label);
    // The same inside the given area (RenderPileSchematic passes the bitmap's own).
    static void DrawPileSchematicIn(CDC& dc, PileSketch& sketch, const CString& label, const CRect& area);
    static void DrawGainCurve(PileSketch& sketch, CDC& dc, const Outline& outline, const CRect& area);
    static void DrawSketchDefects(CDC& dc, const Outline& outline, PileSketch& sketch, const CRect& area,
                                  const GdiPen& outlinePen);
    static void DrawDualMarks(CDC& dc, int headX, int toeX, const Outline& outline);
};
