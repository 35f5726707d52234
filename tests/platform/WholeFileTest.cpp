// Whole-file reads and writes: only regular files, never blocking, never half-written,
// permissions kept, and a read-only folder still saves its writable file.
#include "platform/WholeFile.h"

#include "support/TempDir.h"
#include "support/TinyDisk.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using WholeFile::Links;
using WholeFile::Status;

// Gives an empty array both for an empty file and for one that cannot be opened, so a comparison
// with non-empty content also proves the file was readable by the current user.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Uses lstat, so a link is described itself and not its target. The struct starts zeroed and the
// call's result is dropped: a missing path shows up as mode 0 and fails the permission checks
// below.
struct stat StatOf(const QString& path) {
    struct stat st {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st;
}

}  // namespace

// One table drives Read, Check and the windowed reader, so the three must agree on every path.
// Opening a fifo that has no writer normally blocks, so a regression here can hang the test
// instead of failing it.
TEST(WholeFile, ReadsOnlyRegularFilesAndNeverBlocks) {
    TempDir dir;
    ASSERT_TRUE(dir.write("plain", "abc"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.file("fifo")).constData(), 0644), 0);
    ASSERT_TRUE(QFile::link(dir.file("plain"), dir.file("link")));
    ASSERT_TRUE(QFile::link(dir.file("fifo"), dir.file("fifolink")));
    struct Case {
        const char* name;
        Links links;
        Status status;
        bool folder;
    };
    const Case cases[] = {
        {"plain", Links::Refuse, Status::Ok, false},
        {"link", Links::Follow, Status::Ok, false},
        {"link", Links::Refuse, Status::NotRegular, false},
        {"fifo", Links::Follow, Status::NotRegular, false},
        {"fifolink", Links::Follow, Status::NotRegular, false},
        {"missing", Links::Follow, Status::Missing, false},
        {"missing/below", Links::Follow, Status::Missing, false},
        {"", Links::Follow, Status::NotRegular, true},  // the folder itself
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.links == Links::Follow ? " followed" : " refused"));
        // An empty name stands for the temporary folder itself, the one row that expects isFolder.
        const QString path = *c.name ? dir.file(c.name) : dir.path();
        // The buffer starts with old bytes so that a failed Read has to clear it: every row whose
        // status is not Ok expects an empty array afterwards.
        QByteArray bytes = "stale";
        const WholeFile::Result r = WholeFile::Read(path, 100, bytes, c.links);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.isFolder, c.folder);
        EXPECT_EQ(bytes, c.status == Status::Ok ? QByteArray("abc") : QByteArray());
        EXPECT_EQ(WholeFile::Check(path, c.links).status, c.status);
        // The windowed reader of the folder scan opens what Read opens; a path a listing
        // saw as a regular file is opened without following a link put there since.
        WholeFile::WindowedReader reader;
        EXPECT_EQ(reader.Open(path, c.links, WholeFile::Listed::Unchecked).status, c.status);
        // True for the "plain" row alone. The followed link is Ok when Unchecked but must be
        // refused as AsRegularFile, even though Links::Follow is passed. The reader is not closed
        // in between, so Open must also cope with a file it already holds.
        const bool listedFollows = c.status == Status::Ok && std::string(c.name) != "link";
        EXPECT_EQ(reader.Open(path, c.links, WholeFile::Listed::AsRegularFile).ok(), listedFollows);
    }
    QByteArray bytes;
    // The size limit is inclusive: the three bytes "abc" are too large for a limit of 2 and fit a
    // limit of 3.
    EXPECT_EQ(WholeFile::Read(dir.file("plain"), 2, bytes, Links::Follow).status, Status::TooLarge);
    EXPECT_EQ(WholeFile::Read(dir.file("plain"), 3, bytes, Links::Follow).status, Status::Ok);

    // A file the user may not read is not "missing".
    ::chmod(QFile::encodeName(dir.file("plain")).constData(), 0600);
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    // From here on the test acts as another user. The folder's 0755 lets that user reach the file,
    // so the refusal comes from the file's own 0600 and not from the path.
    AsUnprivilegedUser user;
    ASSERT_TRUE(user.ok());
    EXPECT_EQ(WholeFile::Read(dir.file("plain"), 100, bytes, Links::Follow).status, Status::Denied);
    EXPECT_EQ(WholeFile::FileError(WholeFile::Read(dir.file("plain"), 100, bytes, Links::Follow), "x", 1).m_cause,
              CFileException::accessDenied);
}

