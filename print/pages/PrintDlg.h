#pragma once
// The common base of the two report output pages (single pile, project): a modeless page
// on which the user picks and orders the analysed files of the project, edits the project
// information and one pile at a time (on the page's own copy of that pile's data file),
// sees a waveform preview and a page preview, and hands printing and export to the
// analysis view's printing host. The main window is hidden while the page is up; every
// way of leaving the page (Return, the close box, Escape) shows it again.
//
// A pile's edits reach its file only through the checked in-place writer, when the user
// leaves the pile in the list or presses Save; a write that fails leaves the file as it
// was and says so.
#include "print/ReportFileList.h"
#include "print/pages/PrintSetDlg.h"

#include <QDate>
#include <QImage>
#include <functional>
#include <memory>

class CMyComboBox;
class CPileData;
class CPileWave;
class CProjectInfo;
class CSListCtrl;
class CZYN_KAPDoc;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class ReportPageHost;
struct PileFileEntry;

class CPrintDlg : public CPrintSetDlg, public ReportFileList {
    Q_OBJECT
public:
    CPrintDlg(int templateId, CPrintInfos* infos, ReportPageHost& host, QWidget* parent = nullptr);
    ~CPrintDlg() override;

    // ---- ReportFileList: the rows as the builders read them ----
    int GetItemCount() const override;
    int GetStateImage(int row) const override;
    CString GetItemText(int row, int column) const override;
    int GetSelectionMark() const;

    // ---- the page's virtual operations ----
    virtual void ShowWavePreview();
    virtual void ShowPagePreview();
    virtual void RenderWavePreview() {}
    virtual void RenderPagePreview() {}
    virtual void LoadSelectedPile();
    virtual void FillAxisUnitCombo();
    virtual void SetDisplayMode(int /*curveMode*/) {}
    // The report buttons: preview (1022, 1032), print (1136, 1137) and metafile (1128)
    // give their output kind; Apply (1135) renders the page preview.
    virtual void OnReport(int /*kind*/) {}
    virtual void OnApply() {}
    // The upload of the ticked piles to the commission database: 1 when it went through,
    // -1 when it was cancelled or failed (the upload has said why).
    int UploadToDatabase();

    // Modal dialogs of the page (style, commission); tests answer them.
    std::function<int(QDialog&)> m_RunModal = [](QDialog& dlg) { return dlg.exec(); };

    // ---- handlers ----
    void OnSave();
    void OnMoveUp();
    void OnMoveDown();
    void OnMoveTop();
    void OnMoveBottom();
    void OnCheckAllClicked();
    void CheckAllRows(bool checked);
    void OnHeaderClicked(int column);
    void OnCurrentRowChanged(int row);
    void OnChannelSelected();
    void OnAxisUnitChanged(int selection);
    // Return (1083), the close box and Escape.
    void OnCancel();
    void reject() override { OnCancel(); }
    // Sizes the shown page to its contents within the screen's free area (the window
    // manager's work area, its frame included), centred on centre and kept inside that
    // area; a page larger than the screen scrolls. A page the window manager has not
    // framed yet is fitted again once it is.
    void FitIntoScreen(const QPoint& centre);
    // Open a data file (1079) and delete the checked rows (1080): no control of either
    // page reaches them; the program's code and the tests call them.
    void OnOpenFile();
    void OnDeleteChecked();

    // The list fill; the number of rows.
    int FillFileList();
    // Curve-mode scan of the listed files: the summary (0, 1, 2 or 3).
    int ScanCurveModes();
    // Reads the controls into the data (save) or the data into the controls, with the
    // current record's cut-offs; the result of the exchange.
    bool SyncRecordFields(bool save);
    // Writes the page pile's analysis into its file in place and saves the project file;
    // false (the file as it was, the error shown) when that failed.
    bool WriteBackPile();

