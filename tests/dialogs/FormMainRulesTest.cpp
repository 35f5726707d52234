// The main panel's geometry refusals and its length, speed and sensor-depth rules.
#include "dialogs/FormMainRules.h"
#include "model/PileData.h"

#include <gtest/gtest.h>
#include <cmath>
#include <memory>

using namespace PanelRules;

namespace {

// A pile of three records (no file): L 10 m, C 4000 m/s, H1 0.5 m, H2 1.5 m, Cv 1000 m/s.
struct Pile {
    CPileData data;
    Pile() {
        data.m_Length = 10.0f;
        data.m_WaveSpeed = 4000;
        data.m_Cv = 1000.0f;
        data.m_H1 = 0.5f;
        data.m_H2 = 1.5f;
        data.m_Spacing = 1.0f;
        data.m_CurrentRecord = 0;
        for (int i = 0; i < 3; ++i) {
            auto r = std::make_unique<CPileWave>();
            r->m_Length = 10.0f;
            r->SetWaveSpeed(4000);
            r->m_C1 = 1000;
            r->m_H1 = 0.5f;
            r->m_H2 = 1.5f;
            r->m_Spacing = 1.0f;
            data.m_Records.push_back(std::move(r));
        }
    }
    CPileWave& r(int i) { return *data.m_Records[size_t(i)]; }
};

}  // namespace

TEST(PanelGeometry, RefusesImpossibleSensorPlacesWithTheirFixedTexts) {
    struct Case {
        float h1, h2, l, l1;
        Geometry verdict;
    } cases[] = {
        {0.2f, 9.9f, 10.0f, 9.8f, Geometry::LengthNotBeyondSensors},  // L - H1 < H2 though L exceeds both
        {11.0f, 12.0f, 10.0f, 1.0f, Geometry::LengthNotBeyondSensors},
        {0.5f, 10.0f, 10.0f, 9.5f, Geometry::LengthNotBeyondSensors},  // H2 = L
        {0.5f, 9.5f, 10.0f, 9.5f, Geometry::SensorsOutOfOrder},        // L1 = H2
        {0.5f, 0.3f, 10.0f, 9.5f, Geometry::SensorsOutOfOrder},        // H1 above H2
        {0.5f, 0.5f, 10.0f, 9.5f, Geometry::SensorsOutOfOrder},
        {0.5f, 1.5f, 10.0f, 9.5f, Geometry::Accepted},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckGeometry(c.h1, c.h2, c.l, c.l1), c.verdict) << c.h1 << " " << c.h2 << " " << c.l;
    EXPECT_EQ(GeometryMessage(Geometry::LengthNotBeyondSensors), QString::fromUtf8("L必须大于H1和H2!"));
    EXPECT_EQ(GeometryMessage(Geometry::SensorsOutOfOrder), QString::fromUtf8("H2必须大于H1,且要小于L"));
    EXPECT_TRUE(GeometryMessage(Geometry::Accepted).isEmpty());
    EXPECT_EQ(GeometryCaption(), QString::fromUtf8("警告"));
}

TEST(PanelRules, AChangedLengthGivesTheSpeedOfTheSameTravelTimeInEachMode) {
    // d = H1 in mode 0, H2 in modes 1 and 2; t = (10 - d) x 2 / 4000.
    struct Case {
        int mode;
        float newLength, expectLength;
        int expectSpeed;
    } cases[] = {
        {0, 12.0f, 12.0f, 4842},    // 11.5 x 2 / 0.00475
        {1, 12.0f, 12.0f, 4941},    // 10.5 x 2 / 0.00425
        {2, 12.0f, 12.0f, 4941},
        {0, 2000.0f, 1000.0f, 420842},  // clamped to 1000
        {1, 0.0f, 0.1f, 1},         // clamped to 0.1: below the sensor, the speed is at least 1
    };
    for (const Case& c : cases) {
        Pile p;
        const Before before = Capture(p.data, c.mode);
        p.data.m_Length = c.newLength;   // the typed value
        LengthDrivesUpdate(p.data, before, c.mode, false);
        EXPECT_FLOAT_EQ(p.data.m_Length, c.expectLength) << c.mode << " " << c.newLength;
        EXPECT_NEAR(p.data.m_WaveSpeed, c.expectSpeed, 1) << c.mode << " " << c.newLength;
        EXPECT_EQ(p.data.m_Cv, float(p.data.m_WaveSpeed));
        // Every other record keeps its own travel time with the new length.
        EXPECT_FLOAT_EQ(p.r(1).m_Length, std::max(c.expectLength, 0.1f));
        EXPECT_NEAR(p.r(1).m_C, c.expectSpeed, 1);
        EXPECT_EQ(p.r(0).m_C, 4000);   // the current record takes the panel's values later
    }
}

