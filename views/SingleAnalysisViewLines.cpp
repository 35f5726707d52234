// The analysis view's frequency-difference lines, keys, context menu and bitmap export.
#include "model/PileData.h"
#include "model/PileWave.h"
#include "model/Spectrum.h"
#include "model/ZYN_KAPDoc.h"
#include "platform/BitmapFile.h"
#include "platform/CLocale.h"
#include "platform/DialogTranslation.h"
#include "platform/DrawContext.h"
#include "platform/NumericCast.h"
#include "platform/PromptService.h"
#include "platform/UiLanguage.h"
#include "views/FrameViewMode.h"
#include "views/SingleAnalysisView.h"
#include "views/SortListCtrl.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QTabBar>

#include <algorithm>
#include <cstring>

namespace Ids = AnalysisViewIds;

// Maps a logical x to a bin that does not depend on the zoom, by dividing by the refine factor. In
// a plot 600 wide, an offset of 300 gives bin 256 at factor 1 and 128 at factor 2. Points left of
// the plot give 0, and so does a plot not yet laid out. Stored lines therefore keep their
// frequency when the factor changes.
int CSingleAnalysisView::BinFromX(CPoint logical) const {
    const int k = m_pSpectrum ? m_pSpectrum->GetRefineFactor() : 1;
    const int width = m_PlotRect.Width();
    if (width <= 0) return 0;
    const int bin = SaturatingTrunc(float(logical.x - m_PlotRect.left) / float(width) * 1024.0f / float(k) * 0.5f);
    return std::clamp(bin, 0, 1023);
}

// These three change only the editor. The caller must follow with StoreFreqLines, or the table and
// the picture keep the old lines.
void CSingleAnalysisView::AddFLine(int bin) { m_Lines.AddFLine(bin, Tolerance()); }
void CSingleAnalysisView::AddDfLine(int bin) { m_Lines.AddDfLine(bin, Tolerance()); }
void CSingleAnalysisView::RemoveLine(int bin) { m_Lines.RemoveLine(bin, Tolerance()); }

void CSingleAnalysisView::RemoveLineAtX(CPoint logical) {
    RemoveLine(BinFromX(logical));
    StoreFreqLines();
}

void CSingleAnalysisView::MoveLine(CPoint from, CPoint to) {
    const int a = BinFromX(from), b = BinFromX(to);
    // Equal bins mean a click without a drag, so no line is moved. The store below still runs and
    // causes a new layout.
    if (a != b) m_Lines.MoveLine(a, b, Tolerance());
    StoreFreqLines();
}

// The way from the editor to the pile data, and the common end of the line edits. The table is
// compared byte by byte with its earlier copy, so storing unchanged lines does not mark the
// document as modified.
void CSingleAnalysisView::StoreFreqLines() {
    if (m_pPileData) {
        FreqLineTable& table = m_pPileData->m_FreqLines;
        const FreqLineTable before = table;
        m_Lines.Store(table);
        // Changed lines make a changed file, so that closing offers to save them.
        if (m_pDocument && std::memcmp(&before, &table, sizeof table) != 0) m_pDocument->SetModifiedFlag(true);
    }
    // The spectrum receives its lines only while DrawSpectrum builds it, so a plain repaint would
    // still show the old ones.
    m_bLayoutValid = false;
    Invalidate(true);
}

// The opposite direction of StoreFreqLines: the table replaces the editor's lines. OnDraw calls it
// once after a load, before any list is filled.
void CSingleAnalysisView::LoadFreqLines() {
    if (m_pPileData) m_Lines.Load(m_pPileData->m_FreqLines);
}

void CSingleAnalysisView::SpreadFreqLinesEvenly(int group) {
    // The group is used as a subscript of counts, so anything but 0 (f lines) and 1 (the second
    // list) is turned away first. A group without lines returns early too, without a repaint.
    if (!m_pPileData || (group != 0 && group != 1)) return;
    if (m_pPileData->m_FreqLines.counts[group] <= 0) return;
    // The spreading writes the table itself, so the change is seen against the table before it.
    const FreqLineTable before = m_pPileData->m_FreqLines;
    m_Lines.SpreadEvenly(m_pPileData->m_FreqLines, group);
    StoreFreqLines();
    if (m_pDocument && std::memcmp(&before, &m_pPileData->m_FreqLines, sizeof before) != 0)
        m_pDocument->SetModifiedFlag(true);
}