    CSListCtrl* FileList() const { return m_pList; }
    CPileData& PagePile() const { return *m_pPilePage; }
    int CurrentRow() const { return m_nCurrentRow; }
    int CurveModeSummary() const { return m_nCurveModeSummary; }
    bool HasDualCurveFile() const { return m_bDualCurve != 0; }
    CMyComboBox* WidthPicker() const { return m_pWidthPicker; }
    const QImage& WavePreviewBitmap() const { return m_WavePreview; }
    const QImage& PagePreviewBitmap() const { return m_PagePreview; }
    ReportPageHost& PageHost() const { return m_Host; }
    CZYN_KAPDoc& Document() const { return *m_pDoc; }
    // The record of the page pile the page edits, or null.
    CPileWave* CurrentRecord() const;
    // The data file of a row (its name looked up in the project).
    CString PathOfRow(int row) const;
    bool IsRowChecked(int row) const;
    void SetRowChecked(int row, bool checked);
    // The last sort column (-1 none) and order, shared by both pages for the whole run.
    static int SortColumn();
    static bool SortAscending();
    static void ResetSortState();

    BOOL OnInitDialog() override;
    bool DoDataExchange(bool save) override;

protected:
    // The report pages do not read their controls when an edit loses the focus.
    void OnEditFocusLost() override {}
    void UpdateShapeControls();
    // The float exchange of an edit (the framework's number exchange).
    bool DDX_Float(bool save, int id, float& value);
    bool DDX_Text(bool save, int id, CString& value);
    bool DDX_IntEdit(bool save, int id, int& value);
    // A read-only edit only shows its value: it is never read back into the data.
    bool IsShownOnly(int id) const;
    // Lays the page out: the derived page adds its own controls to these groups.
    QGridLayout* PileGrid() const { return m_pPileGrid; }
    QGridLayout* SettingsGrid() const { return m_pSettingsGrid; }
    QGridLayout* ButtonRow() const { return m_pButtonGrid; }
    void AddPileField(int labelId, const CString& label, QWidget* control, int row, int column);
    // The sensor fields, which only show the pile's values: the page's ids of H1, H2, L1,
    // L2 and the wave-speed edit; C and the two calibration factors are common.
    void AddSensorFields(int h1, int h2, int l1, int l2, int speed);
    // The L2 label and edit for curve mode 1 (V2), else the L1 pair.
    void ShowLengthPair(int curveMode, int l1Edit, int l2Edit);
    void OnClicked(int id, std::function<void()> handler);
    void SetCurrentRow(int row);
    // A label of a preview static and its client size.
    QLabel* PreviewStatic(int id) const;
    CRect PreviewRect(int id) const;

    QImage m_WavePreview;
    QImage m_PagePreview;
    int m_nHighPass = 0;
    int m_nLowPass = 50000;

private:
    void Build();
    void AddRow(const PileFileEntry& entry, int number);
    void UpdateCheckAllBox();
    void HighlightCurrentRow();
    void SwapRows(int a, int b);
    void SelectRowQuietly(int row);

    ReportPageHost& m_Host;
    CZYN_KAPDoc* m_pDoc;
    std::unique_ptr<CPileData> m_pPilePage;
    CProjectInfo* m_pProject;
    CSListCtrl* m_pList = nullptr;
    CMyComboBox* m_pWidthPicker = nullptr;
    QGridLayout* m_pPileGrid = nullptr;
    QGridLayout* m_pSettingsGrid = nullptr;
    QGridLayout* m_pButtonGrid = nullptr;
    QWidget* m_pContent = nullptr;  // everything of the page, inside its scroll area
    int m_nCurrentRow = -1;
    int m_SavedCurveFormat[4] = {0, 0, 0, 0};  // V1 width, V2 width, V1 style, V2 style
    QDate m_ShownDates[2];                     // test and construction date as last shown
    int m_nCurveModeSummary = 3;
    BYTE m_bDualCurve = 0;
    bool m_bQuiet = false;  // list changes made by the page itself
};
