/*
 * Runs the report kinds: the count kinds go straight to RunCountInfo, the others are parsed into
 * Options and end in a PDF, followed by a document and pictures when asked for. Both printing
 * paths read the data files before the first output, so a file that fails there gives status 2
 * with nothing written, while a later failure leaves finished outputs in place. The steps share
 * one ToolReportHost, whose document, next save path and temporary folder carry their state.
 */
#include "tools/lib/ui/MakeReport.h"

#include "export/WordOffice.h"
#include "model/PileData.h"
#include "model/PrintInfos.h"
#include "model/ZYN_KAPDoc.h"
#include "platform/FileException.h"
#include "print/MetafileCanvas.h"
#include "print/RepProjectA.h"
#include "print/RepProjectB.h"
#include "print/RepSingle.h"
#include "print/ReportHost.h"
#include "tools/lib/ReportTemplates.h"
#include "tools/lib/ui/MakeCountReport.h"
#include "tools/lib/ui/ToolPrompts.h"
#include "tools/lib/ui/ToolReportHost.h"
#include "views/ReportPrintHost.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>

namespace MakeReport {

namespace {

constexpr int kDpi = 600;
const char* const kUsage =
    "usage: make-report single OUT.pdf FILE... [--english] [--emf PREFIX] [--bmp PREFIX] [--docx OUT.docx]\n"
    "       make-report project-a|project-b OUT.pdf FILE... [--settings FILE] [--emf PREFIX] [--docx OUT.docx]\n"
    "       make-report count-a|count-b OUT.docx FILE... [--english]\n";


// An empty settings, prefix or docx field means that the option was not given; Parse keeps this
// true by refusing empty option values.
struct Options {
    QString kind;
    QString pdf;
    QString settings;
    QStringList files;
    bool english = false;
    QString emfPrefix, bmpPrefix, docx;
};

bool Parse(const QStringList& args, Options& o) {
    if (args.size() < 3) return false;
    o.kind = args[0];
    const bool single = o.kind == "single";
    if (!single && o.kind != "project-a" && o.kind != "project-b") return false;
    o.pdf = args[1];
    for (int i = 2; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == "--english" && single) {
            o.english = true;
        } else if (a == "--settings" && !single) {
            if (i + 1 >= args.size() || args[i + 1].isEmpty()) return false;
            o.settings = args[++i];
        } else if (a == "--emf" || a == "--docx" || (a == "--bmp" && single)) {
            // The reference a stays bound to the option itself, so stepping i on to the value does
            // not change which field is chosen. A repeated option keeps its last value.
            if (i + 1 >= args.size() || args[i + 1].isEmpty()) return false;
            (a == "--emf" ? o.emfPrefix : a == "--bmp" ? o.bmpPrefix : o.docx) = args[++i];
        } else if (a.startsWith("--")) {
            return false;
        } else {
            o.files << QFileInfo(a).absoluteFilePath();
        }
    }
    return !o.pdf.isEmpty() && !o.files.isEmpty();
}

// The PDF of the report through the printing host, then, when one is asked for, its
// word-processor document through writeWord, from the templates as make-templates writes
// them; each path written on out. 0, or 3 with the reason on err.
int WritePdfAndDocx(CReportPrintHost& host, ToolReportHost& tool, const Options& o,
                    const std::function<CString(const QString&)>& writeWord, QByteArray& out, QByteArray& err) {
    CString error;
    if (!host.PrintToPdf(o.pdf, kDpi, &error)) {
        err += QString("make-report: cannot write %1: %2\n").arg(o.pdf, error).toUtf8();
        return 3;
    }
    // Listed before the document is tried, so a status of 3 from WriteDocx still leaves the
    // finished PDF named on out.
    out += (o.pdf + "\n").toUtf8();
    if (o.docx.isEmpty()) return 0;
    return WriteDocx(tool, QFileInfo(o.docx).absoluteFilePath(), writeWord, out, err);
}

}  // namespace

QByteArray FileError(const QString& path, const CFileException& e) {
    return QString("make-report: cannot read %1: %2 (file error %3)\n").arg(path, e.GetErrorMessage(true)).arg(e.m_cause).toUtf8();
}

int WriteDocx(ToolReportHost& tool, const QString& docx, const std::function<CString(const QString&)>& writeWord,
              QByteArray& out, QByteArray& err) {
    QString why;
    // The order matters: the template folder lies inside the temporary folder, so that is checked
    // first, and the templates have to be in place before writeWord runs.
    if (!tool.m_work.isValid() || !ReportTemplates::WriteAll(tool.TemplateFolder(), &why)) {
        err += QString("make-report: cannot write the templates: %1\n").arg(why).toUtf8();
        return 3;
    }
    // An empty string is how writeWord signals failure; the reason is then fetched from the word
    // office object.
    if (writeWord(docx).isEmpty()) {
        err += QString("make-report: cannot write %1: %2\n").arg(docx, GetWordOffice().LastMessage()).toUtf8();
        return 3;
    }
    out += (docx + "\n").toUtf8();
    return 0;
}

