// make-sample-project DIR: writes a sample project folder of synthetic piles, one data
// file per pile in several versions, analysed and not. Each record is a plausible
// dual-velocity response: the head impulse, a defect reflection and the toe reflection,
// seen by sensor 1 at depth H1 and, later for the down-going wave and earlier for the
// up-going waves, by sensor 2 at H2 (the difference being spacing / wave speed).
#include "tools/lib/TestDataFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <cmath>
#include <cstdio>

namespace {

constexpr int kSamples = 1024;
constexpr int kRecords = 6;
constexpr float kDt = 20.0f;  // microseconds
constexpr float kPi = 3.14159265f;

struct Pile {
    const char* file;
    int version;
    bool analysed;
    float length;      // m
    int waveSpeed;     // m/s
    float defectDepth; // m, 0 = sound pile
    float defectSize;  // reflection relative to the impulse (positive: necking)
    int diameter;      // mm
};

const Pile kPiles[] = {
    {"P1.KDQ", 1, false, 9.5f, 3800, 0.0f, 0.0f, 600},
    {"P2.KDQ", 1405, true, 12.0f, 4000, 5.5f, 0.35f, 800},
    {"P3.KDQ", 1505, true, 8.0f, 3600, 0.0f, 0.0f, 500},
    {"P4.KDQ", 2000, false, 15.0f, 4100, 9.0f, 0.25f, 1000},
    {"P5.KDQ", 2002, true, 10.5f, 3900, 4.0f, -0.3f, 700},
    {"P10.KDQ", 2001, true, 11.0f, 3700, 0.0f, 0.0f, 600},
};

// A velocity pulse of half-sine shape, width w microseconds, centred at t.
float Pulse(float time, float centre, float width) {
    const float x = (time - centre) / width;
    if (x <= -0.5f || x >= 0.5f) return 0.0f;
    return std::cos(kPi * x);
}

// Deterministic small noise.
struct Noise {
    std::uint32_t state;
    float Next() {
        state = state * 1664525u + 1013904223u;
        return (float(state >> 8) / float(1u << 24) - 0.5f) * 0.02f;
    }
};

// The velocity at depth h below the head: the down-going impulse, then the waves reflected
// up from the defect and from the toe (both damped with travel).
std::vector<float> SensorCurve(const Pile& pile, float h, float amplitude, int record, int sensor) {
    const float c = float(pile.waveSpeed) / 1e6f;  // m per microsecond
    const float start = 400.0f + 10.0f * float(record);
    const float width = 900.0f;
    Noise noise{std::uint32_t(1000 * record + 17 * sensor + int(pile.length * 10))};
    std::vector<float> v(kSamples);
    for (int i = 0; i < kSamples; ++i) {
        const float t = float(i) * kDt;
        float value = Pulse(t, start + h / c, width);
        if (pile.defectDepth > 0.0f)
            value += pile.defectSize * Pulse(t, start + (2.0f * pile.defectDepth - h) / c, width * 1.1f);
        value += 0.45f * Pulse(t, start + (2.0f * pile.length - h) / c, width * 1.3f);
        value *= std::exp(-t / 30000.0f);
        v[std::size_t(i)] = amplitude * value + noise.Next();
    }
    return v;
}

int PeakOf(const std::vector<float>& v, int from, int to) {
    int best = from;
    for (int i = from; i < to && i < int(v.size()); ++i)
        if (v[std::size_t(i)] > v[std::size_t(best)]) best = i;
    return best;
}

TestData::FileSpec SpecOf(const Pile& pile) {
    TestData::FileSpec spec = TestData::MakeFileSpec(pile.version, kRecords, kSamples, 0, pile.analysed);
    spec.Length = pile.length;
    spec.WaveSpeed = pile.waveSpeed;
    spec.Diameter = pile.diameter;
    spec.Dt = kDt;
    spec.Remarks = "NONE";
    spec.H1 = 0.4f;
    spec.H2 = 0.9f;
    spec.Spacing = 0.5f;
    spec.HighPass[0] = spec.HighPass[1] = 0;
    spec.LowPass[0] = spec.LowPass[1] = 2000;
    spec.Amplification[0] = spec.Amplification[1] = 1.0f;
    const QString number = QString::fromLatin1(pile.file).section('.', 0, 0);
    spec.FvvPileNumber = number;
    spec.FvvProjectName = QString::fromUtf8("示例工程");
    spec.FvvRemarks = "NONE";
    spec.FvvSecondSize = pile.diameter;
    spec.FvvShape = 0;
    spec.FvvGrade = 30;
    spec.InfoProjectName = QString::fromUtf8("示例工程");
    spec.InfoDetectCompany = QString::fromUtf8("检测公司");
    spec.InfoConstructCompany = QString::fromUtf8("施工单位");
    spec.InfoDetectMan = QString::fromUtf8("张工");

    std::vector<std::vector<float>> v1, v2;
    for (int r = 0; r < kRecords; ++r) {
        const float amplitude = 1.0f + 0.05f * float(r);
        v1.push_back(SensorCurve(pile, spec.H1, amplitude, r, 1));
        v2.push_back(SensorCurve(pile, spec.H2, 0.9f * amplitude, r, 2));
    }
    spec.RawV1.clear();
    spec.RawV2.clear();
    if (!TestData::IsSavedAnalysisLayout(pile.version)) {
        spec.RawV1 = v1;
        spec.RawV2 = v2;
    }
    if (!TestData::HasAnalysisSection(pile.version)) return spec;

    TestData::AnalysisSpec& a = spec.Analysis;
    a.PileNumber = number;
    a.ProjectName = QString::fromUtf8("示例工程");
    a.Length = pile.length;
    a.WaveSpeed = pile.waveSpeed;
    a.H1 = spec.H1;
    a.H2 = spec.H2;
    a.Spacing = spec.Spacing;
    a.Cv = float(pile.waveSpeed);
    a.Diameter = float(pile.diameter);
    a.SecondSize = float(pile.diameter);
    a.SecondBaseSize = 0.0f;
    a.Remarks = "NONE";
    a.ClassText = pile.defectDepth > 0.0f ? "II" : "I";
    a.Description = pile.defectDepth > 0.0f ? QString::fromUtf8("距桩顶%1m轻微缩径。").arg(pile.defectDepth, 0, 'f', 2)
                                            : QString::fromUtf8("桩身完整");
    a.HighPass = 0;
    a.LowPass = 2000;
    a.CurveMode = 2;
    a.AxisMode = 1;
    a.HeadLocateMode = 1;
    a.TimeDiffMode = 0;
    a.LengthDrives = 1;
    a.CurrentRecord = kRecords;  // the average record
    for (int k = 0; k < 15; ++k) a.Selected[k] = k < kRecords ? 1 : 0;

    // Record blocks: the curves with the markers an engineer would place, the average last.
    std::vector<float> avg1(kSamples, 0.0f), avg2(kSamples, 0.0f);
    for (int r = 0; r < kRecords; ++r)
        for (int i = 0; i < kSamples; ++i) {
            avg1[std::size_t(i)] += v1[std::size_t(r)][std::size_t(i)] / float(kRecords);
            avg2[std::size_t(i)] += v2[std::size_t(r)][std::size_t(i)] / float(kRecords);
        }
    const float samplesPerMetre = 1e6f / (float(pile.waveSpeed) * kDt);
    for (int r = 0; r <= kRecords; ++r) {
        TestData::RecordSpec& rec = spec.Records[std::size_t(r)];
        rec.n = kSamples;
        rec.V1 = r < kRecords ? v1[std::size_t(r)] : avg1;
        rec.V2 = r < kRecords ? v2[std::size_t(r)] : avg2;
        rec.HighPass = 0;
        rec.LowPass = 2000;
        rec.Gain = 1;
        rec.Dt = kDt;
        rec.TimeZoom = 1.0f;
        rec.C1 = rec.C = pile.waveSpeed;
        rec.Length = pile.length;
        rec.L1 = pile.length - spec.H1;
        const int head = PeakOf(rec.V1, 0, 120);
        rec.T1 = head;
        rec.T2 = PeakOf(rec.V2, head, head + 40);
        rec.Head = rec.HeadCopy = head;
        rec.End = std::min(kSamples - 1, head + int(2.0f * (pile.length - spec.H1) * samplesPerMetre));
        rec.GainStart = 0;
        rec.Defects.clear();
        if (pile.analysed && pile.defectDepth > 0.0f) {
            TestData::DefectSpec d;
            d.Sample = head + int(2.0f * (pile.defectDepth - spec.H1) * samplesPerMetre);
            d.Type = pile.defectSize > 0.0f ? 0 : 5;  // necking or bulging
            d.Degree = 0;
            d.Sequence = 1;
            rec.Defects.push_back(d);
        }
    }
    return spec;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-sample-project DIR\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(dir)) {
        std::fprintf(stderr, "make-sample-project: cannot create %s\n", argv[1]);
        return 1;
    }
    for (const Pile& pile : kPiles) {
        const QString path = QDir(dir).filePath(QString::fromLatin1(pile.file));
        if (!TestData::WriteFile(path, SpecOf(pile))) {
            std::fprintf(stderr, "make-sample-project: cannot write %s\n", path.toLocal8Bit().constData());
            return 1;
        }
    }
    std::printf("sample project with %d piles in %s\n", int(std::size(kPiles)), argv[1]);
    return 0;
}
