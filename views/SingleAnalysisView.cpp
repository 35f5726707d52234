// The analysis view: its two faces, the spectrum page's layout, paint and mouse.
#include "views/SingleAnalysisView.h"

#include "model/LineStyleTable.h"
#include "model/PileData.h"
#include "model/PileWave.h"
#include "model/Spectrum.h"
#include "model/ZYN_KAPDoc.h"
#include "platform/CLocale.h"
#include "platform/DrawContext.h"
#include "platform/NumericCast.h"
#include "platform/UiLanguage.h"
#include "platform/WindowMessages.h"
#include "views/FrameViewMode.h"
#include "views/ListGridLines.h"
#include "views/SortListCtrl.h"
#include "views/ViewPrompts.h"

#include <QPushButton>
#include <QTabBar>

#include <algorithm>

// Paints the pane and answers the mouse. On the spectrum page OnDraw runs a fixed sequence: take
// newly loaded lines into the editor, create and place the controls, refill the lists, let
// DrawSpectrum compute or reuse the spectrum, then let PaintSpectrum add the peak table from its
// results. The mouse handlers do not draw; they change state and invalidate. m_bLayoutValid then
// decides whether the next paint rebuilds or reuses what is there, and m_bRefillLists does the
// same for the two lists. Mouse points arrive in client coordinates and become logical before they
// meet m_DrawRect or the plot.
CSingleAnalysisView::CSingleAnalysisView(QWidget* parent) : CBaseView(parent) {
    // OnCreate: the curve tabs exist from the start; the lists and buttons come with the
    // first spectrum layout.
    m_pTab = new QTabBar(viewport());
    m_pTab->setObjectName("1");
    m_pTab->setGeometry(0, 0, 132, 25);
    m_pTab->setDrawBase(true);
    m_pTab->setExpanding(false);
    m_pTab->setFocusPolicy(Qt::NoFocus);
    m_pTab->hide();
    connect(m_pTab, &QTabBar::currentChanged, this, [this](int index) { OnTabSelChange(index); });
    // 110 tenths of a point at 96 dpi give 14.67 pixels, rounded to 15; the minus sign makes GDI
    // read the height as character height, not cell height.
    m_ButtonFont = QFont(CDC::MakeQFont(GdiFont{QString::fromUtf8("宋体"), -SaturatingTrunc(110 * 96 / 720.0 + 0.5), 400}));
    // After a print job the view lays its record out again and repaints.
    m_PrintHost.m_OnPrinted = [this] {
        // The flag has to drop before the repaint, otherwise the draw methods would keep the
        // layout they already have.
        SetLayoutValid(false);
        Invalidate(true);
    };
}

CSingleAnalysisView::~CSingleAnalysisView() = default;

bool CSingleAnalysisView::RegularAnalysisMode() { return FrameViewMode().current == 1; }

void CSingleAnalysisView::OnInitialUpdate() {
    CBaseView::OnInitialUpdate();
    SetScrollSizes(CSize(100, 100));
    // Removing and adding tabs changes the current index; with the signals blocked, OnTabSelChange
    // does not run for each of these steps.
    const QSignalBlocker block(m_pTab);
    while (m_pTab->count() > 0) m_pTab->removeTab(0);
    m_pTab->addTab("V1+2");
    m_pTab->addTab("V1");
    m_pTab->addTab("V2");
    m_pTab->setCurrentIndex(0);
    if (FrameViewMode().current == 2) LayoutSpectrumPanel();
}

// Without a document the factor falls back to 1. Both cases pass through the same clamp, so a
// stored value out of range does not reach the spectrum or the tolerance.
int CSingleAnalysisView::RefineIndex() const {
    return ClampRefineFactor(m_pDocument ? m_pDocument->RefineIndex : 1);
}

int CSingleAnalysisView::Tolerance() const { return CFreqLineEditor::Tolerance(RefineIndex()); }