// The windowed reader returns the file's own bytes wherever it is read: inside the first
// window, across its end, far behind it, at and past the end of the file.
TEST(WholeFile, TheWindowedReaderReadsTheFileAtAnyOffset) {
    TempDir dir;
    QByteArray content(3 * WholeFile::WindowedReader::kWindow + 123, Qt::Uninitialized);
    // The i / 251 term keeps the pattern from repeating every 256 bytes: byte 0 is 0, while byte
    // 256 is (1792 + 1) & 0xFF = 1. Bytes taken from a wrong offset therefore differ from the
    // expected ones.
    for (qsizetype i = 0; i < content.size(); ++i) content[i] = char((i * 7 + i / 251) & 0xFF);
    ASSERT_TRUE(dir.write("data", content));
    WholeFile::WindowedReader reader;
    ASSERT_TRUE(reader.Open(dir.file("data"), Links::Refuse, WholeFile::Listed::AsRegularFile).ok());
    EXPECT_EQ(reader.size(), content.size());
    EXPECT_EQ(reader.LastWriteMSecs() / 1000, QFileInfo(dir.file("data")).lastModified().toSecsSinceEpoch());
    const qint64 w = WholeFile::WindowedReader::kWindow, n = content.size();
    // The order matters because one reader serves all the reads: {0, 10} has to come back to the
    // start after a read far behind it. {w - 8, 16} takes 8 bytes from each side of the window's
    // end, {n - 4, 40} yields only the last 4, and the two reads at n and n + 100 yield none,
    // though their seeks must succeed.
    const std::pair<qint64, qint64> reads[] = {{0, 64}, {10, 4}, {w - 8, 16}, {2 * w + 5, 3 * w}, {0, 10}, {n - 16, 16},
                                               {n - 4, 40}, {n, 4}, {n + 100, 4}, {w / 2, 2 * w}};
    for (const auto& [at, count] : reads) {
        SCOPED_TRACE(std::to_string(at) + " " + std::to_string(count));
        ASSERT_TRUE(reader.seek(at));
        EXPECT_EQ(reader.read(count), content.mid(at, count));
    }
    reader.close();
    EXPECT_FALSE(reader.isOpen());
    EXPECT_EQ(reader.read(4), QByteArray());
}

TEST(WholeFile, AReplacedFileKeepsItsPermissionsAndOwner) {
    TempDir dir;
    const QString path = dir.file("kept");
    ASSERT_TRUE(dir.write("kept", "old"));
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    // Giving a file to another user needs root's rights, so the test must run with them.
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), AsUnprivilegedUser::kUser, AsUnprivilegedUser::kGroup), 0);
    ASSERT_TRUE(WholeFile::Write(path, "new content", Links::Refuse).ok());
    EXPECT_EQ(ReadAll(path), QByteArray("new content"));
    EXPECT_EQ(StatOf(path).st_mode & 07777, 0640u);
    EXPECT_EQ(StatOf(path).st_uid, AsUnprivilegedUser::kUser);
    EXPECT_EQ(StatOf(path).st_gid, AsUnprivilegedUser::kGroup);

    // A new file gets the permissions of any new file.
    const mode_t mask = ::umask(022);
    ASSERT_TRUE(WholeFile::Write(dir.file("new"), "x", Links::Refuse).ok());
    ::umask(mask);
    // A umask of 022 leaves 0644 of the usual 0666.
    EXPECT_EQ(StatOf(dir.file("new")).st_mode & 07777, 0644u);
    // Hidden files are listed too, so a temporary file left behind by either Write would show up
    // here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"kept", "new"}));
}

// A secret's file is its owner's alone from the first byte: new or replacing a file that
// others could read, whatever the umask; a link in its place is not followed; a folder
// that allows no temporary file does not get the secret written into an old, wider file.
TEST(WholeFile, AnOwnerOnlyFileIsNeverReadableByOthers) {
    TempDir dir;
    const mode_t mask = ::umask(0);
    // With a umask of 0 nothing is masked out, so the 0600 checked below can only come from Write
    // itself.
    ASSERT_TRUE(WholeFile::Write(dir.file("new"), "s1", Links::Refuse, WholeFile::Access::OwnerOnly).ok());
    ::umask(mask);
    EXPECT_EQ(StatOf(dir.file("new")).st_mode & 07777, 0600u);
    ASSERT_TRUE(dir.write("wide", "old"));
    ASSERT_EQ(::chmod(QFile::encodeName(dir.file("wide")).constData(), 0666), 0);
    // Here OwnerOnly has to override the rule that a replaced file keeps its permissions, which
    // would leave 0666.
    ASSERT_TRUE(WholeFile::Write(dir.file("wide"), "s2", Links::Refuse, WholeFile::Access::OwnerOnly).ok());
    EXPECT_EQ(StatOf(dir.file("wide")).st_mode & 07777, 0600u);
    EXPECT_EQ(ReadAll(dir.file("wide")), QByteArray("s2"));

    ASSERT_TRUE(dir.write("target", "t"));
    ASSERT_TRUE(QFile::link(dir.file("target"), dir.file("link")));
    EXPECT_EQ(WholeFile::Write(dir.file("link"), "s3", Links::Refuse, WholeFile::Access::OwnerOnly).status,
              Status::NotRegular);
    EXPECT_EQ(ReadAll(dir.file("target")), QByteArray("t"));

    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    ::chown(QFile::encodeName(dir.file("wide")).constData(), AsUnprivilegedUser::kUser, AsUnprivilegedUser::kGroup);
    ::chmod(QFile::encodeName(dir.file("wide")).constData(), 0666);
    // The user now owns "wide" and may write it, but cannot create a file beside it in the 0755
    // folder. An ordinary Write would rewrite the file in place; an OwnerOnly one must fail.
    AsUnprivilegedUser user;
    ASSERT_TRUE(user.ok());
    EXPECT_FALSE(WholeFile::Write(dir.file("wide"), "s4", Links::Refuse, WholeFile::Access::OwnerOnly).ok());
    EXPECT_FALSE(ReadAll(dir.file("wide")).contains("s4"));
}

