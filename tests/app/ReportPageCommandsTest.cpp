// The frame's report commands open the report output pages on the program's document:
// the main window is hidden while a page is up and shown again when it is left, and a
// second command replaces the page of its kind. The pages' count-information button
// writes its document through the analysis view's printing host, from the templates
// beside the program into its Temp folder, and opens it.
#include "AppFixture.h"

#include "dialogs/QtPromptService.h"

#include "app/ModelDocument.h"
#include "model/PileData.h"
#include "model/ZYN_KAPDoc.h"
#include "dialogs/SListCtrl.h"
#include "print/pages/PageIds.h"
#include "print/pages/PrintProDlg.h"
#include "print/pages/PrintSingle.h"
#include "print/pages/ReportPageHost.h"
#include "res/resource.h"
#include "platform/WordDocument.h"
#include "print/RepCountInfo.h"
#include "tools/lib/ReportTemplates.h"
#include "support/WheelNotch.h"
#include "tools/lib/TestDataFiles.h"
#include "views/ReportPrintHost.h"
#include "views/SingleAnalysisView.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <QTimer>
#include <QComboBox>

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
        if (quit) app->SetQuitHandler(quit);
        return app->InitInstance({});
    }
    void WriteProject(bool analysed) {
        folder = dir.file("Pier");
        QDir().mkpath(folder);
        for (const char* name : {"A1.KDQ", "A2.KDQ"}) {
            TestData::FileSpec spec = TestData::MakeFileSpec(1405, 3, 1024, 1, analysed);
            spec.Analysis.PrintSampleCount = 1024;
            spec.Analysis.PileNumber = QString(name).left(2);
            ASSERT_TRUE(TestData::WriteFile(folder + "/" + name, spec));
        }
    }
    // The report page on the screen (the last one shown), or null.
    static CPrintDlg* VisiblePage() {
        CPrintDlg* page = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<CPrintDlg*>(w); p && p->isVisible()) page = p;
        return page;
    }
    CPrintSingle* SinglePage() const {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* page = qobject_cast<CPrintSingle*>(w)) return page;
        return nullptr;
    }
    // Started on the program's document with the analysed project written and A2 open:
    // the single-pile page, opened from the shown frame (null when a step failed).
    CPrintSingle* StartOnSinglePage() {
        if (!StartWithModel()) return nullptr;
        WriteProject(true);
        if (!frame()->OpenDocumentFile(folder + "/A2.KDQ")) return nullptr;
        frame()->show();
        frame()->OnCommand(ID_REPORT_SINGLE);
        return SinglePage();
    }
    CModelDocument* model = nullptr;
    QString folder;
    CZYN_KAPApp::QuitHandler quit;   // given to the application when set before the start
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

