#pragma once
// Whole-file reads and writes of the files the program keeps (data files, project file,
// settings file, INI files) and of those it writes for the user (documents, templates,
// workbooks, PDFs, metafiles, bitmaps). Only regular files are read or written: a FIFO,
// device, socket or folder in a file's place is refused before it is opened, so nothing
// blocks on it. A write never leaves a half-written file behind: the new content goes to a
// temporary file beside the target, is flushed to the disk and read back, and only then
// replaces the target. Where the folder allows no temporary file (a read-only folder
// holding a writable file), the content is written into the file itself, with its space
// reserved first and the old content put back when the write fails.
#include "platform/FileException.h"
#include "platform/WinTypes.h"

#include <QByteArray>
#include <QDateTime>
#include <QIODevice>
#include <vector>

class QFile;

namespace WholeFile {

enum class Links {
    Follow,  // a symlink to a regular file is followed (the user's own files)
    Refuse,  // a symlink is neither followed nor replaced (files in folders from anyone)
};

enum class Status {
    Ok,
    Missing,      // nothing at the path (or a folder on the way is missing)
    NotRegular,   // a symlink (when refused), FIFO, device, socket or folder is there
    Denied,       // no permission
    TooLarge,     // over the size limit of the read
    Failed,       // a read or write failed; a written target is as it was
    Damaged,      // written in place, failed midway, and the old content could not be put back
};

struct Result {
    Status status = Status::Ok;
    int osError = 0;           // errno of the failure, 0 when none
    bool isFolder = false;     // NotRegular: the path names a folder
    bool inPlace = false;      // the content was written into the file itself
    bool ok() const { return status == Status::Ok; }
};

// What stands at the path, without opening it: Ok for a regular file (through a symlink
// when links are followed), else the reason it cannot be used.
Result Check(const CString& path, Links links);

// Opens a regular file for reading (never blocks on a FIFO; a device is not opened).
Result OpenForReading(QFile& file, const CString& path, Links links);

// The whole content of a regular file of at most maxSize bytes.
Result Read(const CString& path, qint64 maxSize, QByteArray& bytes, Links links);

// Where a path to open for a few reads comes from.
enum class Listed {
    Unchecked,       // checked before it is opened, as by OpenForReading
    AsRegularFile,   // a folder listing has just named a regular file (not a link) there
};

// A regular file opened for a few small reads at offsets (a folder scan sniffing each
// file's header): an open, one fstat of the descriptor (the regular-file check, the size
// and the write time), a read of a window of the file for each place read, a close. Reads
// within the last window read need no system call. Opened unbuffered, read-only.
class WindowedReader : public QIODevice {
public:
    static constexpr qint64 kWindow = 1024;
    WindowedReader() = default;
    ~WindowedReader() override;
    WindowedReader(const WindowedReader&) = delete;
    WindowedReader& operator=(const WindowedReader&) = delete;

    // Opens the regular file at path; never opens a FIFO or device the listing or the
    // check saw, never blocks on one put in its place, never follows a link it listed as
    // a regular file.
    Result Open(const CString& path, Links links, Listed listed);
    void close() override;
    bool isSequential() const override { return false; }
    qint64 size() const override { return m_size; }
    // The last write time, in milliseconds since the epoch (UTC).
    qint64 LastWriteMSecs() const { return m_writtenMSecs; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    bool Fill(qint64 at, qint64 count);
    int m_fd = -1;
    qint64 m_size = 0;
    qint64 m_writtenMSecs = 0;
    qint64 m_windowAt = 0;
    std::vector<char> m_window;  // its capacity kept from file to file
};

enum class Access {
    AsBefore,   // a replaced file keeps its permissions and owner; a new one gets the usual ones
    OwnerOnly,  // only the owner may read or write the file (secrets), from its first byte on
};

// Replaces the file at path (created when missing) by bytes. A file the user may not write
// is refused (Denied) and left as it is, although its folder would allow replacing it. A
// replaced file keeps its permissions (and its owner, where the process may set it) unless
// access says otherwise; a new one gets those the umask gives (0666 less the umask). A
// valid modified becomes the file's modification time as part of the same write, so the
// file is either left as it was or holds both the content and the time.
Result Write(const CString& path, const QByteArray& bytes, Links links, Access access = Access::AsBefore,
             const QDateTime& modified = QDateTime());

// The file error of a failed result: fileNotFound, accessDenied (with the reason for
// what is not a regular file), diskFull for a full disk, hardIO for an I/O error, and
// failedCause for any other failure; a file left damaged by a failed in-place write
// says so.
CFileException FileError(const Result& result, const CString& path, int failedCause);

// The system calls that put a written file on the disk and in place. Tests install their
// own to make one fail or to watch the order of the calls; a null member stands for the
// system's own call. Returns the calls in force before.
struct SystemCalls {
    int (*fsync)(int fd) = nullptr;
    int (*rename)(const char* from, const char* to) = nullptr;
};
SystemCalls SetSystemCalls(const SystemCalls& calls);

}  // namespace WholeFile
