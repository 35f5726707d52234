// The spectrum page in the running program: the analysis command shows it for the
// current record of the opened file, a double-click adds a line, Ctrl+S keeps it in the
// file, and regular analysis swallows the keys that are not system keys.
#include "AppFixture.h"

#include "app/ModelDocument.h"
#include "model/PileData.h"
#include "model/Spectrum.h"
#include "res/resource.h"
#include "tools/lib/TestDataFiles.h"
#include "views/FrameViewMode.h"
#include "views/PanelHost.h"
#include "views/SingleAnalysisView.h"
#include "views/SortListCtrl.h"

#include <QApplication>
#include <QTabBar>
#include <QTest>

namespace {

class SpeedPanel : public PanelHost {
public:
    int speedChanges = 0;
    int AmplificationFactor() const override { return 1; }
    void SetAmplificationFactor(int) override {}
    void SetFilterAndGain(int, int, int) override {}
    void StepAmplification(int) override {}
    void StepStartPosition(int) override {}
    void ApplyAmplification() override {}
    void ApplySpeedChange() override { ++speedChanges; }
    void ApplyLengthChange() override {}
    void UpdateConclusionText() override {}
    void UpdateFormData(BOOL) override {}
    void HighlightLengthField() override {}
};

class SpectrumCommandTest : public AppTest {
protected:
    void SetUp() override {
        path = dir.file("P1.KDQ");
        TestData::FileSpec spec = TestData::MakeFileSpec(1505, 6, 1024, 0, true);
        for (auto& c : spec.Analysis.FreqCounts) c = 0;
        ASSERT_TRUE(TestData::WriteFile(path, spec));
        ResetLanguageModule();
        app = std::make_unique<CZYN_KAPApp>(Folders());
        app->SetDocumentFactory([this] { return std::make_unique<CModelDocument>(dir.file("settings.xml")); });
        ASSERT_TRUE(app->InitInstance({}));
        ASSERT_TRUE(app->OpenDocumentFile(path));
        frame()->show();
        QApplication::setActiveWindow(frame());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame()));
    }
    CZYN_KAPDoc& Doc() const { return *app->Document()->ModelDocument(); }
    QString path;
};

}  // namespace

TEST_F(SpectrumCommandTest, AnalysisCommandShowsTheSpectrumPageAndCtrlSKeepsTheLines) {
    frame()->OnCommand(ID_VIEW_SPECTRUM_ANALYSIS);
    CSingleAnalysisView* view = frame()->GetAnalysisView();
    ASSERT_TRUE(view->isVisible());
    EXPECT_EQ(FrameViewMode().current, 2);
    view->viewport()->repaint();
    ASSERT_NE(view->Spectrum(), nullptr);
    EXPECT_EQ(view->Spectrum()->m_pRecord, Doc().m_PileData.Record(view->CurrentIndex()));
    ASSERT_TRUE(view->TabControl()->isVisible());
    ASSERT_TRUE(view->FList() && view->FList()->isVisible());

    const CRect plot = view->PlotRect();
    const QPoint at(plot.left + plot.Width() / 4, plot.top + 40);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    ASSERT_EQ(Doc().m_PileData.m_FreqLines.counts[0], 1);
    const int bin = Doc().m_PileData.m_FreqLines.bins[0][0];
    view->setFocus();
    QTest::keySequence(view, QKeySequence(Qt::CTRL | Qt::Key_S));  // where the focus is

    CPileData reread;
    ASSERT_TRUE(reread.LoadFile(path));
    ASSERT_EQ(reread.m_FreqLines.counts[0], 1);
    EXPECT_EQ(reread.m_FreqLines.bins[0][0], bin);
}

TEST_F(SpectrumCommandTest, RegularAnalysisSwallowsKeysButNotSystemKeys) {
    frame()->OnCommand(ID_VIEW_REGULAR_ANALYSIS);
    CSingleAnalysisView* view = frame()->GetAnalysisView();
    frame()->SetActiveView(view);
    view->setFocus();
    ASSERT_EQ(FrameViewMode().current, 1);
    Doc().m_PileData.m_FreqLines.counts[0] = 0;
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, QPoint(200, 50));
    EXPECT_EQ(Doc().m_PileData.m_FreqLines.counts[0], 0);  // no lines in regular analysis
    // Ctrl+S is taken by the view: the file is not written.
    const QDateTime before = QFileInfo(path).lastModified();
    Doc().SetModifiedFlag(true);
    QTest::keySequence(view, QKeySequence(Qt::CTRL | Qt::Key_S));  // where the focus is
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_EQ(QFileInfo(path).lastModified(), before);
    // A system key (Alt+C, take the panel's wave speed) still reaches the command.
    SpeedPanel panel;
    SetPanelHost(&panel);
    QTest::keySequence(view, QKeySequence(Qt::ALT | Qt::Key_C));
    SetPanelHost(nullptr);
    EXPECT_EQ(panel.speedChanges, 1);
}