// Rebuilds both lists from the stored table, not from the editor, so edits must be stored before
// this runs. It does nothing until LayoutSpectrumPanel has created the lists.
void CSingleAnalysisView::FillFreqLineLists() {
    if (!m_pFList || !m_pDfList || !m_pPileData) return;
    const float dt = m_pPileData->m_Header.Dt();
    CSortListCtrl* lists[2] = {m_pFList, m_pDfList};
    for (int g = 0; g < 2; ++g) {
        lists[g]->RemoveAllRows();
        // The count is limited to the size of the bins array, so that a value out of range in the
        // table cannot lead the loop past its end.
        const int count = std::clamp(int(m_pPileData->m_FreqLines.counts[g]), 0, FreqLineTable::MaxLines);
        for (int i = 0; i < count; ++i) {
            // No refine factor appears here because BinFromX has already taken it out. Bin 128
            // with dt 10 is 128000000 / 10230, shown as 12512.
            const float f = float(m_pPileData->m_FreqLines.bins[g][i]) * 1000000.0f / (dt * 1023.0f);
            lists[g]->AppendRow({CLocale::FormatText("%2d", i + 1), CLocale::FormatText("%.0f", double(f))});
        }
    }
}

// The f list wins when both lists have a selection. On false, list and row keep the caller's
// values.
bool CSingleAnalysisView::GetSelectedListLine(int& list, int& row) const {
    if (m_pFList && m_pFList->GetFirstSelectedRow() >= 0) {
        list = 1;
        row = m_pFList->GetFirstSelectedRow();
        return true;
    }
    if (m_pDfList && m_pDfList->GetFirstSelectedRow() >= 0) {
        list = 2;
        row = m_pDfList->GetFirstSelectedRow();
        return true;
    }
    return false;
}

// Stores the change but does not ask for a refill of the lists; the key and menu handlers set
// m_bRefillLists for that.
void CSingleAnalysisView::DeleteListedLine(int row, bool fromFList) {
    m_Lines.DeleteListedLine(row, fromFList);
    StoreFreqLines();
}

void CSingleAnalysisView::ToggleListedLineKind(int row, bool fromFList) {
    m_Lines.ToggleListedLineKind(row, fromFList);
    StoreFreqLines();
}

// Unlike ToggleListedLineKind this does not store; OnContextCommand does so right after the call.
void CSingleAnalysisView::ToggleLineKindAt(CPoint logical) { m_Lines.ToggleLineKindAt(BinFromX(logical), Tolerance()); }

// ---- Keys ----

bool CSingleAnalysisView::PreTranslateKeyDown(int key) {
    if (RegularAnalysisMode()) return true;  // regular analysis swallows every key
    if (key == Qt::Key_Escape) {
        m_bLayoutValid = false;
        Invalidate(true);
        return true;
    }
    if (key == Qt::Key_Delete) {
        int list = 0, row = 0;
        // A selected list row takes precedence; without one, the line at the last mouse press is
        // removed.
        if (GetSelectedListLine(list, row))
            DeleteListedLine(row, list == 1);
        else
            RemoveLineAtX(m_LastPress);
        m_bRefillLists = true;
        return true;
    }
    return false;
}

bool CSingleAnalysisView::event(QEvent* event) {
    // Keys reach the view before the frame's accelerators: regular analysis takes them all
    // but the system keys (with Alt), which never came to the view as key presses.
    if (event->type() == QEvent::ShortcutOverride && RegularAnalysisMode() && IsLoaded() &&
        !(static_cast<QKeyEvent*>(event)->modifiers() & Qt::AltModifier)) {
        // Accepting a ShortcutOverride makes Qt deliver the key as an ordinary key press instead
        // of firing a shortcut. keyPressEvent then passes it to PreTranslateKeyDown, which
        // consumes it.
        event->accept();
        return true;
    }
    return CBaseView::event(event);
}

void CSingleAnalysisView::keyPressEvent(QKeyEvent* event) {
    if (!(event->modifiers() & Qt::AltModifier) && PreTranslateKeyDown(event->key())) {
        event->accept();
        return;
    }
    CBaseView::keyPressEvent(event);
}

// Returning true keeps the key from the list itself, so Del and Esc act on the view; other keys on
// the spectrum page go on to the list.
bool CSingleAnalysisView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && (watched == m_pFList || watched == m_pDfList)) {
        if (PreTranslateKeyDown(static_cast<QKeyEvent*>(event)->key())) return true;
    }
    return CBaseView::eventFilter(watched, event);
}