// Guards commands that add lines: the record index can be negative or lie past the end of the
// records, so both ends are checked.
bool CSingleAnalysisView::CurrentRecordValid() const {
    return m_pPileData && m_pPileData->m_CurrentRecord >= 0 &&
           m_pPileData->m_CurrentRecord < int(m_pPileData->m_Records.size());
}

// ---- Paint ----

void CSingleAnalysisView::OnDraw(CDC& dc) {
    if (RegularAnalysisMode()) {
        DrawRegularAnalysis(dc);
        return;
    }
    // A one-shot signal: the flag is cleared here and the table copied into the line editor,
    // replacing what the editor held. In regular analysis or while printing it stays set, so the
    // load happens at the next screen paint of the spectrum page.
    if (!dc.IsPrinting() && m_pPileData && m_pPileData->m_LoadFlag) {
        m_pPileData->m_LoadFlag = 0;
        LoadFreqLines();
        m_bRefillLists = true;
    }
    const CRect client = ClientRect();
    ShowSpectrumControls(true);
    m_pTab->setGeometry(1, 1, std::max(0, client.Width() - 2), 24);
    LayoutSpectrumPanel();
    // This must follow LayoutSpectrumPanel, which creates the lists on its first call.
    // FillFreqLineLists does nothing without them, and the request would then be cleared unserved.
    if (m_bRefillLists) {
        FillFreqLineLists();
        m_bRefillLists = false;
    }
    m_DrawRect = client;
    // The tab bar takes the top 25 pixels: it starts at 1 and is 24 high.
    m_DrawRect.top += 25;
    // DrawSpectrum goes first because the peak table reads the peaks, the plot rectangle and the
    // curves that it sets.
    DrawSpectrum(dc);
    PaintSpectrum(dc);
}

void CSingleAnalysisView::DrawRegularAnalysis(CDC& dc) {
    CPileWave* record = CurrentRecord();
    if (record) {
        // Laying out and rendering the diagram happen once per invalidation; PaintAnalysis below
        // runs at every paint. The spectrum page uses the same flag for its own layout.
        if (!m_bLayoutValid) {
            m_bLayoutValid = true;
            record->LayoutAnalysis(ClientRect(), dc);
            record->RenderAnalysisDiagram(dc);
        }
        record->PaintAnalysis(dc);
    }
    // OnMouseMoveRegular only sets the flag, so several moves before one paint lead to a single
    // refresh of the other views. It is cleared before the call, so a paint caused by the refresh
    // does not send another.
    if (m_bDiagramCursorMoved) {
        m_bDiagramCursorMoved = false;
        RefreshViews(RefreshCode::SingleWaveRepaint);
    }
    ShowSpectrumControls(false);
}

void CSingleAnalysisView::ApplySpectrumSettings(CSpectrum& spectrum) const {
    spectrum.SetRefineFactor(RefineIndex());
    const CPileWave* record = spectrum.m_pRecord;
    // A fill mode outside 0 to 3 is ignored and the spectrum keeps the one it was constructed
    // with.
    if (record && record->m_FillMode >= 0 && record->m_FillMode <= 3) spectrum.m_FillMode = record->m_FillMode;
    // A tab bar without tabs reports -1, which becomes 0, the "V1+2" selection.
    spectrum.m_CurveSelection = std::max(0, m_pTab->currentIndex());
    if (m_pPileData) spectrum.SetFreqLines(m_pPileData->m_FreqLines);
    spectrum.m_bLabels = m_bLabels ? 1 : 0;
}

