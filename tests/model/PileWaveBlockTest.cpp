/*
 * Checks how a pile record is stored as a binary block: its exact layout, a lossless round trip,
 * the correction of out-of-range values and the refusal of damaged data. FillRecord builds a
 * record, WriteBlock turns it into bytes, tests patch or cut those bytes through Put and truncate,
 * and ReadBlock loads them into a fresh CPileWave. A block is 80 fixed bytes, 16 per defect, then
 * two float curves of n samples. Bad values get one of two outcomes: positions, zoom and toe shape
 * are corrected and the read succeeds, while a wrong count, sample interval or length fails the
 * read.
 */
#include "model/PileWave.h"
#include "platform/BinaryStream.h"

#include <QBuffer>
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// A record with a distinct value in every stored member.
void FillRecord(CPileWave& w, int n, int defects) {
    // n must be at least 6, because fixed elements up to index 5 are overwritten below.
    std::vector<float> v1(static_cast<std::size_t>(n)), v2(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        v1[std::size_t(i)] = std::sin(0.1f * float(i)) * 1.0e-3f;
        v2[std::size_t(i)] = -std::cos(0.37f * float(i)) / 3.0f;
    }
    // Negative zero compares equal to 0.0f but has different bits, and the denormal would vanish
    // if anything flushed tiny values to zero. Both make the bitwise comparisons stricter than a
    // comparison by value.
    v1[3] = -0.0f;
    v2[5] = std::numeric_limits<float>::denorm_min();
    w.m_HighPass = 12;
    w.m_LowPass = 3000;
    w.m_FilterParam = 7;
    w.m_Gain = 3;
    w.m_IntegrationLevel = -1;
    w.m_Sketch.m_ToeShape = 2;
    w.m_T1 = 11;
    w.m_T2 = 19;
    w.m_C1 = 3700;
    w.m_C = 3650;
    w.m_L1 = 9.125f;
    w.m_Length = 10.3f;
    w.m_Head = 19;
    w.m_HeadCopy = 17;
    w.m_End = 200;
    w.m_Dt = 12.5f;
    w.m_GainStart = 21;
    w.m_TimeZoom = 2.5f;
    for (int d = 0; d < defects; ++d) w.m_Defects.push_back({40 + 10 * d, d, d % 3, d + 1});
    // Comes last, once the gain and the markers are set, because the round-trip test compares this
    // record's display copies with those derived after a read.
    w.SetCurves(n, v1.data(), v2.data());
}

QByteArray WriteBlock(const CPileWave& w) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    BinaryWriter out(&buffer);
    EXPECT_TRUE(w.Write(out));
    return bytes;
}

// expected is the sample count the caller demands of the block. The stream state must agree with
// the result, so a block refused for its content also leaves the reader failed, not just one that
// ends early.
bool ReadBlock(CPileWave& w, const QByteArray& bytes, int expected) {
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    BinaryReader in(&buffer);
    const bool ok = w.Read(in, expected);
    EXPECT_EQ(ok, in.ok());
    return ok;
}

// Compares bits, since == on floats would accept -0.0f for 0.0f. The size test runs first and
// keeps memcmp inside both arrays.
bool SameBits(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// Copies through memcpy because an offset in a byte array need not be aligned for T. Nothing
// checks the range: offset + sizeof(T) must lie within the block.
template <typename T> T At(const QByteArray& b, int offset) {
    T v;
    std::memcpy(&v, b.constData() + offset, sizeof v);
    return v;
}
// T decides how many bytes are overwritten, so callers name it explicitly. data() detaches the
// array, which leaves the block it was copied from unchanged.
template <typename T> void Put(QByteArray& b, int offset, T v) { std::memcpy(b.data() + offset, &v, sizeof v); }

}  // namespace

