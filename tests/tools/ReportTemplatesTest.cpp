// The report templates as the writers need them: the bookmarks, the tables and the cells
// they address, and pages that LibreOffice opens.
#include "platform/WordDocument.h"
#include "tools/lib/ReportTemplates.h"

#include "support/LibreOffice.h"
#include "support/PdfText.h"
#include "support/TempDir.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {


}  // namespace

TEST(ReportTemplates, EachTemplateHoldsWhatItsWriterAddresses) {
    TempDir dir;
    QString error;
    ASSERT_TRUE(ReportTemplates::WriteAll(dir.path(), &error)) << error.toStdString();
    struct Case {
        QString name;
        QStringList bookmarks;
        int tables;
        std::vector<std::pair<int, int>> shape;  // per table: rows, cells of its first row
    } cases[] = {
        {"CountInfoReportA.dotx", {"Title", "ProjectName"}, 1, {{1, 11}}},
        {"CountInfoReportB.dotx", {"Title", "ProjectName", "Man_1", "Man_2"}, 1, {{1, 11}}},
        {"ProjectReport.dotx", {}, 0, {}},
        {"SingleBoltReport.dotx", {}, 2, {{4, 4}, {7, 6}}},
        {"SingleBoltReportE.dotx", {}, 2, {{4, 4}, {7, 6}}},
    };
    for (const Case& c : cases) {
        WordDocument doc;
        ASSERT_TRUE(doc.Open(dir.file(c.name))) << doc.LastError().toStdString();
        EXPECT_EQ(doc.BookmarkNames(), c.bookmarks) << c.name.toStdString();
        ASSERT_EQ(doc.TableCount(), c.tables) << c.name.toStdString();
        for (int t = 0; t < c.tables; ++t) {
            EXPECT_EQ(doc.RowCount(doc.Table(t + 1)), c.shape[size_t(t)].first) << c.name.toStdString();
            EXPECT_EQ(doc.CellCount(doc.Table(t + 1), 1), c.shape[size_t(t)].second) << c.name.toStdString();
        }
        if (c.name.startsWith("SingleBolt")) {
            WordTable design = doc.Table(2);
            // Rows 1 to 5 hold six cells, the curve and result rows one cell over the width.
            for (int r = 2; r <= 5; ++r) EXPECT_EQ(doc.CellCount(design, r), 6);
            EXPECT_EQ(doc.CellCount(design, 6), 1);
            EXPECT_EQ(doc.CellCount(design, 7), 1);
            // The cells the writer fills are empty; their labels stand beside them.
            for (auto [r, col] : {std::pair{1, 2}, {1, 4}, {2, 6}, {5, 6}}) EXPECT_EQ(doc.CellText(doc.Cell(design, r, col)), "");
            EXPECT_FALSE(doc.CellText(doc.Cell(design, 5, 5)).isEmpty());
        }
    }
    // A template is opened by LibreOffice as one page with its labels.
    const QString pdf = ConvertWithLibreOffice(dir.file("SingleBoltReport.dotx"), "pdf", dir.path(), &error);
    ASSERT_FALSE(pdf.isEmpty()) << error.toStdString();
    EXPECT_EQ(PdfPageCount(pdf), 1);
    const QString text = NoSpace(PdfText(pdf));
    for (const char* label : {"工程名称", "桩号", "完整性类别", "H1-H2(m)"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(label))) << label;
}

TEST(ReportTemplates, TheProgramNeedsAFolder) {
    QByteArray out, err;
    EXPECT_EQ(ReportTemplates::Run({}, out, err), 1);
    EXPECT_TRUE(err.contains("usage"));
    TempDir dir;
    dir.write("file", "x");
    err.clear();
    EXPECT_EQ(ReportTemplates::Run({dir.file("file")}, out, err), 3);
    EXPECT_FALSE(err.isEmpty());
}
