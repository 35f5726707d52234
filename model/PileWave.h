#pragma once
// One test record of a pile: the V1 and V2 velocity curves of the dual-velocity method
// with everything the engineer sets or measures on them, and the state of its drawing.
//
// Sample arrays are std::vector<float>: empty means "absent"; when present each holds
// exactly m_nSamples values (callers use .data() and .size()). A record is neither
// copied nor moved: its sketch and read-out panels point back at it.
#include "model/Para.h"
#include "model/PileFileBlocks.h"
#include "model/PileSketch.h"
#include "model/PileWaveHost.h"
#include "model/StartupTables.h"
#include "platform/Colors.h"
#include "platform/Geometry.h"
#include "platform/WinTypes.h"

#include <QImage>
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

class BinaryReader;
class BinaryWriter;
class CDC;
struct ReportLayout;
struct ReportPaintParams;

// A defect mark, stored raw (16 bytes) in the record block.
struct PileDefect {
    std::int32_t Sample = 0;    // sample index of the mark
    std::int32_t Type = 0;      // 0..5 (necking, segregation, fracture, crack, defect, bulging)
    std::int32_t Degree = 0;    // severity 0..2
    std::int32_t Sequence = 0;  // order of entry, from 1
};
static_assert(sizeof(PileDefect) == 16, "PileDefect is stored raw as 16 bytes");

class CPileWave {
public:
    // At most this many defect marks per record (the block reader refuses more).
    static constexpr int kMaxDefects = 4;

    CPileWave();
    // Rebuilds a record from raw samples with the wave speed, length, sample interval and
    // gain of the data file's header (m_L1 = 0).
    CPileWave(const float* pV1, const float* pV2, int n, const PileFileHeader& header);
    ~CPileWave();
    CPileWave(const CPileWave&) = delete;
    CPileWave& operator=(const CPileWave&) = delete;

    // ---- Curves (PileWave.cpp) ----
    // Replaces the edited curves by n samples of V1 and V2 and rebuilds the display copies. Returns 1.
    int SetCurves(int n, const float* pV1, const float* pV2);
    // The curves taken over (the shorter length counts), without a copy.
    int SetCurves(std::vector<float>&& v1, std::vector<float>&& v2);
    // Four fresh arrays of m_nSamples floats (zero) for the caller to fill.
    void AllocateCurves();
    // Display copies = edited curves with the exponential gain; then the up-going wave.
    void UpdateDisplayCurves();
    // Exponential gain G on x[start..end) growing towards G, and x G from end on; stays inside n.
    static void ApplyExponentialGain(int start, int end, int n, int gain, float* x);

    // ---- Setters and geometry (PileWave.cpp) ----
    void SetWaveSpeed(int speed);
    void SetPileLength(float length);
    int SetFillMode(int mode);
    bool GetHeadAndEnd(int& head, int& end) const;
    static bool IsPointInRect(int left, int top, int right, int bottom, int x, int y);
    CRect GetViewRect() const { return m_ViewRect; }
    void GetGainBoxRects(CRect& box1, CRect& box2) const;
    int SetCursorIfInPlot(int x, int y);
    int SetCursorIfInRect(const CRect& rect, int x, int y);

    // ---- Record block (PileWaveBlock.cpp) ----
    // Length of the block of a record with d defects and n samples.
    static constexpr qint64 BlockSize(int defects, int n) { return 80 + 16 * qint64(defects) + 8 * qint64(n); }
    // Writes the record block; false (and the writer failed) when the curves are not present
    // or the record holds more than four defects.
    bool Write(BinaryWriter& out) const;
    // Reads one record block whose sample count must be expectedSamples. On a short read, a
    // different n, a defect count outside 0..4 or a sample interval that is not positive and
    // finite it returns false, fails the reader and leaves the record unchanged (the caller
    // raises invalidFile). On success the markers and defect samples are clamped to 0..n-1,
    // the time zoom to [1, n/256], and the curves rebuilt.
    bool Read(BinaryReader& in, int expectedSamples);

