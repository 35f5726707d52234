// The spreadsheet export and test import commands of the main frame, through their
// save and open dialogs.
#include "AppFixture.h"

#include "app/ModelDocument.h"
#include "model/PileData.h"
#include "model/ZYN_KAPDoc.h"
#include "res/resource.h"
#include "support/XlsxReadBack.h"
#include "tools/lib/TestDataFiles.h"

#include <QFileInfo>

namespace {

// Runs the export and import commands against scripted prompts. A test queues a path with
// AnswerSavePath or AnswerOpenPath, issues the command, then inspects the recorded requests,
// messages and files. A file dialog with no path queued counts as cancelled, which is how the
// cancel cases are made. The request lists grow over a whole test, so their sizes count all
// commands so far.
class SpreadsheetCommandsTest : public AppTest {
protected:
    void SetUp() override { ASSERT_TRUE(StartWithModelDocument([](QDialog&) { return 0; })); }
};

TEST_F(SpreadsheetCommandsTest, ExportAsksForTheWorkbookAndOpensIt) {
    frame()->UpdateCommandUI();
    EXPECT_FALSE(frame()->IsCommandEnabled(ID_EXPORT_SPREADSHEET));  // no file loaded

    ASSERT_TRUE(TestData::WriteFile(dir.file("B3.KDQ"), TestData::MakeFileSpec(1505, 3, 64)));
    ASSERT_TRUE(app->OpenDocumentFile(dir.file("B3.KDQ")));
    frame()->UpdateCommandUI();
    EXPECT_TRUE(frame()->IsCommandEnabled(ID_EXPORT_SPREADSHEET));

    // Cancel writes nothing.
    frame()->OnCommand(ID_EXPORT_SPREADSHEET);
    ASSERT_EQ(prompts.saveRequests().size(), 1u);
    // The proposal is the data file's base name with the new extension: B3.KDQ gives B3.xlsx.
    EXPECT_EQ(prompts.saveRequests()[0].proposedName, "B3.xlsx");
    EXPECT_EQ(prompts.saveRequests()[0].defaultExtension, "xlsx");
    EXPECT_TRUE(prompts.opened().empty());

    prompts.AnswerSavePath(dir.file("out.xlsx"));
    frame()->OnCommand(ID_EXPORT_SPREADSHEET);
    ASSERT_EQ(prompts.opened().size(), 1u);
    EXPECT_EQ(prompts.opened()[0], dir.file("out.xlsx"));
    const XlsxBook book = ReadXlsx(dir.file("out.xlsx"));
    ASSERT_TRUE(book.ok);
    // One sheet for each of the 3 records plus the average, which comes last at index 3.
    ASSERT_EQ(book.sheets.size(), 4u);
    EXPECT_EQ(book.sheets[3].name, "AVG");
    // One row more than the 64 samples of the record.
    EXPECT_EQ(book.sheets[0].rows, 65);
}

TEST_F(SpreadsheetCommandsTest, TestImportStopsAtEitherDialogsCancel) {
    frame()->UpdateCommandUI();
    // Unlike the export, the import is available with no file loaded.
    EXPECT_TRUE(frame()->IsCommandEnabled(ID_TEST_IMPORT));
    frame()->OnCommand(ID_TEST_IMPORT);
    ASSERT_EQ(prompts.openRequests().size(), 1u);
    EXPECT_TRUE(prompts.openRequests()[0].contains("*.xls")) << prompts.openRequests()[0].toStdString();
    // Cancelling the first dialog ends the command before the second is asked for.
    EXPECT_TRUE(prompts.saveRequests().empty());

    // A workbook chosen, the data file's path cancelled: nothing read or written.
    ASSERT_TRUE(dir.write("book.xls", "not read"));
    prompts.AnswerOpenPath(dir.file("book.xls"));
    frame()->OnCommand(ID_TEST_IMPORT);
    ASSERT_EQ(prompts.saveRequests().size(), 1u);
    // Had the workbook been opened, its unusable content would have raised the message expected
    // further down.
    EXPECT_TRUE(prompts.shown().empty());

    // Both given: a damaged workbook is refused with its message and no file.
    prompts.AnswerOpenPath(dir.file("book.xls"));
    prompts.AnswerSavePath(dir.file("1.KDQ"));
    frame()->OnCommand(ID_TEST_IMPORT);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().text, QString::fromUtf8("打开Excel文件失败!"));
    // The target path was given, yet the failed import leaves no partial data file there.
    EXPECT_FALSE(QFileInfo::exists(dir.file("1.KDQ")));
}

}  // namespace
