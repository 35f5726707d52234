#include "platform/WholeFile.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace WholeFile {
namespace {

QByteArray Native(const CString& path) { return QFile::encodeName(path); }

SystemCalls g_calls;

int SyncCall(int fd) { return g_calls.fsync ? g_calls.fsync(fd) : ::fsync(fd); }
int RenameCall(const char* from, const char* to) { return g_calls.rename ? g_calls.rename(from, to) : ::rename(from, to); }

// Sets the modification time of an open file (the access time stays); nothing for an
// invalid time.
bool SetModified(int fd, const QDateTime& modified, int& error) {
    if (!modified.isValid()) return true;
    const qint64 ms = modified.toMSecsSinceEpoch();
    struct timespec times[2] {};
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = time_t(ms / 1000 - (ms % 1000 < 0 ? 1 : 0));
    times[1].tv_nsec = long(((ms % 1000) + 1000) % 1000) * 1000000L;
    if (::futimens(fd, times) == 0) return true;
    error = errno;
    return false;
}

Result Fail(Status status, int error) {
    Result r;
    r.status = status;
    r.osError = error;
    return r;
}

// The status for an errno of open, stat or rename.
Result FromErrno(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return Fail(Status::Missing, error);
    case EACCES:
    case EPERM:
    case EROFS:
        return Fail(Status::Denied, error);
    case ELOOP:
    case EISDIR:
    case ENXIO:
        return Fail(Status::NotRegular, error);
    default:
        return Fail(Status::Failed, error);
    }
}

Result NotRegular(const struct stat& st) {
    Result r = Fail(Status::NotRegular, 0);
    r.isFolder = S_ISDIR(st.st_mode);
    return r;
}

// The regular file a path stands for: the path itself, or with links followed the file
// the symlink points at. exists is false when nothing is at the path.
Result Resolve(const CString& path, Links links, QByteArray& target, struct stat& st, bool& exists) {
    target = Native(path);
    exists = false;
    if (target.isEmpty()) return Fail(Status::Missing, ENOENT);
    if (::lstat(target.constData(), &st) != 0) {
        if (errno == ENOENT) return Result();
        return FromErrno(errno);
    }
    if (S_ISLNK(st.st_mode)) {
        if (links == Links::Refuse) return Fail(Status::NotRegular, ELOOP);
        char resolved[PATH_MAX];
        // A dangling link is refused too: writing through it would create its target.
        if (!::realpath(target.constData(), resolved) || ::stat(resolved, &st) != 0) return Fail(Status::NotRegular, errno);
        target = QByteArray(resolved);
    }
    if (!S_ISREG(st.st_mode)) return NotRegular(st);
    exists = true;
    return Result();
}

// Moves size bytes from offset 0 through pread or pwrite, in pieces, retrying interrupted
// calls; a call that moves nothing is an I/O error.
template <typename Io> bool Transfer(Io io, qint64 size, int& error) {
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = io(done, size_t(std::min<qint64>(size - done, 1 << 30)));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = n < 0 ? errno : EIO;
            return false;
        }
        done += n;
    }
    return true;
}

bool WriteAll(int fd, const char* data, qint64 size, int& error) {
    return Transfer([&](qint64 at, size_t n) { return ::pwrite(fd, data + at, n, off_t(at)); }, size, error);
}

bool ReadAllAt(int fd, char* data, qint64 size, int& error, qint64 offset = 0) {
    return Transfer([&](qint64 at, size_t n) { return ::pread(fd, data + at, n, off_t(offset + at)); }, size, error);
}

// The file on the disk holds exactly bytes: flushed, its size and its content read back.
bool FlushAndVerify(int fd, const QByteArray& bytes, int& error) {
    if (SyncCall(fd) != 0) {
        error = errno;
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || qint64(st.st_size) != bytes.size()) {
        error = EIO;
        return false;
    }
    QByteArray back(bytes.size(), Qt::Uninitialized);
    if (!ReadAllAt(fd, back.data(), back.size(), error)) return false;
    if (back != bytes) {
        error = EIO;
        return false;
    }
    return true;
}

