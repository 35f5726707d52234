#include "tools/lib/ui/MakeCountReport.h"

#include "export/WordOffice.h"
#include "model/PrintInfos.h"
#include "model/ZYN_KAPDoc.h"
#include "print/RepCountInfo.h"
#include "print/ReportHost.h"
#include "tools/lib/ReportTemplates.h"

#include <QFileInfo>
#include <QTemporaryDir>

namespace MakeReport {

namespace {

// A host without windows: default settings, the templates and pictures in a folder of its own.
class CountToolHost : public ReportHost {
public:
    CountToolHost() : m_doc(CString()) {}
    CZYN_KAPDoc& Document() override { return m_doc; }
    CString WorkFolder() override { return m_work.path() + "/"; }
    CString TemplateFolder() override { return m_work.path() + "/"; }
    CZYN_KAPDoc m_doc;
    QTemporaryDir m_work;
};

}  // namespace

int RunCountInfo(const QStringList& args, QByteArray& out, QByteArray& err) {
    QString docx;
    QStringList files;
    bool english = false, ok = args.size() >= 3;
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
    CountToolHost host;
    host.Settings().Language = english ? 1 : 0;
    CRepCountInfo report(host, nullptr, args[0] == "count-b" ? 1 : 0);
    for (const QString& path : files) {
        CountInfoItem item;
        if (!CRepCountInfo::ReadFileInfo(item, path)) {
            err += QString("make-report: cannot read %1: not a data file of version 1205, 1405 or 2001\n").arg(path).toUtf8();
            return 2;
        }
        report.Items().push_back(item);
    }
    QString why;
    if (!host.m_work.isValid() || !ReportTemplates::WriteAll(host.TemplateFolder(), &why)) {
        err += QString("make-report: cannot write the templates: %1\n").arg(why).toUtf8();
        return 3;
    }
    if (report.WriteWordDocument(docx).isEmpty()) {
        err += QString("make-report: cannot write %1: %2\n").arg(docx, GetWordOffice().LastMessage()).toUtf8();
        return 3;
    }
    out += (docx + "\n").toUtf8();
    return 0;
}

}  // namespace MakeReport