void CSingleAnalysisView::DrawSpectrum(CDC& dc) {
    CPileWave* record = CurrentRecord();
    if (!record) return;
    // On screen the area follows the horizontal scroll position in logical coordinates and keeps
    // its width: scrolled by 40, a width of 800 covers 40 to 840. A print keeps the rectangle it
    // was given.
    if (!dc.IsPrinting()) {
        const int width = m_DrawRect.Width();
        m_DrawRect.left = GetScrollPosition().x;
        m_DrawRect.right = m_DrawRect.left + width;
    }
    // The one-pixel shift of a 96 dpi screen scaled to the device: 6 at 600 dpi, and at least 1.
    const int d = std::max(1, dc.DpiX() / 96);
    if (!m_bLayoutValid || !m_pSpectrum) {
        m_bLayoutValid = true;
        // The new spectrum replaces the old object, so the mouse point is carried over; otherwise
        // the mouse line and the frequency rows of the peak table would jump until the next move.
        const CPoint mouse = m_pSpectrum ? m_pSpectrum->m_MousePoint : CPoint();
        m_pSpectrum = std::make_unique<CSpectrum>(record);
        m_pSpectrum->m_MousePoint = mouse;
        m_DrawRect.OffsetRect(-d, -d);
        m_pSpectrum->SetLayout(m_DrawRect.left, m_DrawRect.top, m_DrawRect.right, m_DrawRect.bottom, false);
        // Kept as a copy because BinFromX turns mouse positions into bins with it, also between
        // paints.
        m_PlotRect = m_pSpectrum->m_PlotRect;
        ApplySpectrumSettings(*m_pSpectrum);
        m_pSpectrum->FindPeakFrequencies(m_PeakF1, m_PeakF2, m_PeakIndex1, m_PeakIndex2);
        if (dc.IsPrinting()) {
            m_pSpectrum->Draw(dc);
        } else {
            m_pSpectrum->RenderToBitmap(dc);
            RememberRendering();
            m_pSpectrum->Paint(dc);
        }
        // The shift serves the layout only. It is undone so that m_DrawRect stays right for hit
        // tests and does not creep with each paint.
        m_DrawRect.OffsetRect(d, d);
        return;
    }
    // Repaint only: the same spectrum (no new transform). Its bitmap depends on the layout
    // and the reference cursor alone, so a mouse move paints from the cache.
    m_DrawRect.OffsetRect(-1, -1);
    m_pSpectrum->SetLayout(m_DrawRect.left, m_DrawRect.top, m_DrawRect.right, m_DrawRect.bottom, false);
    // Rendering is repeated only when the bitmap is missing or the area, reference cursor or curve
    // selection differs from what RememberRendering noted. Anything else that changes the picture
    // has to clear m_bLayoutValid instead.
    if (m_pSpectrum->m_Bitmap.isNull() || m_RenderedRect != m_pSpectrum->m_DrawRect ||
        m_RenderedCursor != m_pSpectrum->m_CursorPoint || m_RenderedSelection != m_pSpectrum->m_CurveSelection) {
        m_pSpectrum->RenderToBitmap(dc);
        RememberRendering();
    }
    m_pSpectrum->Paint(dc);
    m_DrawRect.OffsetRect(1, 1);
}

void CSingleAnalysisView::RememberRendering() {
    m_RenderedRect = m_pSpectrum->m_DrawRect;
    m_RenderedCursor = m_pSpectrum->m_CursorPoint;
    m_RenderedSelection = m_pSpectrum->m_CurveSelection;
}

// The panel takes what the two lists and their button strips leave below the tabs. For a client
// height of 390, a is 4290, a list is 110 high and a strip 18, so b is 128 and the panel runs from
// 25 to 390 - 256 = 134. In a low window it becomes empty: at height 60 the bottom is 24, above
// the top.
CRect CSingleAnalysisView::PeakTableRect() const {
    const CRect client = ClientRect();
    const int a = client.Height() * 11;
    const int b = a / 39 + a / 234;
    return CRect(client.right - 121, client.top + 25, client.right, client.bottom - 2 * b);
}

