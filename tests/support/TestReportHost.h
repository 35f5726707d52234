#pragma once
// A report host for tests: its own document (no settings file) with default print
// settings, data files read as the program reads them, the save dialog answered from a
// queue of paths (cancelled when empty), the shell's "open" recorded.
#include "model/ZYN_KAPDoc.h"
#include "print/MetafileCanvas.h"
#include "print/ReportHost.h"

#include <deque>
#include <functional>
#include <vector>

class TestReportHost : public ReportHost {
public:
    TestReportHost() : m_doc(CString()) {}

    CZYN_KAPDoc& Document() override { return m_doc; }
    CString AskSavePath(const CString& proposedName, const CString&, const CString&) override {
        m_proposed.push_back(proposedName);
        if (m_savePaths.empty()) return CString();
        const CString path = m_savePaths.front();
        m_savePaths.pop_front();
        return path;
    }
    void OpenWithShell(const CString& path) override { m_opened.push_back(path); }
    void LoadPileFile(CPileData& data, const CString& path) override {
        m_loaded.push_back(path);
        ReportHost::LoadPileFile(data, path);
    }
    CString WorkFolder() override { return m_workFolder.isEmpty() ? ReportHost::WorkFolder() : m_workFolder; }
    CString TemplateFolder() override { return m_templateFolder.isEmpty() ? ReportHost::TemplateFolder() : m_templateFolder; }
    std::unique_ptr<MetafileCanvas> NewMetafileCanvas() override {
        return m_canvasFactory ? m_canvasFactory() : nullptr;
    }

    CZYN_KAPDoc m_doc;
    CString m_workFolder, m_templateFolder;  // empty: the program's own
    std::deque<CString> m_savePaths;
    std::vector<CString> m_proposed;
    std::vector<CString> m_opened;
    std::vector<CString> m_loaded;
    std::function<std::unique_ptr<MetafileCanvas>()> m_canvasFactory;
};
