// The rulers under the waveform plot: unit choice, the nice-step search with its
// ties, label placement, the 50-tick cap and records that give no usable scale.
#include "model/AxisRulers.h"

#include <QImage>
#include <algorithm>
#include <limits>
#include <gtest/gtest.h>

namespace {

// The worked layout: a 700-pixel plot over 1024 samples of 10 us at 96 DPI.
AxisInput Worked(int zero = 100) {
    AxisInput in;
    in.zeroSample = zero;
    in.secondSample = zero;
    in.endSample = 900;
    in.dt = 10.0f;
    in.plotLeft = 50;
    in.baseline = 100;
    in.plotRight = 750;
    in.lowerLimit = 140;
    in.firstVisible = 0;
    in.visibleCount = 1024;
    return in;
}

struct Canvas {
    QImage image = CDC::CreateCompatibleBitmap(800, 150);
    CDC dc{&image};
    Canvas() { dc.SelectFont(GdiFont{"Arial", 16, 400}); }
};

int MajorCount(const RulerLayout& l) {
    return int(std::count_if(l.ticks.begin(), l.ticks.end(), [](const RulerTick& t) { return t.major; }));
}

QStringList Texts(const RulerLayout& l) {
    QStringList out;
    for (const RulerLabel& label : l.labels) out << label.text;
    return out;
}

}  // namespace

TEST(NiceLabelStep, ComparesTruncatedDistancesAndTiesGoUp) {
    struct Case { float f; int expected; };
    const Case cases[] = {
        {15.5f, 20},   // distances 4 and 5
        {24.9f, 20},   // 5 and 4
        {25.0f, 30},   // 5 and 5: the tie goes up
        {10.0f, 10},   // lower 10, upper 20: 10 vs 0
        {2.2116f, 2},  // scaled to 22.1, lower 20, back to 2
        {150.0f, 200}, // h = 100: 50 and 50
        {0.0f, 1},     // nothing to scale: one unit per label
    };
    for (const Case& c : cases) EXPECT_EQ(NiceLabelStep(c.f, 20, false), c.expected) << c.f;
    EXPECT_EQ(NiceLabelStep(std::numeric_limits<float>::infinity(), 20, false), 0);
    EXPECT_EQ(NiceLabelStep(std::numeric_limits<float>::quiet_NaN(), 20, false), 0);
}

// Just above a decade the lower nice value is the decade itself: the power of ten is the
// largest not above g (10.5 gives 10 and 100.5 gives 100, not 11 or 101).
TEST(NiceLabelStep, JustAboveADecadeGivesTheDecade) {
    struct Case { float f; int expected; } cases[] = {{10.5f, 10}, {100.5f, 100}, {1000.5f, 1000}, {99.5f, 100}};
    for (const Case& c : cases) EXPECT_EQ(NiceLabelStep(c.f, 20, false), c.expected) << c.f;
}

TEST(NiceLabelStep, DepthRightHalfThatNeverReachesTenGetsOneMetre) {
    EXPECT_EQ(NiceLabelStep(1e-25f, 20, true), 1);
    EXPECT_EQ(NiceLabelStep(1e-25f, 21, false), 1);
}

TEST(TimeAxis, UnitSwitchesAtAThousand) {
    struct Case { int count; float dt; const char* unit; int perUnit; };
    const Case cases[] = {
        {100, 10.0f, "ms", 1000},       // exactly 1000 us
        {100, 9.99f, "us", 1},          // 999 us
        {1024, 10.0f, "ms", 1000},      // 10240 us
        {1000, 1000.0f, "s", 1000000},  // 1 s
        {1000, 1e6f, "s", 1000000},     // beyond seconds the unit stays "s"
    };
    for (const Case& c : cases) {
        AxisInput in = Worked();
        in.visibleCount = c.count;
        in.dt = c.dt;
        TimeAxis axis(in);
        axis.ChooseUnit();
        EXPECT_EQ(axis.m_Unit, c.unit) << c.count << " x " << c.dt;
        EXPECT_EQ(axis.m_UsPerUnit, c.perUnit) << c.count << " x " << c.dt;
    }
}

