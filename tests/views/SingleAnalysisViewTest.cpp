// The analysis view on a real data file: the spectrum page's controls and layout, lines
// added by double-clicks, moved by drags, removed by Del, the context menu's greying,
// pixel probes of the plot, the lines kept through a saved file, and the bitmap export.
#include "model/PileData.h"
#include "model/PileWave.h"
#include "model/Spectrum.h"
#include "model/ZYN_KAPDoc.h"
#include "platform/BitmapFile.h"
#include "platform/Colors.h"
#include "model/LineStyleTable.h"
#include "support/ScriptedMessageService.h"
#include "support/TempDir.h"
#include "tools/lib/TestDataFiles.h"
#include "views/FrameViewMode.h"
#include "views/SingleAnalysisView.h"
#include "views/SortListCtrl.h"
#include "views/ViewHost.h"
#include "views/ViewPrompts.h"

#include <QApplication>
#include <QBackingStore>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class RecordingHost : public ViewHost {
public:
    std::vector<int> codes;
    void RefreshViews(int code) override { codes.push_back(code); }
    int AnalysisModeToEnter() const override { return 2; }
    void SetAnalysisModeToEnter(int) override {}
    bool PositionClickMode() const override { return false; }
    bool ZeroRotationClickMode() const override { return false; }
    void OnViewAnalysis() override {}
    void OnViewMain() override {}
    CBaseView* ActiveView() const override { return nullptr; }
};

struct SpectrumPage : ::testing::Test {
    TempDir dir;
    CZYN_KAPDoc doc{QString()};
    RecordingHost host;
    ScriptedMessageService prompts;
    CSingleAnalysisView* view = nullptr;
    QString path;
    FrameViewModeState savedMode;

    void SetUp() override {
        savedMode = FrameViewMode();
        FrameViewMode().current = 2;
        SetViewHost(&host);
        path = dir.file("P1.KDQ");
        TestData::FileSpec spec = TestData::MakeFileSpec(1505, 6, 1024, 0, true);
        for (auto& c : spec.Analysis.FreqCounts) c = 0;
        ASSERT_TRUE(TestData::WriteFile(path, spec));
        ASSERT_TRUE(doc.m_PileData.LoadFile(path));
        doc.m_bLoaded = 1;
        doc.m_PileData.m_CurrentRecord = 0;
        view = new CSingleAnalysisView;
        view->SetDocument(&doc);
        view->OnInitialUpdate();
        view->SetCurrentIndex(0);
        view->resize(800, 600);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
        Paint();
    }
    void TearDown() override {
        delete view;
        SetViewHost(nullptr);
        FrameViewMode() = savedMode;
    }
    void Paint() { view->viewport()->repaint(); }
    QImage Grab() { return view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // The first client x whose bin is b.
    int XOfBin(int b) const {
        const CRect plot = view->PlotRect();
        for (int x = plot.left; x < plot.right; ++x)
            if (view->BinFromX(CPoint(x, plot.top + 10)) >= b) return x;
        return plot.right - 1;
    }
    QPoint At(int bin) const { return QPoint(XOfBin(bin), view->PlotRect().top + 50); }
    const FreqLineTable& Table() const { return doc.m_PileData.m_FreqLines; }
};

}  // namespace

