/*
 * Pins down the byte layout of the fixed-size blocks found in pile files: their sizes, the default
 * values at given offsets and the limits of the text fields. Values are read as raw bytes through
 * At as well as through the blocks' own accessors, so a field that moves is noticed even if its
 * accessor moves with it. A changed offset here means that existing files would be read wrongly.
 */
#include "model/PileFileBlocks.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {
// Copies the bytes instead of casting the pointer, because offsets such as 9 or 13 are not aligned
// for a float or an int. T has to be trivially copyable.
template <typename T> T At(const char* bytes, int offset) {
    T v{};
    std::memcpy(&v, bytes + offset, sizeof v);
    return v;
}
}  // namespace

TEST(PileFileBlocks, SizesAreThoseOfTheFiles) {
    EXPECT_EQ(sizeof(PileFileHeader), 528u);
    EXPECT_EQ(sizeof(PileParamBlock), 126u);
    EXPECT_EQ(sizeof(PileHeader2000), 345u);
    EXPECT_EQ(sizeof(PileParamBlock2000), 132u);
    EXPECT_EQ(sizeof(PileExtraBlock), 60u);
}

TEST(PileFileBlocks, HeaderDefaultsSitAtTheirOffsets) {
    const PileFileHeader h;
    const char* b = h.data();
    // The explicit length of 9 takes the terminating zero into the comparison; the next field
    // starts directly behind it.
    EXPECT_EQ(QByteArray(b, 9), QByteArray("VELMARTO\0", 9));
    EXPECT_EQ(At<float>(b, 9), 5.0f);
    EXPECT_EQ(At<std::int32_t>(b, 13), 500);
    EXPECT_EQ(At<std::int32_t>(b, 17), 3000);
    EXPECT_EQ(At<std::int32_t>(b, 21), 1);
    EXPECT_EQ(At<std::int32_t>(b, 25), 1);
    EXPECT_EQ(At<std::int32_t>(b, 29), 1);
    EXPECT_EQ(At<std::int32_t>(b, 33), 0);
    EXPECT_EQ(At<float>(b, 37), 20.0f);
    EXPECT_EQ(At<std::int32_t>(b, 41), 6);
    EXPECT_EQ(At<std::int32_t>(b, 45), 1024);
    EXPECT_EQ(h.Remarks(), QString("NONE"));
    EXPECT_EQ(At<std::int32_t>(b, 305), 1);
    EXPECT_EQ(h.DateText(), QByteArray("2011-12-02 12:00:00"));
    EXPECT_EQ(QByteArray(b + 328, 200), QByteArray(200, '\0'));
    EXPECT_EQ(h.LeadingText(), QString("VELMARTO"));
}

TEST(PileFileBlocks, ParamBlockDefaultsInBothLayouts) {
    const PileParamBlock p;
    for (int ch = 0; ch < 2; ++ch) {
        // A channel takes 45 bytes here, so the int at offset 8 of channel 1 lies at byte 53 of
        // the block.
        const char* half = p.data() + 45 * ch;
        EXPECT_EQ(At<std::int32_t>(half, 4), 0);
        EXPECT_EQ(At<std::int32_t>(half, 8), 20000);
        EXPECT_EQ(At<float>(half, 12), 1.0f);
        EXPECT_EQ(half[16], 1);
        EXPECT_EQ(QByteArray(half + 17, 9), QByteArray("12:00:00\0", 9));
    }
    EXPECT_EQ(p.H1(), 0.5f);
    EXPECT_EQ(p.H2(), 1.0f);
    EXPECT_EQ(p.Spacing(), 0.5f);
    EXPECT_EQ(At<std::int32_t>(p.data(), 102), 1);

    const PileParamBlock2000 q;
    for (int ch = 0; ch < 2; ++ch) {
        // In this layout offset 16 holds a four-byte int instead of a single byte. That moves the
        // time text from 17 to 20 and widens a channel to 48 bytes, which puts the shared values
        // at 96.
        const char* half = q.data() + 48 * ch;
        EXPECT_EQ(At<std::int32_t>(half, 8), 20000);
        EXPECT_EQ(At<float>(half, 12), 1.0f);
        EXPECT_EQ(At<std::int32_t>(half, 16), 0);
        EXPECT_EQ(QByteArray(half + 20, 8), QByteArray("12:00:00"));
    }
    EXPECT_EQ(At<float>(q.data(), 96), 0.5f);
    EXPECT_EQ(At<float>(q.data(), 100), 1.0f);
    EXPECT_EQ(At<float>(q.data(), 104), 0.5f);
    EXPECT_EQ(At<std::int32_t>(q.data(), 108), 1);
}

TEST(PileFileBlocks, Header2000DefaultsAndTextFields) {
    PileHeader2000 h;
    EXPECT_EQ(h.Length(), 5.0f);
    EXPECT_EQ(h.Diameter(), 500);
    EXPECT_EQ(h.WaveSpeed(), 3000);
    EXPECT_EQ(h.Dt(), 20.0f);
    EXPECT_EQ(h.RecordCount(), 6);
    EXPECT_EQ(h.SampleCount(), 1024);
    EXPECT_EQ(h.Int(225), 20000);
    EXPECT_EQ(h.GradeValue(), 30);
    h.SetField(PileHeader2000::PileNumberAt, QString::fromUtf8("桩12"));
    EXPECT_EQ(h.FieldText(PileHeader2000::PileNumberAt), QString::fromUtf8("桩12"));
    EXPECT_EQ(h.FieldText(PileHeader2000::RemarksAt), QString());
    // A text longer than the field keeps a terminating zero unit: 24 characters and 0.
    const QString thirty = QString::fromUtf8("桩") + QString(29, QLatin1Char('x'));
    h.SetField(PileHeader2000::RemarksAt, thirty);
    char16_t units[25];
    std::memcpy(units, h.data() + PileHeader2000::RemarksAt, sizeof units);
    // Of the 30 characters 24 are kept, in units 0 to 23; unit 24 is the terminator.
    EXPECT_EQ(units[24], u'\0');
    EXPECT_EQ(units[23], u'x');
    EXPECT_EQ(h.FieldText(PileHeader2000::RemarksAt), thirty.left(24));
    // 25 units of two bytes fill 50 bytes, so a terminator written one unit too far would change
    // this int.
    EXPECT_EQ(h.Int(PileHeader2000::RemarksAt + 50), 1);  // the int behind the field is untouched
}

// The leading text is the header's first 9 bytes, NUL-terminated: 9 characters when none
// of them is a NUL, and not a byte of the next field.
TEST(PileFileBlocks, LeadingTextTakesNineBytesWhenNoneIsNul) {
    PileFileHeader h;
    std::memcpy(h.data(), "ABCDEFGHI", 9);
    h.data()[9] = 'J';  // the first byte of the next field (the length)
    EXPECT_EQ(h.LeadingText(), QString("ABCDEFGHI"));
    // The text ends at the zero in fourth place; the five letters behind it are not part of it.
    std::memcpy(h.data(), "ABC\0EFGHI", 9);
    EXPECT_EQ(h.LeadingText(), QString("ABC"));
}