TEST(TimeAxis, WorkedExampleStepsByTwoMilliseconds) {
    Canvas c;
    TimeAxis axis(Worked());
    const RulerLayout l = axis.Layout(c.dc);
    EXPECT_EQ(axis.m_Unit, "ms");
    EXPECT_EQ(axis.m_LabelStep, 2);
    EXPECT_FLOAT_EQ(axis.m_Step, 200.0f);
    // Laid out again, it reads the same.
    EXPECT_EQ(axis.Layout(c.dc).ticks, l.ticks);
    EXPECT_EQ(axis.m_Unit, "ms");
    // Zero at sample 100, then 300, 500, 700, 900 to the right and sample 0 is the edge.
    const double px = 700.0 / 1023.0;
    ASSERT_GE(l.labels.size(), 4u);
    EXPECT_EQ(l.labels[0].text, "0");
    const int x100 = 50 + int(100 * px), x300 = 50 + int(300 * px);
    EXPECT_TRUE(std::find(l.ticks.begin(), l.ticks.end(), RulerTick{x100, true}) != l.ticks.end());
    EXPECT_TRUE(std::find(l.ticks.begin(), l.ticks.end(), RulerTick{x300, true}) != l.ticks.end());
    EXPECT_EQ(Texts(l).mid(1, 4), (QStringList{"2", "4", "6", "8"}));
    // Four minor ticks between two labelled ticks.
    const int minors = int(std::count_if(l.ticks.begin(), l.ticks.end(),
                                         [&](const RulerTick& t) { return !t.major && t.x > x100 && t.x < x300; }));
    EXPECT_EQ(minors, 4);
    // Labels left of the zero are negative; sample 0 lies on the plot edge, so "-2" would pass it.
    EXPECT_FALSE(Texts(l).contains("-2"));
}

// Far from the start the x of a sample shows whether it is scaled by width / (count - 1):
// sample 1000 lies at 50 + trunc(1000 x 700 / 1023) = 734 (700 / 1024 would give 733).
TEST(TimeAxis, ZeroTickFarFromTheStartLiesOnItsSample) {
    Canvas c;
    TimeAxis axis(Worked(1000));
    const RulerLayout l = axis.Layout(c.dc);
    EXPECT_TRUE(std::find(l.ticks.begin(), l.ticks.end(), RulerTick{734, true}) != l.ticks.end());
    ASSERT_FALSE(l.labels.empty());
    EXPECT_EQ(l.labels[0].text, "0");
    EXPECT_EQ(l.labels[0].left + l.labels[0].right, 2 * 734);   // centred on it
}

TEST(TimeAxis, LabelsLeftOfTheZeroAreNegative) {
    Canvas c;
    TimeAxis axis(Worked(700));
    const RulerLayout l = axis.Layout(c.dc);
    const QStringList texts = Texts(l);
    EXPECT_TRUE(texts.contains("-2"));
    EXPECT_TRUE(texts.contains("-4"));
    EXPECT_TRUE(texts.contains("2"));
}

TEST(TimeAxis, ZeroOutsideTheWindow) {
    Canvas c;
    {
        // Zero left of the window: no zero label, no leftward pass; the first label is
        // the first multiple whose sample is visible (sample 300 shows "2").
        AxisInput in = Worked();
        in.firstVisible = 200;
        in.visibleCount = 824;
        TimeAxis axis(in);
        const RulerLayout l = axis.Layout(c.dc);
        ASSERT_FALSE(l.labels.empty());
        EXPECT_FALSE(Texts(l).contains("0"));
        EXPECT_EQ(l.labels[0].text, "2");
        for (const RulerLabel& label : l.labels) EXPECT_FALSE(label.text.startsWith('-'));
    }
    {
        // Zero at the end of the window or beyond: nothing to the right of it.
        TimeAxis atEnd(Worked(1023));
        const RulerLayout l = atEnd.Layout(c.dc);
        for (const RulerLabel& label : l.labels) EXPECT_TRUE(label.text == "0" || label.text.startsWith('-')) << label.text.toStdString();
        TimeAxis beyond(Worked(1024));
        const RulerLayout b = beyond.Layout(c.dc);
        EXPECT_FALSE(Texts(b).contains("0"));
        for (const RulerLabel& label : b.labels) EXPECT_TRUE(label.text.startsWith('-'));
    }
}

