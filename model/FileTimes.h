#pragma once
// The three times of a file with their validity, and the repair the document applies
// when it opens a data file: a time that is not a valid calendar time (before 1970 or
// after 3000, as the original platform's 64-bit mktime accepts) is moved forward by
// 60 seconds and written back.
//
// Times are Windows file times (100 ns units since 1601-01-01 UTC) so the arithmetic is
// one 64-bit addition. On Linux the three times are the modification, access and birth
// time (statx). The birth time cannot be set; where the file system reports none, the
// status-change time stands for it. Only modification and access are ever written.
#include "platform/WinTypes.h"

#include <cstdint>

class CFileTimes {
public:
    // Stores the path, clears the flags and reads the times.
    explicit CFileTimes(const CString& path);

    // 0 (times and flags unchanged) when the file cannot be found; else reads the three
    // times, sets each flag from the time in local time, and returns 1.
    int ReadTimes();
    // Whether a local file time is a calendar time that the 64-bit mktime accepts.
    static bool IsValidTime(std::uint64_t localFileTime);
    // Adds each non-zero amount (seconds) to its stored time and writes the changed times
    // to the file. 0 at once when all amounts are 0, or when the file cannot be reached.
    int AddSeconds(std::int64_t accessSeconds, std::int64_t creationSeconds, std::int64_t writeSeconds);
    // Moves every invalid time forward by 60 s; 0 when that fails or when all three
    // times are now valid, 1 when any time is still invalid.
    int RepairInvalidTimes();

    // UTC file time to local file time (the local offset at that instant) and back
    // to the Unix seconds and nanoseconds the file system keeps.
    static std::uint64_t ToLocalFileTime(std::uint64_t utcFileTime);
    static std::uint64_t FileTimeFromUnix(std::int64_t seconds, std::int64_t nanoseconds);
    static void UnixFromFileTime(std::uint64_t fileTime, std::int64_t& seconds, std::int64_t& nanoseconds);

    static constexpr std::uint64_t kUnitsPerSecond = 10000000;       // 100 ns units
    static constexpr std::int64_t kSecondsFrom1601To1970 = 11644473600;

    CString m_strPath;
    std::uint64_t m_ftLastWrite = 0;
    std::uint64_t m_ftLastAccess = 0;
    std::uint64_t m_ftCreation = 0;
    std::uint8_t m_bWriteValid = 0;
    std::uint8_t m_bAccessValid = 0;
    std::uint8_t m_bCreationValid = 0;

private:
    void EvaluateFlags();
};