// Builds the rows from the current spectrum and the stored peaks: tab 0 shows both curves, 1 only
// V1, 2 only V2. Without a spectrum the result is empty, which LayOutPeakTable checks before it
// measures the first row.
std::vector<std::pair<CString, CString>> CSingleAnalysisView::PeakTableRows() const {
    std::vector<std::pair<CString, CString>> rows;
    const CSpectrum* s = m_pSpectrum.get();
    if (!s) return rows;
    const int tab = std::max(0, m_pTab->currentIndex());
    const bool v1 = tab == 0 || tab == 1;
    const bool v2 = tab == 0 || tab == 2;
    auto fmt = [](const char* f, float v) { return CLocale::FormatText(f, double(v)); };
    if (v1) {
        rows.push_back({"F1max(Hz)", fmt(":%-7.2f", m_PeakF1)});
        // The peak index is a stored value, so it is clamped to the curve before it is used as a
        // subscript.
        rows.push_back({"FA1max", fmt(":%-7.2f ", s->m_Curve[0][size_t(std::clamp(m_PeakIndex1, 0, s->m_n - 1))])});
    }
    if (v2) {
        rows.push_back({"F2max(Hz)", fmt(":%-7.2f", m_PeakF2)});
        rows.push_back({"FA2max", fmt(":%-7.2f", s->m_Curve[1][size_t(std::clamp(m_PeakIndex2, 0, s->m_n - 1))])});
    }
    const int width = m_PlotRect.Width();
    // The plot width stands for bins 0 to 512. With a plot 600 wide and the mouse 300 from its
    // left edge, b is 256; a mouse outside the plot gives the nearest end, and a plot without
    // width gives 0.
    int b = width > 0 ? SaturatingTrunc(float(s->m_MousePoint.x - m_PlotRect.left) / float(width) * 512.0f) : 0;
    b = std::clamp(b, 0, 512);
    const float k = float(s->GetRefineFactor());
    // The refine factor stretches the plot, so it divides the frequency. Bin 256 with m_Dt 10 is
    // 256000000 / 10230 = 25024.44 Hz at factor 1 and 12512.22 Hz at factor 2.
    rows.push_back({"F(Hz)", fmt(":%-7.2f", float(b) * 1000000.0f / (k * s->m_Dt * 1023.0f))});
    if (v1) rows.push_back({"FA1", fmt(":%-7.2f ", s->m_Curve[0][size_t(b)])});
    if (v2) rows.push_back({"FA2", fmt(":%-7.2f ", s->m_Curve[1][size_t(b)])});
    return rows;
}

std::vector<CSingleAnalysisView::PeakTableText> CSingleAnalysisView::LayOutPeakTable(CDC& dc, int panelWidth) const {
    const auto rows = PeakTableRows();
    std::vector<PeakTableText> texts;
    if (rows.empty()) return texts;
    constexpr int kMargin = 2;       // left of the labels, and kept clear at the right edge
    constexpr int kSmallest = 9;     // the font height below which the table stays cut
    // Tries heights from 15 down to 9 and stops at the first where no value covers its label. The
    // last font tried stays selected in dc, and the caller must draw with it, as the rectangles
    // were measured in it.
    for (int height = 15; height >= kSmallest; --height) {
        dc.SelectFont(GdiFont{"Arial", height, 400});
        CRect measure(kMargin, 0, 100, 25);
        dc.DrawText(rows.front().first, measure, DT_SINGLELINE | DT_CALCRECT);
        const int h = measure.Height();
        const int w = measure.Width();
        texts.clear();
        bool fits = true;
        // y keeps its fraction so that rounding does not add up over the rows. With a text height
        // of 17 it starts at 6 and steps by 13.6, which puts the rows at 6, 19 and 33.
        float y = float(SaturatingTrunc(float(h) * 0.4f));
        for (const auto& [label, value] : rows) {
            const int top = SaturatingTrunc(y);
            const CSize labelSize = dc.GetTextExtent(label);
            // The trailing blanks of a value are not seen, so they may pass the edge.
            CString shown = value;
            while (shown.endsWith(u' ')) shown.chop(1);
            const int valueWidth = dc.GetTextExtent(shown).cx;
            const int labelRight = kMargin + labelSize.cx;
            // The value stands at the common column or, if it is too wide, ends at the right
            // margin. In a panel of 121 with the column at 62, a value 50 wide starts at 62 and
            // one 65 wide at 54.
            int x = std::min(w + kMargin, panelWidth - kMargin - valueWidth);
            if (x < labelRight) {   // the value (from its colon) would cover the label
                // The row is still added, so that even at the smallest height the caller gets a
                // complete table, with this value starting right after its label.
                fits = false;
                x = labelRight;
            }
            texts.push_back({label, CRect(kMargin, top, labelRight, top + labelSize.cy)});
            texts.push_back({value, CRect(x, top, x + valueWidth, top + labelSize.cy)});
            y += float(h) * 0.8f;
        }
        if (fits) break;
    }
    return texts;
}

