// The spreadsheet export read back from the written .xlsx (and opened by LibreOffice),
// and the test import from a real .xls workbook.
#include "export/OfficeExcel.h"
#include "export/SpreadsheetExport.h"
#include "model/PileData.h"
#include "platform/CLocale.h"
#include "support/LibreOffice.h"
#include "support/ScriptedMessageService.h"
#include "support/TempDir.h"
#include "support/XlsxReadBack.h"
#include "tools/lib/TestDataFiles.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <xlsxwriter.h>

namespace {

TEST(OfficeExcelTest, CellNamesRunFromAToZThenTwoLetters) {
    const struct {
        int column, row;
        const char* name;
    } cases[] = {{1, 1, "A1"}, {4, 1025, "D1025"}, {26, 3, "Z3"}, {27, 1, "AA1"}, {52, 7, "AZ7"}, {53, 2, "BA2"}};
    for (const auto& c : cases) EXPECT_EQ(OfficeExcel::CellName(c.column, c.row), c.name) << c.column;
}

// A pile written to disk and loaded back as the program has it.
CPileData LoadedPile(const TempDir& dir, int records) {
    TestData::FileSpec spec = TestData::MakeFileSpec(1505, records, 256);
    const QString path = dir.file("P7.KDQ");
    // EXPECT and not ASSERT, because the fatal form returns without a value and can't be used in a
    // function that returns a pile.
    EXPECT_TRUE(TestData::WriteFile(path, spec));
    CPileData pile;
    pile.LoadFile(path);
    return pile;
}

TEST(SpreadsheetExportTest, EveryRecordGetsASheetOfTimeAndTheThreeCurves) {
    TempDir dir;
    ScriptedMessageService prompts;
    CPileData pile = LoadedPile(dir, 6);
    // Six records in the file become seven once loaded; the extra one is last and gets the sheet
    // named AVG.
    ASSERT_EQ(pile.m_Records.size(), 7u);
    // Gives one record a third curve of known content: zeros except for sample 1. Records with an
    // empty m_pVup must show 0 in column D instead.
    pile.m_Records[2]->m_pVup.assign(size_t(pile.m_Records[2]->m_nSamples), 0.0f);
    pile.m_Records[2]->m_pVup[1] = -0.000123456f;
    const QString out = dir.file("P7.xlsx");
    ASSERT_TRUE(ExportPileSpreadsheet(pile, out));
    // A successful export also asks for the workbook to be opened, once and with the path it was
    // written to.
    ASSERT_EQ(prompts.opened().size(), 1u);
    EXPECT_EQ(prompts.opened()[0], out);
    EXPECT_TRUE(prompts.shown().empty());

    const XlsxBook book = ReadXlsx(out);
    ASSERT_TRUE(book.ok);
    const std::vector<QString> names = {"1-6", "2-6", "3-6", "4-6", "5-6", "6-6", "AVG"};
    ASSERT_EQ(book.sheets.size(), names.size());
    for (size_t j = 0; j < names.size(); ++j) {
        const XlsxSheet& sheet = book.sheets[j];
        const CPileWave& r = *pile.m_Records[j];
        EXPECT_EQ(sheet.name, names[j]);
        EXPECT_EQ(sheet.rows, r.m_nSamples + 1) << j;
        EXPECT_EQ(sheet.cells.at("A1").value, QString::fromUtf8("时刻t(us)"));
        EXPECT_EQ(sheet.cells.at("B1").value, "V1[t](m/s)");
        EXPECT_EQ(sheet.cells.at("C1").value, "V2[t](m/s)");
        EXPECT_EQ(sheet.cells.at("D1").value, "Vu[t](m/s)");
        // 14.25 characters, stored with the cell padding as spreadsheet files keep widths.
        for (int c = 1; c <= 4; ++c) EXPECT_NEAR(sheet.widths.at(c), 14.25 + 5.0 / 7.0, 0.05) << c;
        for (int i : {0, 1, 100, r.m_nSamples - 1}) {
            // Row 1 holds the headings, so sample i stands in row i + 2 and the last sample in row
            // m_nSamples + 1.
            const QString row = QString::number(i + 2);
            const XlsxCell& t = sheet.cells.at("A" + row);
            EXPECT_TRUE(t.number);
            // Times are rounded to whole microseconds with halves going up: a product of 12.5
            // gives 13. The product is formed in float before it is widened, and the expectation
            // has to do the same to match exactly.
            EXPECT_EQ(t.value.toDouble(), std::trunc(double(float(i) * r.m_Dt) + 0.5)) << i;
            // Each curve value is what its two-decimal exponent form says.
            const std::pair<const char*, float> curves[] = {
                {"B", r.m_pV1[size_t(i)]}, {"C", r.m_pV2[size_t(i)]}, {"D", r.m_pVup.empty() ? 0.0f : r.m_pVup[size_t(i)]}};
            for (const auto& [column, value] : curves) {
                const XlsxCell& cell = sheet.cells.at(column + row);
                EXPECT_TRUE(cell.number) << (column + row).toStdString();
                // The cell holds the value after a trip through "%.2E", that is three significant
                // digits, and not the full float. Formatting and parsing the expected value the
                // same way allows an exact comparison.
                EXPECT_EQ(cell.value.toDouble(), CLocale::Atof(CLocale::Format("%.2E", double(value)).c_str()))
                    << names[j].toStdString() << " " << (column + row).toStdString();
            }
        }
    }
    // Sample 1 of the third record stands in row 3: -0.000123456 is written as -1.23E-04, so the
    // digits after that are gone.
    EXPECT_NEAR(book.sheets[2].cells.at("D3").value.toDouble(), -1.23e-4, 1e-12);
    // Nothing but the workbook is left in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}

TEST(SpreadsheetExportTest, LibreOfficeOpensTheWorkbook) {
    TempDir dir;
    ScriptedMessageService prompts;
    CPileData pile = LoadedPile(dir, 3);
    const QString out = dir.file("P7.xlsx");
    ASSERT_TRUE(ExportPileSpreadsheet(pile, out));
    QString error;
    const QString csv = ConvertWithLibreOffice(out, "csv", dir.path(), &error);
    ASSERT_FALSE(csv.isEmpty()) << error.toStdString();
    // The converted CSV holds the first sheet, so its lines are compared with record 0. Skipping
    // empty parts drops the piece after the final line break, which would otherwise count as a
    // line.
    const QStringList lines = QString::fromUtf8(dir.read(QFileInfo(csv).fileName())).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), pile.m_Records[0]->m_nSamples + 1);
    // The CSV filter writes the desktop's 8-bit set; the Chinese header is read back above.
    EXPECT_TRUE(lines[0].trimmed().endsWith("t(us),V1[t](m/s),V2[t](m/s),Vu[t](m/s)")) << lines[0].toStdString();
    const QStringList second = lines[2].split(',');
    ASSERT_EQ(second.size(), 4);
    // The time of sample 1 is the sampling interval itself; the equality holds as long as that
    // interval is a whole number of microseconds, which rounding leaves alone.
    EXPECT_EQ(second[0].toDouble(), double(pile.m_Records[0]->m_Dt));
    // Two decimals in the exponent form are off by at most 0.5 percent, so 1 percent is enough;
    // the added 1e-30 keeps the tolerance above zero for a sample of 0.
    EXPECT_NEAR(second[1].toDouble(), double(pile.m_Records[0]->m_pV1[1]), std::fabs(pile.m_Records[0]->m_pV1[1]) * 0.01 + 1e-30);
}

