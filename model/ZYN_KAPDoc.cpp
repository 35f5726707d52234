#include "model/ZYN_KAPDoc.h"

#include "model/AppPaths.h"
#include "model/DocumentHost.h"
#include "model/FileTimes.h"
#include "platform/FileException.h"
#include "platform/PromptService.h"
#include "platform/UiLanguage.h"
#include "platform/WholeFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Paths compare exactly; the folder scan lists absolute, cleaned paths, so an opened path
// is put in the same form.
CString NormalisedPath(const CString& path) {
    // With a current folder of /data, "a/../b.KDQ" becomes "/data/b.KDQ". Without this the list
    // lookup in OnOpenDocument could miss a file that is already listed. An empty path stays empty
    // instead of turning into the current folder.
    return path.isEmpty() ? path : QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

}  // namespace

void ReportFileException(const CFileException& e) {
    Prompts().PlainMessageBox(e.GetErrorMessage(UiLanguage::IsEnglish()), AppMessageCaption(),
                              MB_OK | MB_ICONEXCLAMATION);
}

CZYN_KAPDoc::CZYN_KAPDoc() : CZYN_KAPDoc(SettingsFilePath()) {}

CZYN_KAPDoc::CZYN_KAPDoc(const CString& settingsPath) : m_SettingsPath(settingsPath) {
    LoadSettings();
    // Cleared after LoadSettings, so each run starts from 0 whatever the load did.
    m_AnalysedCount = 0;
}

CZYN_KAPDoc::~CZYN_KAPDoc() { SaveSettings(); }

BOOL CZYN_KAPDoc::OnNewDocument() {
    m_PathName.clear();
    m_bModified = false;
    return TRUE;
}

void CZYN_KAPDoc::SetPathName(const CString& path) {
    m_PathName = path;
    if (m_Host) m_Host->AddToRecentFiles(path);
}

BOOL CZYN_KAPDoc::OnOpenDocument(const CString& openedPath) {
    const CString path = NormalisedPath(openedPath);
    try {
        // The framework's own open step: the file must be a regular file that opens for
        // reading; the error names the real cause (missing, no permission, a folder, a
        // FIFO or device). Nothing else is touched first.
        {
            QFile probe;
            const WholeFile::Result opened = WholeFile::OpenForReading(probe, path, WholeFile::Links::Follow);
            if (!opened.ok()) {
                ReportFileException(WholeFile::FileError(opened, path, CFileException::fileNotFound));
                return FALSE;
            }
        }
        CFileTimes times(path);
        if (!times.m_bWriteValid || !times.m_bAccessValid || !times.m_bCreationValid) times.RepairInvalidTimes();

        m_PileData.LoadFile(path);
        m_Project.TakeRememberedEntries();  // the remembered list, if still being read
        if (!HasFilePath(m_Project.m_Files, path)) {
            const CString folder = FolderOfPath(path);
            const CString projectFile = ProjectFileOfFolder(folder);
            // The project file is a by-product of the open: a folder where it cannot be
            // written (a read-only medium) still opens the data file.
            try {
                if (IsBinaryProjectFile(projectFile))
                    m_Project.ReadProjectFile(projectFile);
                else
                    m_Project.OpenFolder(folder);
            } catch (const CFileException& e) {
                ReportFileException(e);
            }
        }

        SetPathName(path);
        m_bModified = false;
        m_Project.ProjectName = m_PileData.m_ProjectName;
        m_bLoaded = 1;
        CopyFileInfoToProject();
        m_CurveMode = m_PileData.m_CurveMode;

        if (m_Host) {
            m_Host->SetCurveSelection(m_CurveSelection);
            m_Host->UpdatePileTypeControls();
            m_Host->UpdateFormData(FALSE);
            m_Host->ExchangeRecordParams(TRUE);
            m_Host->SyncPanelWithCurveMode(TRUE);
            if (m_PileData.m_LengthDrives == 1)
                m_Host->ApplyLengthChange();
            else
                m_Host->ApplySpeedChange();
            m_Host->RefreshViews(4);
            m_Host->UpdateCaption();
        }
        return TRUE;
    } catch (const CFileException& e) {
        ReportFileException(e);
        Prompts().OwnMessageBox(QStringLiteral("错误的文件格式或文件已损坏!"), QStringLiteral("File Error"), false);
        return FALSE;
    }
}

BOOL CZYN_KAPDoc::OnSaveDocument(const CString& /*path*/) {
    // The frame saves first. Its outcome is not part of the result, which turns FALSE only when
    // the project file fails.
    if (m_Host) m_Host->SaveFromFrame();
    BOOL result = TRUE;
    try {
        m_Project.Save();
    } catch (const CFileException& e) {
        // The data file may be saved; the project file is not, and the user is told so.
        ReportFileException(e);
        result = FALSE;
    }
    if (m_Host) m_Host->UpdateCaption();
    return result;
}

void CZYN_KAPDoc::OnFileSaveAs() {
    const PileFileEntry& entry = FindOrAddFileEntry(m_Project.m_Files, m_PileData.m_Path);
    const CString proposed = entry.Name.left(qMax<qsizetype>(0, entry.Name.size() - 4)) + QStringLiteral("_copy");
    if (!m_Host) return;
    const CString chosen = m_Host->AskSaveAsPath(FolderOfPath(m_PileData.m_Path), proposed, QStringLiteral(".KDQ"),
                                                 QStringLiteral("ZYN Low Strain Files (*.KDQ)|*.KDQ||"));
    if (chosen.isEmpty()) return;
    CopyProjectInfoToFile();
    WholeFile::Result written;
    if (!m_PileData.SaveAs(chosen, &written))
        ReportFileException(WholeFile::FileError(written, chosen, CFileException::genericException));
}

int CZYN_KAPDoc::GetHeadLocateMode() {
    // Answers 2 without touching the cached m_HeadLocateMode, which keeps the last mode read from
    // a file.
    if (m_PileData.m_TimeDiffMode == 0) return 2;
    m_HeadLocateMode = m_PileData.m_HeadLocateMode;
    return m_HeadLocateMode;
}

void CZYN_KAPDoc::CopyFileInfoToProject() {
    const PileInfoBlock& info = m_PileData.m_Info;
    // An unflagged block holds no details to take over, so the project's own fields survive.
    if (!info.Flag) return;
    m_Project.ProjectName = info.ProjectName;
    m_Project.DetectCompany = info.DetectCompany;
    m_Project.ConstructCompany = info.ConstructCompany;
    m_Project.DetectMan = info.DetectMan;
}

void CZYN_KAPDoc::CopyProjectInfoToFile() {
    PileInfoBlock& info = m_PileData.m_Info;
    info.ProjectName = m_Project.ProjectName;
    info.DetectCompany = m_Project.DetectCompany;
    info.ConstructCompany = m_Project.ConstructCompany;
    info.DetectMan = m_Project.DetectMan;
    // Marks the block as filled; CopyFileInfoToProject ignores it otherwise.
    info.Flag = 1;
}