// Adds what lies beside the plot. Rectangles are computed in client coordinates and shifted by the
// scroll position when they are tested or copied, so the panel stays in place while the plot
// scrolls.
void CSingleAnalysisView::PaintSpectrum(CDC& dc) {
    const CRect client = ClientRect();
    const CPoint scroll = GetScrollPosition();
    const int a = client.Height() * 11;
    const int b = a / 39 + a / 234;
    const CRect panel = PeakTableRect();
    if (panel.IsRectEmpty()) return;
    // A paint of a part of the window (a mouse move over the plot) skips what lies outside.
    auto visible = [&dc, scroll](CRect r) {
        r.OffsetRect(scroll.x, scroll.y);
        return dc.RectVisible(r);
    };

    if (visible(panel)) {
        // The texts are drawn into a bitmap that is copied in one step, so the panel is not seen
        // half drawn. The inner block ends the memory context before the image is used.
        QImage table = CDC::CreateCompatibleBitmap(panel.Width(), panel.Height());
        {
            CDC mem(&table, dc);
            mem.SetBkMode(TRANSPARENT);
            mem.SetTextColor(LineStyleTable[3].colour);
            for (const PeakTableText& t : LayOutPeakTable(mem, panel.Width())) mem.TextOut(t.rect.left, t.rect.top, t.text);
        }
        dc.BitBlt(panel.left + scroll.x, panel.top + scroll.y, panel.Width(), panel.Height(), table, 0, 0);
    }

    // The captions in the left halves of the button strips above the two lists.
    const int half = panel.Width() / 2;
    // These strips must match the button rows of LayoutSpectrumPanel. At height 390 they span 134
    // to 152 and 262 to 280; each takes the left 60 pixels and the button starts right after it.
    const CRect strips[2] = {
        CRect(panel.left, panel.bottom, panel.left + half, panel.bottom + a / 234),
        CRect(panel.left, panel.bottom + a / 234 + a / 39, panel.left + half, panel.bottom + a / 234 + b),
    };
    const CString captions[2] = {QString::fromUtf8("△f"), QString::fromUtf8("△f’")};
    for (int i = 0; i < 2; ++i) {
        if (!visible(strips[i])) continue;
        QImage strip = CDC::CreateCompatibleBitmap(strips[i].Width(), strips[i].Height());
        if (strip.isNull()) continue;
        {
            CDC mem(&strip, dc);
            mem.SetBkMode(TRANSPARENT);
            mem.TextOut(20, 5, captions[i]);
        }
        dc.BitBlt(strips[i].left + scroll.x, strips[i].top + scroll.y, strips[i].Width(), strips[i].Height(), strip, 0, 0);
    }
}

// ---- Spectrum-page controls ----