// ---- Context menu ----

QMenu* CSingleAnalysisView::BuildContextMenu() {
    auto* menu = new QMenu(this);
    auto add = [menu](int id, const char* text) {
        QAction* a = menu->addAction(QString::fromUtf8(text));
        // The command id travels with the action; the greying below and OnContextMenu read it back
        // from there.
        a->setData(id);
        return a;
    };
    add(Ids::ToggleLineKind, "△f<->△f'");
    menu->addSeparator();
    add(Ids::AddFLine, "定f");
    add(Ids::AddDfLine, "定△f'");
    add(Ids::DeleteLine, "删除");
    menu->addSeparator();
    add(Ids::ClearFLines, "清空f");
    add(Ids::ClearDfLines, "清空f'");
    menu->addSeparator();
    add(Ids::ToggleMarks, "显示/隐藏标注");
    add(Ids::ExportBmp, "导出bmp");
    TranslateDialog(menu, Ids::ContextMenu);

    std::vector<int> grey;
    if (!IsLoaded()) grey.insert(grey.end(), {Ids::ToggleLineKind, Ids::AddFLine, Ids::AddDfLine, Ids::DeleteLine,
                                              Ids::ToggleMarks, Ids::ExportBmp});
    const bool selection = (m_pFList && m_pFList->GetSelectedCount() > 0) ||
                           (m_pDfList && m_pDfList->GetSelectedCount() > 0);
    // With a row selected in a list, the menu acts on that row, so the commands that add a line at
    // the mouse point are greyed, along with marks and export.
    if (selection) grey.insert(grey.end(), {Ids::AddFLine, Ids::AddDfLine, Ids::ToggleMarks, Ids::ExportBmp});
    const int c0 = m_pPileData ? m_pPileData->m_FreqLines.counts[0] : 0;
    const int c1 = m_pPileData ? m_pPileData->m_FreqLines.counts[1] : 0;
    if (c0 == 0) grey.push_back(Ids::ClearFLines);
    if (c1 == 0) grey.push_back(Ids::ClearDfLines);
    // Deleting needs at least one line of either kind, while each clear command looks only at its
    // own count.
    if (c0 == 0 && c1 == 0) grey.push_back(Ids::DeleteLine);
    for (QAction* a : menu->actions())
        if (std::find(grey.begin(), grey.end(), a->data().toInt()) != grey.end()) a->setEnabled(false);
    return menu;
}

void CSingleAnalysisView::contextMenuEvent(QContextMenuEvent* event) {
    OnContextMenu(CPoint(event->globalPos().x(), event->globalPos().y()));
    event->accept();
}

void CSingleAnalysisView::OnContextMenu(CPoint screenPoint) {
    if (RegularAnalysisMode()) return;
    // The menu is deleted at the end of this method, so the chosen action, which belongs to it,
    // stays valid while its command runs.
    std::unique_ptr<QMenu> menu(BuildContextMenu());
    const QAction* chosen = menu->exec(QPoint(screenPoint.x, screenPoint.y));
    const QPoint client = viewport()->mapFromGlobal(QPoint(screenPoint.x, screenPoint.y));
    // OnContextCommand reads this point, so it is stored before the call. A dismissed menu gives a
    // null action: the point is kept, but no command runs.
    m_ContextPoint = CPoint(client.x(), client.y());
    m_bRefillLists = true;
    if (chosen && chosen->isEnabled()) OnContextCommand(chosen->data().toInt());
}

// Runs one command on the selected list row, if there is one, or else on the line at the context
// point. Each edit of the lines ends in StoreFreqLines, either here or inside the listed-line
// methods.
void CSingleAnalysisView::OnContextCommand(int id) {
    const CPoint c = ToLogical(m_ContextPoint);
    int list = 0, row = 0;
    switch (id) {
    case Ids::ToggleLineKind:
        if (GetSelectedListLine(list, row)) {
            ToggleListedLineKind(row, list == 1);
        } else {
            ToggleLineKindAt(c);
            StoreFreqLines();
        }
        break;
    case Ids::AddFLine:
    case Ids::AddDfLine:
        // Adding needs a current record; toggling, deleting and clearing only work on lines that
        // already exist.
        if (!CurrentRecordValid()) break;
        if (id == Ids::AddFLine) AddFLine(BinFromX(c));
        else AddDfLine(BinFromX(c));
        StoreFreqLines();
        break;
    case Ids::DeleteLine:
        if (GetSelectedListLine(list, row)) {
            DeleteListedLine(row, list == 1);
        } else {
            RemoveLine(BinFromX(c));
            StoreFreqLines();
        }
        break;
    case Ids::ClearFLines:
    case Ids::ClearDfLines:
        m_Lines.ClearKind(id == Ids::ClearFLines ? 0 : 1);
        StoreFreqLines();
        break;
    case Ids::ToggleMarks:
        m_bLabels = !m_bLabels;
        // The flag reaches the spectrum only through ApplySpectrumSettings when a new one is
        // built, so repainting the cached picture would not show the change.
        m_bLayoutValid = false;
        Invalidate(true);
        break;
    case Ids::ExportBmp:
        OnExportBmp();
        break;
    default:
        break;
    }
}