TEST_F(SpectrumPage, LayoutOfTheControls) {
    ASSERT_EQ(view->ClientRect(), CRect(0, 0, 800, 600));
    QTabBar* tab = view->TabControl();
    ASSERT_TRUE(tab->isVisible());
    ASSERT_EQ(tab->count(), 3);
    EXPECT_EQ(tab->tabText(0), "V1+2");
    EXPECT_EQ(tab->tabText(2), "V2");
    EXPECT_EQ(tab->geometry(), QRect(1, 1, 798, 24));
    // Client height 600: lists of 169 pixels, button strips of 28, in the right 121 pixels.
    EXPECT_EQ(view->FList()->geometry(), QRect(679, 600 - 338 - 28, 121, 169));
    EXPECT_EQ(view->DfList()->geometry(), QRect(679, 600 - 169, 121, 169));
    EXPECT_EQ(view->FSpreadButton()->geometry(), QRect(739, 600 - 338 - 56, 60, 28));
    EXPECT_EQ(view->DfSpreadButton()->text(), QString::fromUtf8("等间距"));
    EXPECT_EQ(view->FList()->ColumnCount(), 2);
    EXPECT_EQ(view->FList()->headerItem()->text(0), QString::fromUtf8("序号"));
    EXPECT_EQ(view->FList()->columnWidth(1), 57);
    // The plot leaves the 120 pixels of the read-out panel at the right.
    EXPECT_EQ(view->PlotRect(), CRect(0, 26, 679, 579));
    ASSERT_NE(view->Spectrum(), nullptr);
    EXPECT_EQ(view->PeakTableRect(), CRect(679, 25, 800, 600 - 2 * (6600 / 39 + 6600 / 234)));

    // Regular analysis hides the spectrum page's controls.
    FrameViewMode().current = 1;
    view->SetLayoutValid(false);
    Paint();
    EXPECT_FALSE(tab->isVisible());
    EXPECT_FALSE(view->FList()->isVisible());
}

TEST_F(SpectrumPage, DoubleClickAddsDragMovesDelRemoves) {
    // A click that changes no line leaves the file unchanged; a new line changes it.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, At(100));
    EXPECT_FALSE(doc.IsModified());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, At(100));
    EXPECT_TRUE(doc.IsModified());
    ASSERT_EQ(Table().counts[0], 1);
    EXPECT_EQ(Table().bins[0][0], 100);
    Paint();
    ASSERT_EQ(view->FList()->GetItemCount(), 1);
    EXPECT_EQ(view->FList()->GetItemText(0, 0), " 1");
    const float dt = doc.m_PileData.m_Header.Dt();
    EXPECT_EQ(view->FList()->GetItemText(0, 1), QString::number(qRound(100 * 1000000.0f / (dt * 1023.0f))));

    // A double-click 3 bins below the line adds nothing (RefineIndex 1: 5 bins).
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, At(97));
    EXPECT_EQ(Table().counts[0], 1);

    // A drag moves it.
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, At(100));
    QTest::mouseMove(view->viewport(), At(150));
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, At(150));
    ASSERT_EQ(Table().counts[0], 1);
    EXPECT_EQ(Table().bins[0][0], 150);
    // A drag from a bin without a line adds an f line at the release bin.
    auto drag = [this](int from, int to) {
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, At(from));
        QTest::mouseMove(view->viewport(), At(to));
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, At(to));
    };
    drag(300, 400);
    ASSERT_EQ(Table().counts[0], 2);
    EXPECT_EQ(Table().bins[0][1], 400);
    // A drag whose f line is refused (just below the line at 150) keeps the dragged line.
    drag(400, 147);
    ASSERT_EQ(Table().counts[0], 2);
    EXPECT_EQ(Table().bins[0][0], 150);
    EXPECT_EQ(Table().bins[0][1], 400);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, At(400));
    QTest::keyClick(view, Qt::Key_Delete);
    ASSERT_EQ(Table().counts[0], 1);

    // Del removes the line at the last press point.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, At(150));
    QTest::keyClick(view, Qt::Key_Delete);
    EXPECT_EQ(Table().counts[0], 0);

    // With a row selected, Del removes that row's line wherever the mouse was.
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, At(200));
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, At(300));
    Paint();
    ASSERT_EQ(view->FList()->GetItemCount(), 2);
    view->FList()->SelectRow(1);
    QTest::keyClick(view->FList(), Qt::Key_Delete);
    ASSERT_EQ(Table().counts[0], 1);
    EXPECT_EQ(Table().bins[0][0], 200);
}

