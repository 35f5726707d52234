#include "model/FileTimes.h"

#include <QFile>
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

constexpr std::uint64_t kMaxFileTime = 0x7FFFFFFFFFFFFFFFull;  // the largest the platform converts
// 3000-12-31 23:59:59 UTC: the last second the original platform's 64-bit mktime accepts.
constexpr std::int64_t kLastValidSecond = 32535215999;

}  // namespace

CFileTimes::CFileTimes(const CString& path) : m_strPath(path) { ReadTimes(); }

std::uint64_t CFileTimes::FileTimeFromUnix(std::int64_t seconds, std::int64_t nanoseconds) {
    // Before 1601 there is no file time; far-future values stop at the largest one.
    if (seconds < -kSecondsFrom1601To1970) return 0;
    const std::uint64_t since1601 = std::uint64_t(seconds + kSecondsFrom1601To1970);
    if (since1601 > kMaxFileTime / kUnitsPerSecond) return kMaxFileTime;
    return since1601 * kUnitsPerSecond + std::uint64_t(nanoseconds / 100);
}

void CFileTimes::UnixFromFileTime(std::uint64_t fileTime, std::int64_t& seconds, std::int64_t& nanoseconds) {
    if (fileTime > kMaxFileTime) fileTime = kMaxFileTime;
    seconds = std::int64_t(fileTime / kUnitsPerSecond) - kSecondsFrom1601To1970;
    nanoseconds = std::int64_t(fileTime % kUnitsPerSecond) * 100;
}

std::uint64_t CFileTimes::ToLocalFileTime(std::uint64_t utcFileTime) {
    std::int64_t seconds = 0, nanoseconds = 0;
    UnixFromFileTime(utcFileTime, seconds, nanoseconds);
    const std::time_t t = std::time_t(seconds);
    std::tm fields{};
    if (!localtime_r(&t, &fields)) return utcFileTime;
    const std::int64_t offset = std::int64_t(fields.tm_gmtoff) * std::int64_t(kUnitsPerSecond);
    const std::int64_t local = std::int64_t(utcFileTime > kMaxFileTime ? kMaxFileTime : utcFileTime) + offset;
    if (local < 0) return 0;
    return std::uint64_t(local) > kMaxFileTime ? kMaxFileTime : std::uint64_t(local);
}

bool CFileTimes::IsValidTime(std::uint64_t localFileTime) {
    // The local file time split into calendar fields, then back to a time value the way
    // mktime does it: local fields -> UTC seconds.
    std::int64_t seconds = 0, nanoseconds = 0;
    UnixFromFileTime(localFileTime, seconds, nanoseconds);
    const std::time_t asUtc = std::time_t(seconds);
    std::tm fields{};
    if (!gmtime_r(&asUtc, &fields)) return false;
    fields.tm_isdst = -1;
    errno = 0;
    const std::time_t value = std::mktime(&fields);
    if (value == std::time_t(-1)) return false;
    return value >= 0 && std::int64_t(value) <= kLastValidSecond;
}

void CFileTimes::EvaluateFlags() {
    m_bWriteValid = IsValidTime(ToLocalFileTime(m_ftLastWrite)) ? 1 : 0;
    m_bAccessValid = IsValidTime(ToLocalFileTime(m_ftLastAccess)) ? 1 : 0;
    m_bCreationValid = IsValidTime(ToLocalFileTime(m_ftCreation)) ? 1 : 0;
}

int CFileTimes::ReadTimes() {
    const QByteArray path = QFile::encodeName(m_strPath);
    if (path.isEmpty()) return 0;
    struct statx sx {};
    if (statx(AT_FDCWD, path.constData(), AT_STATX_SYNC_AS_STAT, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0)
        return 0;
    m_ftLastWrite = FileTimeFromUnix(sx.stx_mtime.tv_sec, sx.stx_mtime.tv_nsec);
    m_ftLastAccess = FileTimeFromUnix(sx.stx_atime.tv_sec, sx.stx_atime.tv_nsec);
    const struct statx_timestamp& born = (sx.stx_mask & STATX_BTIME) ? sx.stx_btime : sx.stx_ctime;
    m_ftCreation = FileTimeFromUnix(born.tv_sec, born.tv_nsec);
    EvaluateFlags();
    return 1;
}

int CFileTimes::AddSeconds(std::int64_t accessSeconds, std::int64_t creationSeconds, std::int64_t writeSeconds) {
    if (accessSeconds == 0 && creationSeconds == 0 && writeSeconds == 0) return 0;
    const QByteArray path = QFile::encodeName(m_strPath);
    struct stat st {};
    if (path.isEmpty() || stat(path.constData(), &st) != 0) return 0;

    // One 64-bit addition per time, so a carry out of the lower 32 bits is kept.
    auto add = [](std::uint64_t& time, std::int64_t seconds) {
        time = std::uint64_t(std::int64_t(time) + seconds * std::int64_t(kUnitsPerSecond));
    };
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1] = times[0];
    if (accessSeconds != 0) {
        add(m_ftLastAccess, accessSeconds);
        std::int64_t s = 0, ns = 0;
        UnixFromFileTime(m_ftLastAccess, s, ns);
        times[0].tv_sec = time_t(s);
        times[0].tv_nsec = long(ns);
    }
    if (writeSeconds != 0) {
        add(m_ftLastWrite, writeSeconds);
        std::int64_t s = 0, ns = 0;
        UnixFromFileTime(m_ftLastWrite, s, ns);
        times[1].tv_sec = time_t(s);
        times[1].tv_nsec = long(ns);
    }
    // The birth time cannot be set on this platform; its amount changes nothing, so a
    // stored creation time never claims a value the file does not have.
    (void)creationSeconds;
    if (accessSeconds == 0 && writeSeconds == 0) return 1;
    return utimensat(AT_FDCWD, path.constData(), times, 0) == 0 ? 1 : 0;
}

int CFileTimes::RepairInvalidTimes() {
    if (!AddSeconds(m_bAccessValid ? 0 : 60, m_bCreationValid ? 0 : 60, m_bWriteValid ? 0 : 60)) return 0;
    EvaluateFlags();
    return (m_bWriteValid && m_bAccessValid && m_bCreationValid) ? 0 : 1;
}
