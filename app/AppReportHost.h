#pragma once
// What the report builders ask of the running program: the document, the save dialog of
// the exports, the shell's "open" of what they wrote (through the prompt service, which
// tests replace), and the application's folders: its Temp folder for the documents and
// pictures, its program folder for the templates installed beside it.
#include "print/ReportHost.h"

class CAppReportHost : public ReportHost {
public:
    explicit CAppReportHost(CZYN_KAPDoc& doc) : m_Doc(doc) {}

    CZYN_KAPDoc& Document() override { return m_Doc; }
    CString AskSavePath(const CString& proposedName, const CString& defaultExtension, const CString& filter) override;
    void OpenWithShell(const CString& path) override;
    CString WorkFolder() override;
    CString TemplateFolder() override;
    CString ApplicationTitle() override;

private:
    CZYN_KAPDoc& m_Doc;
};