// Both lists are drawn with grid lines between their cells.
TEST_F(SpectrumPage, TheListsHaveGridLines) {
    for (int bin : {100, 200}) QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, At(bin));
    Paint();
    for (CSortListCtrl* list : {view->FList(), view->DfList()}) {
        EXPECT_EQ(list->GetExtendedStyle(), 0x21u);
        list->viewport()->repaint();
    }
    CSortListCtrl* list = view->FList();
    ASSERT_EQ(list->GetItemCount(), 2);
    const QImage cells = list->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect first = list->visualItemRect(list->topLevelItem(0));
    const unsigned grid = list->palette().color(QPalette::Active, QPalette::Mid).rgb();
    COLORREF text = 0, cellBack = 0;
    list->CellColours(0, 0, text, cellBack);
    const unsigned back = ToRgb32(cellBack);
    ASSERT_NE(back, grid);
    const int midY = first.center().y();
    const int edge = list->columnWidth(0) - 1;
    EXPECT_EQ(cells.pixel(edge, midY), grid);            // between the two columns
    EXPECT_EQ(cells.pixel(edge - 3, midY), back);
    EXPECT_EQ(cells.pixel(edge - 3, first.bottom()), grid);  // below the first row
    EXPECT_EQ(cells.pixel(edge - 3, first.bottom() - 2), back);
}

// The V1+2 tab's peak table shows its seven rows, and the mouse frequency of bin 100 at
// dt 20 us is 100 x 10^6 / (20 x 1023) Hz.
TEST_F(SpectrumPage, ThePeakTableShowsSevenRowsAndTheMouseFrequency) {
    ASSERT_EQ(view->TabControl()->currentIndex(), 0);
    ASSERT_FLOAT_EQ(doc.m_PileData.m_Header.Dt(), 20.0f);
    QTest::mouseMove(view->viewport(), At(100));
    Paint();
    const auto rows = view->PeakTableRows();
    QStringList labels;
    for (const auto& row : rows) labels << row.first;
    EXPECT_EQ(labels, QStringList({"F1max(Hz)", "FA1max", "F2max(Hz)", "FA2max", "F(Hz)", "FA1", "FA2"}));
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[4].second.trimmed(), ":4887.59");

    // The painted table: seven lines of text in its value column, one per row.
    const QImage page = Grab();
    const CRect table = view->PeakTableRect();
    const int valueLeft = table.left + QFontMetrics(view->font()).horizontalAdvance("F1max(Hz)") + 6;
    int lines = 0;
    bool inLine = false;
    for (int y = table.top; y < table.bottom; ++y) {
        bool ink = false;
        for (int x = valueLeft; x < table.right - 2 && !ink; ++x) ink = (page.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
        if (ink && !inLine) ++lines;
        inLine = ink;
    }
    EXPECT_EQ(lines, 7);
}

// A five-digit frequency (the mouse at the last bins) stays inside the peak table: every
// label and value ends left of the panel's right edge, no value runs into its label, and
// nothing is painted in the panel's last column.
TEST_F(SpectrumPage, ThePeakTableKeepsWideValuesInsideItsPanel) {
    QTest::mouseMove(view->viewport(), At(510));
    Paint();
    const auto rows = view->PeakTableRows();
    ASSERT_EQ(rows.size(), 7u);
    ASSERT_TRUE(rows[4].second.trimmed().startsWith(":249")) << rows[4].second.toStdString();

    const CRect panel = view->PeakTableRect();
    QImage table = CDC::CreateCompatibleBitmap(panel.Width(), panel.Height());
    CDC dc(&table);
    const auto texts = view->LayOutPeakTable(dc, panel.Width());
    ASSERT_EQ(texts.size(), 2 * rows.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        const auto& t = texts[i];
        EXPECT_LE(t.rect.right, panel.Width() - 2) << t.text.toStdString();
        EXPECT_GE(t.rect.left, 2) << t.text.toStdString();
        if (i % 2 == 1) EXPECT_GE(t.rect.left, texts[i - 1].rect.right) << t.text.toStdString();
    }
    EXPECT_EQ(texts[9].text.trimmed(), rows[4].second.trimmed());
    // The font stays the table's own while the values fit beside their labels.
    EXPECT_EQ(dc.CurrentFont().height, 15);

    const QImage page = Grab();
    for (int y = panel.top; y < panel.bottom; ++y)
        ASSERT_EQ(page.pixel(panel.right - 1, y) & 0xFFFFFF, 0xFFFFFFu) << "ink at the right edge, y " << y;
}