    // ---- Peaks, head placement and up-going wave (PileWaveMarkers.cpp) ----
    // Index of the first largest |x[i]| of the curve, over all samples or i < 300.
    static int FindPeakIndex(const std::vector<float>& curve, bool first300);
    // The larger of the signed V1 and V2 peaks (V2's when equal); 0.1 without samples.
    float PeakValue() const;
    // First-arrival sample of the curve before its first crossing of half the peak (0 when none).
    int DetectFirstArrival(const std::vector<float>& curve) const;
    // Head-location mode: 0 first arrival, 1 peak; other values do nothing.
    void AutoLocateHead(int mode);
    // Head at the peak, toe from length and wave speed (after a load and a curve-mode change).
    void AutoPlaceHeadAndEnd();
    // t1 and t2 at the V1 and V2 peaks of the first 300 samples; then the up-going wave and
    // AutoPlaceHeadAndEnd (when the pile data rebuilds a record).
    void InitMarkersFromPeaks();
    // Up-going wave from the display curves while m_T1 < m_T2.
    void ComputeUpgoingWave();

    // ---- Waveform processing (PileWaveProcessing.cpp) ----
    // What a record asks of the running program (model/PileWaveHost.h).
    using Host = PileWaveHost;
    static Host* GetHost() { return GetPileWaveHost(); }
    static void SetHost(Host* host) { SetPileWaveHost(host); }  // not owned; nullptr removes it

    // Edits of one curve (0 V1, 1 V2). Each returns 0 when refused (nothing changes), else the
    // result of the new rendering on dc.
    // Shifts by count samples, left (mode 1) or right (3); the pushed-out samples queue per curve.
    int ShiftSamples(int curve, int mode, int count, CDC* dc);
    // Adds (mode 2) or subtracts (mode 4) fraction x GetMaxAmplitude to every sample.
    int OffsetCurve(float fraction, CDC* dc, int curve, int mode);
    int InvertCurve(int curve, CDC* dc);
    // Multiplies (zoomIn) or divides the time zoom by factor and lays the record out again:
    // 1 when n <= 256, -1 when factor < 1, else the new zoom truncated.
    int ZoomTime(bool zoomIn, float factor, CDC* dc);
    // Time zoom within [1, n/256]: 1 when n <= 256, -1 when zoom < 1, else the zoom truncated.
    int SetTimeZoom(float zoom);
    // Store a cut-off (0..49999 Hz) and filter both curves; 0 when refused. A high-pass at or
    // above half the sampling rate is refused; a high-pass of 0 leaves the curves as they are.
    int SetHighPassCutoff(int cutoff);
    int SetLowPassCutoff(int cutoff);
    // Filters one edited curve with the record's cut-off and moves its main peak back.
    void ApplyDigitalFilter(int curve, bool lowPass);
    // Moves x by q - p samples (left when positive) unless that is 0 or more than 200.
    static void RealignPeak(int q, int p, float* x, int n);
    // Second-order Butterworth filters of m samples x into y (dt in microseconds, fc in Hz);
    // y is not written when fc lies outside 0..50000.
    static void ButterworthLowPass(const float* x, float* y, int m, float dt, int fc);
    static void ButterworthHighPass(const float* x, float* y, int m, float dt, int fc);
    // Integrates (1) or differentiates (0) both curves once; the level stays within -1..1.
    int IntegrateOrDifferentiate(int integrate);
    static void IntegrateCurve(const float* x, float* out, int n, float h);
    static void DifferentiateCurve(const float* x, int n, float* out, float h);
    // Rotation pivot from a plot point (an unset pivot first takes the head).
    int SetPivotFromPoint(int x, int y);
    // Adds (up) or subtracts a ramp from the pivot to the end; only in the position click mode.
    int RotateFromPivot(int curve, bool up);
    // Brings the clicked sample to zero with a linear correction from the last levelled sample.
    int LevelBaselineAt(int curve, int x, int y);
    // The largest absolute sample of V1 and V2, computed once and then remembered in a value
    // shared by the records of one loaded file (ShareMaxAmplitudeWith), or by this record alone.
    float GetMaxAmplitude();
    // Makes this record use the amplitude maximum of `other`, a record of the same loaded
    // file (the loader calls it on each record it builds, with the file's first record).
    void ShareMaxAmplitudeWith(CPileWave& other);
    std::shared_ptr<float> m_pMaxAmplitude;  // the remembered maximum; not stored

