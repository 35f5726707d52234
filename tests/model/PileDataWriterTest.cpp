/*
 * Builds small pile files in a temporary folder, loads them into CPileData, writes them through
 * SaveAs, UpdateAnalysisInPlace or RevertFile, and checks the result. The result is checked first
 * as raw bytes at fixed offsets and then, in many tests, through a second CPileData or a
 * PileFileEntry that reads the file again. SaveAs reports failure by returning false, while the
 * other two writers throw, so their causes are taken through FileErrorCause. The failure tests
 * keep a copy of the bytes from before the call and compare it afterwards, because a refused or
 * broken write must leave the file as it was.
 */
#include "model/PileData.h"
#include "support/FileErrors.h"

#include "model/ProjectInfo.h"
#include "platform/FileException.h"
#include "support/TempDir.h"
#include "tools/lib/TestDataFiles.h"

#include <QDir>
#include <QFileInfo>
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

using TestData::GetInt32;

// Files get up to 4 records of 256 samples to stay small.
TestData::FileSpec Spec(int version, bool analysed = true) {
    return TestData::MakeFileSpec(version, 4, 256, 2, analysed);
}

// Uses EXPECT because the ASSERT macros need a function returning void, so the path comes back
// even when writing failed. Loops pass the same name again and so start each round from a newly
// written file.
CString WriteSpec(const TempDir& dir, const char* name, const TestData::FileSpec& spec) {
    const CString path = dir.file(name);
    EXPECT_TRUE(TestData::WriteFile(path, spec));
    return path;
}


// A file that cannot be opened gives an empty array and reports nothing itself.
QByteArray ReadAll(const CString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every write of the process fails beyond `bytes` bytes while this lives (a full disk).
class FileSizeLimit {
public:
    // By default SIGXFSZ ends the process when a write crosses the limit. With the signal ignored,
    // the write call returns an error instead, which is what the writers must handle.
    explicit FileSizeLimit(rlim_t bytes) {
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        // Lowers the soft limit only. The hard limit stays, so the destructor may raise the soft
        // one again without special rights.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The limit goes back before the handler, so there is no moment with the low limit in force
    // and the default signal action restored.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_handler);
    }

private:
    rlimit m_old{};
    void (*m_handler)(int);
};

// Hidden files are included so that a leftover temporary with a leading dot is counted too.
// Folders are not listed.
QStringList Entries(const TempDir& dir) { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }

// Records compared by their stored block.
void ExpectSameCurves(const CPileData& a, const CPileData& b) {
    // A failed ASSERT leaves only this helper, and the calling test goes on. The sizes must match
    // before the loop indexes both lists with one counter.
    ASSERT_EQ(a.m_Records.size(), b.m_Records.size());
    for (std::size_t i = 0; i < a.m_Records.size(); ++i) {
        const CPileWave& x = *a.m_Records[i];
        const CPileWave& y = *b.m_Records[i];
        // memcmp below reads x's sample count from both records, so the counts have to agree
        // first.
        ASSERT_EQ(x.m_nSamples, y.m_nSamples);
        // Compares bit patterns, not values: the floats must come back exactly, with no tolerance
        // for rounding.
        EXPECT_EQ(0, std::memcmp(x.m_pV1.data(), y.m_pV1.data(), sizeof(float) * std::size_t(x.m_nSamples))) << i;
        EXPECT_EQ(0, std::memcmp(x.m_pV2.data(), y.m_pV2.data(), sizeof(float) * std::size_t(x.m_nSamples))) << i;
        EXPECT_EQ(x.m_Head, y.m_Head);
        EXPECT_EQ(x.m_End, y.m_End);
        // Only the number of defects is compared, not their contents.
        EXPECT_EQ(x.m_Defects.size(), y.m_Defects.size());
    }
}

}  // namespace