TEST_F(ReportPageCommandsTest, TheSinglePageOpensAFileOfAnotherFolderThroughTheProgramsOpen) {
    ASSERT_TRUE(StartWithModel());
    WriteProject(true);
    const QString quay = dir.file("Quay");
    QDir().mkpath(quay);
    TestData::FileSpec spec = TestData::MakeFileSpec(1205, 3, 1024, 1, true);
    spec.Analysis.PrintSampleCount = 1024;
    ASSERT_TRUE(TestData::WriteFile(quay + "/Q1.KDQ", spec));
    ASSERT_TRUE(frame()->OpenDocumentFile(folder + "/A2.KDQ"));
    frame()->show();
    frame()->OnCommand(ID_REPORT_SINGLE);
    CPrintSingle* page = SinglePage();
    ASSERT_NE(page, nullptr);

    prompts.AnswerOpenPath(quay + "/Q1.KDQ");
    prompts.Answer(IDOK);
    page->OnOpenFile();
    // The program's open ran: the file heads the recent-file list and is the document's.
    EXPECT_EQ(app->RecentFiles()[0], quay + "/Q1.KDQ");
    EXPECT_EQ(model->ModelDocument()->m_PileData.m_Path, quay + "/Q1.KDQ");
    EXPECT_EQ(page->GetItemCount(), 1);
    EXPECT_EQ(page->CurrentRow(), 0);
    EXPECT_FALSE(frame()->isVisible());  // the page stays up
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

TEST_F(ReportPageCommandsTest, TheCountInformationButtonWritesItsDocumentOnBothPages) {
    ASSERT_TRUE(StartWithModel());
    QString error;
    ASSERT_TRUE(ReportTemplates::WriteAll(dir.path(), &error)) << error.toStdString();
    WriteProject(true);
    ASSERT_TRUE(frame()->OpenDocumentFile(folder + "/A1.KDQ"));
    frame()->show();
    frame()->UpdateCommandUI();
    int documents = 0;
    for (int command : {ID_REPORT_SINGLE, ID_REPORT_PROJECT}) {
        frame()->OnCommand(command);
        CPrintDlg* page = VisiblePage();
        ASSERT_NE(page, nullptr) << command;
        auto* button = qobject_cast<QPushButton*>(page->GetDlgItem(PageId::kCountInfo));
        ASSERT_TRUE(button && button->isEnabled()) << command;
        button->click();
        ASSERT_EQ(prompts.opened().size(), size_t(++documents)) << command;
        const CString docx = prompts.opened().back();
        EXPECT_EQ(QFileInfo(docx).absolutePath(), QFileInfo(dir.file("Temp")).absoluteFilePath());
        WordDocument doc;
        ASSERT_TRUE(doc.Open(docx)) << docx.toStdString();
        const WordTable table = doc.Table(1);
        ASSERT_EQ(doc.RowCount(table), 3);
        EXPECT_EQ(doc.CellText(doc.Cell(table, 2, 2)), "A1");
        EXPECT_EQ(doc.CellText(doc.Cell(table, 3, 2)), "A2");
        EXPECT_NE(dynamic_cast<CRepCountInfo*>(frame()->GetAnalysisView()->PrintHost().Builder()), nullptr);
        qobject_cast<QPushButton*>(page->GetDlgItem(PageId::kReturn))->click();
    }
    EXPECT_TRUE(prompts.shown().empty());
}

// The pages' bitmap exports ask where to save through the prompt service, with a filter
// the desktop's dialog understands and the extension without its dot, and write the
// bitmap where they were told.
TEST_F(ReportPageCommandsTest, TheBitmapExportsAskTheirPathThroughTheSaveDialog) {
    ASSERT_TRUE(StartWithModel());
    WriteProject(true);
    ASSERT_TRUE(frame()->OpenDocumentFile(folder + "/A1.KDQ"));
    frame()->show();
    frame()->UpdateCommandUI();
    const struct {
        int command;
        const char* proposed;
    } cases[] = {{ID_REPORT_SINGLE, "KAP单波图片_A1"}, {ID_REPORT_PROJECT, "_A1"}};  // project name + "_" + pile
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        frame()->OnCommand(c.command);
        CPrintDlg* page = VisiblePage();
        ASSERT_NE(page, nullptr);
        page->FileList()->setFocus();
        const QString out = dir.file(QString("export-%1.bmp").arg(c.command));
        prompts.AnswerSavePath(out);
        const size_t asked = prompts.saveRequests().size();
        qobject_cast<QPushButton*>(page->GetDlgItem(PageId::kExportBitmap))->click();
        ASSERT_EQ(prompts.saveRequests().size(), asked + 1);
        const auto& request = prompts.saveRequests().back();
        EXPECT_TRUE(QFileInfo(request.proposedName).fileName().endsWith(QString::fromUtf8(c.proposed)))
            << request.proposedName.toStdString();
        EXPECT_EQ(request.defaultExtension, "bmp");
        EXPECT_EQ(request.filter, "BMP Files (*.bmp)");
        QFile written(out);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_EQ(written.read(2), QByteArray("BM"));
        qobject_cast<QPushButton*>(page->GetDlgItem(PageId::kReturn))->click();
    }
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

// The pages read their piles from the files and Return reads the document's file again,
// so a change made in the views and not yet saved is offered for saving before a page
// opens: saved, the page and the views after Return both have it.
TEST_F(ReportPageCommandsTest, AChangedFileIsOfferedForSavingBeforeAPageOpens) {
    ASSERT_TRUE(StartWithModel());
    WriteProject(true);
    for (int command : {ID_REPORT_SINGLE, ID_REPORT_PROJECT}) {
        SCOPED_TRACE(command);
        ASSERT_TRUE(frame()->OpenDocumentFile(folder + "/A2.KDQ"));
        frame()->show();
        CZYN_KAPDoc& doc = *model->ModelDocument();
        const float edited = command == ID_REPORT_SINGLE ? 42.5f : 17.25f;
        doc.m_PileData.m_ExtraSizes[0] = edited;
        model->SetModifiedFlag(true);
        const size_t before = prompts.shown().size();
        prompts.Answer(IDYES);
        frame()->OnCommand(command);
        ASSERT_EQ(prompts.shown().size(), before + 1);
        EXPECT_TRUE(prompts.shown().back().text.startsWith(QString::fromUtf8("是否将改动保存到"))) << prompts.shown().back().text.toStdString();
        EXPECT_FALSE(model->IsModified());
        CPrintDlg* page = VisiblePage();
        ASSERT_NE(page, nullptr);
        EXPECT_FLOAT_EQ(page->PagePile().m_ExtraSizes[0], edited);  // the page reads the saved file
        qobject_cast<QPushButton*>(page->GetDlgItem(PageId::kReturn))->click();
        EXPECT_FLOAT_EQ(doc.m_PileData.m_ExtraSizes[0], edited);
        CPileData onDisk;
        onDisk.LoadFile(folder + "/A2.KDQ");
        EXPECT_FLOAT_EQ(onDisk.m_ExtraSizes[0], edited);
    }
}

// A page taller or wider than the screen opens inside it and scrolls, so that its lowest
// controls (the elevations, Apply) can still be reached.
TEST_F(ReportPageCommandsTest, APageLargerThanTheScreenFitsItAndScrolls) {
    ASSERT_TRUE(StartWithModel());
    WriteProject(true);
    ASSERT_TRUE(frame()->OpenDocumentFile(folder + "/A1.KDQ"));
    frame()->show();
    for (int command : {ID_REPORT_SINGLE, ID_REPORT_PROJECT}) {
        SCOPED_TRACE(command);
        frame()->OnCommand(command);
        CPrintDlg* page = VisiblePage();
        ASSERT_NE(page, nullptr);
        const QRect screen = page->screen()->availableGeometry();
        ASSERT_LT(screen.height(), 1100) << "the offscreen screen is expected smaller than the page";
        EXPECT_TRUE(screen.contains(page->frameGeometry())) << page->frameGeometry().height();
        for (int id : {command == ID_REPORT_SINGLE ? PageId::kTopDesign : PageId::kBaseSize, PageId::kApply}) {
            QWidget* control = page->GetDlgItem(id);
            ASSERT_NE(control, nullptr) << id;
            QScrollArea* area = nullptr;
            for (QWidget* w = control->parentWidget(); w && !area; w = w->parentWidget()) area = qobject_cast<QScrollArea*>(w);
            ASSERT_NE(area, nullptr) << id;
            area->ensureWidgetVisible(control);
            EXPECT_TRUE(page->rect().contains(QRect(control->mapTo(page, QPoint(0, 0)), control->size()))) << id;
        }
        qobject_cast<QPushButton*>(page->GetDlgItem(PageId::kReturn))->click();
    }
}

// Return from a page opened on the spectrum page shows the spectrum again, drawn from the
// file read again, and the mouse over it reads the new records.
TEST_F(ReportPageCommandsTest, ReturnToTheSpectrumPageDrawsTheFileReadAgain) {
    ASSERT_TRUE(StartWithModel());
    WriteProject(true);
    ASSERT_TRUE(frame()->OpenDocumentFile(folder + "/A1.KDQ"));
    frame()->show();
    frame()->OnViewSpectrumAnalysis();
    CSingleAnalysisView* view = frame()->GetAnalysisView();
    ASSERT_NE(view, nullptr);
    view->viewport()->repaint();
    for (int command : {ID_REPORT_SINGLE, ID_REPORT_PROJECT}) {
        SCOPED_TRACE(command);
        frame()->OnCommand(command);
        CPrintDlg* page = VisiblePage();
        ASSERT_NE(page, nullptr);
        qobject_cast<QPushButton*>(page->GetDlgItem(PageId::kReturn))->click();
        ASSERT_TRUE(frame()->isVisible());
        EXPECT_EQ(frame()->GetAnalysisMode(), 2);
        QWidget* area = frame()->GetAnalysisView()->viewport();
        QTest::mouseMove(area, QPoint(area->width() / 3, area->height() / 2));
        QTest::mouseMove(area, QPoint(area->width() / 2, area->height() / 2));
        area->repaint();
    }
}

// The analysis view's report prints from the page that made it; when the next report
// command replaces that page, the report goes with it and printing waits for a new one.
TEST_F(ReportPageCommandsTest, AReportOfAReplacedPageIsNotPrintedAnyMore) {
    ASSERT_TRUE(StartWithModel());
    WriteProject(true);
    ASSERT_TRUE(frame()->OpenDocumentFile(folder + "/A1.KDQ"));
    frame()->show();
    CReportPrintHost& printing = frame()->GetAnalysisView()->PrintHost();
    for (int command : {ID_REPORT_SINGLE, ID_REPORT_PROJECT}) {
        SCOPED_TRACE(command);
        frame()->OnCommand(command);
        CPrintDlg* page = VisiblePage();
        ASSERT_NE(page, nullptr);
        prompts.AnswerSavePath(CString());  // the metafile's dialog cancelled: the report stays built
        qobject_cast<QPushButton*>(page->GetDlgItem(PageId::kExportEmf))->click();
        ASSERT_TRUE(printing.HasBuilder());
        qobject_cast<QPushButton*>(page->GetDlgItem(PageId::kReturn))->click();
        frame()->UpdateCommandUI();
        EXPECT_TRUE(frame()->IsCommandEnabled(ID_FILE_PRINT));
        // The same command again replaces the page.
        frame()->OnCommand(command);
        page = VisiblePage();
        ASSERT_NE(page, nullptr);
        qobject_cast<QPushButton*>(page->GetDlgItem(PageId::kReturn))->click();
        frame()->UpdateCommandUI();
        EXPECT_FALSE(frame()->IsCommandEnabled(ID_FILE_PRINT));
        CString error;
        EXPECT_FALSE(printing.PrintToPdf(dir.file("stale.pdf"), 72, &error));
    }
}

// After a print preview the main window is up beside the page; a change made there is
// offered for saving before Return reads the file again.
TEST_F(ReportPageCommandsTest, AChangeMadeWhileAPageIsUpIsOfferedForSavingOnReturn) {
    CPrintSingle* page = StartOnSinglePage();
    ASSERT_NE(page, nullptr);
    CZYN_KAPDoc& doc = *model->ModelDocument();
    doc.m_PileData.m_ExtraSizes[1] = 3.75f;
    model->SetModifiedFlag(true);
    const size_t before = prompts.shown().size();
    prompts.Answer(IDYES);
    qobject_cast<QPushButton*>(page->GetDlgItem(PageId::kReturn))->click();
    ASSERT_EQ(prompts.shown().size(), before + 1);
    EXPECT_FALSE(model->IsModified());
    EXPECT_FLOAT_EQ(doc.m_PileData.m_ExtraSizes[1], 3.75f);
    CPileData onDisk;
    onDisk.LoadFile(folder + "/A2.KDQ");
    EXPECT_FLOAT_EQ(onDisk.m_ExtraSizes[1], 3.75f);
}

// Without an active window (no window manager), a box asked while a report page is up
// belongs to the page; closing it leaves the program running, which ends only through
// the main window's close. The program's own event loop runs here.
TEST_F(ReportPageCommandsTest, ClosingABoxWhileAPageIsUpDoesNotEndTheProgram) {
    int quits = 0;
    quit = [&] {
        ++quits;
        QCoreApplication::exit(0);
    };
    CPrintSingle* page = StartOnSinglePage();
    ASSERT_NE(page, nullptr);
    ASSERT_FALSE(frame()->isVisible());

    QtPromptService boxes;
    SetPromptService(&boxes);
    QWidget* boxParent = nullptr;
    bool boxClosed = false, runningAfterwards = false;
    QTimer::singleShot(0, [&] {
        QApplication::setActiveWindow(nullptr);
        QTimer::singleShot(50, [&] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                boxParent = box->parentWidget();
                box->close();   // the box's close button
            }
        });
        Prompts().PlainMessageBox("Report written.", AppMessageCaption(), MB_OK);
        boxClosed = true;
        QTimer::singleShot(200, [&] {
            runningAfterwards = true;
            qobject_cast<QPushButton*>(page->GetDlgItem(PageId::kReturn))->click();
            frame()->close();
        });
    });
    QTimer::singleShot(20000, [] { QCoreApplication::exit(2); });   // a hang fails instead
    const int result = QApplication::exec();
    SetPromptService(&prompts);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(boxClosed);
    EXPECT_EQ(boxParent, page);
    EXPECT_TRUE(runningAfterwards);
    EXPECT_EQ(quits, 1);
}