void CSingleAnalysisView::LayoutSpectrumPanel() {
    const CRect client = ClientRect();
    const int R = client.right, B = client.bottom, H = client.Height();
    const int A = 11 * (H / 3);
    const int e = A / 13;
    const int f = e / 6;
    const int x0 = R - 121;
    // Each of the two columns is 57 wide, 114 together, which leaves 7 of the 121 pixels free.
    const int c = 121 / 2 - 3;
    const bool english = UiLanguage::IsEnglish();
    const CString spec = QString::fromUtf8(english ? "No.,%1;Hz,%2;" : "序号,%1;Hz,%2;").arg(c).arg(c);
    const CRect fList(x0, B - 2 * e - f, R, B - e - f);
    const CRect fButton(x0 + 60, B - 2 * e - 2 * f, x0 + 120, B - 2 * e - f);
    const CRect dfList(x0, B - e, R, B);
    const CRect dfButton(x0 + 60, B - e - f, x0 + 120, B - e);
    auto place = [](QWidget* w, const CRect& r) {
        // A control that moves repaints itself; one already in place is left alone, so
        // that a repaint of the plot (every mouse move) does not repaint the lists too.
        const QRect g(r.left, r.top, std::max(0, r.Width()), std::max(0, r.Height()));
        if (w->geometry() != g) w->setGeometry(g);
    };
    auto makeList = [this, &spec](CSortListCtrl*& list, int id) {
        if (list) return;
        list = new CSortListCtrl(viewport());
        list->setObjectName(QString::number(id));
        list->InsertColumnsFromSpec(spec);
        // While a list has the focus, key presses go to it; the filter lets the view see them
        // first, so Del also works from there.
        list->installEventFilter(this);
        list->show();
    };
    auto makeButton = [this, english](QPushButton*& button, int id, int group) {
        if (button) return;
        button = new QPushButton(english ? CString("Even") : QString::fromUtf8("等间距"), viewport());
        button->setObjectName(QString::number(id));
        button->setFont(m_ButtonFont);
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QPushButton::clicked, this, [this, group] {
            // The list rows are not changed here; the next paint rebuilds them from the spread
            // table.
            m_bRefillLists = true;
            SpreadFreqLinesEvenly(group);
        });
        button->show();
    };
    // Creation has to come before place, which uses the pointers unchecked.
    makeList(m_pFList, AnalysisViewIds::FList);
    makeButton(m_pFSpread, AnalysisViewIds::FSpread, 0);
    makeList(m_pDfList, AnalysisViewIds::DfList);
    makeButton(m_pDfSpread, AnalysisViewIds::DfSpread, 1);
    place(m_pFList, fList);
    place(m_pFSpread, fButton);
    place(m_pDfList, dfList);
    place(m_pDfSpread, dfButton);
    for (CSortListCtrl* list : {m_pFList, m_pDfList}) list->SetExtendedStyle(kListGridLines | kListFullRowSelect);
}

// Lists and buttons are null until the first spectrum layout and are skipped. isVisibleTo compares
// the control's own state even while the window is hidden, and a control already in the wanted
// state is not touched, since this runs at every paint.
void CSingleAnalysisView::ShowSpectrumControls(bool show) {
    for (QWidget* w : {static_cast<QWidget*>(m_pTab), static_cast<QWidget*>(m_pFList),
                       static_cast<QWidget*>(m_pDfList), static_cast<QWidget*>(m_pFSpread),
                       static_cast<QWidget*>(m_pDfSpread)})
        if (w && w->isVisibleTo(viewport()) != show) w->setVisible(show);
}

// A tab bar emits -1 when it loses its last tab; that is not stored as a selection. Without a
// spectrum the layout flag can stay, because DrawSpectrum builds one anyway.
void CSingleAnalysisView::OnTabSelChange(int selection) {
    if (m_pSpectrum && selection >= 0) m_pSpectrum->m_CurveSelection = selection;
    if (m_pSpectrum) m_bLayoutValid = false;
    Invalidate(true);
}

// ---- Mouse ----

void CSingleAnalysisView::OnLButtonDown(CPoint point) {
    const CPoint p = ToLogical(point);
    if (RegularAnalysisMode()) {
        OnLButtonDownRegular(p);
        return;
    }
    if (m_DrawRect.PtInRect(p) && m_pSpectrum) {
        m_pSpectrum->SetCursor(p);
        RefreshViews(RefreshCode::PanelAndCaption);
        Invalidate(true);
    }
    // Stored for presses outside the plot too. OnLButtonUp takes it as the start of a drag, and
    // Del removes the line at this point when no list row is selected.
    m_LastPress = p;
    m_bRefillLists = true;
}