// Whatever version was loaded, SaveAs writes a 1505 file. The positions follow from the block
// sizes: 50 bytes of head, the 528-byte header up to 578, then a 10-byte tag up to 588, where the
// section begins.
TEST(PileDataWriter, SaveAsWritesTheSavedAnalysisLayoutByteForByte) {
    TempDir dir;
    for (int version : {1505, 1405, 1}) {
        const TestData::FileSpec spec = Spec(version);
        const CString path = WriteSpec(dir, "in.KDQ", spec);
        CPileData data;
        data.LoadFile(path);
        const CString copy = dir.file("copy.KDQ");
        ASSERT_TRUE(data.SaveAs(copy)) << version;
        const QByteArray bytes = ReadAll(copy);

        // The explicit length keeps the zero bytes inside the literal. Without it QByteArray would
        // stop at the first zero and the comparison would be with 8 bytes.
        EXPECT_EQ(bytes.left(10), QByteArray("ZYNKAP2L\0\0", 10));
        EXPECT_EQ(GetInt32(bytes, 10), 1505);
        EXPECT_EQ(GetInt32(bytes, 14), 2);
        EXPECT_EQ(GetInt32(bytes, 18), 50);
        EXPECT_EQ(GetInt32(bytes, 22), 578);
        EXPECT_EQ(GetInt32(bytes, 26), 588);
        // The trailer's place is read from the file because it moves with the length of the texts
        // and the records. The checks of the modes and of the trailer count from it.
        const std::int32_t trailer = GetInt32(bytes, 30);
        EXPECT_EQ(GetInt32(bytes, 34), bytes.size());
        EXPECT_EQ(GetInt32(bytes, 38), 0);
        EXPECT_EQ(GetInt32(bytes, 42), bytes.size());
        EXPECT_EQ(GetInt32(bytes, 46), 0);
        EXPECT_EQ(bytes.mid(50, 528), QByteArray(data.m_Header.data(), 528));
        EXPECT_EQ(bytes.mid(578, 10), QByteArray("SAVEAS\0\0\0\0", 10));
        // The mode values in front of the trailer, then the trailer.
        EXPECT_EQ(GetInt32(bytes, trailer - 16), data.m_CurveMode);
        EXPECT_EQ(GetInt32(bytes, trailer - 12), data.m_AxisMode);
        EXPECT_EQ(GetInt32(bytes, trailer - 8), data.m_HeadLocateMode);
        EXPECT_EQ(GetInt32(bytes, trailer - 4), data.m_TimeDiffMode);
        EXPECT_EQ(GetInt32(bytes, trailer), data.m_FirstRecordOffset);
        EXPECT_EQ(GetInt32(bytes, trailer + 4), data.m_RecordBlockSize);
        // A block is 80 bytes, 16 per defect and two 4-byte floats per sample: with 2 defects and
        // 256 samples, 80 + 32 + 2048 = 2160. The current record's offset below is a multiple of
        // this one size, so it holds only if the blocks before it are equally long.
        EXPECT_EQ(data.m_RecordBlockSize, 80 + 16 * int(data.m_Records[0]->m_Defects.size()) + 8 * 256);
        EXPECT_EQ(bytes.at(trailer + 8), data.m_Info.Flag ? '1' : '0');
        // The current record's block offset at section + 4.
        EXPECT_EQ(GetInt32(bytes, 588 + 4),
                  data.m_FirstRecordOffset + data.m_CurrentRecord * data.m_RecordBlockSize);
        // The copy carries the test date as its modification time. A pile without a valid date has
        // nothing to compare.
        if (data.m_TestDate.isValid()) {
            EXPECT_EQ(QFileInfo(copy).lastModified(), data.m_TestDate) << version;
        }
        // SaveAs leaves the object as it was.
        EXPECT_EQ(data.m_Path, path);
        EXPECT_EQ(data.m_Version, version);

        CPileData back;
        back.LoadFile(copy);
        EXPECT_EQ(back.m_Kind, PileKindSavedAnalysis);
        EXPECT_EQ(back.m_PileNumber, data.m_PileNumber);
        EXPECT_EQ(back.m_Description, data.m_Description);
        EXPECT_EQ(back.m_Info.ProjectName, data.m_Info.ProjectName);
        ExpectSameCurves(data, back);
    }
}

