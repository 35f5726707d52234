#pragma once
// Reads a PDF back with poppler-utils: its page count and its text (and that text without
// white space, where only the words and their order count).
#include <QProcess>
#include <QRegularExpression>
#include <QString>

inline QString RunTool(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The number of pages pdfinfo reports, or -1.
inline int PdfPageCount(const QString& pdf) {
    const QRegularExpressionMatch m =
        QRegularExpression("^Pages:\\s+(\\d+)", QRegularExpression::MultilineOption).match(RunTool("pdfinfo", {pdf}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The text of one page (from 1), or of the whole document when page is 0.
inline QString PdfText(const QString& pdf, int page = 0) {
    QStringList args;
    if (page > 0) args << "-f" << QString::number(page) << "-l" << QString::number(page);
    args << "-layout" << pdf << "-";
    return RunTool("pdftotext", args);
}

// The text with all its white space removed.
inline QString NoSpace(QString s) { return s.remove(QRegularExpression("\\s")); }
