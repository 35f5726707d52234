#pragma once
// A tiny tmpfs mounted for one test, so that a save can meet a full disk (the tests
// run as root). Unmounted, with its folder, at the end of the test.
#include "support/FileBytes.h"

#include <QDir>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

class SmallDisk {
public:
    explicit SmallDisk(int kilobytes) : m_dir(QDir::tempPath() + "/zyn-disk-XXXXXX") {
        if (!m_dir.isValid()) return;
        m_mounted = QProcess::execute("mount", {"-t", "tmpfs", "-o", QString("size=%1k").arg(kilobytes), "tmpfs",
                                                m_dir.path()}) == 0;
    }
    ~SmallDisk() {
        if (m_mounted) QProcess::execute("umount", {m_dir.path()});
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return m_mounted; }
    QString file(const QString& name) const { return m_dir.filePath(name); }
    bool write(const QString& name, const QByteArray& bytes) const { return TestFiles::WriteBytes(file(name), bytes); }
    QByteArray read(const QString& name) const { return TestFiles::ReadBytes(file(name)); }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};
