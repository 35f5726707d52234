#pragma once
// The bottom pane of the analysis set. It shows the current record in one of two faces,
// chosen by the frame's view mode at every paint and input:
//  - mode 1, regular analysis: the record's dual-velocity analysis diagram with defect
//    marking by mouse;
//  - any other mode: the spectrum page, made of the curve tabs "V1+2 | V1 | V2", the
//    amplitude spectrum with its read-out panel and frequency-difference lines, the peak
//    table, and the two lists of f and f' lines with an "等间距" button each. Double-clicks
//    add f lines, drags move them, Del removes them and a context menu edits them and
//    exports the spectrum as a bitmap file.
// The lines themselves are edited by a CFreqLineEditor; every edit is written back to the
// pile data's FreqLineTable at once, so saving the file keeps it.
#include "model/FreqLineEditor.h"
#include "views/BaseView.h"
#include "views/ReportPrintHost.h"

#include <QFont>
#include <memory>
#include <utility>
#include <vector>

class CSpectrum;
class CSortListCtrl;
class QMenu;
class QPushButton;
class QTabBar;

// Command ids of the spectrum page's context menu (menu 172) and its controls.
namespace AnalysisViewIds {
constexpr int ContextMenu = 172;
constexpr int TabControl = 1;
constexpr int FList = 3000;
constexpr int DfList = 3001;
constexpr int FSpread = 3004;
constexpr int DfSpread = 3005;
constexpr int ToggleLineKind = 32835;   // "△f<->△f'"
constexpr int AddFLine = 32850;         // "定f" (only from the context menu)
constexpr int AddDfLine = 32852;        // "定△f'"
constexpr int DeleteLine = 32853;       // "删除"
constexpr int ClearFLines = 32912;      // "清空f"
constexpr int ClearDfLines = 32913;     // "清空f'"
constexpr int ToggleMarks = 32839;      // "显示/隐藏标注"
constexpr int ExportBmp = 32908;        // "导出bmp"
}  // namespace AnalysisViewIds

class CSingleAnalysisView : public CBaseView {
    Q_OBJECT
public:
    explicit CSingleAnalysisView(QWidget* parent = nullptr);
    ~CSingleAnalysisView() override;

    void OnInitialUpdate() override;

    // ---- Mouse (client points, as the base's event handlers pass them) ----
    void OnLButtonDown(CPoint point) override;
    void OnLButtonUp(CPoint point) override;
    void OnRButtonDown(CPoint point) override;
    void OnMouseMove(CPoint point) override;
    void OnLButtonDblClk(CPoint point) override;
    // WM_KEYDOWN before it is dispatched (also while a list has the focus): true when
    // the view consumed it.
    bool PreTranslateKeyDown(int key);

    // ---- Context menu ----
    // Menu 172 with the greying rules applied (the caller owns it).
    QMenu* BuildContextMenu();
    // Tracks the menu at a screen point and handles the chosen command.
    void OnContextMenu(CPoint screenPoint);
    // A command of the context menu, with the context point already stored.
    void OnContextCommand(int id);
    void SetContextMenuPoint(CPoint client) { m_ContextPoint = client; }

    // ---- Line operations (bins from logical points) ----
    int BinFromX(CPoint logical) const;
    void AddFLine(int bin);
    void AddDfLine(int bin);
    void RemoveLine(int bin);
    void RemoveLineAtX(CPoint logical);
    void MoveLine(CPoint from, CPoint to);
    void StoreFreqLines();
    void LoadFreqLines();
    void SpreadFreqLinesEvenly(int group);
    void FillFreqLineLists();
    // List 1 (f lines, control 3000) or 2 and its first selected row; false when neither
    // list has a selection.
    bool GetSelectedListLine(int& list, int& row) const;
    void DeleteListedLine(int row, bool fromFList);
    void ToggleListedLineKind(int row, bool fromFList);
    void ToggleLineKindAt(CPoint logical);
    void OnTabSelChange(int selection);

    // ---- Spectrum page ----
    void LayoutSpectrumPanel();
    void ShowSpectrumControls(bool show);
    // Label and value pairs of the peak table.
    std::vector<std::pair<CString, CString>> PeakTableRows() const;
    // The peak-table panel in client coordinates.
    CRect PeakTableRect() const;
    // Where the peak table's texts go in a panel of the given width, in the font it
    // selects into dc: each value at the value column (right of the first label, as wide
    // as it), moved left beside its own label when it would pass the panel's right edge,
    // and the font made smaller only when a row does not fit even so.
    struct PeakTableText {
        CString text;
        CRect rect;   // panel coordinates: the text's extent from where it is drawn
    };
    std::vector<PeakTableText> LayOutPeakTable(CDC& dc, int panelWidth) const;