// The three source versions all end as 2002, with the samples stored as one raw block instead of
// one block per record.
TEST(PileDataWriter, SaveAsOfAnFvvPileWritesVersion2002WithoutTheAnalysedFlag) {
    TempDir dir;
    for (int version : {2000, 2001, 2002}) {
        const CString path = WriteSpec(dir, "in.KDQ", Spec(version));
        CPileData data;
        data.LoadFile(path);
        const CString copy = dir.file("copy.KDQ");
        ASSERT_TRUE(data.SaveAs(copy));
        const QByteArray bytes = ReadAll(copy);
        EXPECT_EQ(bytes.left(10), QByteArray("ZYNPFDQ\0\0\0", 10));
        EXPECT_EQ(GetInt32(bytes, 10), 2002);
        EXPECT_EQ(GetInt32(bytes, 14), 2);
        const int c = data.m_Header2000.RecordCount(), n = data.m_Header2000.SampleCount();
        // The table at 18 gives 50, then 50 + 345 = 395 after the header, and 587 for the samples.
        // With 4 records of 256 samples each half takes 4096 bytes, so the second half starts at
        // 4683 and the section at 8779.
        const std::int32_t expected[6] = {50, 395, 527, 587, 587 + c * n * 4, 0};
        for (int i = 0; i < 6; ++i) EXPECT_EQ(GetInt32(bytes, 18 + 4 * i), expected[i]) << i;
        const std::int32_t section = GetInt32(bytes, 42);
        EXPECT_EQ(section, 587 + 2 * c * n * 4);
        const std::int32_t trailer = GetInt32(bytes, 46);
        EXPECT_EQ(GetInt32(bytes, trailer - 16), data.m_CurveMode);
        EXPECT_EQ(bytes.mid(50, 345), QByteArray(data.m_Header2000.data(), 345));
        EXPECT_EQ(bytes.mid(587, c * n * 8),
                  QByteArray(reinterpret_cast<const char*>(data.m_RawSamples.data()), c * n * 8));
        // The loaded object itself shows no analysis after this save, just like the copy read back
        // below.
        EXPECT_EQ(data.m_HasAnalysis, 0);
        CPileData back;
        back.LoadFile(copy);
        EXPECT_EQ(back.m_Kind, PileKindFvv2002);
        EXPECT_EQ(back.m_HasAnalysis, 0);
        ExpectSameCurves(data, back);
        // The folder scan finds the curve mode in front of the trailer.
        PileFileEntry entry;
        entry.Path = copy;
        entry.Name = "copy.KDQ";
        ASSERT_TRUE(entry.ReadHeader());
        EXPECT_EQ(entry.DisplayChnn, data.m_CurveMode);
    }
}

// Saving in place may change only the version at 10 and the offsets at 42 to 49, and add the
// analysis behind the samples. The second save starts from the file the first one left and must
// replace that analysis, not add another.
TEST(PileDataWriter, SaveInPlaceOfAVersion1FileTwice) {
    TempDir dir;
    const TestData::FileSpec spec = Spec(1, false);
    const CString path = WriteSpec(dir, "P.KDQ", spec);
    const QByteArray original = ReadAll(path);
    CPileData data;
    data.LoadFile(path);
    // The samples start at 764 and take 8 bytes each per record: 764 + 4 * 256 * 8 = 8956, the
    // place where the analysis section must begin.
    const qint64 samplesEnd = 764 + qint64(4) * 256 * 8;
    data.m_Description = "first";
    data.UpdateAnalysisInPlace();
    const QByteArray once = ReadAll(path);
    EXPECT_EQ(GetInt32(once, 10), 1405);
    EXPECT_EQ(GetInt32(once, 42), samplesEnd);
    EXPECT_EQ(once.left(10), original.left(10));
    // Bytes 14 to 41 are compared here and those from 50 to the end of the samples next, which
    // leaves out just the version and the two offsets.
    EXPECT_EQ(once.mid(14, 28), original.mid(14, 28));
    EXPECT_EQ(once.mid(50, int(samplesEnd) - 50), original.mid(50, int(samplesEnd) - 50));
    EXPECT_EQ(GetInt32(once, once.size() - 16), data.m_CurveMode);
    EXPECT_EQ(data.m_Version, 1);  // in memory as it was
    EXPECT_EQ(data.m_HasAnalysis, 1);

    data.m_Description = "second, a longer text than before";
    data.UpdateAnalysisInPlace();
    const QByteArray twice = ReadAll(path);
    EXPECT_EQ(GetInt32(twice, 10), 1405);
    EXPECT_EQ(GetInt32(twice, 42), samplesEnd);
    // The new description has 33 characters and the old one 5, so the file grows by exactly 28. A
    // section appended behind the old one would add far more.
    EXPECT_EQ(twice.size(), once.size() + 28);

    CPileData back;
    back.LoadFile(path);
    EXPECT_EQ(back.m_Description, "second, a longer text than before");
    EXPECT_EQ(back.m_HasAnalysis, 1);
    ExpectSameCurves(data, back);
}

