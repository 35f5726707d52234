#pragma once
// A real, tiny disk for full-disk tests: a tmpfs of a few kilobytes mounted on a folder of
// its own (the tests run as root), unmounted at the end. Fill() takes every free byte, so
// the next write meets ENOSPC; Free() gives the space back.
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

class TinyDisk {
public:
    explicit TinyDisk(int kilobytes = 64) {
        m_root = m_dir.file("disk");
        QDir().mkpath(m_root);
        const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k,mode=0755";
        m_mounted = ::mount("tmpfs", QFile::encodeName(m_root).constData(), "tmpfs", 0, options.constData()) == 0;
        // Reachable by the unprivileged user of the read-only-folder tests.
        QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                                QFileDevice::ReadOther | QFileDevice::ExeOther | QFileDevice::ReadGroup |
                                                QFileDevice::ExeGroup);
    }
    ~TinyDisk() {
        if (m_mounted) ::umount2(QFile::encodeName(m_root).constData(), MNT_DETACH);
    }
    TinyDisk(const TinyDisk&) = delete;
    TinyDisk& operator=(const TinyDisk&) = delete;

    bool mounted() const { return m_mounted; }
    QString path() const { return m_root; }
    QString file(const QString& name) const { return m_root + "/" + name; }

    // Writes a filler file until the disk is full.
    void Fill() {
        const int fd = ::open(QFile::encodeName(file(".filler")).constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (fd < 0) return;
        const char block[512] = {};
        while (::write(fd, block, sizeof block) > 0) {
        }
        char one = 0;
        while (::write(fd, &one, 1) > 0) {
        }
        ::close(fd);
    }
    void Free() { QFile::remove(file(".filler")); }

    // The names in the disk's root, the filler left out (a temporary file left behind
    // would show here).
    QStringList Entries(const QString& folder = QString()) const {
        QStringList names = QDir(folder.isEmpty() ? m_root : folder).entryList(QDir::AllEntries | QDir::Hidden |
                                                                               QDir::System | QDir::NoDotAndDotDot);
        names.removeAll(".filler");
        return names;
    }

private:
    TempDir m_dir;
    QString m_root;
    bool m_mounted = false;
};

// Runs the enclosed code as an unprivileged user (the permissions of folders and files
// then bind, as they do for a user), and back as root at the end.
class AsUnprivilegedUser {
public:
    static constexpr uid_t kUser = 65534;
    static constexpr gid_t kGroup = 65534;
    AsUnprivilegedUser() { m_ok = ::setegid(kGroup) == 0 && ::seteuid(kUser) == 0; }
    ~AsUnprivilegedUser() {
        ::seteuid(0);
        ::setegid(0);
    }
    bool ok() const { return m_ok; }

private:
    bool m_ok = false;
};

#define SKIP_WITHOUT_TINY_DISK(disk) \
    if (!(disk).mounted()) GTEST_SKIP() << "a tmpfs cannot be mounted here (the tests need root)"
