// export-xlsx: the workbook of a data file, and its failures.
#include "support/TempDir.h"
#include "support/ToolRun.h"
#include "tools/lib/ui/ExportXlsx.h"
#include "support/XlsxReadBack.h"
#include "tools/lib/TestDataFiles.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

ToolRun ExportXlsx(const QStringList& args) { return RunToolCode(ExportXlsx::Run, args); }

// Four records and the average record make the five sheets, with the average last.
TEST(ExportXlsxTest, WritesOneSheetPerRecordWithEveryCurve) {
    TempDir dir;
    TestData::FileSpec spec = TestData::MakeFileSpec(2002, 4, 128);
    ASSERT_TRUE(TestData::WriteFile(dir.file("A1.KDQ"), spec));
    const ToolRun r = ExportXlsx({dir.file("A1.KDQ"), dir.file("A1.xlsx")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const XlsxBook book = ReadXlsx(dir.file("A1.xlsx"));
    ASSERT_TRUE(book.ok);
    ASSERT_EQ(book.sheets.size(), 5u);
    EXPECT_EQ(book.sheets[0].name, "1-4");
    EXPECT_EQ(book.sheets[4].name, "AVG");
    for (const XlsxSheet& s : book.sheets) {
        // The 128 samples end in row 129, so one row stands above them. Checking the last row in
        // columns A to D shows that each of these columns runs to the final sample as numbers.
        EXPECT_EQ(s.rows, 129) << s.name.toStdString();
        for (const char* c : {"A129", "B129", "C129", "D129"}) EXPECT_TRUE(s.cells.at(c).number) << c;
    }
}

TEST(ExportXlsxTest, FailuresExitNonZeroWithTheReason) {
    TempDir dir;
    ASSERT_TRUE(TestData::WriteFile(dir.file("A1.KDQ"), TestData::MakeFileSpec(1505, 2, 64)));
    ASSERT_TRUE(dir.write("bad.KDQ", "nonsense"));
    // Status 2 stands for wrong arguments, 1 for a file that cannot be read or written.
    const struct {
        QStringList args;
        int status;
        const char* says;
    } cases[] = {
        {{dir.file("A1.KDQ")}, 2, "usage"},
        {{dir.file("missing.KDQ"), dir.file("x.xlsx")}, 1, ""},
        {{dir.file("bad.KDQ"), dir.file("x.xlsx")}, 1, ""},
        {{dir.file("A1.KDQ"), dir.file("no/such/x.xlsx")}, 1, "not written"},
    };
    for (const auto& c : cases) {
        const ToolRun r = ExportXlsx(c.args);
        EXPECT_EQ(r.status, c.status) << c.args.join(' ').toStdString();
        EXPECT_FALSE(r.err.isEmpty());
        EXPECT_TRUE(r.err.contains(c.says)) << r.err.toStdString();
    }
    // Checked after the loop because two cases name x.xlsx as their output: neither the missing
    // nor the unreadable input may leave a workbook behind.
    EXPECT_FALSE(QFileInfo::exists(dir.file("x.xlsx")));
}

}  // namespace