// With two defects and 256 samples, the defects start at 80 and 96, V1 at 112 and V2 at 112 + 1024
// = 1136, and the block ends at 2160.
TEST(PileWaveBlock, LayoutByteForByte) {
    CPileWave w;
    FillRecord(w, 256, 2);
    const QByteArray b = WriteBlock(w);
    ASSERT_EQ(b.size(), 80 + 16 * 2 + 8 * 256);
    EXPECT_EQ(CPileWave::BlockSize(2, 256), b.size());
    // Offset 76 holds the defect count. From 80 on, each defect takes four integers, so the second
    // one starts at 96. The gaps at 44, 48, 64 and 72 are the float fields checked next.
    struct IntField { int offset; int value; } ints[] = {
        {0, 256}, {4, 12}, {8, 3000}, {12, 7}, {16, 3}, {20, -1}, {24, 2}, {28, 11}, {32, 19},
        {36, 3700}, {40, 3650}, {52, 19}, {56, 17}, {60, 200}, {68, 21}, {76, 2},
        {80, 40}, {84, 0}, {88, 0}, {92, 1}, {96, 50}, {100, 1}, {104, 1}, {108, 2},
    };
    for (const IntField& f : ints) EXPECT_EQ(At<std::int32_t>(b, f.offset), f.value) << "offset " << f.offset;
    struct FloatField { int offset; float value; } floats[] = {{44, 9.125f}, {48, 10.3f}, {64, 12.5f}, {72, 2.5f}};
    for (const FloatField& f : floats) EXPECT_EQ(At<float>(b, f.offset), f.value) << "offset " << f.offset;
    // The curves follow the defects: the edited V1 then V2, not the display copies.
    EXPECT_EQ(std::memcmp(b.constData() + 112, w.m_pV1.data(), 4 * 256), 0);
    EXPECT_EQ(std::memcmp(b.constData() + 112 + 4 * 256, w.m_pV2.data(), 4 * 256), 0);
}

TEST(PileWaveBlock, RoundTripIsBitForBit) {
    for (int defects = 0; defects <= 4; ++defects) {
        CPileWave w;
        FillRecord(w, 1024, defects);
        const QByteArray b = WriteBlock(w);
        CPileWave r;
        ASSERT_TRUE(ReadBlock(r, b, 1024)) << defects;
        EXPECT_EQ(r.m_nSamples, 1024);
        EXPECT_EQ(r.m_HighPass, w.m_HighPass);
        EXPECT_EQ(r.m_LowPass, w.m_LowPass);
        EXPECT_EQ(r.m_FilterParam, w.m_FilterParam);
        EXPECT_EQ(r.m_Gain, w.m_Gain);
        EXPECT_EQ(r.m_IntegrationLevel, w.m_IntegrationLevel);
        EXPECT_EQ(r.m_Sketch.m_ToeShape, 2);
        EXPECT_EQ(r.m_T1, w.m_T1);
        EXPECT_EQ(r.m_T2, w.m_T2);
        EXPECT_EQ(r.m_C1, w.m_C1);
        EXPECT_EQ(r.m_C, w.m_C);
        EXPECT_EQ(r.m_L1, w.m_L1);
        EXPECT_EQ(r.m_Length, w.m_Length);
        EXPECT_EQ(r.m_Head, w.m_Head);
        EXPECT_EQ(r.m_HeadCopy, w.m_HeadCopy);
        EXPECT_EQ(r.m_End, w.m_End);
        EXPECT_EQ(r.m_Dt, w.m_Dt);
        EXPECT_EQ(r.m_GainStart, w.m_GainStart);
        EXPECT_EQ(r.m_TimeZoom, w.m_TimeZoom);
        ASSERT_EQ(r.m_Defects.size(), std::size_t(defects));
        for (int d = 0; d < defects; ++d) EXPECT_EQ(std::memcmp(&r.m_Defects[d], &w.m_Defects[d], sizeof(PileDefect)), 0);
        EXPECT_TRUE(SameBits(r.m_pV1, w.m_pV1));
        EXPECT_TRUE(SameBits(r.m_pV2, w.m_pV2));
        // Derived after the read: display copies with the gain, second end, speed copy.
        EXPECT_TRUE(SameBits(r.m_pDisplayV1, w.m_pDisplayV1));
        EXPECT_TRUE(SameBits(r.m_pVup, w.m_pVup));
        EXPECT_EQ(r.m_SecondEnd, 200 + 19 - 11);
        EXPECT_EQ(r.m_SpeedCopy1, 3700);
        // Comparing whole blocks also catches a stored field that the list above does not name.
        EXPECT_EQ(WriteBlock(r), b) << "rewritten block differs, defects " << defects;
    }
}

