#pragma once
// Amplitude spectra of one record's two velocity curves (1024-point transform with a
// refinement factor k), their peaks, the reference cursor and the read-outs of the
// spectrum page, and the drawing of the plot with its frequency axis and the
// frequency-difference lines. No widgets: the views create one CSpectrum per layout
// and draw it on any drawing context (screen bitmap, printer, export bitmap).
//
// The transform always has 1024 points: a record of another length is cut or
// zero-padded to 1024 samples, so n is 1024 in every formula and nothing reads or
// writes beyond it.
#include "model/Para.h"
#include "model/PileFileBlocks.h"
#include "platform/Geometry.h"
#include "platform/WinTypes.h"

#include <QImage>
#include <array>
#include <cstdint>
#include <vector>

class CDC;
class CPileWave;

// The transform length and the largest refinement factor.
constexpr int kSpectrumPoints = 1024;
constexpr int kMaxRefineFactor = 32;

// A refinement factor or index as the spectrum uses it: the largest power of two that
// is not above k, within 1..32 (0 or a negative value gives 1, above 32 gives 32).
int ClampRefineFactor(int k);

// In-place forward, unscaled radix-2 decimation-in-frequency transform of 1024 points
// on separate real and imaginary arrays, followed by the bit-reversal reordering.
void FftRadix2(float* re, float* im);

class CBaseDraw {
public:
    explicit CBaseDraw(CPileWave* record);
    virtual ~CBaseDraw();
    CBaseDraw(const CBaseDraw&) = delete;
    CBaseDraw& operator=(const CBaseDraw&) = delete;

    virtual void Draw(CDC& dc) = 0;
    virtual void Paint(CDC& dc) = 0;
    virtual int GetRefineFactor() const { return 1; }

    // (Re)creates the cached bitmap of the drawing rectangle's size and draws into it;
    // false (nothing drawn) when the rectangle is empty.
    bool RenderToBitmap(CDC& dc);
    // The largest |value| of curve 0 (which 0), curve 1 (1) or both (> 1); the search
    // starts at -100, so empty curves give -100.
    float MaxAbsSample(int which) const;

    CPileWave* m_pRecord;                 // borrowed
    std::vector<float> m_Curve[2];        // V1 and V2: time samples, then amplitudes in place
    int m_n = kSpectrumPoints;            // length of both arrays (always 1024)
    int m_SourceSamples = 0;              // the record's own sample count
    float m_Dt = 10.0f;                   // sample interval, microseconds
    QImage m_Bitmap;                      // cached drawing of the plot
    COLORREF m_LineColour = 0;
    COLORREF m_FillColour = 0xB46E42;     // lobe fill on screen
    CRect m_DrawRect;
    CRect m_PlotRect;
    int m_DashWidth = 1;
    int m_FillMode = 0;                   // 0 none, else the lobes are filled
    CPoint m_MousePoint;
    int m_LeftMargin = 1;
    int m_PanelMargin = 2;
    int m_TopMargin = 2;
    int m_BottomMargin = 20;
    int m_AxisWidth = 80;
};

class CSpectrum : public CBaseDraw {
public:
    // Copies the record's edited curves and computes both spectra with k = 1.
    explicit CSpectrum(CPileWave* record);

    void InitSpectra();
    // Recomputes both spectra from the time copies with k (clamped, see ClampRefineFactor).
    void SetRefineFactor(int k);
    int GetRefineFactor() const override { return m_RefineFactor; }
    // Drawing rectangle, plot rectangle and read-out panel; without noPanel the panel
    // takes the 120 pixels at the right.
    void SetLayout(int left, int top, int right, int bottom, bool noPanel);
    // The reference cursor at a click point.
    void SetCursor(CPoint point);
    // trunc(reference bin x 1000000 / ((n - 1) x dt)), Hz.
    int GetCursorFrequency() const;
    // V1 and V2 peak frequencies (Hz) and their array indices.
    void FindPeakFrequencies(float& f1, float& f2, int& index1, int& index2) const;
    // Index of the largest V1 amplitude below n/2; -1 when none is positive.
    int PeakIndex() const;
    // Fmax, F, FA, dFre, dLen and span, and the five read-out lines.
    void UpdateReadouts();
    // The line table's four groups, counts limited to 0..25.
    void SetFreqLines(const FreqLineTable& table);
    // Amplitude spectrum of x (n samples) in place; k is rounded and stored.
    void ComputeAmplitude(float* x, int n);

    // ---- Drawing (SpectrumDrawing.cpp) ----
    void Draw(CDC& dc) override;
    // The cached plot, the read-out panel and, on screen, the mouse line drawn over them.
    void Paint(CDC& dc) override;
    // The pixels Paint's mouse line covers at a resolution of scale x 96 DPI (it follows
    // the mouse, over the cached plot); empty while the mouse is outside the plot.
    CRect MouseLineRect(float scale = 1.0f) const;
    void DrawFreqAxis(CDC& dc, const CRect& plot, const CRect& bounds);
    void FillLobe(CDC& dc, const std::vector<float>& amplitude, float xscale, float yscale);
    void DrawFreqLines(CDC& dc, int left, int top, int right, int bottom);
    // Marks the group-0 and group-1 lines that share a bin.
    void MarkCoincidentLines(std::array<bool, FreqLineTable::MaxLines>& coincident0,
                             std::array<bool, FreqLineTable::MaxLines>& coincident1) const;

    // Frequency of the ticks and the unit of the axis, as a value (tests read it).
    struct AxisLayout {
        float span = 0.0f;           // Hz
        const char* unit = "Hz";
        float divisor = 1.0f;
        int step = 50;               // Hz between labels
        int ticks = 0;               // labelled ticks
        bool integerLabels = true;   // "%.0f", else "%.2f"
    };
    static AxisLayout LayoutFreqAxis(float dt, int k);
    // The read-out line texts of given values (tests read them).
    static CStringArray ReadoutLines(float fmax, float f, float fa, float dfre, float dlen);

    std::vector<float> m_TimeV1, m_TimeV2;  // kept so that the spectra can be recomputed
    int m_RefineFactor = 1;
    float m_Fmax = 0.0f;
    float m_F = 0.0f;
    float m_FA = 0.0f;
    float m_dFre = 0.0f;
    float m_dLen = 0.0f;
    float m_Span = 0.0f;
    CPoint m_CursorPoint;
    int m_ReferenceBin = -1;
    CParaSpectrum m_Readout{this};
    int m_CurveSelection = 0;               // 0 V1 and V2, 1 V1, 2 V2
    std::array<int, FreqLineTable::Groups> m_LineCounts{};
    std::array<std::array<int, FreqLineTable::MaxLines>, FreqLineTable::Groups> m_LineBins{};
    std::uint8_t m_bLabels = 0;             // spacing and length labels of the lines

private:
    // Bin under x in the plot for a frequency range of count bins (0 when the plot is empty).
    int BinUnderX(int x, int count) const;
};