TEST(TimeAxis, NeverMoreThanFiftyLabelledTicksRightOfTheZero) {
    Canvas c;
    AxisInput in = Worked(0);
    in.dt = 100.0f;  // 102.4 ms across the plot
    in.plotLeft = 0;
    in.plotRight = 2000;
    TimeAxis axis(in);
    axis.m_TargetSpacing = 1;  // one label per millisecond, every 10 samples
    QImage wide = CDC::CreateCompatibleBitmap(2100, 150);
    CDC dc(&wide);
    const RulerLayout l = axis.Layout(dc);
    EXPECT_FLOAT_EQ(axis.m_Step, 10.0f);
    EXPECT_EQ(MajorCount(l), 51);  // the zero and 50 more
    const double px = 2000.0 / 1023.0;
    for (const RulerTick& t : l.ticks) EXPECT_LE(t.x, int(500 * px)) << t.x;
}

TEST(TimeAxis, TicksHangBelowTheBaselineWithTheirLengths) {
    Canvas c;
    c.dc.SelectPen(GdiPen{PS_SOLID, 1, RGB(0, 0, 0)});
    TimeAxis axis(Worked());
    const RulerLayout l = axis.Layout(c.dc);
    PaintRuler(c.dc, l);
    const unsigned black = ToRgb32(0), white = ToRgb32(RGB(255, 255, 255));
    const RulerTick major = l.ticks.front();
    auto minor = std::find_if(l.ticks.begin(), l.ticks.end(), [](const RulerTick& t) { return !t.major; });
    ASSERT_NE(minor, l.ticks.end());
    EXPECT_EQ(c.image.pixel(major.x, 100), black);
    EXPECT_EQ(c.image.pixel(major.x, 103), black);  // 4 pixels long
    EXPECT_EQ(c.image.pixel(major.x, 104), white);
    EXPECT_EQ(c.image.pixel(minor->x, 102), black);  // 3 pixels long
    EXPECT_EQ(c.image.pixel(minor->x, 103), white);
    EXPECT_EQ(c.image.pixel(minor->x, 99), white);   // nothing above the baseline
}

TEST(TimeAxis, LabelsStayClearOfTheUnitAndOfEachOther) {
    Canvas c;
    TimeAxis axis(Worked());
    const RulerLayout l = axis.Layout(c.dc);
    EXPECT_EQ(l.unit, "ms");
    EXPECT_EQ(l.unitLeft, 750 - c.dc.GetTextExtent("ms").cx);
    for (size_t i = 0; i < l.labels.size(); ++i) {
        if (l.labels[i].text.startsWith('-')) continue;
        EXPECT_LT(l.labels[i].right, l.unitLeft);
        if (i > 0 && !l.labels[i - 1].text.startsWith('-')) {
            EXPECT_GT(l.labels[i].left, l.labels[i - 1].right);
        }
    }
}

TEST(TimeAxis, PrinterLiftsLabelsByAFiftiethOfAnInch) {
    QImage screenPage = CDC::CreateCompatibleBitmap(100, 100), printPage = CDC::CreateCompatibleBitmap(100, 100);
    CDC screen(&screenPage, 96, 96, false);
    CDC printer(&printPage, 600, 600, true);
    EXPECT_EQ(TimeAxis(Worked()).Layout(screen).textTop, 100 + 5 - 1);
    EXPECT_EQ(TimeAxis(Worked()).Layout(printer).textTop, 100 + 5 * 600 / 96 - 600 * 4 / 200);
    EXPECT_EQ(TimeAxis(Worked()).Layout(printer).majorLength, 4 * 600 / 96);
}

TEST(DepthAxis, WorkedExampleSteps) {
    Canvas c;
    struct Case { int speed; int labelStep; float step; };
    const Case cases[] = {{4000, 4, 200.0f}, {3500, 4, 228.5f}};
    for (const Case& k : cases) {
        DepthAxis axis(Worked(), k.speed, k.speed);
        const RulerLayout l = axis.Layout(c.dc);
        EXPECT_EQ(axis.m_Unit, "m");
        EXPECT_EQ(axis.m_RightLabelStep, k.labelStep) << k.speed;
        EXPECT_FLOAT_EQ(axis.m_RightStep, k.step) << k.speed;
        ASSERT_GE(l.labels.size(), 2u);
        EXPECT_EQ(l.labels[0].text, "0");
        EXPECT_EQ(l.labels[1].text, "4");
    }
}