TEST_F(SpectrumPage, ContextMenuGreying) {
    auto enabled = [this] {
        std::unique_ptr<QMenu> menu(view->BuildContextMenu());
        std::map<int, bool> state;
        for (QAction* a : menu->actions())
            if (!a->isSeparator()) state[a->data().toInt()] = a->isEnabled();
        return state;
    };
    namespace Ids = AnalysisViewIds;
    auto s = enabled();
    EXPECT_EQ(s.size(), 8u);
    EXPECT_FALSE(s[Ids::ClearFLines]);
    EXPECT_FALSE(s[Ids::ClearDfLines]);
    EXPECT_FALSE(s[Ids::DeleteLine]);
    EXPECT_TRUE(s[Ids::AddFLine] && s[Ids::AddDfLine] && s[Ids::ToggleMarks] && s[Ids::ExportBmp]);

    // "定△f'" from the context menu at a point adds an f' line there.
    view->SetContextMenuPoint(CPoint(At(120).x(), At(120).y()));
    view->OnContextCommand(Ids::AddDfLine);
    ASSERT_EQ(Table().counts[1], 1);
    s = enabled();
    EXPECT_FALSE(s[Ids::ClearFLines]);
    EXPECT_TRUE(s[Ids::ClearDfLines]);
    EXPECT_TRUE(s[Ids::DeleteLine]);

    // A selected row greys the commands that act on a point.
    view->FillFreqLineLists();  // the menu's own road sets the list-refill flag
    ASSERT_EQ(view->DfList()->GetItemCount(), 1);
    view->DfList()->SelectRow(0);
    s = enabled();
    EXPECT_FALSE(s[Ids::AddFLine] || s[Ids::AddDfLine] || s[Ids::ToggleMarks] || s[Ids::ExportBmp]);
    EXPECT_TRUE(s[Ids::ToggleLineKind] && s[Ids::DeleteLine]);
    // "△f<->△f'" then acts on the selected row: the f' line becomes an f line.
    view->OnContextCommand(Ids::ToggleLineKind);
    EXPECT_EQ(Table().counts[0], 1);
    EXPECT_EQ(Table().counts[1], 0);

    // Before a file is loaded the editing commands are grey.
    doc.m_bLoaded = 0;
    view->DfList()->clearSelection();
    s = enabled();
    EXPECT_FALSE(s[Ids::ToggleLineKind] || s[Ids::AddFLine] || s[Ids::AddDfLine] || s[Ids::DeleteLine] ||
                 s[Ids::ToggleMarks] || s[Ids::ExportBmp]);
}

TEST_F(SpectrumPage, PixelsOfTicksAndLines) {
    view->AddFLine(100);
    view->StoreFreqLines();
    Paint();
    const QImage page = Grab();
    const CRect plot = view->PlotRect();
    const float e = float(plot.Width()) / 512.0f;
    // The f line in the colour of line style 8, one column, above the plot bottom.
    const int x = plot.left + int(100 * e);
    const unsigned lineColour = ToRgb32(LineStyleTable[8].colour);
    EXPECT_EQ(page.pixel(x, plot.top + 40), lineColour);
    EXPECT_NE(page.pixel(x + 2, plot.top + 40), lineColour);
    // Major ticks below the plot bottom at trunc(i x step x width / span).
    const auto axis = CSpectrum::LayoutFreqAxis(view->Spectrum()->m_Dt, 1);
    for (int i = 1; i < axis.ticks; ++i) {
        const int tx = plot.left + int(float(i) * float(axis.step) * float(plot.Width()) / axis.span);
        EXPECT_EQ(page.pixel(tx, plot.bottom + 3) & 0xFFFFFF, 0u) << i;
        EXPECT_EQ(page.pixel(tx + 1, plot.bottom + 3) & 0xFFFFFF, 0xFFFFFFu) << i;
    }
}

// Records the region of every paint a widget receives.
class PaintRegions : public QObject {
public:
    std::vector<QRegion> regions;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) regions.push_back(static_cast<QPaintEvent*>(event)->region());
        return false;
    }
};

