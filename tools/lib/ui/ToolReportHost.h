#pragma once
// The program's report host for make-report, without windows: a document of default
// settings, the save dialog answered with the path the tool chose, no shell, and the
// templates (as make-templates writes them) and pictures in a folder of its own.
#include "model/ZYN_KAPDoc.h"
#include "print/ReportHost.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <functional>

class CFileException;

namespace MakeReport {

class ToolReportHost : public ReportHost {
public:
    ToolReportHost() : m_doc(CString()) {}
    CZYN_KAPDoc& Document() override { return m_doc; }
    CString AskSavePath(const CString&, const CString&, const CString&) override { return m_nextSavePath; }
    CString WorkFolder() override { return m_work.path() + "/"; }
    CString TemplateFolder() override { return m_work.path() + "/"; }

    CZYN_KAPDoc m_doc;
    CString m_nextSavePath;
    QTemporaryDir m_work;
};

// The line of a data file that does not load: make-report: cannot read PATH: why (file error N).
QByteArray FileError(const QString& path, const CFileException& e);

// The word-processor document docx through writeWord, from the templates written into the
// host's folder; its path on out. 0, or 3 with the reason on err.
int WriteDocx(ToolReportHost& tool, const QString& docx, const std::function<CString(const QString&)>& writeWord,
              QByteArray& out, QByteArray& err);

}  // namespace MakeReport
