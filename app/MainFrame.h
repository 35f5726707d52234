#pragma once
// The main window: toolbar, status bar, the docking bar with the main panel on the
// left, and two fixed splitter sets sharing the one document (the main set: average
// view over the record list view; the analysis set: single-record wave view over the
// analysis view), exactly one shown at a time. It is the hub of the refresh protocol
// (WM_REFRESH_VIEWS, WM_UPDATE_CAPTION) and of the commands: every menu item, toolbar
// button and accelerator is a QAction or key carrying its command id; the frame
// refreshes every view before each command, routes it to the active view, then to its
// own handlers, and evaluates the update rules when a menu opens and after every
// command. Commands without a handler are disabled.
#include "platform/CmdUI.h"
#include "platform/WinTypes.h"
#include "dialogs/PanelFrame.h"
#include "model/DocumentHost.h"
#include "model/PileWaveHost.h"
#include "views/ViewHost.h"

#include <QMainWindow>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class CZYN_KAPApp;
class CZYN_KAPDoc;
class CFileException;
class CFixedSplitterWnd;
class CViewBar;
class CFormMain;
class CAverageView;
class CZYN_KAPView;
class CSingleWaveView;
class CSingleAnalysisView;
class FrameDocument;
class CReportPrintHost;
class ReportHost;
struct CSDIDocTemplate;
class CPileWave;
class CPrintInfos;
class QDialog;
class QImage;
class QLabel;
class QMenu;
class QToolBar;
class QUrl;

class CMainFrame : public QMainWindow, public ViewHost, public DocumentHost, public PileWaveHost, public PanelFrame {
    Q_OBJECT
public:
    explicit CMainFrame(CZYN_KAPApp* app);
    ~CMainFrame() override;

    // PreCreateWindow, OnCreate and OnCreateClient: bars, menus, splitters and views.
    // False when a part cannot be created.
    bool Create(FrameDocument* document);
    FrameDocument* GetDocument() const { return m_pDocument; }
    // The model document of the frame's document, or null without one.
    CZYN_KAPDoc* ModelDoc() const;
    // The framework's initial update of every pane: at creation and after each file that
    // opens (the average view then points at the new file's average record).
    void InitialUpdateViews();
    // Opens the panel bar wide enough for the panel's widest row.
    void FitPanelBarWidth();

    // ---- refresh protocol ----
    // WM_REFRESH_VIEWS: code 1..7 names the views to lay out again or repaint, 10 reloads
    // the main panel; every code ends with the caption. Nothing without a document.
    void OnRefreshViews(int code);
    // WM_UPDATE_CAPTION: the title, and four blanks and the path while a file is loaded.
    void OnUpdateCaption();

    // ---- ViewHost ----
    void RefreshViews(int code) override { OnRefreshViews(code); }
    int AnalysisModeToEnter() const override { return m_nAnalysisModeToEnter; }
    void SetAnalysisModeToEnter(int mode) override { m_nAnalysisModeToEnter = mode; }
    bool PositionClickMode() const override { return m_bPositionMode; }  // also for the records
    bool ZeroRotationClickMode() const override { return m_bZeroRotationMode; }
    void OnViewAnalysis() override;
    void OnViewMain() override;
    CBaseView* ActiveView() const override { return m_pActiveView; }

    // ---- PileWaveHost (what a record asks of the running program) ----
    bool AnalysisViewActive() const override;
    bool LengthDrives() const override;

    // ---- DocumentHost (what the document asks of the frame) ----
    void UpdateCaption() override { OnUpdateCaption(); }
    void AddToRecentFiles(const CString& path) override;
    void SaveFromFrame() override;
    void SetCurveSelection(int selection) override;
    CString AskSaveAsPath(const CString& folder, const CString& proposedName, const CString& defaultExtension,
                          const CString& filter) override;
    // The document's calls on the main panel go to the panel.
    void UpdatePileTypeControls() override;
    void UpdateFormData(BOOL saveAndValidate) override;
    void ExchangeRecordParams(BOOL toPanel) override;
    // The panel laid out for the curve mode; with 0 also the heads and toes placed again
    // at the peaks and the active record's defects outside the pile dropped.
    void SyncPanelWithCurveMode(BOOL fromDocument) override;
    void ApplyLengthChange() override;
    void ApplySpeedChange() override;