    // ---- Markers and measurement (PileWaveMeasurement.cpp) ----
    // Head and toe at a sample (0..n); keep 0 keeps the wave speed and derives the length,
    // keep 1 keeps the length and derives the speed, other values move the marker only.
    // A head after the toe, or a toe before the head, is refused with a message.
    void SetPileHead(int sample, int keep);
    void SetPileEnd(int sample, int keep);
    // Length and speed from the main panel; places the toe. Returns the new second end.
    int SetLengthAndSpeed(float length, int speed);
    // The dual-velocity measurement of the analysis display (a step of the paint): moves the
    // marker that follows the mouse (m_MarkerStep) to the cursor, then derives the wave
    // speed between the sensors, the toe and second end, the marker x offsets m_LineXT1,
    // m_LineXT2 and m_MarkX, the travel times and m_LengthFromMarkers, and drops the defects
    // outside the pile. false (nothing done) outside the analysis display.
    bool MeasureDualVelocity();
    // x in the plot box of a sample for the dual-velocity marker lines (time zoom applied).
    float DualMarkerX(int sample) const;
    // Removes the defects outside head..toe; m_bDefectsChanged tells whether any went.
    void DropDefectsOutsidePile();
    // Depth below the pile head of a sample strictly inside the pile, else 0.
    float DepthAtSample(int sample) const;
    // Plot x (m_PlotRect) to sample 0..n-1, the next sample when nextSample is set.
    int SampleIndexFromX(int x, bool nextSample) const;
    // The same divided by the time zoom.
    int SampleIndexAtX(bool nextSample, int x) const;
    // x offset in m_PlotBox of a sample (time zoom not applied).
    int XFromSample(int sample) const;
    // Whether the sample under x lies in the pile (and between t1 and the second end in V1+V2).
    bool IsSampleInPile(int x) const;
    // Keeps a placed toe a sample of the pile: within [head, n - 1].
    void ClampEndIntoPile();

    // Cursor read-outs (PileWaveReadout.cpp): the six lines of m_Readout1 for the sample under
    // the cursor, and in the analysis display the up-going wave's line of m_Readout2.
    void UpdateCursorReadouts();
    void BuildReadoutsV1(int sample);
    void BuildReadoutsV2(int sample);
    void BuildReadoutsBoth(int sample);
    void BuildReadoutLines(int sample, int curveMode);
    CString ReadoutDepthText(int sample) const;
    int ReadoutImpliedSpeed(int sample) const;
    // Trims the line and appends two blanks per character it is shorter than width, then
    // one per '-' in it (read-out panels of the wave and of the spectrum).
    static CString PadReadoutText(const CString& line, int width);

    // ---- Drawing (PileWaveDrawing.cpp, PileWaveAnalysis.cpp) ----
    // Colour of the dashed zero line (the display settings' centre-line colour). The
    // initial value means "not chosen"; the line is then drawn in kCentreLineDefault.
    static constexpr COLORREF kCentreLineUnset = 0xFFFFFFFF;
    static constexpr COLORREF kCentreLineDefault = 0x808080;
    static COLORREF s_CentreLineColour;
    static COLORREF CentreLinePenColour();

    // Divides the pane rectangle into plot, read-out panel, record box, gain boxes and
    // sketch band. Returns 1.
    int LayoutWave(int left, int top, int right, int bottom);
    // Renders the record into m_WaveBitmap (and the sketch into its own bitmap outside
    // the analysis display). 0 when no bitmap could be made.
    int RenderWave(CDC& dc, BOOL print);
    // The drawing of record into the bitmap selected in mem; target gives the DPI.
    static int DrawWave(CDC& mem, CPileWave& record, CDC& target);
    // Blits the cached bitmaps and draws the marks that follow the mouse. Returns 1.
    int PaintWave(CDC& dc);
    // The amplitude that fills half the plot height (see the drawing notes).
    float AmplitudeScale(BOOL ignoreFixed, BOOL byMode) const;
    // Fills the lobes of a drawn curve selected by m_FillMode. Returns 1.
    int FillLobes(CDC& dc, const std::vector<CPoint>& points);
    // The curve with its zero crossings inserted and the unwanted side (sign 1: the
    // negative values, 0: the positive ones) moved onto the zero line. Returns the count.
    static int BuildLobePolygon(std::vector<CPoint>& out, const CPoint* points, int count, int sign);

    // Report drawings (PileWaveReport.cpp): straight into the context, from the record
    // and the paint parameters alone (see model/ReportPaint.h).
    void DrawForSingleReport(CDC& dc, const ReportPaintParams& params) const;
    void DrawForProjectReport(CDC& dc, const ReportPaintParams& params) const;
    // The parts of a report cell; sketch: the sketch band is laid out.
    static ReportLayout LayoutPrintPage(const CRect& cell, const CPileWave& record, CDC& dc, bool sketch,
                                        const ReportPaintParams& params);
    // " L/D=%d" of the measured length over the diameter, when the label is wanted.
    CString FormatLengthDiameterRatio(bool wanted) const;