TEST(PanelRules, AChangedSpeedGivesTheLengthOfTheSameTravelTime) {
    struct Case {
        int mode, newSpeed, expectSpeed;
        float expectLength;
    } cases[] = {
        {0, 5000, 5000, 12.375f},    // 5000 x 0.00475 x 0.5 + 0.5
        {1, 2000, 2000, 5.75f},      // 2000 x 0.00425 x 0.5 + 1.5
        {1, 20000, 10000, 22.75f},   // clamped to 10000; L follows the unchanged travel time
        {0, 0, 1, 0.5023750f},       // clamped to 1
    };
    for (const Case& c : cases) {
        Pile p;
        const Before before = Capture(p.data, c.mode);
        p.data.m_WaveSpeed = c.newSpeed;
        SpeedDrivesUpdate(p.data, before, c.mode, false);
        EXPECT_EQ(p.data.m_WaveSpeed, c.expectSpeed) << c.mode << " " << c.newSpeed;
        EXPECT_NEAR(p.data.m_Length, c.expectLength, 1e-4) << c.mode << " " << c.newSpeed;
        EXPECT_EQ(p.data.m_Cv, float(c.expectSpeed));
        EXPECT_EQ(p.r(2).m_C, c.expectSpeed);
        EXPECT_EQ(p.r(2).m_C1, c.expectSpeed);
        EXPECT_NEAR(p.r(2).m_Length, std::max(c.expectLength, 0.1f), 1e-4);
    }
}

TEST(PanelRules, ADivisorOfZeroFromTheFileKeepsThePreviousValues) {
    for (int mode : {0, 1, 2}) {
        // C of 0: no travel time, so neither L nor C is derived from it.
        Pile p;
        p.data.m_WaveSpeed = 0;
        p.r(1).m_C = 0;
        Before before = Capture(p.data, mode);
        EXPECT_FALSE(before.hasT);
        p.data.m_Length = 12.0f;
        LengthDrivesUpdate(p.data, before, mode, false);
        EXPECT_EQ(p.data.m_WaveSpeed, 0) << mode;
        EXPECT_EQ(p.data.m_Cv, 1000.0f) << mode;
        EXPECT_EQ(p.r(1).m_C, 0) << mode;             // its own travel time cannot be had
        EXPECT_FLOAT_EQ(p.r(1).m_Length, 12.0f) << mode;
        EXPECT_NEAR(p.r(2).m_C, mode == 0 ? 4842 : 4941, 1) << mode;

        // L equal to the sensor depth: a travel time of 0 derives nothing.
        Pile q;
        q.data.m_Length = SensorDepth(q.data, mode);
        before = Capture(q.data, mode);
        q.data.m_Length = 12.0f;
        LengthDrivesUpdate(q.data, before, mode, false);
        EXPECT_EQ(q.data.m_WaveSpeed, 4000) << mode;
        q.data.m_Length = SensorDepth(q.data, mode);
        before = Capture(q.data, mode);
        q.data.m_WaveSpeed = 3000;
        SpeedDrivesUpdate(q.data, before, mode, false);
        EXPECT_FLOAT_EQ(q.data.m_Length, std::max(SensorDepth(q.data, mode), 0.1f)) << mode;
    }
}