// The 2002 layout has its trailer offset at 46. Saving in place writes 2001 instead, with that
// entry zero and the modes found from the end of the file.
TEST(PileDataWriter, SaveInPlaceOf2002Becomes2001AndDropsTheStaleTail) {
    TempDir dir;
    const CString path = WriteSpec(dir, "P.KDQ", Spec(2002));
    const qint64 before = QFileInfo(path).size();
    CPileData data;
    data.LoadFile(path);
    // Emptying both texts makes the new section shorter than the old one, so the file shrinks only
    // if the rest of the old section is cut off.
    data.m_Description.clear();
    data.m_Remarks.clear();
    data.SetCurveMode(1);
    data.UpdateAnalysisInPlace();
    const QByteArray bytes = ReadAll(path);
    const int c = data.m_Header2000.RecordCount(), n = data.m_Header2000.SampleCount();
    EXPECT_EQ(GetInt32(bytes, 10), 2001);
    // The entry at 34 is the start of the second half of the samples. One more half, c * n * 4
    // bytes, leads to their end, where the section starts.
    EXPECT_EQ(GetInt32(bytes, 42), GetInt32(bytes, 34) + c * n * 4);
    EXPECT_EQ(GetInt32(bytes, 46), 0);
    EXPECT_LT(bytes.size(), before);  // the old trailer is gone
    EXPECT_EQ(GetInt32(bytes, bytes.size() - 16), 1);
    EXPECT_EQ(data.m_Kind, PileKindFvv2002);  // in memory as it was

    CPileData back;
    back.LoadFile(path);
    EXPECT_EQ(back.m_Version, 2001);
    EXPECT_EQ(back.m_CurveMode, 1);
    ExpectSameCurves(data, back);
    PileFileEntry entry;
    entry.Path = path;
    entry.Name = "P.KDQ";
    ASSERT_TRUE(entry.ReadHeader());
    EXPECT_EQ(entry.DisplayChnn, 1);
    EXPECT_EQ(entry.IsAnalyzed, 1);
}

// Odd pairs such as 1205 to 1405 and 1305 to 1505 show that the version on disk follows from the
// layout loaded, not from one fixed number.
TEST(PileDataWriter, SaveInPlaceOfEveryAnalysedVersionReadsBack) {
    TempDir dir;
    struct Case { int version; int onDisk; };
    const Case cases[] = {{1205, 1405}, {1305, 1505}, {1405, 1405}, {1505, 1505}, {2000, 2001}, {2001, 2001}};
    for (const Case& c : cases) {
        const CString path = WriteSpec(dir, "P.KDQ", Spec(c.version));
        CPileData data;
        data.LoadFile(path);
        // Text outside ASCII shows that the conversion to the stored form and back loses nothing.
        // The shifted head on the next line makes the object differ from the file, so the later
        // comparison proves that the new value was written.
        data.m_Remarks = QStringLiteral("改过");
        data.m_Records[0]->m_Head += 3;
        data.UpdateAnalysisInPlace();
        // The object keeps the version it was loaded with, while the file already has the one from
        // the first save. The second call has to cope with that difference.
        data.UpdateAnalysisInPlace();
        const QByteArray bytes = ReadAll(path);
        EXPECT_EQ(GetInt32(bytes, 10), c.onDisk) << c.version;
        CPileData back;
        back.LoadFile(path);
        EXPECT_EQ(back.m_Remarks, QStringLiteral("改过")) << c.version;
        EXPECT_EQ(back.m_HasAnalysis, 1) << c.version;
        ExpectSameCurves(data, back);
        EXPECT_EQ(Entries(dir).size(), 1) << c.version;  // no temporary left behind
    }
}