    // Analysis diagram of the dual-velocity method (PileWaveAnalysis.cpp).
    int LayoutAnalysis(const CRect& rect, CDC& dc);
    int RenderAnalysisDiagram(CDC& dc);
    static int DrawAnalysisDiagram(CDC& mem, CPileWave& record, CDC& target);
    int PaintAnalysis(CDC& dc);
    // The two base corners of an arrowhead 8 long and 8 wide at the tip.
    static void DrawArrowHead(int tailX, int tailY, int tipX, int tipY, CPoint& a, CPoint& b);
    // Outline with the current pen and brush, then vertical bands stepping down from a
    // light level in a channel (0 grey, 1 red, 2 green, 3 blue).
    static void GradientBar(int channel, const CRect& rect, CDC& dc, BOOL reverse);
    static void GradientBarMirrored(const CRect& rect, CDC& dc, int channel);

public:
    // Members, in order. Times and the sample interval in microseconds, lengths in metres,
    // wave speeds in m/s, cut-offs in Hz, markers in samples.
    std::uint8_t m_bOverview = 1;       // drawn as an overview (average pane, record list, reports)
    std::uint8_t m_bNoAnalysis = 0;     // single-record wave pane outside regular analysis mode
    int m_T1 = 0;                       // arrival on V1 (marker t1)
    int m_T2 = 0;                       // arrival on V2 (marker t2); up-going wave only while t1 < t2
    std::uint8_t m_bDefectsChanged = 0; // the last DropDefectsOutsidePile removed a defect
    int m_MarkerStep = 0;               // marker following the mouse: 0 none, 1 t1, 2 t2 and head, 3 toe
    std::vector<float> m_pDisplayV1;    // display copies with the exponential gain
    std::vector<float> m_pDisplayV2;
    std::vector<float> m_pV1;           // the edited curves (what editing changes and the block stores)
    std::vector<float> m_pV2;
    std::vector<float> m_pVup;          // the up-going wave, or empty
    int m_nSamples = 1024;              // n, samples per curve
    int m_RecordNo = 1;                 // record number from 1
    int m_RecordCount = 3;              // the file's record count ("%d/%d")
    float m_Dt = 10.0f;                 // sample interval
    int m_HighPass = 0;                 // high-pass cut-off (0: the filter changes nothing)
    int m_LowPass = 50000;              // low-pass cut-off
    float m_TravelT1T2 = 0.0f;          // abs(t2 - t1) x dt, measured by the dual-velocity drawing
    int m_SpeedCopy1 = 0;               // copies of the wave speed kept by every speed change
    int m_SpeedCopy2 = 0;
    float m_TravelHeadEnd = 0.0f;       // (end - head) x dt, measured by the dual-velocity drawing
    CRect m_AnalysisRect;               // analysis diagram layout area
    CRect m_AnalysisUpperRect;          // its upper two thirds over the plot's x range
    CRect m_DiagramRect;                // the analysis diagram
    CRect m_AnalysisSketchRect;         // the pile sketch in the analysis layout
    CRect m_BandRect1;                  // depth bands: above the head, head to sensor 1,
    CRect m_BandRect2;                  // sensor 1 to sensor 2, sensor 2 to the toe
    CRect m_BandRect3;
    CRect m_BandRect4;
    std::array<float, 4> m_MarkX{};     // x offsets of the lines t1, t2, t3 (toe on V2), t4 (toe on V1)
    float m_LineXT1 = 0.0f;             // x offsets of the t1 and t2 lines of the dual-velocity paint
    float m_LineXT2 = 0.0f;
    CRect m_PlotBox;                    // the plot's x range used to convert samples to x
    PileSketch m_Sketch{this};          // the pile outline; its toe shape is stored in the block
    CParaWave m_Readout1{this};         // cursor read-outs beside the plot
    CParaWave m_Readout2{this};         // up-going-wave line beside the analysis diagram
    CRect m_ViewRect;                   // the rectangle the record was laid out in
    CRect m_PlotRect;                   // the curve plot
    CRect m_RecordBox;                  // the box showing "%d/%d" or "AVG"
    CRect m_GainBox1;                   // the clickable boxes "Exp: %d" and "+ 5"
    CRect m_GainBox2;
    std::unique_ptr<PileSketch> m_pPrintSketch; // heap copy of the sketch made by report drawings
    CRect m_PrintPlotRect;              // curve plot of a report drawing
    float m_LengthFromMarkers = 0.0f;   // pile length measured from the markers
    float m_Diameter = 0.0f;            // pile diameter in mm (L/D label)
    std::uint8_t m_bSelected = 0;       // the selected record of the record list
    int m_FilterParam = 0;              // stored with the cut-offs; carried by the report pages only
    int m_Gain = 1;                     // exponential gain G (1 = none)
    int m_GainStart = 0;                // sample where the exponential gain starts
    int m_IntegrationLevel = 0;         // -1 differentiated, 0 as recorded, 1 integrated
    float m_AmpFactor = 1.0f;           // amplitude display factor
    float m_TimeZoom = 1.0f;            // the drawings show the first n / zoom samples (1 .. n/256)
    QImage m_WaveBitmap;                // cached rendering of the wave drawing
    QImage m_AnalysisBitmap;            // cached rendering of the analysis diagram
    COLORREF m_TextColour = 0;          // text colour of the wave drawing
    COLORREF m_V1Colour = CurveFormatTable[CurveV1].Color; // curve colours of report drawings (screen
    COLORREF m_V2Colour = CurveFormatTable[CurveV2].Color; // renderings take them from the table again)
    COLORREF m_FillColour = 0xB46E42;   // lobe fill brush
    int m_LineWidth = 1;                // pen width (before DPI scaling) of the dashed zero line
    int m_FillMode = 0;                 // lobe fill: bit 0 positive lobes, bit 1 negative lobes
    int m_Head = 0;                     // pile-head sample (0 with m_End 1 = not placed)
    int m_End = 1;                      // pile-toe sample (1 = not placed)
    int m_HeadCopy = 0;                 // the head as last placed by a head operation
    int m_SecondEnd = 0;                // toe reflection on V1: m_End + m_Head - m_T1
    int m_Pivot = 1000000;              // rotation pivot (1000000 = not set; the head is used)
    int m_LevelAnchor = 0;              // sample of the last baseline levelling
    int m_AxisMode = 2;                 // horizontal axis: 1 time, 2 depth
    int m_CursorX = 0;                  // last mouse point inside the record's drawing
    int m_CursorY = 0;
    int m_C1 = 1;                       // wave speed between the sensors (dual-velocity)
    int m_C = 1;                        // wave speed used by every length formula
    float m_L1 = 0.0f;                  // pile length below sensor 1
    float m_Length = 0.0f;              // pile length L
    std::vector<PileDefect> m_Defects;  // defect marks sorted by sample, at most four
    std::array<int, 4> m_DefectX{};     // x offsets of the first four defect lines as last drawn
    float m_H1 = 0.0f;                  // depths of sensor 1 and sensor 2 below the pile head
    float m_H2 = 0.0f;
    float m_Spacing = 0.0f;             // sensor spacing
    std::array<std::deque<float>, 2> m_LeftUndo;  // per curve (0 V1, 1 V2): samples pushed out on the left
    std::array<std::deque<float>, 2> m_RightUndo; // per curve: samples pushed out on the right
    std::uint8_t m_bAmpCustom = 0;      // m_AmpFactor came from the custom item
    int m_CurveMode = 2;                // 0 V1, 1 V2, 2 V1+V2 (dual-velocity)
    std::uint8_t m_bAverage = 0;        // the average record (record box "AVG")
    int m_MarginLeft = 1;               // layout margins in pixels
    int m_MarginRight = 2;
    int m_MarginTop = 2;
    int m_MarginBottom = 2;
    int m_SketchGap = 23;
    float m_FixedScale = -1.0f;         // amplitude filling half the plot height; <= 0: each drawing's own peak

    // What the last paint copied into m_WaveBitmap (image cache keys and where), so that
    // a paint with nothing new copies nothing; not stored.
    struct PaintedParts {
        qint64 picture = 0, sketch = 0, panel = 0;
        CRect view, panelRect;
        int sketchTop = 0;
        bool analysis = false, overview = false;
        bool operator==(const PaintedParts&) const = default;
    };
    PaintedParts m_PaintedParts;
};
