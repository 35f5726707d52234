#pragma once
// A temporary folder removed with its contents at the end of a test.
#include "support/FileBytes.h"

#include <QDir>
#include <QTemporaryDir>

class TempDir {
public:
    TempDir() : m_dir(QDir::tempPath() + "/zyn-test-XXXXXX") {}
    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const { return m_dir.filePath(name); }
    bool write(const QString& name, const QByteArray& bytes) const { return TestFiles::WriteBytes(file(name), bytes); }
    QByteArray read(const QString& name) const { return TestFiles::ReadBytes(file(name)); }

private:
    QTemporaryDir m_dir;
};