// ---- Bitmap export ----

CString CSingleAnalysisView::ExportFileName(const CString& pileNumber, int index) {
    CString name = pileNumber + "_" + CLocale::FormatText("%d", index + 1);
    // "." as the program always replaced it, and whatever a file name cannot hold.
    for (QChar& ch : name)
        if (ch == u'.' || ch == u'/' || ch == u'\\' || ch == u':' || ch == u'*' || ch == u'?' || ch == u'"' ||
            ch == u'<' || ch == u'>' || ch == u'|' || ch.unicode() < 0x20)
            ch = u'_';
    return name;
}

// Draws with a spectrum of its own at a fixed size, so the view's spectrum, cursor and cached
// bitmap stay untouched. A picture that could not be created comes back null.
QImage CSingleAnalysisView::RenderSpectrumExport(CPileWave& record, const FreqLineTable& lines, int refineIndex,
                                                 int curveSelection, bool labels, float* peakF, int* peakIndex) {
    constexpr int kWidth = 768, kHeight = 400;
    QImage picture = CDC::CreateCompatibleBitmap(kWidth, kHeight);
    if (picture.isNull()) return picture;
    CSpectrum spectrum(&record);
    spectrum.SetLayout(0, 0, kWidth, kHeight, true);
    spectrum.SetRefineFactor(ClampRefineFactor(refineIndex));
    if (record.m_FillMode >= 0 && record.m_FillMode <= 3) spectrum.m_FillMode = record.m_FillMode;
    spectrum.m_CurveSelection = std::clamp(curveSelection, 0, 2);
    spectrum.SetFreqLines(lines);
    spectrum.m_bLabels = labels ? 1 : 0;
    // The peaks are searched only when both arrays are given; each must have room for two values,
    // V1 first.
    if (peakF && peakIndex) spectrum.FindPeakFrequencies(peakF[0], peakF[1], peakIndex[0], peakIndex[1]);
    {
        // The context ends with this block, before the finished image is reduced to black and
        // white.
        CDC mem(&picture);
        spectrum.Draw(mem);
    }
    ReduceToBlackAndWhite(picture);
    return picture;
}

void CSingleAnalysisView::OnExportBmp() {
    CPileWave* record = CurrentRecord();
    if (!record || !m_pPileData) return;
    const CString path = Prompts().GetSaveFileName(ExportFileName(m_pPileData->m_PileNumber, m_CurrentIndex), "bmp",
                                                   "bmp (*.bmp)");
    // An empty path means that no file was chosen, and nothing has been changed yet.
    if (path.isEmpty()) return;
    float peakF[2] = {};
    int peakIndex[2] = {};
    const QImage picture = RenderSpectrumExport(*record, m_pPileData->m_FreqLines, RefineIndex(),
                                                std::max(0, m_pTab->currentIndex()), m_bLabels, peakF, peakIndex);
    if (picture.isNull()) return;
    // The peaks are taken over only once the picture exists; the peak table shows them at its next
    // paint, even if writing the file fails.
    m_PeakF1 = peakF[0];
    m_PeakF2 = peakF[1];
    m_PeakIndex1 = peakIndex[0];
    m_PeakIndex2 = peakIndex[1];
    if (!SaveBitmapFile(picture, path)) {
        const bool english = UiLanguage::IsEnglish();
        Prompts().PlainMessageBox(english ? QString("Cannot write the file %1!").arg(path)
                                          : QString::fromUtf8("无法写入文件 %1!").arg(path),
                                  AppMessageCaption(), MB_OK | MB_ICONEXCLAMATION);
        // A failed write ends here, so that no attempt is made to open the file.
        return;
    }
    OpenWrittenFile(path);
}
