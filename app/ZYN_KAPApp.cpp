#include "app/ZYN_KAPApp.h"

#include "app/AboutDlg.h"
#include "app/FrameDocument.h"
#include "app/LanguageModule.h"
#include "app/MainFrame.h"
#include "dialogs/DialogTranslation.h"
#include "model/AppPaths.h"
#include "model/ZYN_KAPDoc.h"
#include "model/StringHelpers.h"
#include "platform/BusyPulse.h"
#include "platform/FileException.h"
#include "platform/PromptService.h"
#include "platform/UiLanguage.h"
#include "platform/WindowMessages.h"
#include "res/ResourceTables.h"
#include "res/resource.h"
#include "views/PanelHost.h"
#include "views/SingleAnalysisView.h"
#include "views/ZYN_KAPView.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QStandardPaths>

#include <dirent.h>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
CZYN_KAPApp* g_app = nullptr;
const char* const kVersion = "1.0.40528";
// The product's Chinese name, the first part of the Chinese title.
const char* const kChineseName = "双速度低应变分析系统";
}  // namespace

CZYN_KAPApp* AfxGetApp() { return g_app; }

AppFolders DefaultAppFolders() {
    AppFolders f;
    GetAppDirectory(f.programFolder);
    f.tempFolder = QDir::cleanPath(TempDirectory());
    f.configIni = ConfigIniPath();
    // The framework's own profile file, named after the program.
    f.profileIni = QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)).filePath("ZYN_KAP.ini");
    return f;
}

CString CZYN_KAPApp::TitleFor(bool english, const CString& version) {
    return (english ? CString("ZYN-TOVAK ") : QString::fromUtf8(kChineseName) + " ") + version;
}

CZYN_KAPApp::CZYN_KAPApp(const AppFolders& folders) : m_Folders(folders), m_RecentFileList(ID_FILE_MRU_COUNT) {
    g_app = this;
    m_strVersion = kVersion;
    m_strTitle = TitleFor(false, m_strVersion);
    CreateTempFolder(m_Folders.tempFolder);
    m_Templates[0] = {IDR_MAINFRAME, &CZYN_KAPView::staticMetaObject, nullptr, nullptr, nullptr};
    m_Templates[1] = {IDR_ANALYSIS, &CSingleAnalysisView::staticMetaObject, nullptr, nullptr, nullptr};
}

CZYN_KAPApp::~CZYN_KAPApp() {
    // The window and the document go first (the document writes the settings file).
    m_pMainWnd.reset();
    m_pDocument.reset();
    PurgeTempFolder(m_Folders.tempFolder);
    SetDialogTranslator({});
    if (g_app == this) g_app = nullptr;
}

int CZYN_KAPApp::m_bEnglishUI() const { return UiLanguage::IsEnglish() ? 1 : 0; }

bool CZYN_KAPApp::CreateTempFolder(const CString& folder) {
    if (folder.isEmpty()) return false;
    const QFileInfo info(folder);
    if (!info.exists()) return QDir().mkpath(folder);
    return info.isDir();
}

void CZYN_KAPApp::PurgeTempFolder(const CString& folder) {
    if (folder.isEmpty()) return;
    // Only a real folder of the user's own is emptied: opened without following a link
    // and then read and emptied through that descriptor, so a link put at its place (or
    // swapped in meanwhile) never leads to another folder's files.
    const int dir = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir < 0) return;
    struct stat st {};
    if (::fstat(dir, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
        ::close(dir);
        return;
    }
    DIR* entries = ::fdopendir(dir);
    if (!entries) {
        ::close(dir);
        return;
    }
    std::vector<QByteArray> doomed;
    while (const dirent* entry = ::readdir(entries)) {
        const QByteArray name(entry->d_name);
        const CString tail = QFile::decodeName(name).right(4);
        struct stat item {};
        if ((tail == ".TMP" || tail == ".emf") && ::fstatat(dir, name.constData(), &item, AT_SYMLINK_NOFOLLOW) == 0 &&
            !S_ISDIR(item.st_mode))
            doomed.push_back(name);
    }
    // A link named like a picture goes itself; what it points at stays.
    for (const QByteArray& name : doomed) ::unlinkat(dir, name.constData(), 0);
    ::closedir(entries);
}

