#pragma once
// The application object: the version and title, the work folder Temp (created at
// construction, emptied of report pictures at exit), the start-up sequence (language,
// templates, the document and the main frame, the command-line file, the maximised
// window), the recent-file list, File Open and the About box.
#include "app/DocTemplate.h"
#include "app/RecentFileList.h"
#include "platform/WinTypes.h"

#include <functional>
#include <memory>

class CMainFrame;
class FrameDocument;

// Where the application keeps its files (tests point them at a temporary folder).
struct AppFolders {
    CString programFolder;   // the language files
    CString tempFolder;      // the work folder "Temp"
    CString configIni;       // Config.ini (interface language)
    CString profileIni;      // the recent-file list
};
AppFolders DefaultAppFolders();

class CZYN_KAPApp {
public:
    explicit CZYN_KAPApp(const AppFolders& folders = DefaultAppFolders());
    ~CZYN_KAPApp();
    CZYN_KAPApp(const CZYN_KAPApp&) = delete;
    CZYN_KAPApp& operator=(const CZYN_KAPApp&) = delete;

    // Start-up; arguments are the command line without the program name. True when the
    // main window is shown, false to end the program.
    bool InitInstance(const QStringList& arguments);

    // 1 when the interface language is English (the language module sets it).
    int m_bEnglishUI() const;
    CString m_strVersion;
    CString m_strTitle;
    static CString TitleFor(bool english, const CString& version);

    // The work folder; CreateTempFolder creates it when missing; PurgeTempFolder
    // deletes its files whose names end in ".TMP" or ".emf" (exactly these cases), and
    // only when it is a real folder of the user's own, never one a link points at.
    CString TempFolder() const { return m_Folders.tempFolder; }
    // The program's folder (the language files, the user manual).
    CString ProgramFolder() const { return m_Folders.programFolder; }
    static bool CreateTempFolder(const CString& folder);
    static void PurgeTempFolder(const CString& folder);

    // The template whose bottom or top pane is of the class (or derives from it).
    CSDIDocTemplate* FindTemplateByClass(const QMetaObject* viewClass);
    CSDIDocTemplate* Template(int index) { return index == 0 || index == 1 ? &m_Templates[index] : nullptr; }

    // File Open, a recent file, the command line and dropped files end here. False when
    // nothing was opened, also when the user cancelled the save question (the loaded
    // file and its changes stay).
    bool OpenDocumentFile(const CString& path);
    void OnFileOpen();
    // The folder the open and save dialogs start in: the open file's, else the last one a
    // dialog was used in, else that of the last file of the previous run.
    CString DialogFolder() const;
    // A path chosen in a file dialog: its folder is the last one used.
    void NoteDialogPath(const CString& path);
    void OnOpenRecentFile(int index);
    void OnAppAbout();
    CRecentFileList& RecentFiles() { return m_RecentFileList; }
    void SaveRecentFiles() const { m_RecentFileList.WriteList(m_Folders.profileIni); }

    CMainFrame* MainFrame() const { return m_pMainWnd.get(); }
    FrameDocument* Document() const { return m_pDocument.get(); }

    // The one document is made by this factory (none: the frame runs without one).
    using DocumentFactory = std::function<std::unique_ptr<FrameDocument>()>;
    void SetDocumentFactory(DocumentFactory factory) { m_DocumentFactory = std::move(factory); }
    // The open-file dialog (tests replace it): the chosen path, empty on Cancel.
    using OpenDialog = std::function<CString(const CString& filter)>;
    void SetOpenDialog(OpenDialog dialog) { m_OpenDialog = std::move(dialog); }
    // Modal dialogs run through this (tests replace it so that no dialog blocks).
    using ModalRunner = std::function<int(class QDialog&)>;
    void SetModalRunner(ModalRunner runner) { m_ModalRunner = std::move(runner); }
    // Shows a dialog modally through the runner (or exec): its result.
    int RunModal(class QDialog& dialog);
    // How the program ends (the event loop's exit). Given, the program ends only when the
    // main window's close went through (after its save question), never because its
    // last visible window closed: a report page or a box may be the only window up.
    using QuitHandler = std::function<void()>;
    void SetQuitHandler(QuitHandler handler) { m_QuitHandler = std::move(handler); }
    // The main window's close was accepted.
    void OnMainWindowClosed() {
        if (m_QuitHandler) m_QuitHandler();
    }

private:
    // The command line's file, opened once the window is shown.
    bool OpenCommandLineFile(const CString& path);
    // The remembered project's entries (read on a worker thread while the window was
    // built) put into the project, and the panel's file tree filled with them.
    void TakeRememberedProject();
    AppFolders m_Folders;
    CSDIDocTemplate m_Templates[2];
    CRecentFileList m_RecentFileList;
    DocumentFactory m_DocumentFactory;
    OpenDialog m_OpenDialog;
    ModalRunner m_ModalRunner;
    CString m_LastDialogFolder;
    bool m_bOpenCancelled = false;   // the last open stopped at the save question's Cancel
    QuitHandler m_QuitHandler;
    std::unique_ptr<FrameDocument> m_pDocument;
    std::unique_ptr<CMainFrame> m_pMainWnd;
};

// The one application object (null before it is constructed).
CZYN_KAPApp* AfxGetApp();