// Each refusal has its own cause: no records gives genericException, bad offsets give invalidFile
// and a missing file gives fileNotFound.
TEST(PileDataWriter, SaveInPlaceRefusesWhatItCannotWriteSafely) {
    TempDir dir;
    // No records loaded.
    {
        const CString path = WriteSpec(dir, "P.KDQ", Spec(1405));
        const QByteArray original = ReadAll(path);
        // The path names a good file, so the missing records are the only reason to refuse.
        CPileData empty;
        empty.m_Path = path;
        EXPECT_EQ(FileErrorCause([&] { empty.UpdateAnalysisInPlace(); }), CFileException::genericException);
        EXPECT_EQ(ReadAll(path), original);
    }
    // Offsets that point outside the file.
    {
        const CString path = WriteSpec(dir, "P.KDQ", Spec(1405));
        CPileData data;
        data.LoadFile(path);
        // The file is damaged after loading. The object is complete, so the refusal shows that the
        // offsets are read from the file again at save time.
        QByteArray damaged = ReadAll(path);
        TestData::PutInt32(damaged, 42, damaged.size() + 100);
        ASSERT_TRUE(TestData::WriteBytes(path, damaged));
        EXPECT_EQ(FileErrorCause([&] { data.UpdateAnalysisInPlace(); }), CFileException::invalidFile);
        EXPECT_EQ(ReadAll(path), damaged);
        // An offset of 10 lies inside the file but within its 50-byte head, so a check against the
        // file size alone would accept it.
        TestData::PutInt32(damaged, 42, 10);
        ASSERT_TRUE(TestData::WriteBytes(path, damaged));
        EXPECT_EQ(FileErrorCause([&] { data.UpdateAnalysisInPlace(); }), CFileException::invalidFile);
        // At 30 bytes the file ends before the offset at 42 can be read.
        ASSERT_TRUE(TestData::WriteBytes(path, damaged.left(30)));
        EXPECT_EQ(FileErrorCause([&] { data.UpdateAnalysisInPlace(); }), CFileException::invalidFile);
    }
    // The file is gone.
    {
        CPileData data;
        data.LoadFile(WriteSpec(dir, "Q.KDQ", Spec(1)));
        QFile::remove(dir.file("Q.KDQ"));
        // The save must not create the file anew, as the check after it confirms.
        EXPECT_EQ(FileErrorCause([&] { data.UpdateAnalysisInPlace(); }), CFileException::fileNotFound);
        EXPECT_FALSE(QFile::exists(dir.file("Q.KDQ")));
    }
}

TEST(PileDataWriter, AFailedWriteLosesNothing) {
    TempDir dir;
    const CString path = WriteSpec(dir, "P.KDQ", Spec(1405));
    const QByteArray original = ReadAll(path);
    CPileData data;
    data.LoadFile(path);

    // The first target lies in a folder that does not exist, the second is itself a folder.
    EXPECT_FALSE(data.SaveAs(dir.file("missing/copy.KDQ")));
    QDir(dir.path()).mkdir("folder.KDQ");
    EXPECT_FALSE(data.SaveAs(dir.file("folder.KDQ")));

    {
        // The samples alone take 8192 bytes, so writing a whole file is sure to cross this limit.
        FileSizeLimit full(4096);  // far below the size of a whole file
        EXPECT_FALSE(data.SaveAs(path));
        // A successful save in place sets this flag to 1. Clearing it first lets the check below
        // show that a failed one does not.
        data.m_HasAnalysis = 0;
        EXPECT_EQ(FileErrorCause([&] { data.UpdateAnalysisInPlace(); }), CFileException::diskFull);
        EXPECT_EQ(data.m_HasAnalysis, 0);
        // A failed reset says why, never "no error".
        EXPECT_EQ(FileErrorCause([&] { data.RevertFile(); }), CFileException::diskFull);
    }
    EXPECT_EQ(ReadAll(path), original);
    // The folder made above does not appear because Entries lists files only, so any second name
    // would be a leftover temporary.
    EXPECT_EQ(Entries(dir), QStringList{"P.KDQ"});
}