TEST(SpreadsheetExportTest, AWorkbookThatCannotBeWrittenSaysSoAndLeavesNothing) {
    TempDir dir;
    ScriptedMessageService prompts;
    CPileData pile = LoadedPile(dir, 2);
    // No folder to write into.
    EXPECT_FALSE(ExportPileSpreadsheet(pile, dir.file("missing/P7.xlsx")));
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().text, QString::fromUtf8("新建Excel文件失败!"));
    EXPECT_TRUE(prompts.opened().empty());
    // A workbook begun and never shown is discarded with its work file.
    {
        OfficeExcel excel;
        ASSERT_TRUE(excel.NewWorkbook(dir.file("never.xlsx")));
        // Writes 16 samples so that the workbook has content when its destructor runs; the curve
        // V1 also fills the third column.
        excel.WriteWaveSheet(pile.m_Records[0]->m_pV1.data(), pile.m_Records[0]->m_pV2.data(),
                             pile.m_Records[0]->m_pV1.data(), 16, 20.0f, "sheet1");
    }
    // Checked after the block, once the destructor has run: neither never.xlsx nor a work file may
    // remain beside the pile.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"P7.KDQ"});
}

// An .xls workbook made by LibreOffice from an .xlsx: for each named sheet, columns B
// and C of rows 32 on hold value(sheet, row, column).
float CellValue(int sheet, int i, int column) { return float(sheet * 1000 + i) * (column == 2 ? 0.25f : -0.5f); }

QString MakeXls(const TempDir& dir, const QString& base, const std::vector<const char*>& sheets) {
    const QString xlsx = dir.file(base + ".xlsx");
    lxw_workbook* wb = workbook_new(QFile::encodeName(xlsx).constData());
    // An extra sheet in front, so an import that went by position instead of by name would read
    // the wrong data.
    lxw_worksheet* first = workbook_add_worksheet(wb, "notes");
    worksheet_write_string(first, 0, 0, "not read", nullptr);
    for (size_t s = 0; s < sheets.size(); ++s) {
        lxw_worksheet* ws = workbook_add_worksheet(wb, sheets[s]);
        // The library counts rows and columns from 0: sample i goes to index 31 + i, which is row
        // 32 + i on the sheet, and column 2 goes to index 1, which is B.
        for (int i = 0; i < 1024; ++i)
            for (int column : {2, 3})
                if (i != 7 || column != 3)  // C39 stays empty
                    worksheet_write_number(ws, lxw_row_t(31 + i), lxw_col_t(column - 1), CellValue(int(s), i, column),
                                           nullptr);
        // Cells that are no plain number: a text with a number in front, a word.
        worksheet_write_string(ws, 31 + 5, 1, "12.5abc", nullptr);
        // Both texts replace numbers the loop has already put in B37 and B38, so they have to be
        // written after it.
        worksheet_write_string(ws, 31 + 6, 1, "abc", nullptr);
    }
    // Closing writes the .xlsx and frees the workbook, so it must come before the conversion and
    // wb can't be used afterwards.
    EXPECT_EQ(workbook_close(wb), LXW_NO_ERROR);
    QString error;
    const QString xls = ConvertWithLibreOffice(xlsx, "xls", dir.path(), &error);
    EXPECT_FALSE(xls.isEmpty()) << error.toStdString();
    return xls;
}