    // ---- PanelFrame (what the main panel asks of the frame) ----
    bool OpenDocumentFile(const CString& path) override;
    // The main input panel hosted by the docking bar (null before creation).
    CFormMain* Panel() const;

    // ---- view sets ----
    void SwitchView(const QMetaObject* viewClass);
    void SetActiveView(CBaseView* view);
    void OnViewSingleWave();
    void OnViewRegularAnalysis();
    void OnViewSpectrumAnalysis();
    // 0 when the active view is in the main set, else 2 or 1 by the analysis mode to enter.
    int GetAnalysisMode() const override;
    // 1 record list, 2 average, 3 single-record wave, 4 analysis view.
    void RememberActiveViewKind();
    int ActiveViewKind() const { return m_nActiveViewKind; }
    bool IsMainSetShown() const;
    bool TopPaneRequest() const { return m_bTopPaneRequest; }
    CAverageView* GetAverageView() const;
    CZYN_KAPView* GetRecordListView() const;
    CSingleWaveView* GetSingleWaveView() const;
    CSingleAnalysisView* GetAnalysisView() const;
    CFixedSplitterWnd* MainSplitter() const { return m_pMainSplitter; }
    CFixedSplitterWnd* AnalysisSplitter() const { return m_pAnalysisSplitter; }

    // ---- commands ----
    using Handler = std::function<void()>;
    using UpdateRule = std::function<void(CCmdUI&)>;
    // Registers the handler of a command (and its update rule; none: enabled).
    void AddCommand(int id, Handler handler, UpdateRule rule = {});
    // The WM_COMMAND road of a menu item, toolbar button or accelerator.
    void OnCommand(int id);
    // The state the update rules give a command now.
    CCmdUI QueryCommand(int id) const;
    bool IsCommandEnabled(int id) const { return QueryCommand(id).m_bEnabled; }
    // The action of a command (menu item and toolbar button share it), or null.
    QAction* CommandAction(int id) const;
    // Evaluates the update rules of every command action.
    void UpdateCommandUI();
    QToolBar* ToolBar() const { return m_pToolBar; }
    CViewBar* PanelBar() const { return m_pPanelBar; }
    QMenu* LanguageMenu() const { return m_pLanguageMenu; }
    // Replaces the toolbar's images by the V1 (0) or V2 (1) set.
    void ApplyToolbarImages(int curveSelection);

    // ---- language hooks ----
    void OnLanguageCommand(int item);
    CString GetMessageString(int id) const;
    CString OnToolTipText(int id) const;

    // ---- files and the close road ----
    // Asks whether to save the changed data file: Yes saves, No discards (true); Cancel
    // keeps everything as it is (false).
    bool PromptSaveChanges() override;
    // Before the loaded file is read again from disk: a changed file is offered for saving
    // (then counted unchanged, saved or not); false when the user cancelled or the save
    // failed, which was reported.
    bool OfferToSaveBeforeReread();
    void OnFileSave();
    // The file error of a command, in the framework's box.
    static void ReportFileError(const CFileException& e);
    // Any other failure that reaches a command or handler boundary: the action is
    // abandoned with its reason instead of ending the program.
    static void ReportUnexpectedError(const std::exception& e);
    // Dropped files: only local files are taken; the first one is opened.
    static bool AcceptsDrop(const QList<QUrl>& urls);
    bool OnDropFiles(const QList<QUrl>& urls);
    // The recent files of the File menu are shown again from the application's list.
    void RebuildRecentFileMenu();
    // The bitmap export of one record: the proposed name (the pile number, "_" and the
    // record counted from 1, with "." and what a file name cannot hold replaced by "_"),
    // and the 768 x 400 black-and-white picture of the record as a single-pile report draws it.
    static CString RecordBitmapName(const CString& pileNumber, int index);
    static QImage RenderRecordBitmap(const CPileWave& record, const CPrintInfos& settings, int firstSample,
                                     int sampleCount);
    // Converts every instrument file (".ZYN" in any case) of the folder in name order,
    // the diameter dialogs run through runModal; stops at the first failure. False when
    // a conversion failed or the folder holds none.
    static bool ConvertInstrumentFolder(const CString& folder, const std::function<int(QDialog&)>& runModal,
                                        QWidget* parent = nullptr);

