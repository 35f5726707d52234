#pragma once
// What a report drawing of a record needs besides the record: where it goes, which
// samples it shows, the few print settings it follows and the curve styles. A report
// drawing reads the record and this value only; it writes nothing into the record (the
// screen's cached pictures and hit rectangles stay the screen's).
#include "model/StartupTables.h"
#include "platform/DrawContext.h"
#include "platform/Geometry.h"

#include <array>
#include <optional>

class CPrintInfos;

struct ReportPaintParams {
    CRect cell;                      // the cell or curve box on the target context
    int firstSample = 0;
    int sampleCount = 1024;          // divided by the record's time zoom before use
    bool sketchOption = false;       // the pile sketch copy is shown (render to a picture)
    bool forceLayout = false;        // single form: lay out the sketch band whatever the settings
    std::optional<GdiFont> labelFont;
    // Screen-to-print factors of a context that is no printer (1 on printers).
    float factorX = 1.0f;
    float factorY = 1.0f;
    // Record state that a report chooses for itself (-1: the record's own).
    int curveMode = -1;
    int axisMode = -1;
    int fillMode = -1;
    int marginBottom = -1;
    // The print settings the drawing follows.
    bool travellingWave = false;     // the up-going wave in a band of its own
    bool showPileSingle = true;      // single form: the sketch band (IsShowPile)
    bool showPileProject = true;     // project form: the simulated pile ("模拟桩")
    bool lengthDiameter = true;      // project form: the L/D label (Scale)
    int row = 5;                     // project grid rows and columns
    int column = 1;
    std::array<CurveFormat, kCurveFormatCount> curveStyles{};

    // The settings' flags and the curve styles now in force.
    static ReportPaintParams FromSettings(const CPrintInfos& settings);
};

// Where a report drawing puts its parts.
struct ReportLayout {
    CRect plot;         // the curves
    CRect upgoingBand;  // the up-going wave (empty without its band)
    CRect sketch;       // the pile sketch copy (empty without it)
    bool upgoing = false;
};