mode_t CurrentUmask() {
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

void SyncFolder(const QByteArray& folder) {
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    SyncCall(dir);
    ::close(dir);
}

// The file itself rewritten, for a folder that allows no temporary file. Its space is
// reserved before anything is overwritten; a write that still fails puts the old content
// back. Damaged when even that failed.
Result WriteInPlace(const QByteArray& target, const struct stat& expected, const QByteArray& bytes,
                    const QDateTime& modified) {
    const int fd = ::open(target.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return FromErrno(errno);
    Result result;
    result.inPlace = true;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_ino != expected.st_ino || st.st_dev != expected.st_dev) {
        ::close(fd);
        result.status = Status::Failed;
        result.osError = EAGAIN;
        return result;
    }
    const qint64 oldSize = st.st_size;
    const qint64 newSize = bytes.size();
    QByteArray old(oldSize, Qt::Uninitialized);
    int error = 0;
    if (!ReadAllAt(fd, old.data(), oldSize, error)) {
        ::close(fd);
        result.status = Status::Failed;
        result.osError = error;
        return result;
    }
    if (newSize > oldSize && ::fallocate(fd, 0, off_t(oldSize), off_t(newSize - oldSize)) != 0 &&
        errno != EOPNOTSUPP) {
        result.osError = errno;
        // Nothing was overwritten; a partial reservation is given back.
        ::ftruncate(fd, off_t(oldSize));
        ::close(fd);
        result.status = Status::Failed;
        return result;
    }
    const bool written = WriteAll(fd, bytes.constData(), newSize, error) &&
                         (::ftruncate(fd, off_t(newSize)) == 0 || (error = errno, false)) &&
                         SetModified(fd, modified, error) && FlushAndVerify(fd, bytes, error);
    if (!written) {
        result.osError = error;
        int ignored = 0;
        const bool restored = WriteAll(fd, old.constData(), oldSize, ignored) && ::ftruncate(fd, off_t(oldSize)) == 0 &&
                              FlushAndVerify(fd, old, ignored);
        result.status = restored ? Status::Failed : Status::Damaged;
    }
    if (::close(fd) != 0 && result.ok()) {
        result.status = Status::Failed;
        result.osError = errno;
    }
    return result;
}

// Opens the regular file at path for reading: checked first unless a listing has just
// seen a regular file there; non-blocking, so that a FIFO put in its place since cannot
// hang the open (pread ignores the flag on a regular file); the descriptor is checked
// with one fstat. fd is left open only on success.
Result OpenRegular(const CString& path, Links links, Listed listed, int& fd, struct stat& opened) {
    QByteArray target = Native(path);
    if (target.isEmpty()) return Fail(Status::Missing, ENOENT);
    if (listed == Listed::Unchecked) {
        struct stat st {};
        bool exists = false;
        Result r = Resolve(path, links, target, st, exists);
        if (!r.ok()) return r;
        if (!exists) return Fail(Status::Missing, ENOENT);
    }
    fd = ::open(target.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW);
    if (fd < 0) return FromErrno(errno);
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        const Result r = NotRegular(opened);
        ::close(fd);
        fd = -1;
        return r;
    }
    return Result();
}

}  // namespace

Result Check(const CString& path, Links links) {
    QByteArray target;
    struct stat st {};
    bool exists = false;
    Result r = Resolve(path, links, target, st, exists);
    if (r.ok() && !exists) return Fail(Status::Missing, ENOENT);
    return r;
}

Result OpenForReading(QFile& file, const CString& path, Links links) {
    struct stat opened {};
    int fd = -1;
    const Result r = OpenRegular(path, links, Listed::Unchecked, fd, opened);
    if (!r.ok()) return r;
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    file.close();
    file.setFileName(path);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return Fail(Status::Failed, EIO);
    }
    return Result();
}

WindowedReader::~WindowedReader() { WindowedReader::close(); }

Result WindowedReader::Open(const CString& path, Links links, Listed listed) {
    close();
    struct stat opened {};
    int fd = -1;
    const Result r = OpenRegular(path, links, listed, fd, opened);
    if (!r.ok()) return r;
    m_fd = fd;
    m_size = qint64(opened.st_size);
    m_writtenMSecs = qint64(opened.st_mtim.tv_sec) * 1000 + qint64(opened.st_mtim.tv_nsec) / 1000000;
    m_windowAt = 0;
    m_window.clear();
    QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    return Result();
}

void WindowedReader::close() {
    if (isOpen()) QIODevice::close();
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    m_size = 0;
    m_window.clear();
}

bool WindowedReader::Fill(qint64 at, qint64 count) {
    const qint64 want = std::min(std::max(count, kWindow), m_size - at);
    m_window.resize(size_t(want));
    m_windowAt = at;
    int error = 0;
    if (!ReadAllAt(m_fd, m_window.data(), want, error, at)) {
        m_window.clear();
        return false;
    }
    return true;
}

qint64 WindowedReader::readData(char* data, qint64 maxSize) {
    const qint64 at = pos();
    if (m_fd < 0 || at < 0) return -1;
    const qint64 count = std::min(maxSize, m_size - at);
    if (count <= 0) return 0;
    const bool inWindow = at >= m_windowAt && at + count <= m_windowAt + qint64(m_window.size());
    if (!inWindow && !Fill(at, count)) return -1;
    std::memcpy(data, m_window.data() + (at - m_windowAt), size_t(count));
    return count;
}