// The wheel over a list of a report page that has no focus keeps its choice, on both pages.
TEST_F(ReportPageCommandsTest, TheWheelChangesOnlyTheFocusedListOfAPage) {
    ASSERT_TRUE(StartWithModel());
    WriteProject(true);
    ASSERT_TRUE(frame()->OpenDocumentFile(folder + "/A2.KDQ"));
    for (int command : {ID_REPORT_SINGLE, ID_REPORT_PROJECT}) {
        SCOPED_TRACE(command);
        frame()->show();
        frame()->OnCommand(command);
        CPrintDlg* page = VisiblePage();
        ASSERT_NE(page, nullptr);
        QApplication::setActiveWindow(page);
        int checked = 0;
        for (QComboBox* list : page->findChildren<QComboBox*>()) {
            if (!list->isVisible() || !list->isEnabled() || list->count() < 2) continue;
            SCOPED_TRACE(list->property("resId").toInt());
            list->setCurrentIndex(0);
            list->clearFocus();
            SendWheelNotch(list);
            EXPECT_EQ(list->currentIndex(), 0);
            list->setFocus(Qt::OtherFocusReason);
            SendWheelNotch(list);
            EXPECT_EQ(list->currentIndex(), 1);
            list->clearFocus();
            ++checked;
        }
        EXPECT_GE(checked, 3);
        qobject_cast<QPushButton*>(page->GetDlgItem(PageId::kReturn))->click();
    }
}
