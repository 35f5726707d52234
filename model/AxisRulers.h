#pragma once
// The horizontal scales under a waveform plot: TimeAxis (axis mode 1) and DepthAxis
// (axis mode 2). A drawing fills one ruler, may adjust its spacing and tick lengths,
// draws it once into the context it is drawing into and discards it. The ruler draws
// only the ticks below the plot's bottom edge, their labels and the unit text, with
// the pen, font and text colour the caller has selected.
//
// Each ruler first lays itself out (Layout: the ticks and labels it would draw, in
// device units of the context) and then paints that layout; tests read the layout.
#include "platform/DrawContext.h"
#include "platform/WinTypes.h"

#include <vector>

struct RulerTick {
    int x = 0;
    bool major = false;
    constexpr bool operator==(const RulerTick&) const = default;
};

struct RulerLabel {
    CString text;
    int left = 0;   // x of the label's left edge (the tick x minus half its width)
    int right = 0;  // x of its right edge
};

struct RulerLayout {
    std::vector<RulerTick> ticks;
    std::vector<RulerLabel> labels;  // only the labels that are drawn, in drawing order
    CString unit;
    int unitLeft = 0;   // the unit edge: no label may reach it
    int textTop = 0;    // y of the top of every label and of the unit text
    int baseline = 0;
    int majorLength = 0;  // tick lengths in device units
    int minorLength = 0;
};

// The block a waveform drawing fills for a ruler. For the depth ruler the second zero
// is the sample the right half and the zero label are measured from; callers pass the
// head index in both.
struct AxisInput {
    int zeroSample = 0;
    int secondSample = 0;  // time ruler: the head copy (not used); depth ruler: second zero
    int endSample = 0;     // the toe (not used by the rulers)
    float dt = 10.0f;      // sample interval in microseconds
    int plotLeft = 0;
    int baseline = 0;      // y of the plot's bottom edge
    int plotRight = 0;
    int lowerLimit = 0;    // bottom of the area below the plot
    int firstVisible = 0;  // sample drawn at the plot's left edge
    int visibleCount = 0;  // samples across the plot width
};

// The nice-value rounding shared by both rulers: f scaled into [10, ...) by decades
// (at most maxScalings times), rounded to a nice lower or upper value and scaled back.
// The right half of the depth ruler has its own rule for a span that never reaches 10.
// Returns the label step (at least 1), or 0 when f is not a finite number >= 0.
int NiceLabelStep(float f, int maxScalings, bool depthRightHalf);

class TimeAxis {
public:
    explicit TimeAxis(const AxisInput& in);

    // Unit choice and step for a context of this horizontal resolution.
    void ChooseUnit();
    void ComputeTickStep(int dpiX);
    // What Draw draws on this context (the context measures the labels).
    RulerLayout Layout(CDC& dc);
    void Draw(CDC& dc);

    AxisInput m_In;
    CString m_Unit = "us";
    int m_Subdivisions = 5;
    int m_TargetSpacing = 40;  // millimetres between labelled ticks
    int m_UsPerUnit = 1;
    float m_Step = 0.0f;       // samples between labelled ticks
    int m_MajorTick = 4;       // 1/96 inch
    int m_MinorTick = 3;
    int m_Decimal = 0;
    int m_LabelStep = 1;       // display units between labelled ticks
    int m_LabelGap = 5;        // 1/96 inch from the baseline to the labels
};

class DepthAxis {
public:
    DepthAxis(const AxisInput& in, int leftSpeed, int rightSpeed);

    void ComputeRightStep(int dpiX);
    void ComputeLeftStep(int dpiX);
    RulerLayout Layout(CDC& dc);
    void Draw(CDC& dc);

    AxisInput m_In;
    int m_LeftSpeed = 0;   // m/s left of the zero
    int m_RightSpeed = 0;  // m/s right of the zero
    CString m_Unit = "us";
    int m_Subdivisions = 5;
    int m_TargetSpacing = 40;
    float m_RightStep = 1.0f;  // samples between labelled ticks right of the zero
    float m_LeftStep = 0.0f;   // and left of it
    int m_MajorTick = 4;
    int m_MinorTick = 3;
    int m_Decimal = 0;
    int m_RightLabelStep = 1;  // metres
    int m_LeftLabelStep = 1;
    int m_LabelGap = 5;
};

// Draws a ruler layout with the context's current pen, font and text colour.
void PaintRuler(CDC& dc, const RulerLayout& layout);