TEST(SpreadsheetImportTest, FiveSheetsBecomeSixRecordsOfAVersionOneFile) {
    TempDir dir;
    ScriptedMessageService prompts;
    const QString xls = MakeXls(dir, "book", {"6", "7", "8", "14", "15"});
    ASSERT_FALSE(xls.isEmpty());
    const QString out = dir.file("1.KDQ");
    ASSERT_TRUE(ImportTestWorkbook(xls, out));
    EXPECT_TRUE(prompts.shown().empty());

    const QByteArray bytes = dir.read("1.KDQ");
    // A header of 764 bytes, then two channels of six records with 1024 four-byte samples: 764 +
    // 49152 = 49916.
    ASSERT_EQ(bytes.size(), 764 + 2 * 6 * 1024 * 4);
    EXPECT_EQ(bytes.left(8), "ZYNKAP2L");
    const auto int32At = [&](int at) {
        // Copied with memcpy because the fields start at offsets such as 10 and 18, which are not
        // aligned for a 32-bit read.
        std::int32_t v = 0;
        std::memcpy(&v, bytes.constData() + at, 4);
        return v;
    };
    EXPECT_EQ(int32At(10), 1);
    EXPECT_EQ(int32At(14), 2);
    // The last entry lies one channel behind the one before it: 764 + 24576 = 25340.
    const int offsets[] = {50, 578, 704, 764, 764 + 6 * 1024 * 4};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(int32At(18 + 4 * k), offsets[k]);

    CPileData pile;
    ASSERT_TRUE(pile.LoadFile(out));
    EXPECT_EQ(pile.m_Version, 1);
    ASSERT_EQ(pile.RecordCount(), 6);
    ASSERT_EQ(pile.SampleCount(), 1024);
    // The raw samples hold all six records of the first channel and then all six of the second, so
    // sample 7 of the second channel's record 0 is at 6144 + 7 = 6151.
    const auto v1 = [&](int r, int i) { return pile.m_RawSamples[size_t(r * 1024 + i)]; };
    const auto v2 = [&](int r, int i) { return pile.m_RawSamples[size_t((6 + r) * 1024 + i)]; };
    // Records follow the order of the sheet names, so r also serves as the sheet number in
    // CellValue. The chosen samples avoid 5, 6 and 7, whose cells were changed. The factors 0.25
    // and -0.5 are exact in float, which permits plain equality.
    for (int r = 0; r < 5; ++r)
        for (int i : {0, 1, 500, 1023}) {
            EXPECT_EQ(v1(r, i), CellValue(r, i, 2)) << r << " " << i;
            EXPECT_EQ(v2(r, i), CellValue(r, i, 3)) << r << " " << i;
        }
    EXPECT_EQ(v1(0, 5), 12.5f);  // as atof takes "12.5abc"
    EXPECT_EQ(v1(0, 6), 0.0f);
    EXPECT_EQ(v2(0, 7), 0.0f);
    // Five sheets have to fill six records, so the last one is a copy of the fifth in both
    // channels.
    for (int i = 0; i < 1024; ++i) {
        ASSERT_EQ(v1(5, i), v1(4, i));
        ASSERT_EQ(v2(5, i), v2(4, i));
    }
}

TEST(SpreadsheetImportTest, AWorkbookWithoutOneOfTheSheetsWritesNothing) {
    TempDir dir;
    ScriptedMessageService prompts;
    const QString xls = MakeXls(dir, "short", {"6", "7", "8", "15"});
    ASSERT_FALSE(xls.isEmpty());
    EXPECT_FALSE(ImportTestWorkbook(xls, dir.file("1.KDQ")));
    ASSERT_EQ(prompts.shown().size(), 1u);
    // The message has to name the sheet that is absent, here 14, while the rest of its wording is
    // left open.
    EXPECT_TRUE(prompts.last().text.contains("14")) << prompts.last().text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir.file("1.KDQ")));

    // Not a workbook at all.
    ASSERT_TRUE(dir.write("bad.xls", "not a workbook"));
    // Cleared so that the count below covers the second import alone.
    prompts.clear();
    EXPECT_FALSE(ImportTestWorkbook(dir.file("bad.xls"), dir.file("1.KDQ")));
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().text, QString::fromUtf8("打开Excel文件失败!"));
    EXPECT_FALSE(QFileInfo::exists(dir.file("1.KDQ")));
}

}  // namespace