// The markers are moved because FillRecord's toe at 200 lies outside 64 samples. Both sides of the
// comparison come from the record that was read, so the display copies are the ones derived by
// Read.
TEST(PileWaveBlock, DisplayEqualsEditedWithGainOne) {
    CPileWave w;
    FillRecord(w, 64, 0);
    w.m_Gain = 1;
    w.m_End = 40;
    w.m_GainStart = 0;
    w.m_Head = 5;
    w.m_T1 = 3;
    w.m_TimeZoom = 1.0f;
    CPileWave r;
    ASSERT_TRUE(ReadBlock(r, WriteBlock(w), 64));
    EXPECT_TRUE(SameBits(r.m_pDisplayV1, r.m_pV1));
    EXPECT_TRUE(SameBits(r.m_pDisplayV2, r.m_pV2));
}

TEST(PileWaveBlock, ValuesThatIndexAreKeptInsideTheRecord) {
    // offset is the place of the field in the block. A null member stands for the toe shape, which
    // sits inside m_Sketch and cannot be reached by a pointer to an int member of CPileWave.
    struct Case { int offset; std::int32_t value; int CPileWave::*member; int expect; const char* what; } cases[] = {
        {24, 3, nullptr, 0, "toe shape above 2 reads as 0"},
        {24, -2, nullptr, -2, "negative toe shape stays"},
        {28, -7, &CPileWave::m_T1, 0, "t1 below 0"},
        {32, 5000, &CPileWave::m_T2, 255, "t2 past the end"},
        {52, 256, &CPileWave::m_Head, 255, "head at n"},
        {56, -1, &CPileWave::m_HeadCopy, 0, "head copy below 0"},
        {60, 1 << 30, &CPileWave::m_End, 255, "toe far past the end"},
    };
    CPileWave w;
    FillRecord(w, 256, 1);
    const QByteArray good = WriteBlock(w);
    for (const Case& c : cases) {
        QByteArray b = good;
        Put<std::int32_t>(b, c.offset, c.value);
        CPileWave r;
        ASSERT_TRUE(ReadBlock(r, b, 256)) << c.what;
        const int got = c.member ? r.*c.member : r.m_Sketch.m_ToeShape;
        EXPECT_EQ(got, c.expect) << c.what;
        // The derived second end needs its own limit: with the toe held at 255 the sum is 255 + 19
        // - 11 = 263, past the last sample.
        EXPECT_GE(r.m_SecondEnd, 0) << c.what;
        EXPECT_LT(r.m_SecondEnd, 256) << c.what;
    }
    // Zero, negative and NaN zooms fall back to 1. NaN needs care because each ordered comparison
    // with it is false.
    struct ZoomCase { float in; float expect; } zooms[] = {
        {0.0f, 1.0f}, {-3.0f, 1.0f}, {std::nanf(""), 1.0f}, {100.0f, 1.0f /* n 256: limit 1 */},
    };
    for (const ZoomCase& c : zooms) {
        QByteArray b = good;
        Put<float>(b, 72, c.in);
        CPileWave r;
        ASSERT_TRUE(ReadBlock(r, b, 256));
        EXPECT_EQ(r.m_TimeZoom, c.expect) << c.in;
    }
    CPileWave big;
    FillRecord(big, 1024, 0);
    big.m_TimeZoom = 100.0f;
    CPileWave r;
    ASSERT_TRUE(ReadBlock(r, WriteBlock(big), 1024));
    EXPECT_EQ(r.m_TimeZoom, 4.0f);
}

TEST(PileWaveBlock, DefectSamplesAreKeptInsideTheRecord) {
    CPileWave w;
    FillRecord(w, 256, 2);
    QByteArray b = WriteBlock(w);
    // The sample is the first integer of a defect, so 80 and 96 address it in the first and second
    // defect.
    Put<std::int32_t>(b, 80, 9999);
    Put<std::int32_t>(b, 96, -4);
    CPileWave r;
    ASSERT_TRUE(ReadBlock(r, b, 256));
    EXPECT_EQ(r.m_Defects[0].Sample, 255);
    EXPECT_EQ(r.m_Defects[1].Sample, 0);
}

