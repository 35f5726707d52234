/*
 * Checks CFileTimes, which holds a file's modification, access and creation times as counts of 100
 * ns units since 1601, against a real file in a temporary folder. The fixture pins the time zone
 * and makes the file; a test then sets known times with SetTimes, lets CFileTimes read or change
 * them, and reads the result back through Stat or a second CFileTimes, so that the times on disk
 * are compared and not just the members. The zone belongs to the whole process, so it is set
 * before any conversion to local time and put back after each test.
 */
#include "model/FileTimes.h"

#include "support/TempDir.h"

#include <QFile>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

namespace {

constexpr std::uint64_t kUnix1970 = 116444736000000000ull;  // 1970-01-01 00:00 UTC as a file time

// Every test runs in a fixed zone east of UTC (China, no daylight saving), where a
// time just after midnight UTC on 1970-01-01 is already 08:00 local.
class FileTimesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The old value is copied because setenv may invalidate the pointer from getenv, and
        // m_hadTz keeps an unset TZ apart from an empty one. POSIX counts offsets westward, so
        // CST-8 is eight hours ahead of UTC.
        const char* tz = std::getenv("TZ");
        m_hadTz = tz != nullptr;
        if (tz) m_tz = tz;
        setenv("TZ", "CST-8", 1);
        tzset();
        ASSERT_TRUE(m_dir.write("p.kdq", "data"));
        m_path = m_dir.file("p.kdq");
    }
    void TearDown() override {
        if (m_hadTz) setenv("TZ", m_tz.c_str(), 1); else unsetenv("TZ");
        tzset();
    }
    // Sets access and modification time (Unix seconds, nanoseconds).
    void SetTimes(std::int64_t atime, std::int64_t mtime, long mtimeNs = 0) {
        struct timespec t[2] = {{time_t(atime), 0}, {time_t(mtime), mtimeNs}};
        ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(m_path).constData(), t, 0), 0);
    }
    struct statx Stat() {
        struct statx sx {};
        statx(AT_FDCWD, QFile::encodeName(m_path).constData(), 0, STATX_BASIC_STATS, &sx);
        return sx;
    }
    TempDir m_dir;
    QString m_path;
    bool m_hadTz = false;
    std::string m_tz;
};

}  // namespace

TEST_F(FileTimesTest, FileTimeArithmeticAndTheCalendarRange) {
    EXPECT_EQ(CFileTimes::FileTimeFromUnix(0, 0), kUnix1970);
    // One second is 10000000 units; 250 ns is two and a half units and is cut to 2.
    EXPECT_EQ(CFileTimes::FileTimeFromUnix(1, 250), kUnix1970 + 10000000 + 2);
    std::int64_t s = 0, ns = 0;
    // Five units after the last whole second before 1970: the seconds round down to -1 so that the
    // remainder stays positive, 5 units being 500 ns.
    CFileTimes::UnixFromFileTime(kUnix1970 - 10000000 + 5, s, ns);
    EXPECT_EQ(s, -1);
    EXPECT_EQ(ns, 500);
    EXPECT_EQ(CFileTimes::FileTimeFromUnix(-20000000000, 0), 0u);  // before 1601
    EXPECT_EQ(CFileTimes::ToLocalFileTime(kUnix1970), kUnix1970 + 8ull * 3600 * 10000000);

    // Valid exactly from 1970-01-01 00:00:00 UTC to 3000-12-31 23:59:59 UTC.
    struct Case { std::int64_t utcSeconds; bool valid; } cases[] = {
        {-1, false}, {0, true}, {1700000000, true}, {32535215999, true}, {32535216000, false}, {-86400 * 365, false},
    };
    // The check takes a local file time although its limits are in UTC: -1 is 07:59:59 on
    // 1970-01-01 in this zone and must still be invalid.
    for (const Case& c : cases) {
        const std::uint64_t local = CFileTimes::ToLocalFileTime(CFileTimes::FileTimeFromUnix(c.utcSeconds, 0));
        EXPECT_EQ(CFileTimes::IsValidTime(local), c.valid) << c.utcSeconds;
    }
}