namespace {

// The project report of the files, in order and all chosen, through the builder and the
// printing host the program prints with.
int RunProject(const Options& o, ToolReportHost& tool, QByteArray& out, QByteArray& err) {
    CZYN_KAPDoc& doc = tool.m_doc;
    if (!o.settings.isEmpty()) {
        // Stops with status 2 before any data file is read; isFile turns down a folder as well as
        // a missing path.
        if (!QFileInfo(o.settings).isFile()) {
            err += QString("make-report: cannot read settings %1\n").arg(o.settings).toUtf8();
            return 2;
        }
        // The report settings of the file; the file itself is never written.
        doc.m_SettingsPath = o.settings;
        doc.LoadSettings();
        doc.m_SettingsPath.clear();
    }
    doc.m_bLoaded = 1;
    const bool coded = o.kind == "project-b";
    // Set after the settings are loaded, so that layout B keeps language 1 whatever the settings
    // file holds.
    if (coded) doc.m_PrintInfos.Language = 1;

    CReportPrintHost host(&tool);
    std::unique_ptr<CRepProjectA> made;
    if (coded) made = std::make_unique<CRepProjectB>(tool, nullptr);
    else made = std::make_unique<CRepProjectA>(tool, nullptr);
    // The plain pointer is taken before made is moved into the host, which leaves made empty. The
    // calls below go through it, so the host has to keep this builder until the function ends.
    CRepProjectA* report = made.get();
    report->SetItemPaths(o.files);
    host.SetBuilder(std::move(made));
    {
        // The builder names a file it cannot read in a message and goes on; the tool
        // writes no report of part of the files.
        ToolPrompts prompts;
        // Messages gathered by the prompts are dropped with them; the errors printed come from
        // UnreadFiles. Leaving the block restores the previous prompt service before printing
        // starts.
        report->CollectItems();
    }
    if (!report->UnreadFiles().empty()) {
        // Names each unreadable file, whereas the single report stops at the first one.
        for (const CFileException& e : report->UnreadFiles()) err += FileError(e.m_strFileName, e);
        return 2;
    }
    const auto writeWord = [&](const QString& docx) { return report->WriteWordDocument(docx); };
    if (const int status = WritePdfAndDocx(host, tool, o, writeWord, out, err)) return status;
    if (o.emfPrefix.isEmpty()) return 0;
    // AskSavePath answers with this value, so it has to be set before ExportEmf runs.
    tool.m_nextSavePath = o.emfPrefix + ".emf";
    bool written = false;
    try {
        written = report->ExportEmf();
    } catch (const CFileException& e) {
        err += FileError(e.m_strFileName, e);
        return 2;
    }
    // Written pages are listed even when others failed, so a partial export shows its successes on
    // out and its failures on err.
    for (const QString& path : report->EmfFilesWritten()) out += (path + "\n").toUtf8();
    if (!written) {
        for (const QString& path : report->EmfFilesFailed())
            err += QString("make-report: cannot write %1\n").arg(path).toUtf8();
        return 3;
    }
    return 0;
}

}  // namespace

int Run(const QStringList& args, QByteArray& out, QByteArray& err) {
    // value(0) gives an empty string for an empty list, so a call without arguments falls through
    // to Parse and the usage text.
    if (args.value(0) == "count-a" || args.value(0) == "count-b") return RunCountInfo(args, out, err);
    Options o;
    if (!Parse(args, o)) {
        err += kUsage;
        return 1;
    }
    ToolReportHost tool;
    if (o.kind != "single") return RunProject(o, tool, out, err);
    // Every file must load before anything is written.
    for (const QString& path : o.files) {
        // The probe is thrown away after each file; loading it only proves that the file can be
        // read.
        CPileData probe;
        try {
            tool.LoadPileFile(probe, path);
        } catch (const CFileException& e) {
            err += FileError(path, e);
            return 2;
        }
    }
    tool.m_doc.m_bLoaded = 1;
    tool.Settings().Language = o.english ? 1 : 0;

    CReportPrintHost host(&tool);
    CPileData pile;
    CRepSingle* report = host.CreateSingleReport(pile, nullptr);
    report->SetItems(o.files);
    const auto writeWord = [&](const QString& docx) { return report->WriteWordDocument(docx); };
    if (const int status = WritePdfAndDocx(host, tool, o, writeWord, out, err)) return status;

    // The report was created on pile, so loading a file into pile selects what both exports draw.
    // This is a second read after the probe, and a failure here returns 2 with the PDF already
    // written.
    for (int i = 0; i < o.files.size(); ++i) {
        if (o.emfPrefix.isEmpty() && o.bmpPrefix.isEmpty()) break;
        try {
            tool.LoadPileFile(pile, o.files[i]);
        } catch (const CFileException& e) {
            err += FileError(o.files[i], e);
            return 2;
        }
        if (!o.emfPrefix.isEmpty()) {
            // Numbered from 1 in file order: with prefix out, two files give out-1.emf and
            // out-2.emf. The bitmap of a file gets the same number.
            tool.m_nextSavePath = QString("%1-%2.emf").arg(o.emfPrefix).arg(i + 1);
            if (!report->ExportEmf()) {
                err += QString("make-report: cannot write %1\n").arg(tool.m_nextSavePath).toUtf8();
                return 3;
            }
            out += (tool.m_nextSavePath + "\n").toUtf8();
        }
        if (!o.bmpPrefix.isEmpty()) {
            const QString path = QString("%1-%2.bmp").arg(o.bmpPrefix).arg(i + 1);
            if (!report->ExportWaveBitmap(path)) {
                err += QString("make-report: cannot write %1\n").arg(path).toUtf8();
                return 3;
            }
            out += (path + "\n").toUtf8();
        }
    }
    return 0;
}

}  // namespace MakeReport