// A writable file in a folder the user may not write: no temporary file can be made, so
// the file itself is rewritten; when its new content does not fit the disk, nothing of it
// is overwritten.
TEST(WholeFile, AReadOnlyFolderStillSavesItsWritableFile) {
    TinyDisk disk(64);
    SKIP_WITHOUT_TINY_DISK(disk);
    const QString folder = disk.file("project");
    ASSERT_TRUE(QDir().mkdir(folder));
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    const QString path = folder + "/P1.KDQ";
    const QByteArray original(3000, 'o');
    ASSERT_TRUE(WholeFile::Write(path, original, Links::Follow).ok());
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0604), 0);
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), AsUnprivilegedUser::kUser, AsUnprivilegedUser::kGroup), 0);
    // A replacement by renaming would bring a new inode, so an unchanged number proves that the
    // same file was rewritten.
    const ino_t inode = StatOf(path).st_ino;

    struct Step {
        const char* name;
        QByteArray content;
        bool fillDisk;
        Status status;
    };
    // The steps build on each other: the file goes from 3000 bytes to 9000, then to 100. On the
    // full disk 20000 bytes cannot fit, so the 100 bytes of 'b' must survive; the last step needs
    // no more room than the file already has.
    const Step steps[] = {
        {"larger", QByteArray(9000, 'a'), false, Status::Ok},
        {"smaller", QByteArray(100, 'b'), false, Status::Ok},
        {"larger on a full disk", QByteArray(20000, 'c'), true, Status::Failed},
        {"same size on a full disk", QByteArray(100, 'd'), true, Status::Ok},
    };
    QByteArray expected = original;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.fillDisk) disk.Fill();
        WholeFile::Result r;
        {
            // The inner scope limits the changed user to the write; filling and freeing the disk
            // stay outside it.
            AsUnprivilegedUser user;
            ASSERT_TRUE(user.ok());
            // Makes sure the folder really refuses this user, since otherwise Write could take the
            // temporary file route. euidaccess tests the effective user, where access would test
            // the real one.
            ASSERT_NE(::euidaccess(QFile::encodeName(folder).constData(), W_OK), 0);
            r = WholeFile::Write(path, step.content, Links::Follow);
        }
        disk.Free();
        EXPECT_EQ(r.status, step.status);
        // Expected for the failed step as well: the result reports the route taken, not its
        // success.
        EXPECT_TRUE(r.inPlace);
        if (r.ok()) expected = step.content;
        else EXPECT_EQ(WholeFile::FileError(r, path, CFileException::genericException).m_cause, CFileException::diskFull);
        EXPECT_EQ(ReadAll(path), expected);
        EXPECT_EQ(StatOf(path).st_ino, inode);
        EXPECT_EQ(StatOf(path).st_mode & 07777, 0604u);
        EXPECT_EQ(disk.Entries(folder), QStringList{"P1.KDQ"});
    }
}

TEST(WholeFile, FileErrorsNameTheCauseAndSayWhy) {
    struct Case {
        Status status;
        int osError;
        bool folder;
        int cause;
        const char* detail;
    };
    // The third argument of FileError is the fallback cause: EINVAL has none of its own and gets
    // the badSeek passed below. Failed and Damaged with ENOSPC share diskFull, but only Damaged
    // adds a detail.
    const Case cases[] = {
        {Status::Missing, ENOENT, false, CFileException::fileNotFound, ""},
        {Status::Denied, EACCES, false, CFileException::accessDenied, ""},
        {Status::NotRegular, 0, false, CFileException::accessDenied, "not a regular file"},
        {Status::NotRegular, 0, true, CFileException::accessDenied, "folder"},
        {Status::Failed, ENOSPC, false, CFileException::diskFull, ""},
        {Status::Failed, EIO, false, CFileException::hardIO, ""},
        {Status::Failed, EINVAL, false, CFileException::badSeek, ""},
        {Status::Damaged, ENOSPC, false, CFileException::diskFull, "incomplete"},
    };
    for (const Case& c : cases) {
        WholeFile::Result r;
        r.status = c.status;
        r.osError = c.osError;
        r.isFolder = c.folder;
        const CFileException e = WholeFile::FileError(r, "/p/x.KDQP", CFileException::badSeek);
        EXPECT_EQ(e.m_cause, c.cause) << int(c.status);
        const CString text = e.GetErrorMessage(true);
        EXPECT_TRUE(text.contains("/p/x.KDQP")) << text.toStdString();
        // An empty detail is contained in any text, so rows without one are really checked by the
        // next two lines, which want both detail strings empty.
        EXPECT_TRUE(text.contains(c.detail)) << text.toStdString();
        EXPECT_EQ(e.m_strDetailEn.isEmpty(), !*c.detail);
        EXPECT_EQ(e.m_strDetailCn.isEmpty(), !*c.detail);
    }
}