TEST(PanelRules, ASensorDepthMovesTheDerivedValueAndEveryRecordsDepths) {
    // One sensor, L drives: C from the new depth and the old travel time, truncated.
    Pile p;
    p.data.m_LengthDrives = 1;
    Before before = Capture(p.data, 0);
    p.data.m_H1 = 1.0f;
    SensorDepthUpdate(p.data, before, 0, true);
    EXPECT_EQ(p.data.m_WaveSpeed, 3789);   // 9 x 2 / 0.00475
    EXPECT_EQ(p.data.m_Cv, 3789.0f);
    EXPECT_EQ(p.r(1).m_C, 3789);
    EXPECT_FLOAT_EQ(p.r(1).m_H1, 1.0f);
    EXPECT_FLOAT_EQ(p.r(1).m_Spacing, 0.5f);

    // One sensor (V2), C drives: L from the new depth.
    Pile q;
    q.data.m_LengthDrives = 0;
    before = Capture(q.data, 1);
    q.data.m_H2 = 2.5f;
    SensorDepthUpdate(q.data, before, 1, false);
    EXPECT_FLOAT_EQ(q.data.m_Length, 11.0f);   // 4000 x 0.00425 x 0.5 + 2.5
    EXPECT_EQ(q.data.m_WaveSpeed, 4000);
    EXPECT_FLOAT_EQ(q.r(2).m_Length, 11.0f);
    EXPECT_FLOAT_EQ(q.r(2).m_H2, 2.5f);
    EXPECT_FLOAT_EQ(q.r(2).m_Spacing, 2.0f);

    // Both sensors: Cv from the new spacing over the old time between them (a Cv of
    // 1024 keeps the times exact in float).
    Pile b;
    b.data.m_Cv = 1024.0f;
    for (auto& r : b.data.m_Records) r->m_C1 = 1024;
    before = Capture(b.data, 2);
    b.data.m_H2 = 2.0f;
    SensorDepthUpdate(b.data, before, 2, false);
    EXPECT_FLOAT_EQ(b.data.m_Cv, 1536.0f);
    EXPECT_EQ(b.data.m_WaveSpeed, 1536);
    EXPECT_NEAR(b.data.m_Length, 5.264f, 1e-4);   // 1536 x 0.00425 x 0.5 + 2
    EXPECT_EQ(b.r(1).m_C, 1536);
    EXPECT_NEAR(b.r(1).m_Length, 5.264f, 1e-4);
    EXPECT_FLOAT_EQ(b.r(1).m_H2, 2.0f);
    EXPECT_FLOAT_EQ(b.r(1).m_Spacing, 1.5f);
}

TEST(PanelRules, ACvOfZeroNeverWritesASpeedOfZero) {
    Pile p;
    p.data.m_Cv = 0.0f;
    p.r(1).m_C1 = 0;
    Before before = Capture(p.data, 2);
    EXPECT_FALSE(before.hasDt);
    p.data.m_H1 = 0.8f;
    SensorDepthUpdate(p.data, before, 2, true);
    EXPECT_EQ(p.data.m_WaveSpeed, 4000);
    EXPECT_FLOAT_EQ(p.data.m_Length, 10.0f);
    EXPECT_EQ(p.data.m_Cv, 0.0f);
    EXPECT_EQ(p.r(1).m_C, 4000);              // its C1 of 0 gives no time between the sensors
    EXPECT_FLOAT_EQ(p.r(1).m_H1, 0.8f);       // the depth itself is taken
    EXPECT_GT(p.r(2).m_C, 0);

    // The panel's speeds reach a record only when both are above 0.
    CPileWave record;
    record.SetWaveSpeed(3000);
    ApplySpeedsToRecord(record, 0.0f, 4000);
    ApplySpeedsToRecord(record, 1200.0f, 0);
    EXPECT_EQ(record.m_C, 3000);
    ApplySpeedsToRecord(record, 1200.7f, 4100);
    EXPECT_EQ(record.m_C1, 1200);
    EXPECT_EQ(record.m_C, 4100);
    EXPECT_EQ(record.m_SpeedCopy2, 4100);
}

TEST(PanelRules, TheAmplificationStartsWithinFourFifthsOfTheMarkedPile) {
    CPileWave record;
    record.m_Head = 0;
    record.m_HeadCopy = 0;
    record.m_End = 1;   // never marked
    StartRange r = StartRangeOf(record);
    EXPECT_EQ(r.lo, 0);
    EXPECT_EQ(r.upper, 0);
    record.m_Head = 100;
    record.m_End = 603;
    r = StartRangeOf(record);
    EXPECT_EQ(r.lo, 100);
    EXPECT_EQ(r.hi, 603);
    EXPECT_EQ(r.upper, 100 + 503 * 4 / 5);
    ApplyAmplificationToRecord(record, 900, 7);
    EXPECT_EQ(record.m_GainStart, r.upper);
    EXPECT_EQ(record.m_Gain, 7);
    ApplyAmplificationToRecord(record, 3, 7);
    EXPECT_EQ(record.m_GainStart, 100);
}