TEST_F(SpectrumPage, AMouseMoveRepaintsOnlyWhatFollowsTheMouseYetShowsTheWholePage) {
    view->AddFLine(120);
    view->StoreFreqLines();
    Paint();
    // What the window shows: the offscreen platform's backing store is an image.
    auto shown = [this] {
        QPaintDevice* device = view->backingStore() ? view->backingStore()->paintDevice() : nullptr;
        return device && device->devType() == QInternal::Image ? static_cast<QImage*>(device)->copy() : QImage();
    };
    ASSERT_FALSE(shown().isNull());
    PaintRegions paints;
    view->viewport()->installEventFilter(&paints);
    const CRect plot = view->PlotRect();
    const int client = view->viewport()->width() * view->viewport()->height();
    for (int x : {plot.left + 100, plot.left + 300, plot.left + 20, plot.right - 2}) {
        QMouseEvent move(QEvent::MouseMove, QPointF(x, plot.top + 60), QPointF(), Qt::NoButton, Qt::NoButton, {});
        QApplication::sendEvent(view->viewport(), &move);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        ASSERT_FALSE(paints.regions.empty());
        qint64 area = 0;
        for (const QRect& r : paints.regions.back()) area += qint64(r.width()) * r.height();
        EXPECT_LT(area, client / 4) << x;
        paints.regions.clear();
    }
    // The mouse line stands at the last x, and nothing of the earlier lines remains.
    const QImage afterMoves = shown();
    Paint();
    const QImage whole = shown();
    EXPECT_EQ(afterMoves, whole);
    const QPoint offset = view->viewport()->mapTo(view, QPoint(0, 0));
    EXPECT_EQ(whole.pixel(offset.x() + plot.right - 2, offset.y() + plot.top + 30) & 0xFFFFFF, ToRgb32(LineStyleTable[1].colour) & 0xFFFFFFu);
}

TEST_F(SpectrumPage, LinesSurviveASaveInPlaceAndAReload) {
    for (int b : {100, 200, 350}) view->AddFLine(b);
    view->AddDfLine(198);  // joins the line at 200
    view->StoreFreqLines();
    doc.m_PileData.m_Spectrum = {25000, 488, 3, 4, 5, 6};
    ASSERT_EQ(Table().counts[0], 3);
    ASSERT_EQ(Table().counts[1], 1);
    doc.m_PileData.UpdateAnalysisInPlace();

    CPileData reread;
    ASSERT_TRUE(reread.LoadFile(path));
    EXPECT_EQ(reread.m_Spectrum, doc.m_PileData.m_Spectrum);
    for (int g = 0; g < 4; ++g) {
        ASSERT_EQ(reread.m_FreqLines.counts[g], Table().counts[g]) << g;
        for (int i = 0; i < Table().counts[g]; ++i) EXPECT_EQ(reread.m_FreqLines.bins[g][i], Table().bins[g][i]);
    }
    // Loaded again into the view: the coincident pair stays whole and the lists show it.
    ASSERT_TRUE(doc.m_PileData.LoadFile(path));
    view->SetLayoutValid(false);
    Paint();
    EXPECT_EQ(view->Lines().m_First.size(), 4u);
    EXPECT_EQ(view->FList()->GetItemCount(), 3);
    EXPECT_EQ(view->DfList()->GetItemCount(), 1);
    // A further edit keeps the f' line in the file.
    view->AddFLine(500);
    view->StoreFreqLines();
    EXPECT_EQ(Table().counts[1], 1);
}

