#pragma once
// Converts a file with LibreOffice headless, the real consumer of the documents and
// pictures the program writes. Each call runs with a private profile of its own, as
// several tests may run LibreOffice at once.
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// Converts input to the given format ("png", "pdf") into outDir; the path of the
// converted file, or an empty string (with the reason in *error) when it failed.
inline QString ConvertWithLibreOffice(const QString& input, const QString& format, const QString& outDir,
                                      QString* error = nullptr) {
    QTemporaryDir profile(QDir::tempPath() + "/zyn-lo-XXXXXX");
    QProcess soffice;
    soffice.setProcessChannelMode(QProcess::MergedChannels);
    soffice.start("soffice", {"-env:UserInstallation=file://" + profile.path(), "--headless", "--norestore",
                              "--convert-to", format, "--outdir", outDir, input});
    const bool finished = soffice.waitForFinished(180000);
    const QString log = QString::fromLocal8Bit(soffice.readAll());
    const QString output = QDir(outDir).filePath(QFileInfo(input).completeBaseName() + "." + format);
    if (!finished || soffice.exitCode() != 0 || !QFileInfo::exists(output)) {
        if (error) *error = "soffice failed: " + log;
        return QString();
    }
    return output;
}