TEST(PileWaveBlock, DamagedBlocksFailAndLeaveTheRecordUntouched) {
    CPileWave w;
    FillRecord(w, 128, 2);
    const QByteArray good = WriteBlock(w);
    // A cut of -1 keeps the full length and an offset of -1 patches nothing. Agreement with the
    // expected count is not enough, as n of 0 or -128 is refused even when it matches. A defect
    // count of 1 << 28 at 16 bytes each makes 2^32 bytes, which would wrap to 0 in 32-bit
    // arithmetic. The integer 0 at offset 64 has the same bits as 0.0f.
    struct Case { const char* what; int cut; int offset; std::int32_t value; int expected; } cases[] = {
        {"n differs from the file's", -1, 0, 127, 128},
        {"n differs, larger", -1, 0, 129, 128},
        {"negative n", -1, 0, -128, -128},
        {"n zero", -1, 0, 0, 0},
        {"huge n agreeing with a huge expectation", -1, 0, std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::max()},
        {"five defects", -1, 76, 5, 128},
        {"negative defect count", -1, 76, -1, 128},
        {"huge defect count", -1, 76, 1 << 28, 128},
        {"zero sample interval", -1, 64, 0, 128},
        {"empty", 0, -1, 0, 128},
        {"inside the fixed part", 79, -1, 0, 128},
        {"inside the defects", 100, -1, 0, 128},
        {"inside V1", 112 + 300, -1, 0, 128},
        {"last byte of V2 missing", 112 + 8 * 128 - 1, -1, 0, 128},
    };
    for (const Case& c : cases) {
        QByteArray b = good;
        if (c.cut >= 0) b.truncate(c.cut);
        if (c.offset >= 0) Put<std::int32_t>(b, c.offset, c.value);
        CPileWave r;
        // A marker value: a reader that stored fields as they arrived would replace it before
        // reaching the damage, for example in the block cut inside V1.
        r.m_Head = 7;
        EXPECT_FALSE(ReadBlock(r, b, c.expected)) << c.what;
        EXPECT_EQ(r.m_Head, 7) << c.what;
        EXPECT_EQ(r.m_nSamples, 1024) << c.what;
        EXPECT_TRUE(r.m_pV1.empty()) << c.what;
        EXPECT_TRUE(r.m_Defects.empty()) << c.what;
    }
    // Infinity passes a plain test for being positive, and NaN slips through a test for <= 0, so
    // each has its own case.
    for (float dt : {-1.0f, std::numeric_limits<float>::infinity(), std::nanf("")}) {
        QByteArray b = good;
        Put<float>(b, 64, dt);
        CPileWave r;
        EXPECT_FALSE(ReadBlock(r, b, 128)) << dt;
    }
}

// Each read must consume exactly its own block, here 608 and then 640 bytes, or the second would
// start at the wrong place. The third finds no bytes left and fails the stream.
TEST(PileWaveBlock, ConsecutiveBlocksAndAFailedStream) {
    CPileWave a, b;
    FillRecord(a, 64, 1);
    FillRecord(b, 64, 3);
    QByteArray bytes = WriteBlock(a) + WriteBlock(b);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    BinaryReader in(&buffer);
    CPileWave ra, rb, rc;
    EXPECT_TRUE(ra.Read(in, 64));
    EXPECT_TRUE(rb.Read(in, 64));
    EXPECT_EQ(rb.m_Defects.size(), 3u);
    EXPECT_EQ(in.remaining(), 0);
    EXPECT_FALSE(rc.Read(in, 64));
    EXPECT_FALSE(in.ok());
    // Once the stream has failed nothing more is read.
    EXPECT_FALSE(rc.Read(in, 64));
}

// Each record breaks one rule: curves present, at most four defects, and m_nSamples equal to the
// curve length. The empty buffer shows that the checks come before the first byte is written, so a
// refusal leaves no partial block.
TEST(PileWaveBlock, WriteRefusesBlocksThatCouldNotBeReadBack) {
    CPileWave noCurves;  // n = 1024, no arrays
    CPileWave fiveDefects;
    FillRecord(fiveDefects, 64, 4);
    fiveDefects.m_Defects.push_back({60, 0, 0, 5});
    CPileWave wrongCount;
    FillRecord(wrongCount, 64, 0);
    wrongCount.m_nSamples = 65;
    for (const CPileWave* w : {&noCurves, &fiveDefects, &wrongCount}) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        BinaryWriter out(&buffer);
        EXPECT_FALSE(w->Write(out));
        EXPECT_FALSE(out.ok());
        EXPECT_TRUE(bytes.isEmpty());
    }
}
