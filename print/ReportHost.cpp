#include "print/ReportHost.h"

#include "model/AppPaths.h"
#include "model/PileData.h"
#include "model/ZYN_KAPDoc.h"
#include "print/MetafileCanvas.h"

CPrintInfos& ReportHost::Settings() { return Document().m_PrintInfos; }
void ReportHost::LoadPileFile(CPileData& data, const CString& path) { data.LoadFile(path); }
CString ReportHost::AskSavePath(const CString&, const CString&, const CString&) { return CString(); }
void ReportHost::OpenWithShell(const CString&) {}
CString ReportHost::WorkFolder() { return TempDirectory(); }
std::unique_ptr<MetafileCanvas> ReportHost::NewMetafileCanvas() { return nullptr; }
