// The report page's own handling of data files beside the project's list: opening one
// (its row selected, or its project opened when it belongs to another folder, after the
// page pile's edits were written back as on leaving its row) and taking the checked rows
// off the list, which touches no data file or project file.
#include "print/pages/PrintDlg.h"

#include "dialogs/SListCtrl.h"
#include "model/PileData.h"
#include "model/ProjectInfo.h"
#include "model/ZYN_KAPDoc.h"
#include "platform/BinaryStream.h"
#include "platform/FileException.h"
#include "platform/PromptService.h"
#include "platform/WholeFile.h"
#include "print/pages/ReportPageHost.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The only data-file version the page opens.
constexpr std::int32_t kOpenableVersion = 1205;

// The version of a data file (the int32 at offset 10); 0 when the file is too short. A
// file that cannot be opened raises its file error.
std::int32_t DataFileVersion(const CString& path) {
    QFile file;
    const WholeFile::Result opened = WholeFile::OpenForReading(file, path, WholeFile::Links::Follow);
    if (!opened.ok()) throw WholeFile::FileError(opened, path, CFileException::fileNotFound);
    BinaryReader in(&file);
    if (!in.seek(10)) return 0;
    const std::int32_t version = in.readInt32();
    return in.ok() ? version : 0;
}

}  // namespace

bool ReportPageHost::OpenDocumentFile(const CString& path) { return Document().OnOpenDocument(path) != FALSE; }

void CPrintDlg::OnOpenFile() {
    const CString chosen = Prompts().GetOpenFileName(DesktopFileFilter("ZYN Low Strain Files (*.KDQ)|*.KDQ||"));
    if (chosen.isEmpty()) return;
    const CString path = QDir::cleanPath(QFileInfo(chosen).absoluteFilePath());
    try {
        if (DataFileVersion(path) != kOpenableVersion) return;
    } catch (const CFileException& e) {
        ReportFileException(e);
        return;
    }

    if (!HasFilePath(m_pProject->m_Files, path)) {
        if (Prompts().PlainMessageBox(QStringLiteral("该文件不再当前工程中，是否打开文件所在工程"), AppMessageCaption(),
                                      MB_OKCANCEL) != IDOK)
            return;
        // The page pile is left as when another row is chosen: its edits reach its file
        // first. When they cannot be read or written the page stays with its project, so
        // nothing typed is lost.
        if (m_nCurrentRow >= 0 && (!SyncRecordFields(true) || !WriteBackPile())) return;
        if (m_Host.OpenDocumentFile(path)) FillFileList();
        return;
    }

    const CString title = QFileInfo(path).fileName() + "*";
    int row = -1;
    for (int r = 0; r < m_pList->GetItemCount() && row < 0; ++r)
        if (m_pList->GetItemText(r, 1) == title) row = r;
    if (row < 0) {
        // A file of the project that the list does not show (not analysed, or taken off).
        for (const PileFileEntry& entry : m_pProject->m_Files)
            if (entry.Path == path) {
                m_bQuiet = true;
                AddRow(entry, m_pList->GetItemCount() + 1);
                m_bQuiet = false;
                break;
            }
        row = m_pList->GetItemCount() - 1;
        UpdateCheckAllBox();
    }
    m_pList->SetSelectionMark(row);
    m_pList->setFocus();
}

void CPrintDlg::OnDeleteChecked() {
    PileFileList kept;
    bool anyChecked = false;
    for (int r = 0; r < m_pList->GetItemCount(); ++r) {
        if (IsRowChecked(r)) {
            anyChecked = true;
            continue;
        }
        const CString path = PathOfRow(r);
        for (const PileFileEntry& entry : m_pProject->m_Files)
            if (entry.Path == path) {
                kept.push_back(entry);
                kept.back().IsSelected = 0;
                break;
            }
    }
    if (!anyChecked) return;

    m_bQuiet = true;
    m_pList->DeleteAllItems();
    int selected = -1, number = 1;
    for (const PileFileEntry& entry : kept) {
        AddRow(entry, number);
        if (entry.Path == m_pPilePage->m_Path) selected = number - 1;
        ++number;
    }
    m_bQuiet = false;
    if (selected >= 0) {
        // The page pile stays with its row.
        SetCurrentRow(selected);
        SelectRowQuietly(selected);
    } else if (m_pList->GetItemCount() > 0) {
        // The page pile left the list with its row: row 0's pile takes its place; nothing
        // is written back, as the deletion changes no file.
        SetCurrentRow(0);
        SelectRowQuietly(0);
        LoadSelectedPile();
    } else {
        SetCurrentRow(-1);
    }
    UpdateCheckAllBox();
}
