/*
 * Turns the arguments of a count kind into one document. The data files are summarised in argument
 * order and only then does the shared WriteDocx run, so an unreadable file ends the run with
 * nothing written.
 */
#include "tools/lib/ui/MakeCountReport.h"

#include "model/PrintInfos.h"
#include "platform/FileException.h"
#include "print/RepCountInfo.h"
#include "tools/lib/ui/ToolReportHost.h"

#include <QFileInfo>

namespace MakeReport {

int RunCountInfo(const QStringList& args, QByteArray& out, QByteArray& err) {
    QString docx;
    QStringList files;
    bool english = false, ok = args.size() >= 3;
    // With fewer than three arguments ok starts false and the loop is skipped. The first argument
    // without leading dashes becomes the document and later ones data files, wherever --english
    // stands.
    for (int i = 1; ok && i < args.size(); ++i) {
        if (args[i] == "--english") english = true;
        else if (args[i].startsWith("--")) ok = false;
        else if (docx.isEmpty()) docx = QFileInfo(args[i]).absoluteFilePath();
        else files << QFileInfo(args[i]).absoluteFilePath();
    }
    if (!ok || docx.isEmpty() || files.isEmpty()) {
        err += "usage: make-report count-a|count-b OUT.docx FILE... [--english]\n";
        return 1;
    }
    ToolReportHost host;
    host.Settings().Language = english ? 1 : 0;
    CRepCountInfo report(host, nullptr, args[0] == "count-b" ? 1 : 0);
    for (const QString& path : files) {
        CountInfoItem item;
        try {
            CRepCountInfo::ReadFileInfo(item, path);
        } catch (const CFileException& e) {
            err += FileError(path, e);
            return 2;
        }
        report.Items().push_back(item);
    }
    return WriteDocx(host, docx, [&](const QString& path) { return report.WriteWordDocument(path); }, out, err);
}

}  // namespace MakeReport