CSDIDocTemplate* CZYN_KAPApp::FindTemplateByClass(const QMetaObject* viewClass) {
    if (!viewClass) return nullptr;
    for (CSDIDocTemplate& t : m_Templates) {
        if (t.m_pBottomPane && t.m_pBottomPane->metaObject()->inherits(viewClass)) return &t;
        if (t.m_pTopPane && t.m_pTopPane->metaObject()->inherits(viewClass)) return &t;
    }
    return nullptr;
}

bool CZYN_KAPApp::InitInstance(const QStringList& arguments) {
    // The system's font list takes a good part of the start, and the window cannot lay
    // out its first text without it: it is loaded on a worker thread while the settings
    // are read and the frame is built. The font database lets one caller in at a time,
    // so the first text waits for the list instead of loading it a second time. The
    // future waits for the thread when InitInstance returns.
    const std::future<void> fontList = std::async(std::launch::async, [] { QFontDatabase::families(); });

    // The interface language, then the title in it (fixed for the run).
    SetLanguageFolders(m_Folders.programFolder, m_Folders.configIni);
    InitUILanguage();
    SetDialogTranslator([](QWidget* dialog, int sectionId) { LanguageTranslateDialog(dialog, unsigned(sectionId)); });
    m_strTitle = TitleFor(UiLanguage::IsEnglish(), m_strVersion);
    // The framework's boxes take the application name from the built-in string table;
    // a language file does not rename the program.
    SetAppMessageCaption(LoadResString(AFX_IDS_APP_TITLE));

    m_RecentFileList.ReadList(m_Folders.profileIni);

    if (m_QuitHandler) QGuiApplication::setQuitOnLastWindowClosed(false);

    // The document first (it loads the settings file), then the frame with both view sets.
    if (m_DocumentFactory) m_pDocument = m_DocumentFactory();
    m_pMainWnd = std::make_unique<CMainFrame>(this);
    if (!m_pMainWnd->Create(m_pDocument.get())) {
        m_pMainWnd.reset();
        return false;
    }
    m_pMainWnd->OnUpdateCaption();

    // The command line: a data-file path opens it; other switches are ignored.
    CString path;
    for (const QString& arg : arguments) {
        if (arg.startsWith('-')) continue;
        path = arg;
        break;
    }

    // Without a window manager nothing maximises the window: give it the screen first.
    if (QScreen* screen = QGuiApplication::primaryScreen()) m_pMainWnd->setGeometry(screen->availableGeometry());
    m_pMainWnd->showMaximized();
    m_pMainWnd->setAcceptDrops(true);
    if (!path.isEmpty() && m_pDocument) return OpenCommandLineFile(path);
    // The remembered project fills the panel in the first turn of the event loop, once
    // the window is shown.
    QTimer::singleShot(0, m_pMainWnd.get(), [this] { TakeRememberedProject(); });
    return true;
}

void CZYN_KAPApp::TakeRememberedProject() {
    CZYN_KAPDoc* doc = m_pDocument ? m_pDocument->ModelDocument() : nullptr;
    if (!doc || !doc->m_Project.TakeRememberedEntries()) return;
    if (PanelHost* panel = GetPanelHost()) panel->RefreshFileTree();
}

bool CZYN_KAPApp::OpenCommandLineFile(const CString& path) {
    // The window is shown before the file opens: opening it scans its folder, which takes
    // a while on a folder of thousands of files. Meanwhile the window repaints, a frame at
    // a time, under the wait cursor; input waits until the open is done.
    const auto keepAlive = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
    keepAlive();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    SetBusyPulseHandler(keepAlive);
    const bool opened = OpenDocumentFile(path);
    TakeRememberedProject();  // left to take when the open failed
    SetBusyPulseHandler({});
    QGuiApplication::restoreOverrideCursor();
    // A window closed while the file opened ends the program as a failed open does.
    return opened && m_pMainWnd && m_pMainWnd->isVisible();
}

