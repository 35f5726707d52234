#pragma once
// A temporary folder removed with its contents at the end of a test.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

class TempDir {
public:
    TempDir() : m_dir(QDir::tempPath() + "/zyn-test-XXXXXX") {}
    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const { return m_dir.filePath(name); }
    bool write(const QString& name, const QByteArray& bytes) const {
        QFile f(file(name));
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }
    QByteArray read(const QString& name) const {
        QFile f(file(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    QTemporaryDir m_dir;
};