TEST_F(SpectrumPage, BitmapExport) {
    doc.m_PileData.m_PileNumber = "P1.5";
    view->SetCurrentIndex(2);
    view->AddFLine(100);
    view->StoreFreqLines();
    const QString out = dir.file("P1_5_3.bmp");
    prompts.AnswerSavePath(out);
    view->OnContextCommand(AnalysisViewIds::ExportBmp);
    ASSERT_EQ(prompts.saveRequests().size(), 1u);
    EXPECT_EQ(prompts.saveRequests()[0].proposedName, "P1_5_3");
    EXPECT_EQ(prompts.saveRequests()[0].defaultExtension, "bmp");
    const QByteArray bytes = dir.read("P1_5_3.bmp");
    ASSERT_EQ(bytes.size(), 921654);
    EXPECT_EQ(bytes.left(2), "BM");
    ASSERT_EQ(prompts.opened().size(), 1u);
    EXPECT_EQ(prompts.opened()[0], out);
    const QImage picture(out);
    ASSERT_EQ(picture.size(), QSize(768, 400));
    bool black = false;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 768; ++x) {
            const QRgb p = picture.pixel(x, y) & 0xFFFFFF;
            ASSERT_TRUE(p == 0 || p == 0xFFFFFF) << x << "," << y;
            black |= p == 0;
        }
    EXPECT_TRUE(black);

    // Cancel ends the command; a path that cannot be written opens nothing.
    view->OnContextCommand(AnalysisViewIds::ExportBmp);
    EXPECT_EQ(prompts.opened().size(), 1u);
    prompts.AnswerSavePath(dir.file("missing/folder/x.bmp"));
    view->OnContextCommand(AnalysisViewIds::ExportBmp);
    EXPECT_EQ(prompts.opened().size(), 1u);
    ASSERT_FALSE(prompts.shown().empty());
    EXPECT_TRUE(prompts.last().text.contains("x.bmp"));
}

TEST(AnalysisViewNames, ExportNameReplacesDotsAndInvalidCharacters) {
    EXPECT_EQ(CSingleAnalysisView::ExportFileName("P1.5", 2), "P1_5_3");
    EXPECT_EQ(CSingleAnalysisView::ExportFileName("A/B\\C:D*?", 0), "A_B_C_D___1");
    EXPECT_EQ(CSingleAnalysisView::ExportFileName("", 9), "_10");
}

TEST_F(SpectrumPage, EscapeTabsAndTheRightButton) {
    // A press sets the reference cursor on the current spectrum; Esc lays the page out anew.
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, At(100));
    ASSERT_NE(view->Spectrum()->m_ReferenceBin, -1);
    const CSpectrum* before = view->Spectrum();
    QTest::keyClick(view, Qt::Key_Escape);
    Paint();
    EXPECT_NE(view->Spectrum(), before);
    EXPECT_EQ(view->Spectrum()->m_ReferenceBin, -1);
    // A tab change chooses the curves of the next layout.
    view->TabControl()->setCurrentIndex(2);
    Paint();
    EXPECT_EQ(view->Spectrum()->m_CurveSelection, 2);
    const auto rows = view->PeakTableRows();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].first, "F2max(Hz)");
    EXPECT_EQ(rows[2].first, "F(Hz)");
    // The right button does nothing on either face.
    const FreqLineTable table = Table();
    QTest::mouseClick(view->viewport(), Qt::RightButton, {}, At(300));
    EXPECT_EQ(Table().counts[0], table.counts[0]);
}

TEST_F(SpectrumPage, RegularAnalysisFace) {
    FrameViewMode().current = 1;
    CPileWave& record = *doc.m_PileData.m_Records[0];
    record.LayoutWave(0, 0, 800, 300);  // the wave pane above lays the record out first
    view->SetLayoutValid(false);
    Paint();
    ASSERT_FALSE(record.m_DiagramRect.IsRectEmpty());
    // Keys are swallowed and change nothing; no context menu, no lines from clicks.
    QTest::keyClick(view, Qt::Key_Delete);
    EXPECT_TRUE(view->PreTranslateKeyDown(Qt::Key_A));
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, QPoint(record.m_DiagramRect.left + 20, 50));
    EXPECT_EQ(Table().counts[0], 0);
    // A mouse move over the diagram asks the wave pane to repaint after the next paint.
    host.codes.clear();
    const QPoint inside(record.m_DiagramRect.CenterPoint().x, record.m_DiagramRect.CenterPoint().y);
    QTest::mouseMove(view->viewport(), inside);
    Paint();
    ASSERT_FALSE(host.codes.empty());
    EXPECT_EQ(host.codes.back(), 7);
}