bool CZYN_KAPApp::OpenDocumentFile(const CString& path) {
    m_bOpenCancelled = false;
    if (!m_pDocument || path.isEmpty()) return false;
    // The file already open is only brought to the front: its unsaved changes stay.
    if (m_pDocument->IsLoaded() &&
        QFileInfo(path).absoluteFilePath() == QFileInfo(m_pDocument->GetPathName()).absoluteFilePath()) {
        if (m_pMainWnd) m_pMainWnd->activateWindow();
        return true;
    }
    // Another file replaces the loaded one: a changed file is offered for saving first.
    if (m_pMainWnd && m_pDocument->IsLoaded() && m_pDocument->IsModified()) {
        try {
            // Cancel keeps the loaded file and its changes: nothing is opened.
            if (!m_pMainWnd->PromptSaveChanges()) {
                m_bOpenCancelled = true;
                return false;
            }
        } catch (const CFileException& e) {
            CMainFrame::ReportFileError(e);
        } catch (const std::exception& e) {
            CMainFrame::ReportUnexpectedError(e);
        }
    }
    bool opened = false;
    try {
        opened = m_pDocument->OnOpenDocument(path);
    } catch (const CFileException& e) {
        CMainFrame::ReportFileError(e);
        opened = false;
    } catch (const std::exception& e) {
        // A drop or the command line reaches here outside any command: nothing may
        // cross the event loop.
        CMainFrame::ReportUnexpectedError(e);
        opened = false;
    }
    if (opened) {
        m_RecentFileList.Add(path);
        m_RecentFileList.WriteList(m_Folders.profileIni);
        if (m_pMainWnd) {
            m_pMainWnd->RebuildRecentFileMenu();
            m_pMainWnd->InitialUpdateViews();
            m_pMainWnd->OnRefreshViews(RefreshCode::All);
        }
    }
    if (m_pMainWnd) m_pMainWnd->UpdateCommandUI();
    return opened;
}

void CZYN_KAPApp::OnFileOpen() {
    // The filter of the document string: "ZYN Low Strain Files(*.KDQ)".
    const CString filter = "ZYN Low Strain Files(*.KDQ *.kdq)";
    CString path;
    if (m_OpenDialog) path = m_OpenDialog(filter);
    else path = QFileDialog::getOpenFileName(m_pMainWnd.get(), QString(), DialogFolder(), filter);
    if (path.isEmpty()) return;
    NoteDialogPath(path);
    OpenDocumentFile(path);
}

CString CZYN_KAPApp::DialogFolder() const {
    auto folderOf = [](const CString& path) {
        return path.isEmpty() ? CString() : QFileInfo(path).absolutePath();
    };
    if (m_pDocument && m_pDocument->IsLoaded() && !m_pDocument->GetPathName().isEmpty())
        return folderOf(m_pDocument->GetPathName());
    if (!m_LastDialogFolder.isEmpty()) return m_LastDialogFolder;
    // The settings file's last file (the pile data's path before anything is opened).
    if (CZYN_KAPDoc* model = m_pDocument ? m_pDocument->ModelDocument() : nullptr) {
        const CString folder = folderOf(model->m_PileData.m_Path);
        if (!folder.isEmpty() && QFileInfo(folder).isDir()) return folder;
    }
    return CString();
}

void CZYN_KAPApp::NoteDialogPath(const CString& path) {
    if (!path.isEmpty()) m_LastDialogFolder = QFileInfo(path).absolutePath();
}

void CZYN_KAPApp::OnOpenRecentFile(int index) {
    const CString path = m_RecentFileList[index];
    if (path.isEmpty()) return;
    if (!OpenDocumentFile(path) && !m_bOpenCancelled) {
        // A recent file that no longer opens leaves the list (not one the user cancelled).
        m_RecentFileList.Remove(index);
        m_RecentFileList.WriteList(m_Folders.profileIni);
        if (m_pMainWnd) m_pMainWnd->RebuildRecentFileMenu();
    }
}

void CZYN_KAPApp::OnAppAbout() {
    CAboutDlg dlg(m_strVersion, m_pMainWnd.get());
    RunModal(dlg);
}

int CZYN_KAPApp::RunModal(QDialog& dialog) {
    return m_ModalRunner ? m_ModalRunner(dialog) : dialog.exec();
}