void CSingleAnalysisView::OnLButtonUp(CPoint point) {
    if (RegularAnalysisMode() || !IsLoaded()) return;
    // A plain click gives the same bin at both ends, and MoveLine then leaves the lines where they
    // are.
    MoveLine(m_LastPress, ToLogical(point));
}

void CSingleAnalysisView::OnRButtonDown(CPoint) {}

void CSingleAnalysisView::OnMouseMove(CPoint point) {
    const CPoint p = ToLogical(point);
    if (RegularAnalysisMode()) {
        if (IsLoaded()) OnMouseMoveRegular(p);
        return;
    }
    if (!IsLoaded()) return;
    const int width = m_DrawRect.Width();
    // The area is aligned with the scroll position again, because the view may have scrolled since
    // the last paint and p is logical.
    m_DrawRect.left = GetScrollPosition().x;
    m_DrawRect.right = m_DrawRect.left + width;
    if (m_DrawRect.PtInRect(p)) {
        if (m_pSpectrum && m_bLayoutValid) {
            // Only what follows the mouse changes: its line over the cached plot, the
            // read-out panel and the peak table's rows of the mouse frequency.
            const CRect before = m_pSpectrum->MouseLineRect();
            // The old line's rectangle has to be taken before this assignment, or the line would
            // remain on screen at its former place.
            m_pSpectrum->m_MousePoint = p;
            const CPoint scroll = GetScrollPosition();
            for (CRect r : {before, m_pSpectrum->MouseLineRect(), m_pSpectrum->m_Readout.m_Rect}) {
                // InvalidateRect takes client coordinates, while the spectrum's rectangles are
                // logical. PeakTableRect below is already in client coordinates.
                r.OffsetRect(-scroll.x, -scroll.y);
                InvalidateRect(r);
            }
            InvalidateRect(PeakTableRect());
        } else {
            if (m_pSpectrum) m_pSpectrum->m_MousePoint = p;
            Invalidate(true);
        }
    }
    CBaseView::OnMouseMove(point);
}

void CSingleAnalysisView::OnLButtonDblClk(CPoint point) {
    if (FrameViewMode().current != 2 || !CurrentRecordValid()) return;
    m_bRefillLists = true;
    // AddFLine changes only the editor; StoreFreqLines then writes the table and asks for the
    // repaint.
    AddFLine(BinFromX(ToLogical(point)));
    StoreFreqLines();
}

// Filters a click step by step: a pile must be hit, the point must be in the diagram but not in
// the record box, and the click tools get their chance first. Only what remains can open the
// defect dialog.
void CSingleAnalysisView::OnLButtonDownRegular(CPoint p) {
    if (!IsLoaded()) return;
    if (HitTestPile(p) == -1) return;
    CPileWave* record = CurrentRecord();
    if (!record) return;
    if (!record->m_DiagramRect.PtInRect(p) || record->m_RecordBox.PtInRect(p)) return;
    if (RunClickTools(*record, p)) return;
    m_LastClick = p;
    int head = 0, end = 0;
    // When head and end cannot be found, both are set to 0, and the range test below lets only
    // sample 0 through.
    if (!record->GetHeadAndEnd(head, end)) head = end = 0;
    const int sample = record->SampleIndexAtX(true, p.x);
    if (m_pPileData->m_TimeDiffMode == 1 || sample < head || sample > end) return;
    DefectChoice choice;
    choice.mode = 1;
    choice.headAllowed = 0;
    // A defect is added only after OK with both a type and a degree chosen; any other outcome
    // leaves the record unchanged.
    if (AskDefect(choice) == IDOK && choice.typeChosen && choice.degreeChosen) AddDefectFromClick(choice);
}

void CSingleAnalysisView::OnMouseMoveRegular(CPoint p) {
    CPileWave* record = CurrentRecord();
    if (!record || !record->m_DiagramRect.PtInRect(p)) return;
    record->SetCursorIfInRect(record->m_DiagramRect, p.x, p.y);
    m_bDiagramCursorMoved = true;
    Invalidate(true);
}