    // ---- Bitmap export ----
    // The proposed file name: pile number, "_", index + 1, with "." and the characters
    // that file names cannot hold replaced by "_".
    static CString ExportFileName(const CString& pileNumber, int index);
    // The 768 x 400 black-and-white picture of a record's spectra without read-out panel;
    // the V1 and V2 peak frequencies and indices into peakF[2] and peakIndex[2] when given.
    static QImage RenderSpectrumExport(CPileWave& record, const FreqLineTable& lines, int refineIndex,
                                       int curveSelection, bool labels, float* peakF = nullptr,
                                       int* peakIndex = nullptr);
    void OnExportBmp();

    // ---- State ----
    CSpectrum* Spectrum() const { return m_pSpectrum.get(); }
    const CFreqLineEditor& Lines() const { return m_Lines; }
    QTabBar* TabControl() const { return m_pTab; }
    CSortListCtrl* FList() const { return m_pFList; }
    CSortListCtrl* DfList() const { return m_pDfList; }
    QPushButton* FSpreadButton() const { return m_pFSpread; }
    QPushButton* DfSpreadButton() const { return m_pDfSpread; }
    CRect DrawingRect() const { return m_DrawRect; }
    CRect PlotRect() const { return m_PlotRect; }
    CPoint LastPressPoint() const { return m_LastPress; }
    bool LabelFlag() const { return m_bLabels; }
    bool ListRefillPending() const { return m_bRefillLists; }
    float PeakFrequencyV1() const { return m_PeakF1; }
    float PeakFrequencyV2() const { return m_PeakF2; }
    // The frame's view mode decides the face: 1 regular analysis, anything else spectrum.
    static bool RegularAnalysisMode();

    // ---- Report printing (SingleAnalysisViewPrinting.cpp) ----
    // The one report builder of the print loop and its outputs.
    CReportPrintHost& PrintHost() { return m_PrintHost; }
    const CReportPrintHost& PrintHost() const { return m_PrintHost; }
    // The framework's print (57607, 57608) and print-preview (57609) commands: the report
    // of the current builder; refused and disabled while there is none.
    bool OnCommand(int id) override;
    bool OnUpdateCommand(int id, bool& enabled) const override;
    // The print command of the preview: the print window of the record shown, then print.
    void StartPrinting();

protected:
    void OnDraw(CDC& dc) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void DrawRegularAnalysis(CDC& dc);
    void DrawSpectrum(CDC& dc);
    void PaintSpectrum(CDC& dc);
    void ApplySpectrumSettings(CSpectrum& spectrum) const;
    int RefineIndex() const;
    int Tolerance() const;
    bool CurrentRecordValid() const;
    void OnLButtonDownRegular(CPoint logical);
    void OnMouseMoveRegular(CPoint logical);
    // What the cached plot bitmap was drawn with.
    void RememberRendering();
    CRect m_RenderedRect;
    CPoint m_RenderedCursor;
    int m_RenderedSelection = -1;

    CRect m_DrawRect;                        // the spectrum page's drawing area (logical)
    std::unique_ptr<CSpectrum> m_pSpectrum;  // replaced at every new layout
    bool m_bDiagramCursorMoved = false;
    QTabBar* m_pTab = nullptr;               // children of the viewport
    CSortListCtrl* m_pFList = nullptr;
    CSortListCtrl* m_pDfList = nullptr;
    QPushButton* m_pFSpread = nullptr;
    QPushButton* m_pDfSpread = nullptr;
    QFont m_ButtonFont;
    bool m_bLabels = true;
    float m_PeakF1 = 0.0f, m_PeakF2 = 0.0f;
    int m_PeakIndex1 = 0, m_PeakIndex2 = 0;
    CRect m_PlotRect;
    CPoint m_LastPress;
    CPoint m_ContextPoint;                   // client point of the last context menu
    bool m_bRefillLists = false;
    CFreqLineEditor m_Lines;
    CReportPrintHost m_PrintHost;
};