TEST(DepthAxis, LeftHalfIsNegativeAndTheZeroIsNotRepeated) {
    Canvas c;
    DepthAxis axis(Worked(600), 4000, 4000);
    const RulerLayout l = axis.Layout(c.dc);
    const QStringList texts = Texts(l);
    EXPECT_EQ(texts.count("0"), 1);
    EXPECT_FALSE(texts.contains("-0"));
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const QString& t) { return t.startsWith('-'); }));
    // The first minor ticks right of the zero never fall left of it.
    const double px = 700.0 / 1023.0;
    const int x0 = 50 + int(600 * px);
    const int x1 = 50 + int(int(600 + axis.m_RightStep) * px);
    for (const RulerTick& t : l.ticks) {
        if (!t.major && t.x > x0 - 3 && t.x < x1) {
            EXPECT_GT(t.x, x0);
        }
    }
}

TEST(Rulers, DegenerateRecordsEndQuicklyAndDrawBoundedRulers) {
    // Each case would divide by zero, step by zero samples or step below one sample.
    struct Case { const char* what; int count; float dt; int left, right; int speed; };
    const Case cases[] = {
        {"one visible sample", 1, 10.0f, 50, 750, 4000},
        {"no samples", 0, 10.0f, 50, 750, 4000},
        {"dt 0", 1024, 0.0f, 50, 750, 4000},
        {"negative dt", 1024, -5.0f, 50, 750, 4000},
        {"NaN dt", 1024, std::numeric_limits<float>::quiet_NaN(), 50, 750, 4000},
        {"huge dt, step below a sample", 4, 1e7f, 50, 750, 4000},
        {"plot without width", 1024, 10.0f, 50, 50, 4000},
        {"wave speed 0", 1024, 10.0f, 50, 750, 0},
        {"negative wave speed", 1024, 10.0f, 50, 750, -3000},
        {"speed so high a metre is under a microsecond", 1024, 0.001f, 50, 750, 3000000},
        {"speed at the int limit", 1024, 10.0f, 50, 750, 2147483647},
    };
    Canvas c;
    for (const Case& k : cases) {
        AxisInput in = Worked(k.count > 2 ? 2 : 0);
        in.visibleCount = k.count;
        in.dt = k.dt;
        in.plotLeft = k.left;
        in.plotRight = k.right;
        TimeAxis time(in);
        const RulerLayout t = time.Layout(c.dc);
        PaintRuler(c.dc, t);
        DepthAxis depth(in, k.speed, k.speed);
        const RulerLayout d = depth.Layout(c.dc);
        PaintRuler(c.dc, d);
        const size_t bound = size_t(5) * size_t(std::max(k.count, 0) + 3) + 60;
        EXPECT_LE(t.ticks.size(), bound) << k.what;
        EXPECT_LE(d.ticks.size(), bound) << k.what;
        EXPECT_LE(d.labels.size(), size_t(std::max(k.count, 0) + 3)) << k.what;
    }
}

TEST(DepthAxis, LabelStepAtTheSpeedThatTruncatesToZeroDrawsNoLabelsButTheZero) {
    Canvas c;
    AxisInput in = Worked(2);
    in.dt = 0.001f;
    DepthAxis axis(in, 3000000, 3000000);
    const RulerLayout l = axis.Layout(c.dc);
    EXPECT_EQ(Texts(l), QStringList{"0"});
}

TEST(Rulers, WindowsAtTheEndsOfTheSampleRange) {
    Canvas c;
    struct Case { int first; int zero; };
    const Case cases[] = {{2147483000, 2147483600}, {2147483000, -2147483000}, {-2147483000, 2147483000}};
    for (const Case& k : cases) {
        AxisInput in = Worked(k.zero);
        in.firstVisible = k.first;
        TimeAxis time(in);
        const RulerLayout t = time.Layout(c.dc);
        DepthAxis depth(in, 4000, 4000);
        const RulerLayout d = depth.Layout(c.dc);
        EXPECT_LE(t.ticks.size(), 6u * 1030u);
        EXPECT_LE(d.ticks.size(), 6u * 1030u);
    }
}