    // Whether Ctrl is held (the invert and time-zoom commands then act on every record);
    // tests replace the query.
    using KeyQuery = std::function<bool()>;
    void SetControlKeyQuery(KeyQuery query) { m_ControlKeyQuery = std::move(query); }
    bool IsControlKeyHeld() const;
    // The wave clipboard's sample count (0: empty).
    int WaveClipCount() const { return m_nClipCount; }
    int ToolbarCurve() const { return m_nToolbarCurve; }

    // Report windows and print preview (shown by the report pages).
    void SetReportWindows(QWidget* singleReport, QWidget* projectReport);
    void SetPrintPreviewActive(bool active) { m_bPrintPreview = active; }
    bool IsPrintPreviewActive() const { return m_bPrintPreview; }
    // Report printing from the print preview's "Print" (the analysis view's printing).
    void SetPreviewPrintHandler(Handler handler) { m_PreviewPrint = std::move(handler); }
    // The analysis view's report printing, joined to the program's report host; null
    // before the views exist.
    CReportPrintHost* ReportPrinting();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool OnCreate();
    bool OnCreateClient();
    void BuildMenus();
    void BuildToolBar();
    void BuildStatusBar();
    void BuildAccelerators();
    // The key named after a menu text's tab becomes a key the accelerators give its command.
    void ShowAcceleratorKeys();
    void RegisterFrameCommands();
    // Each command family registers its handlers and update rules in a file of its own
    // (MainFrameWaveCommands.cpp, MainFrameFileCommands.cpp, MainFrameReportCommands.cpp).
    void RegisterWaveCommands();
    class WaveCommands;   // the handlers and update rules of the wave commands
    friend class WaveCommands;
    void RegisterFileCommands();
    class FileCommands;   // the handlers and update rules of the file and tool commands
    friend class FileCommands;
    void RegisterReportCommands();
    // The single-pile (false) or project (true) report output page, replacing the last one.
    void OpenReportPage(bool project);
    void FillMenu(QMenu* menu, const struct MenuResItem& popup);
    QAction* MakeAction(int id, const CString& text);
    void ApplyCmdUI(QAction* action, const CCmdUI& ui) const;
    void UpdateMenu(QMenu* menu);
    bool RouteCommand(int id);
    CSDIDocTemplate* TemplateOfView(const CBaseView* view) const;
    CFixedSplitterWnd* SplitterOf(const CSDIDocTemplate* tmpl) const;
    void SendSizeToView(CBaseView* view);
    bool ActiveIs(const QMetaObject* cls) const;
    void ReloadPanel();

    CZYN_KAPApp* m_pApp;
    CViewBar* m_pPanelBar = nullptr;
    CFixedSplitterWnd* m_pMainSplitter = nullptr;
    CFixedSplitterWnd* m_pAnalysisSplitter = nullptr;
    int m_nAnalysisModeToEnter = 1;
    QStatusBar* m_pStatusBar = nullptr;
    QToolBar* m_pToolBar = nullptr;
    FrameDocument* m_pDocument = nullptr;
    // The wave clipboard of the copy and paste commands.
    std::vector<float> m_ClipV1, m_ClipV2;
    int m_nClipCount = 0;
    KeyQuery m_ControlKeyQuery;
    bool m_bTopPaneRequest = false;
    int m_nActiveViewKind = 1;
    QWidget* m_pSingleReport = nullptr;
    QWidget* m_pProjectReport = nullptr;
    bool m_bPositionMode = false;
    bool m_bZeroRotationMode = false;

    CBaseView* m_pActiveView = nullptr;
    bool m_bPrintPreview = false;
    Handler m_PreviewPrint;
    std::unique_ptr<ReportHost> m_pReportHost;
    std::unique_ptr<class ReportPageHost> m_pReportPageHost;
    int m_nToolbarCurve = 1;
    QMenu* m_pLanguageMenu = nullptr;
    QMenu* m_pFileMenu = nullptr;
    QLabel* m_pIdleLabel = nullptr;
    std::map<int, QAction*> m_Actions;
    std::map<int, Handler> m_Handlers;
    std::map<int, UpdateRule> m_UpdateRules;
    std::vector<QAction*> m_RecentActions;
};
