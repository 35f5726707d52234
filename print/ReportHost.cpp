/*
 * Gives the host's defaults for running without windows: settings come from the document, dialogs
 * count as cancelled, and folders and titles come from the application. Picture exports get a
 * canvas that forwards to the enhanced-metafile class.
 */
#include "print/ReportHost.h"

#include "export/EmfCanvas.h"
#include "model/AppPaths.h"
#include "model/PileData.h"
#include "model/ZYN_KAPDoc.h"
#include "print/MetafileCanvas.h"
#include "platform/PromptService.h"

#include <QCoreApplication>

// Returns the document's own object, so a change made through it, such as DrawPageHeaderFooter's
// size repair, stays in the document.
CPrintInfos& ReportHost::Settings() { return Document().m_PrintInfos; }
void ReportHost::LoadPileFile(CPileData& data, const CString& path) { data.LoadFile(path); }
CString ReportHost::AskSavePath(const CString&, const CString&, const CString&) { return CString(); }
void ReportHost::OpenWithShell(const CString&) {}
CString ReportHost::WorkFolder() { return TempDirectory(); }
CString ReportHost::ApplicationTitle() { return AppMessageCaption(); }
// Qt returns this path without a trailing separator, so one is added.
CString ReportHost::TemplateFolder() { return QCoreApplication::applicationDirPath() + "/"; }
namespace {

// The program's enhanced-metafile canvas as the builders use it.
class EmfMetafileCanvas : public MetafileCanvas {
public:
    CDC* Create(const CString& path, int width, int height) override { return m_canvas.Create(path, width, height); }
    bool Close() override { return m_canvas.Close(); }

private:
    CEmfCanvas m_canvas;
};

}  // namespace

// Each call makes a separate canvas owned by the caller.
std::unique_ptr<MetafileCanvas> ReportHost::NewMetafileCanvas() { return std::make_unique<EmfMetafileCanvas>(); }
