// The test-file writer is itself checked against the layouts at a few literal offsets,
// so that a fault in it cannot hide a fault of the reader.
#include "tools/lib/TestDataFiles.h"

#include <gtest/gtest.h>

using namespace TestData;

TEST(TestDataFiles, PlainVersionOneLayout) {
    // The offsets are literals on purpose. Taking them from f.layout would compare the writer with
    // itself and let a shifted field pass unseen.
    const BuiltFile f = BuildFile(MakeFileSpec(1, 3, 64));
    // Each sample of a record takes 8 bytes after the 764 bytes before the data: 764 + 3 * 64 * 8
    // = 2300.
    EXPECT_EQ(f.bytes.size(), 764 + 3 * 64 * 8);
    EXPECT_EQ(f.bytes.left(10), QByteArray("ZYNKAP\0\0ZY", 10));
    EXPECT_EQ(GetInt32(f.bytes, 10), 1);
    EXPECT_EQ(GetInt32(f.bytes, 14), 3);
    EXPECT_EQ(GetInt32(f.bytes, 18), 50);
    EXPECT_EQ(GetInt32(f.bytes, 22), 578);
    EXPECT_EQ(GetInt32(f.bytes, 26), 704);
    EXPECT_EQ(GetInt32(f.bytes, 30), 764);
    // Sums such as 50 + 41 are a section's start from the offset table plus the field's place
    // inside that section.
    EXPECT_EQ(GetInt32(f.bytes, 50 + 41), 3);
    EXPECT_EQ(GetInt32(f.bytes, 50 + 45), 64);
    EXPECT_EQ(GetFloat(f.bytes, 50 + 37), 20.0f);
    EXPECT_EQ(GetFloat(f.bytes, 578 + 90), 0.4f);
}

TEST(TestDataFiles, RecordBlocksHaveTheirLength) {
    FileSpec s = MakeFileSpec(1405, 2, 32, 3);
    // Gives the second record one defect instead of three, so the block lengths differ: 80 + 48 +
    // 256 = 384 bytes for the first and 80 + 16 + 256 = 352 for the second. A writer using one
    // count for both would fail.
    SetDefects(s.Records[1], 1);
    const BuiltFile f = BuildFile(s);
    // Two records were asked for, but three blocks are written; the average record is the extra
    // one.
    ASSERT_EQ(f.layout.recordAt.size(), 3u);
    EXPECT_EQ(f.layout.recordAt[1] - f.layout.recordAt[0], 80 + 16 * 3 + 8 * 32);
    EXPECT_EQ(f.layout.recordAt[2] - f.layout.recordAt[1], 80 + 16 * 1 + 8 * 32);
    EXPECT_EQ(f.layout.curveModeAt - f.layout.recordAt[2], 80 + 16 * 3 + 8 * 32);
    EXPECT_EQ(GetInt32(f.bytes, 42), 764 + 2 * 32 * 8);
    EXPECT_EQ(GetInt32(f.bytes, f.layout.recordAt[0]), 32);
    EXPECT_EQ(GetInt32(f.bytes, f.layout.recordAt[0] + 76), 3);
    // The current record's block offset at section + 4.
    EXPECT_EQ(GetInt32(f.bytes, f.layout.sectionAt + 4), f.layout.recordAt[1]);
    EXPECT_EQ(f.bytes.size(), f.layout.curveModeAt + 16);
}

TEST(TestDataFiles, SavedAnalysisAndFvvOffsetTables) {
    const BuiltFile a = BuildFile(MakeFileSpec(1505, 2, 16));
    EXPECT_EQ(a.bytes.left(10), QByteArray("ZYNKAP2L\0\0", 10));
    EXPECT_EQ(GetInt32(a.bytes, 18), 50);
    EXPECT_EQ(GetInt32(a.bytes, 22), 578);
    EXPECT_EQ(GetInt32(a.bytes, 26), 588);
    EXPECT_EQ(GetInt32(a.bytes, 30), a.layout.trailerAt);
    EXPECT_EQ(GetInt32(a.bytes, 34), a.bytes.size());
    EXPECT_EQ(GetInt32(a.bytes, 42), a.bytes.size());
    // The mark fills the 10 bytes from 578, which is why the next offset in the table is 588.
    EXPECT_EQ(a.bytes.mid(578, 10), QByteArray("SAVEAS\0\0\0\0", 10));
    EXPECT_EQ(GetInt32(a.bytes, a.layout.trailerAt), a.layout.recordAt[0]);
    EXPECT_EQ(a.bytes.at(qsizetype(a.layout.trailerAt + 8)), '1');

    const BuiltFile v = BuildFile(MakeFileSpec(2002, 2, 16));
    EXPECT_EQ(v.bytes.left(10), QByteArray("ZYNPFDQ\0\0\0", 10));
    // Eight offsets stored one after another from byte 18. The fifth, 587 + 2 * 16 * 4 = 715, lies
    // halfway through the sample data, which runs from 587 to 843.
    const std::int32_t entries[8] = {50, 395, 527, 587, 587 + 2 * 16 * 4, 0, std::int32_t(v.layout.sectionAt),
                                     std::int32_t(v.layout.trailerAt)};
    for (int k = 0; k < 8; ++k) EXPECT_EQ(GetInt32(v.bytes, 18 + 4 * k), entries[k]) << k;
    EXPECT_EQ(v.layout.sectionAt, 587 + 2 * 2 * 16 * 4);
    EXPECT_EQ(GetInt32(v.bytes, 50 + 82), 2);
    EXPECT_EQ(GetInt32(v.bytes, 50 + 241), 40);
    EXPECT_EQ(GetFloat(v.bytes, 395 + 96), 0.4f);
    // Version 2000 ends with the sample data at byte 843. Its entry at byte 42, which holds the
    // section offset in version 2002, must therefore be zero.
    const BuiltFile z = BuildFile(MakeFileSpec(2000, 2, 16));
    EXPECT_EQ(z.bytes.size(), 587 + 2 * 2 * 16 * 4);
    EXPECT_EQ(GetInt32(z.bytes, 42), 0);
}

TEST(TestDataFiles, Version1305WithAndWithoutItem26) {
    FileSpec s = MakeFileSpec(1305, 1, 16);
    const BuiltFile with = BuildFile(s);
    s.WithItem26 = false;
    const BuiltFile without = BuildFile(s);
    EXPECT_EQ(with.bytes.size(), without.bytes.size() + 12);
    // A record block begins with its sample count, so reading 16 here proves that recordAt moved
    // along when the 12 bytes were left out.
    EXPECT_EQ(GetInt32(without.bytes, without.layout.recordAt[0]), 16);
    EXPECT_EQ(with.layout.recordAt[0] - with.layout.item26At, 12);
}