Result Read(const CString& path, qint64 maxSize, QByteArray& bytes, Links links) {
    bytes.clear();
    struct stat opened {};
    int fd = -1;
    Result r = OpenRegular(path, links, Listed::Unchecked, fd, opened);
    if (!r.ok()) return r;
    if (qint64(opened.st_size) > maxSize) {
        ::close(fd);
        return Fail(Status::TooLarge, EFBIG);
    }
    // Read to the end, in case the file grew since the fstat; one byte over the limit
    // says it is too large.
    QByteArray content(std::min<qint64>(qint64(opened.st_size), maxSize) + 1, Qt::Uninitialized);
    qint64 done = 0;
    for (;;) {
        if (done == content.size()) {
            if (done > maxSize) break;
            content.resize(std::min<qint64>(2 * done, maxSize + 1));
        }
        const ssize_t n = ::pread(fd, content.data() + done, size_t(content.size() - done), off_t(done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            r = Fail(Status::Failed, EIO);
            break;
        }
        if (n == 0) break;
        done += n;
    }
    ::close(fd);
    if (!r.ok()) return r;
    if (done > maxSize) return Fail(Status::TooLarge, EFBIG);
    content.resize(done);
    bytes = std::move(content);
    return Result();
}

Result Write(const CString& path, const QByteArray& bytes, Links links, Access access, const QDateTime& modified) {
    QByteArray target;
    struct stat st {};
    bool exists = false;
    Result r = Resolve(path, links, target, st, exists);
    if (!r.ok()) return r;
    // The folder's permission would let a new file be renamed over one the user may not
    // write; such a file is left as it is.
    if (exists && ::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) != 0) return FromErrno(errno);

    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : (slash == 0 ? QByteArray("/") : target.left(slash));
    QByteArray temp = (slash < 0 ? QByteArray() : target.left(slash + 1)) + '.' + target.mid(slash + 1) + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        // A read-only folder with a writable file in it: the file itself is rewritten
        // (not a secret's file, whose old permissions may be wider than they must be).
        if (exists && access == Access::AsBefore && (error == EACCES || error == EPERM)) {
            Result inPlace = WriteInPlace(target, st, bytes, modified);
            if (inPlace.ok() || inPlace.inPlace) return inPlace;
        }
        return FromErrno(error);
    }
    auto discard = [&](int error) {
        ::close(fd);
        ::unlink(temp.constData());
        return Fail(error == ENOENT ? Status::Missing : Status::Failed, error);
    };
    // A replaced file keeps its permissions and, where allowed, its owner; a new one gets
    // the permissions of any new file.
    // The temporary file is created for its owner alone, so a secret is never readable
    // by others on the way.
    const bool ownerOnly = access == Access::OwnerOnly;
    const mode_t mode = ownerOnly ? mode_t(0600) : exists ? (st.st_mode & 07777) : (0666 & ~CurrentUmask());
    if (::fchmod(fd, mode) != 0) return discard(errno);
    if (!ownerOnly && exists && (st.st_uid != ::geteuid() || st.st_gid != ::getegid())) {
        if (::fchown(fd, st.st_uid, st.st_gid) != 0) ::fchown(fd, uid_t(-1), st.st_gid);
        ::fchmod(fd, mode);  // a change of owner may clear the set-id bits
    }
    int error = 0;
    if (!WriteAll(fd, bytes.constData(), bytes.size(), error) || !SetModified(fd, modified, error) ||
        !FlushAndVerify(fd, bytes, error))
        return discard(error);
    if (::close(fd) != 0) {
        error = errno;
        ::unlink(temp.constData());
        return Fail(Status::Failed, error);
    }
    if (RenameCall(temp.constData(), target.constData()) != 0) {
        error = errno;
        ::unlink(temp.constData());
        return FromErrno(error);
    }
    SyncFolder(folder);
    return Result();
}

SystemCalls SetSystemCalls(const SystemCalls& calls) {
    const SystemCalls before = g_calls;
    g_calls = calls;
    return before;
}

CFileException FileError(const Result& result, const CString& path, int failedCause) {
    int cause = failedCause;
    switch (result.status) {
    case Status::Ok:
        cause = CFileException::none;
        break;
    case Status::Missing:
        cause = CFileException::fileNotFound;
        break;
    case Status::Denied:
    case Status::NotRegular:
        cause = CFileException::accessDenied;
        break;
    case Status::TooLarge:
        cause = CFileException::invalidFile;
        break;
    case Status::Failed:
    case Status::Damaged:
        if (result.osError == ENOSPC || result.osError == EDQUOT || result.osError == EFBIG) cause = CFileException::diskFull;
        else if (result.osError == EIO) cause = CFileException::hardIO;
        break;
    }
    CFileException e(cause, result.osError ? long(result.osError) : -1, path);
    if (result.status == Status::NotRegular && result.isFolder)
        e.WithDetail(QStringLiteral("It is a folder, not a file."), QStringLiteral("它是文件夹，不是文件。"));
    else if (result.status == Status::NotRegular)
        e.WithDetail(QStringLiteral("It is not a regular file (a link, pipe or device), so it is neither read nor written."),
                     QStringLiteral("它不是普通文件（链接、管道或设备），程序不读也不写它。"));
    else if (result.status == Status::TooLarge)
        e.WithDetail(QStringLiteral("It is too large."), QStringLiteral("文件太大。"));
    else if (result.status == Status::Damaged)
        e.WithDetail(QStringLiteral("The file was being rewritten in place and is now incomplete; the data is still "
                                    "open: save it again, or save it under another name."),
                     QStringLiteral("文件在原处改写时失败，现已不完整；数据仍在程序中：请再次保存或另存为。"));
    return e;
}

}  // namespace WholeFile