namespace {

// The first x of the record's diagram that shows sample s or a later one.
int XOfSample(const CPileWave& record, int s) {
    const CRect diagram = record.m_DiagramRect;
    for (int x = diagram.left; x < diagram.right; ++x)
        if (record.SampleIndexAtX(true, x) >= s) return x;
    return diagram.right - 1;
}

class AskingPrompts : public ViewPrompts {
public:
    std::vector<DefectChoice> asked;
    int AskDefect(DefectChoice& choice) override {
        asked.push_back(choice);
        choice.defectType = 2;
        choice.degree = 1;
        choice.typeChosen = choice.degreeChosen = 1;
        return IDOK;
    }
};

}  // namespace

TEST_F(SpectrumPage, RegularAnalysisMarksDefectsOnlyInsideThePileWithoutTheHeadChoice) {
    AskingPrompts asking;
    SetViewPrompts(&asking);
    FrameViewMode().current = 1;
    CPileWave& record = *doc.m_PileData.m_Records[0];
    record.m_Defects.clear();
    record.LayoutWave(0, 0, 800, 300);
    view->SetLayoutValid(false);
    Paint();
    int head = 0, end = 0;
    ASSERT_TRUE(record.GetHeadAndEnd(head, end));
    ASSERT_GT(head, 0);
    const CRect diagram = record.m_DiagramRect;
    auto xOfSample = [&](int s) { return XOfSample(record, s); };
    const int y = (diagram.top + diagram.bottom) / 2;
    // Before the head: nothing is asked and nothing marked.
    const int before = xOfSample(head) - 3;
    ASSERT_LT(record.SampleIndexAtX(true, before), head);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(before, y));
    EXPECT_TRUE(asking.asked.empty());
    EXPECT_TRUE(record.m_Defects.empty());
    // Inside the pile: the defect dialog without the head choice, and the defect is marked.
    const int inside = xOfSample((head + end) / 2);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(inside, y));
    ASSERT_EQ(asking.asked.size(), 1u);
    EXPECT_EQ(asking.asked[0].mode, 1);
    EXPECT_EQ(asking.asked[0].headAllowed, 0);
    ASSERT_EQ(record.m_Defects.size(), 1u);
    EXPECT_EQ(record.m_Defects[0].Type, 2);
    SetViewPrompts(nullptr);
}

// Spreading the lines evenly changes the file like any other line edit.
TEST_F(SpectrumPage, SpreadingTheLinesChangesTheFile) {
    for (int bin : {100, 130, 200}) QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, At(bin));
    ASSERT_EQ(Table().counts[0], 3);
    const int first = Table().bins[0][0], last = Table().bins[0][2];
    doc.SetModifiedFlag(false);
    view->FSpreadButton()->click();
    EXPECT_EQ(Table().bins[0][1], first + (last - first) / 2);
    EXPECT_TRUE(doc.IsModified());
    // Lines already even change nothing.
    doc.SetModifiedFlag(false);
    view->FSpreadButton()->click();
    EXPECT_FALSE(doc.IsModified());
}

// The pile runs from the head sample to the toe sample, both included: a click exactly on
// either asks for the defect, a click one sample past the toe does not.
TEST_F(SpectrumPage, RegularAnalysisClickOnTheHeadOrToeSampleAsksForTheDefect) {
    AskingPrompts asking;
    SetViewPrompts(&asking);
    FrameViewMode().current = 1;
    CPileWave& record = *doc.m_PileData.m_Records[0];
    record.m_End = 400;  // a toe inside the diagram's time range
    record.LayoutWave(0, 0, 800, 300);
    view->SetLayoutValid(false);
    Paint();
    int head = 0, end = 0;
    ASSERT_TRUE(record.GetHeadAndEnd(head, end));
    ASSERT_LT(head, end);
    const CRect diagram = record.m_DiagramRect;
    auto xOfSample = [&](int s) { return XOfSample(record, s); };
    const int y = (diagram.top + diagram.bottom) / 2;
    const struct {
        int sample;
        bool asked;
    } clicks[] = {{head, true}, {end, true}, {end + 1, false}};
    for (const auto& c : clicks) {
        SCOPED_TRACE(c.sample);
        const int x = xOfSample(c.sample);
        ASSERT_EQ(record.SampleIndexAtX(true, x), c.sample);
        asking.asked.clear();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(x, y));
        EXPECT_EQ(asking.asked.size(), c.asked ? 1u : 0u);
    }
    SetViewPrompts(nullptr);
}