TEST_F(FileTimesTest, ReadsTheThreeTimesAndFlags) {
    SetTimes(1600000000, 1500000000, 123456700);
    CFileTimes ft(m_path);
    EXPECT_EQ(ft.m_ftLastWrite, CFileTimes::FileTimeFromUnix(1500000000, 123456700));
    EXPECT_EQ(ft.m_ftLastAccess, CFileTimes::FileTimeFromUnix(1600000000, 0));
    EXPECT_GT(ft.m_ftCreation, CFileTimes::FileTimeFromUnix(1700000000, 0));  // made by this test
    EXPECT_EQ(ft.m_bWriteValid, 1);
    EXPECT_EQ(ft.m_bAccessValid, 1);
    EXPECT_EQ(ft.m_bCreationValid, 1);

    // A file that is not there gives zero times and cleared flags, and the later calls return 0
    // instead of throwing.
    CFileTimes missing(m_dir.file("none.kdq"));
    EXPECT_EQ(missing.m_ftLastWrite, 0u);
    EXPECT_EQ(missing.m_bWriteValid, 0);
    EXPECT_EQ(missing.ReadTimes(), 0);
    EXPECT_EQ(missing.AddSeconds(0, 0, 60), 0);
}

TEST_F(FileTimesTest, RepairMovesAnInvalidModificationTimeForwardBySixtySeconds) {
    // Far before 1970 the time stays invalid after the move; 30 s before it becomes valid.
    struct Case { std::int64_t mtime; int result; std::uint8_t validAfter; } cases[] = {
        {-315619200, 1, 0},  // 1960-01-01
        {-30, 0, 1},         // 1969-12-31 23:59:30 UTC, 07:59:30 local
    };
    // The result is 1 when the time is still invalid after the move. -30 becomes 30, which is in
    // range, so that case returns 0; the half second has to survive the move in both.
    for (const Case& c : cases) {
        SetTimes(1600000000, c.mtime, 500000000);
        CFileTimes ft(m_path);
        ASSERT_EQ(ft.m_bWriteValid, 0) << c.mtime;
        ASSERT_EQ(ft.m_bAccessValid, 1);
        EXPECT_EQ(ft.RepairInvalidTimes(), c.result) << c.mtime;
        EXPECT_EQ(ft.m_bWriteValid, c.validAfter);
        const struct statx sx = Stat();
        EXPECT_EQ(sx.stx_mtime.tv_sec, c.mtime + 60) << c.mtime;
        EXPECT_EQ(sx.stx_mtime.tv_nsec, 500000000u);
        EXPECT_EQ(sx.stx_atime.tv_sec, 1600000000);  // valid times are left alone
        CFileTimes again(m_path);
        EXPECT_EQ(again.m_ftLastWrite, ft.m_ftLastWrite);
    }
}

TEST_F(FileTimesTest, RepairOfAllValidTimesWritesNothing) {
    SetTimes(1600000000, 1500000000, 7);
    const struct statx before = Stat();
    // The status-change time advances in coarse clock steps, so without a pause a write could
    // leave the same stamp as the one in before.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    CFileTimes ft(m_path);
    EXPECT_EQ(ft.RepairInvalidTimes(), 0);
    EXPECT_EQ(ft.AddSeconds(0, 0, 0), 0);
    const struct statx after = Stat();
    // Any write of the times would have moved the status-change time.
    EXPECT_EQ(after.stx_ctime.tv_sec, before.stx_ctime.tv_sec);
    EXPECT_EQ(after.stx_ctime.tv_nsec, before.stx_ctime.tv_nsec);
    // 7 ns is finer than the 100 ns unit, so writing back the time that was read would have left 0
    // here.
    EXPECT_EQ(after.stx_mtime.tv_nsec, 7u);
}

TEST_F(FileTimesTest, AddingSecondsCarriesIntoTheUpperHalf) {
    // A 2020s file time whose lower 32 bits are 256 units short of overflowing.
    const std::uint64_t start = (CFileTimes::FileTimeFromUnix(1600000000, 0) & 0xFFFFFFFF00000000ull) | 0xFFFFFF00ull;
    // start is a whole number of units, so the way through seconds and nanoseconds loses nothing.
    // The 60 s added are 600000000 units, less than 2^32, so the upper half grows by exactly one.
    std::int64_t s = 0, ns = 0;
    CFileTimes::UnixFromFileTime(start, s, ns);
    SetTimes(1600000000, s, long(ns));
    CFileTimes ft(m_path);
    ASSERT_EQ(ft.m_ftLastWrite, start);
    EXPECT_EQ(ft.AddSeconds(0, 0, 60), 1);
    EXPECT_EQ(ft.m_ftLastWrite, start + 600000000ull);
    EXPECT_EQ(ft.m_ftLastWrite >> 32, (start >> 32) + 1);
    CFileTimes again(m_path);
    EXPECT_EQ(again.m_ftLastWrite, start + 600000000ull);
    EXPECT_EQ(again.m_ftLastAccess, CFileTimes::FileTimeFromUnix(1600000000, 0));
}