// RevertFile chooses its way by m_Kind, and each block below takes one kind through it. The reset
// changes both sides: the file on disk and the object, which afterwards holds the state without
// the edits.
TEST(PileDataWriter, ResetOfEachKind) {
    TempDir dir;
    // Kind 0: a version-1 file saved in place goes back to version 1 without analysis.
    {
        const TestData::FileSpec spec = Spec(1, false);
        const CString path = WriteSpec(dir, "A.KDQ", spec);
        const QByteArray original = ReadAll(path);
        CPileData data;
        data.LoadFile(path);
        data.UpdateAnalysisInPlace();
        ASSERT_EQ(GetInt32(ReadAll(path), 10), 1405);
        // Loading again gives the object the 1405 state from disk, so the reset starts as it would
        // for a newly opened file.
        data.LoadFile(path);
        ASSERT_EQ(data.m_Kind, PileKindPlain);
        data.RevertFile();
        const QByteArray reset = ReadAll(path);
        EXPECT_EQ(GetInt32(reset, 10), 1);
        EXPECT_EQ(reset.left(10), QByteArray("ZYNKAP\0\0ZY", 10));
        EXPECT_EQ(GetInt32(reset, 14), 3);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(GetInt32(reset, 18 + 4 * i), std::int32_t(std::array{50, 578, 704, 764}[std::size_t(i)]));
        // Comparing to the end also compares the lengths, so the analysis added behind the samples
        // must be gone.
        EXPECT_EQ(reset.mid(50), original.mid(50));
        EXPECT_EQ(data.m_Version, 1);
        EXPECT_EQ(data.m_HasAnalysis, 0);
    }
    // Kind 2: a 2001 file goes back to 2000.
    {
        const CString path = WriteSpec(dir, "B.KDQ", Spec(2001));
        CPileData data;
        data.LoadFile(path);
        data.RevertFile();
        const QByteArray reset = ReadAll(path);
        EXPECT_EQ(GetInt32(reset, 10), 2000);
        EXPECT_EQ(GetInt32(reset, 42), 0);
        EXPECT_EQ(GetInt32(reset, 46), 0);
        EXPECT_EQ(data.m_Version, 2000);
        EXPECT_EQ(data.m_HasAnalysis, 0);
    }
    // Kind 3: a 2002 file is only re-stamped and read again.
    {
        const CString path = WriteSpec(dir, "C.KDQ", Spec(2002));
        const QByteArray original = ReadAll(path);
        CPileData data;
        data.LoadFile(path);
        // An edit in memory only. It must vanish because the reset reads the file again, which the
        // comparison with a fresh load shows.
        data.m_Records[0]->m_Head += 5;
        data.RevertFile();
        EXPECT_EQ(ReadAll(path), original);
        CPileData fresh;
        fresh.LoadFile(path);
        EXPECT_EQ(data.m_Records[0]->m_Head, fresh.m_Records[0]->m_Head);
        if (data.m_TestDate.isValid()) {
            EXPECT_EQ(QFileInfo(path).lastModified(), data.m_TestDate);
        }
    }
    // Kind 1: back to the state stored in the file, as a 1505 file.
    for (int version : {1305, 1505}) {
        const CString path = WriteSpec(dir, "D.KDQ", Spec(version));
        // Loaded before the reset as the reference, because the reset rewrites a 1305 file as
        // 1505.
        CPileData stored;
        stored.LoadFile(path);
        CPileData data;
        data.LoadFile(path);
        data.m_Records[1]->m_End += 7;
        data.m_Description = "edited";
        data.RevertFile();
        EXPECT_EQ(GetInt32(ReadAll(path), 10), 1505);
        EXPECT_EQ(data.m_Description, stored.m_Description);
        ExpectSameCurves(stored, data);
        EXPECT_EQ(Entries(dir).filter("RFBK").size(), 0);
    }
}

// Source and target are the same path here. The version shows which writer ran: SaveAs gives 1505,
// where a save in place of a version-1 file gives 1405.
TEST(PileDataWriter, SaveAsOverTheOpenFileReplacesIt) {
    TempDir dir;
    const CString path = WriteSpec(dir, "P.KDQ", Spec(1));
    CPileData data;
    data.LoadFile(path);
    data.m_Description = "replaced";
    ASSERT_TRUE(data.SaveAs(path));
    CPileData back;
    back.LoadFile(path);
    EXPECT_EQ(back.m_Version, 1505);
    EXPECT_EQ(back.m_Description, "replaced");
    ExpectSameCurves(data, back);
    EXPECT_EQ(Entries(dir), QStringList{"P.KDQ"});
}

TEST(PileDataWriter, APileWithoutRecordsWritesNothing) {
    // After a failed open the pile data holds no records; no writer may then replace a
    // file with one that holds none.
    TempDir dir;
    const CString path = WriteSpec(dir, "P.KDQ", Spec(1));
    const CString other = WriteSpec(dir, "Q.KDQ", Spec(1505));
    const QByteArray original = ReadAll(path), otherOriginal = ReadAll(other);
    CPileData empty;
    empty.m_Path = path;
    EXPECT_FALSE(empty.SaveAs(other));
    EXPECT_EQ(FileErrorCause([&] { empty.RevertFile(); }), CFileException::genericException);
    // The reset depends on the kind, so a second kind is tried to show that it refuses an empty
    // pile as well.
    empty.m_Kind = PileKindFvv;
    EXPECT_EQ(FileErrorCause([&] { empty.RevertFile(); }), CFileException::genericException);
    EXPECT_EQ(ReadAll(path), original);
    EXPECT_EQ(ReadAll(other), otherOriginal);
}

