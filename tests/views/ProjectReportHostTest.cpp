// The print host's project report driver: the builder of the chosen layout with its piles
// collected from the list, a damaged file shown as a file error that leaves no builder,
// and the PDF of the report through the host's print loop.
#include "model/PrintInfos.h"
#include "print/RepProjectA.h"
#include "print/RepProjectB.h"
#include "print/ReportFileList.h"
#include "tools/lib/TestDataFiles.h"
#include "views/ReportPrintHost.h"

#include "support/PdfReadBack.h"
#include "support/ScriptedMessageService.h"
#include "support/TempDir.h"
#include "support/TestReportHost.h"

#include <gtest/gtest.h>

namespace {

class Rows : public ReportFileList {
public:
    std::vector<QString> names;
    int GetItemCount() const override { return int(names.size()); }
    int GetStateImage(int) const override { return 2; }
    CString GetItemText(int row, int column) const override {
        if (column == 1) return names[size_t(row)] + "*";
        return column == 2 ? QString("R-%1").arg(row + 1) : CString();
    }
};

// Piles P1..P<count>.KDQ of the versions given by version(i), in the host's project and
// listed in rows.
void AddPiles(const TempDir& dir, TestReportHost& host, Rows& rows, int count, int (*version)(int)) {
    for (int i = 1; i <= count; ++i) {
        const QString name = QString("P%1.KDQ").arg(i);
        TestData::FileSpec spec = TestData::MakeFileSpec(version(i), 2, 1024, 1);
        spec.Analysis.PrintSampleCount = 1024;
        ASSERT_TRUE(TestData::WriteFile(dir.file(name), spec));
        PileFileEntry e;
        e.Name = name;
        e.Path = dir.file(name);
        host.m_doc.m_Project.m_Files.push_back(e);
        rows.names.push_back(name);
    }
}

}  // namespace

TEST(ProjectReportHost, BuildsTheLayoutCollectsTheListAndPrints) {
    TempDir dir;
    TestReportHost host;
    host.m_doc.m_bLoaded = 1;
    Rows rows;
    ASSERT_NO_FATAL_FAILURE(AddPiles(dir, host, rows, 6, [](int) { return 1405; }));
    CReportPrintHost print(&host);
    std::vector<CString> errors;
    print.m_OnError = [&errors](const CString& text) { errors.push_back(text); };

    CRepProjectA* a = print.CreateProjectReport(&rows, true);
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(a->IsCoded());
    EXPECT_EQ(a->RecordCount(), 6);
    EXPECT_EQ(a->Records()[5]->pileNumber, "R-6");
    const QString pdfPath = dir.file("a.pdf");
    ASSERT_TRUE(print.PrintToPdf(pdfPath, 300));
    EXPECT_EQ(pdf::PageCount(pdfPath), 2);
    EXPECT_TRUE(pdf::PageText(pdfPath, 2).contains("R-6"));

    CRepProjectA* b = print.CreateProjectReport(&rows, false);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->IsCoded());
    EXPECT_TRUE(dynamic_cast<CRepProjectB*>(print.Builder()));

    // A damaged file in the middle: named in a message, and the others are reported.
    ScriptedMessageService prompts;
    ASSERT_TRUE(dir.write("P3.KDQ", QByteArray("ZYNKAP damaged")));
    CRepProjectA* left = print.CreateProjectReport(&rows, true);
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->RecordCount(), 5);
    EXPECT_EQ(left->Records()[2]->pileNumber, "R-4");
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_TRUE(prompts.last().text.contains(dir.file("P3.KDQ"))) << prompts.last().text.toStdString();
    EXPECT_TRUE(errors.empty());
    ASSERT_TRUE(print.PrintToPdf(pdfPath, 300));
    EXPECT_EQ(pdf::PageCount(pdfPath), 1);
    EXPECT_TRUE(pdf::PageText(pdfPath, 1).contains("R-6"));
}

// A report job reads every pile's file once: the collection's reading serves the drawing.
TEST(ProjectReportHost, AJobReadsEachFileOnce) {
    TempDir dir;
    TestReportHost host;
    host.m_doc.m_bLoaded = 1;
    Rows rows;
    ASSERT_NO_FATAL_FAILURE(AddPiles(dir, host, rows, 7, [](int i) { return i % 2 ? 1405 : 1505; }));
    CReportPrintHost print(&host);
    for (bool layoutA : {true, false}) {
        host.m_loaded.clear();
        ASSERT_NE(print.CreateProjectReport(&rows, layoutA), nullptr);
        ASSERT_TRUE(print.PrintToPdf(dir.file("r.pdf"), 300));
        std::vector<CString> once;
        for (const PileFileEntry& e : host.m_doc.m_Project.m_Files) once.push_back(e.Path);
        EXPECT_EQ(host.m_loaded, once) << layoutA;
        // The curves went with their page; printing again reads them again.
        for (const auto& r : static_cast<CRepProjectA*>(print.Builder())->Records()) EXPECT_FALSE(r->record);
    }
}
