#pragma once
// A PDF read back with poppler-utils: page count and size (pdfinfo), a page's text
// (pdftotext), a page as an image at a resolution (pdftoppm) and the fonts (pdffonts).
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QString>
#include <QTemporaryDir>
#include <vector>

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

// The words of a page with their boxes in points from the page's top left, in the order
// pdftotext -bbox reads them.
struct Word {
    QRectF box;
    QString text;
};
inline std::vector<Word> Words(const QString& path, int page) {
    std::vector<Word> words;
    const QString xml = Run("pdftotext", {"-bbox", "-f", QString::number(page), "-l", QString::number(page), path, "-"});
    static const QRegularExpression re(
        "<word xMin=\"([-0-9.]+)\" yMin=\"([-0-9.]+)\" xMax=\"([-0-9.]+)\" yMax=\"([-0-9.]+)\">([^<]*)</word>");
    for (auto it = re.globalMatch(xml); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QString text = m.captured(5);
        text.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&apos;", "'").replace("&amp;", "&");
        const QPointF a(m.captured(1).toDouble(), m.captured(2).toDouble()), b(m.captured(3).toDouble(), m.captured(4).toDouble());
        words.push_back({QRectF(a, b), text});
    }
    return words;
}

}  // namespace pdf