TEST(PileDataWriter, AFileThatCannotBeOpenedForWritingIsReportedAsNotFound) {
    TempDir dir;
    const CString path = WriteSpec(dir, "P.KDQ", Spec(1405));
    CPileData data;
    data.LoadFile(path);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadUser);
    // Permissions do not bind the superuser; a read-only kernel attribute file does.
    CString readOnly = path;
    // Takes the first candidate that opens for reading but not for reading and writing. For the
    // superuser the first one opens both ways, so the loop clears the name and tries the next. The
    // name stays empty when neither fits, and the test is skipped.
    for (const CString& candidate : {path, CString("/sys/devices/system/cpu/online")}) {
        QFile probe(candidate);
        readOnly = candidate;
        if (QFile(candidate).open(QIODevice::ReadOnly) && !probe.open(QIODevice::ReadWrite)) break;
        readOnly.clear();
    }
    if (readOnly.isEmpty()) GTEST_SKIP() << "no file here is readable but not writable";
    const QByteArray original = ReadAll(readOnly);
    // The records still come from the file loaded above. Only the path changes, so the refusal is
    // due to opening the file and not to missing records.
    data.m_Path = readOnly;
    EXPECT_EQ(FileErrorCause([&] { data.UpdateAnalysisInPlace(); }), CFileException::fileNotFound);
    // The reset of a saved-analysis pile opens the file the same way before it reads it
    // again, and refuses a file it may not write as such.
    data.m_Kind = PileKindSavedAnalysis;
    // The same file gives accessDenied here but fileNotFound for the save in place above, so the
    // two causes must not be merged.
    EXPECT_EQ(FileErrorCause([&] { data.RevertFile(); }), CFileException::accessDenied);
    EXPECT_EQ(ReadAll(readOnly), original);
}

// Before a save every record takes the file's time zoom: the stored blocks all hold it,
// not the zoom each record had (1, 2 and 4 here, the file's 3).
TEST(PileDataWriter, EveryRecordIsStoredWithTheFilesTimeZoom) {
    TempDir dir;
    const CString path = WriteSpec(dir, "P.KDQ", TestData::MakeFileSpec(1405, 3, 1024, 1));
    CPileData data;
    ASSERT_TRUE(data.LoadFile(path));
    // None of these equals the file's zoom of 3, so a record stored with its own value would be
    // noticed. The array has four places, which is enough for the three records made here.
    const float own[] = {1.0f, 2.0f, 4.0f, 1.0f};
    for (size_t i = 0; i < data.m_Records.size(); ++i) data.m_Records[i]->m_TimeZoom = own[i];
    data.m_TimeZoom = 3.0f;
    for (const bool inPlace : {true, false}) {
        SCOPED_TRACE(inPlace ? "in place" : "Save As");
        const CString target = inPlace ? path : dir.file("copy.KDQ");
        if (inPlace) data.UpdateAnalysisInPlace();
        else ASSERT_TRUE(data.SaveAs(target));
        const QByteArray bytes = ReadAll(target);
        // Walk the record blocks: 80 bytes, 16 per defect (the count at 76), 8 per sample.
        qint64 at = data.m_FirstRecordOffset;
        for (size_t i = 0; i < data.m_Records.size(); ++i) {
            // Stops the walk before it reads the 80-byte block head beyond the end of the file,
            // which a wrong count in an earlier block could lead to.
            ASSERT_LE(at + 80, bytes.size());
            EXPECT_EQ(TestData::GetFloat(bytes, at + 72), 3.0f) << "record " << i;
            // Each step depends on the counts in the block just read: 2 defects and 1024 samples
            // would move on by 80 + 32 + 8192 = 8304 bytes.
            at += 80 + 16 * qint64(GetInt32(bytes, at + 76)) + 8 * qint64(GetInt32(bytes, at));
        }
    }
}
