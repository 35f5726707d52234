// The frame's report commands open the report output pages on the program's document:
// the main window is hidden while a page is up and shown again when it is left, and a
// second command replaces the page of its kind.
#include "AppFixture.h"

#include "app/ModelDocument.h"
#include "print/pages/PageIds.h"
#include "print/pages/PrintProDlg.h"
#include "print/pages/PrintSingle.h"
#include "print/pages/ReportPageHost.h"
#include "res/resource.h"
#include "tools/lib/TestDataFiles.h"
#include "views/SingleAnalysisView.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>

namespace {

class ReportPageCommandsTest : public AppTest {
protected:
    bool StartWithModel() {
        MakeApp(2052);
        app->SetDocumentFactory([this] {
            auto d = std::make_unique<CModelDocument>(CString());
            model = d.get();
            return d;
        });
        app->SetModalRunner([](QDialog&) { return 1; });
        return app->InitInstance({});
    }
    void WriteProject(bool analysed) {
        folder = dir.file("Pier");
        QDir().mkpath(folder);
        for (const char* name : {"A1.KDQ", "A2.KDQ"}) {
            TestData::FileSpec spec = TestData::MakeFileSpec(1405, 3, 1024, 1, analysed);
            spec.Analysis.PrintSampleCount = 1024;
            ASSERT_TRUE(TestData::WriteFile(folder + "/" + name, spec));
        }
    }
    CPrintSingle* SinglePage() const {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* page = qobject_cast<CPrintSingle*>(w)) return page;
        return nullptr;
    }
    CModelDocument* model = nullptr;
    QString folder;
};

}  // namespace

TEST_F(ReportPageCommandsTest, TheSinglePileCommandOpensItsPageAndReturnShowsTheFrame) {
    ASSERT_TRUE(StartWithModel());
    WriteProject(true);
    ASSERT_TRUE(frame()->OpenDocumentFile(folder + "/A2.KDQ"));
    frame()->show();
    frame()->UpdateCommandUI();
    ASSERT_TRUE(frame()->IsCommandEnabled(ID_REPORT_SINGLE));
    frame()->OnCommand(ID_REPORT_SINGLE);
    CPrintSingle* page = SinglePage();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isVisible());
    EXPECT_FALSE(frame()->isVisible());
    EXPECT_EQ(page->GetItemCount(), 2);
    EXPECT_EQ(page->CurrentRow(), 1);  // the document's file
    // The page prints through the analysis view's printing host.
    EXPECT_EQ(page->PageHost().Printing(), &frame()->GetAnalysisView()->PrintHost());

    // A second command replaces the page.
    frame()->OnCommand(ID_REPORT_SINGLE);
    CPrintSingle* second = SinglePage();
    ASSERT_NE(second, nullptr);
    qobject_cast<QPushButton*>(second->GetDlgItem(PageId::kReturn))->click();
    EXPECT_TRUE(frame()->isVisible());
    EXPECT_FALSE(second->isVisible());
    EXPECT_EQ(model->ModelDocument()->m_PileData.m_Path, folder + "/A2.KDQ");
}

TEST_F(ReportPageCommandsTest, TheProjectCommandOpensTheProjectPage) {
    ASSERT_TRUE(StartWithModel());
    WriteProject(true);
    ASSERT_TRUE(frame()->OpenDocumentFile(folder + "/A1.KDQ"));
    frame()->show();
    frame()->UpdateCommandUI();
    ASSERT_TRUE(frame()->IsCommandEnabled(ID_REPORT_PROJECT));
    frame()->OnCommand(ID_REPORT_PROJECT);
    CPrintProDlg* page = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<CPrintProDlg*>(w)) page = p;
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(frame()->isVisible());
    EXPECT_EQ(page->GetItemCount(), 2);
    page->close();
    EXPECT_TRUE(frame()->isVisible());
}

TEST_F(ReportPageCommandsTest, NoPageWithoutAnAnalysedFile) {
    ASSERT_TRUE(StartWithModel());
    WriteProject(false);
    ASSERT_TRUE(frame()->OpenDocumentFile(folder + "/A1.KDQ"));
    frame()->show();
    frame()->UpdateCommandUI();
    EXPECT_FALSE(frame()->IsCommandEnabled(ID_REPORT_SINGLE));
    frame()->OnCommand(ID_REPORT_SINGLE);
    EXPECT_EQ(SinglePage(), nullptr);
    EXPECT_TRUE(frame()->isVisible());
}
