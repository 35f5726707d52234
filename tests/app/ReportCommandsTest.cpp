// The frame's print command: refused and disabled without a report, enabled once the
// analysis view's printing host holds a builder; the preview's print reaches the view.
#include "AppFixture.h"

#include "model/PileData.h"
#include "res/resource.h"
#include "views/SingleAnalysisView.h"

#include "support/TestReportHost.h"

class ReportCommandsTest : public AppTest {
protected:
    void SetUp() override { ASSERT_TRUE(Start()); }
    void TearDown() override {
        if (frame() && frame()->GetAnalysisView()) frame()->GetAnalysisView()->PrintHost().SetReportHost(nullptr);
        AppTest::TearDown();
    }
};

TEST_F(ReportCommandsTest, PrintNeedsAReport) {
    ASSERT_NE(frame()->GetAnalysisView(), nullptr);
    frame()->UpdateCommandUI();
    EXPECT_FALSE(frame()->IsCommandEnabled(ID_FILE_PRINT));
    const int before = modals;
    frame()->OnCommand(ID_FILE_PRINT);  // refused: no dialog, nothing printed
    EXPECT_EQ(modals, before);
    EXPECT_TRUE(prompts.shown().empty());

    TestReportHost host;
    CPileData pile;
    CReportPrintHost& printing = frame()->GetAnalysisView()->PrintHost();
    printing.SetReportHost(&host);
    ASSERT_NE(printing.CreateSingleReport(pile, nullptr), nullptr);
    frame()->UpdateCommandUI();
    EXPECT_TRUE(frame()->IsCommandEnabled(ID_FILE_PRINT));
    // The analysis view answers the framework's print commands the same way.
    bool enabled = false;
    EXPECT_TRUE(frame()->GetAnalysisView()->OnUpdateCommand(ID_FILE_PRINT_PREVIEW, enabled));
    EXPECT_TRUE(enabled);
}
