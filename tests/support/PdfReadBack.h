#pragma once
// A PDF read back with poppler-utils: page count and size (pdfinfo), a page's text
// (pdftotext), a page as an image at a resolution (pdftoppm) and the fonts (pdffonts).
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace pdf {

inline QString Run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The value of a pdfinfo line ("Pages", "Page size"), trimmed.
inline QString Info(const QString& path, const QString& key) {
    for (const QString& line : Run("pdfinfo", {path}).split('\n'))
        if (line.startsWith(key + ":")) return line.mid(key.size() + 1).trimmed();
    return QString();
}

inline int PageCount(const QString& path) { return Info(path, "Pages").toInt(); }

inline QString PageText(const QString& path, int page) {
    return Run("pdftotext", {"-layout", "-f", QString::number(page), "-l", QString::number(page), path, "-"});
}

inline QImage PageImage(const QString& path, int page, int dpi) {
    QTemporaryDir dir;
    const QString prefix = dir.filePath("page");
    Run("pdftoppm", {"-r", QString::number(dpi), "-f", QString::number(page), "-l", QString::number(page), "-png",
                     "-singlefile", path, prefix});
    return QImage(prefix + ".png").convertToFormat(QImage::Format_RGB32);
}

inline QString Fonts(const QString& path) { return Run("pdffonts", {path}); }

}  // namespace pdf
