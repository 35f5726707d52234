// make-report's word-processor documents: --docx of the single-pile and project reports and the
// count-a and count-b kinds, converted by LibreOffice and read back (pages and the piles'
// texts), and their failures: a data file that cannot be read, an output that cannot be
// written, a bad command line.
#include "tools/lib/TestDataFiles.h"
#include "tools/lib/ui/MakeReport.h"

#include "support/LibreOffice.h"
#include "support/PdfText.h"
#include "support/TempDir.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {


// The version is part of the file name, so two calls with different versions can share a folder
// without overwriting each other. The pile numbers start again at ZK-1 in each call.
QStringList WritePiles(const TempDir& dir, int version, int count) {
    QStringList paths;
    for (int i = 1; i <= count; ++i) {
        TestData::FileSpec spec = TestData::MakeFileSpec(version, 2, 1024, 1);
        spec.Analysis.PileNumber = QString("ZK-%1").arg(i);
        spec.Analysis.Description = QString::fromUtf8("第%1号桩完整").arg(i);
        // Gives each pile of a call its own wave speed, 3701 for the first and 3703 for the third,
        // so that a row of the summary table can be recognised by its number.
        spec.Analysis.WaveSpeed = 3700 + i;
        const QString path = dir.file(QString("Z%1-%2.KDQ").arg(version).arg(i));
        EXPECT_TRUE(TestData::WriteFile(path, spec));
        paths << path;
    }
    return paths;
}

int RunMakeReport(const QStringList& args, QByteArray& out, QByteArray& err) { return MakeReport::Run(args, out, err); }

}  // namespace

TEST(MakeReportDocx, SingleReportDocumentHasOnePagePerPile) {
    TempDir dir;
    const QStringList piles = WritePiles(dir, 1505, 2);
    QByteArray out, err;
    const QString docx = dir.file("single.docx");
    // The single kind still needs its PDF path as the first argument; --docx asks for the document
    // in addition.
    ASSERT_EQ(RunMakeReport(QStringList{"single", dir.file("single.pdf")} + piles + QStringList{"--docx", docx}, out, err), 0)
        << err.toStdString();
    EXPECT_TRUE(out.contains(docx.toUtf8()));
    QString error;
    const QString pdf = ConvertWithLibreOffice(docx, "pdf", dir.path(), &error);
    // An empty path means the conversion failed, with the reason in error. Stopping here keeps the
    // page checks from running on a file that is not there.
    ASSERT_FALSE(pdf.isEmpty()) << error.toStdString();
    ASSERT_EQ(PdfPageCount(pdf), 2);
    for (int page = 1; page <= 2; ++page) {
        // Spaces are removed before searching, because text read back from a PDF may be broken up
        // between characters or cells. Texts to look for must therefore be written without spaces
        // as well.
        const QString text = NoSpace(PdfText(pdf, page));
        EXPECT_TRUE(text.contains(QString("ZK-%1").arg(page))) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8("第%1号桩完整").arg(page))) << text.toStdString();
    }
}

TEST(MakeReportDocx, CountKindsWriteTheSummaryTable) {
    TempDir dir;
    QStringList piles = WritePiles(dir, 2001, 3) + WritePiles(dir, 1405, 1);
    // A pile of every other version has its row too (1 and 2000: the number of the file's
    // name and of its header, as the program shows them).
    QStringList numbers;
    for (int version : {1, 1205, 1305, 1505, 2000, 2002}) {
        TestData::FileSpec spec = TestData::MakeFileSpec(version, 2, 1024, 1);
        const QString number = QString("V%1").arg(version);
        spec.Analysis.PileNumber = number;
        spec.FvvPileNumber = number;
        piles << dir.file(number + ".KDQ");
        ASSERT_TRUE(TestData::WriteFile(piles.back(), spec));
        numbers << number;
    }
    for (const char* kind : {"count-a", "count-b"}) {
        QByteArray out, err;
        const QString docx = dir.file(QString("%1.docx").arg(kind));
        ASSERT_EQ(RunMakeReport(QStringList{kind, docx} + piles + QStringList{"--english"}, out, err), 0) << err.toStdString();
        QString error;
        const QString pdf = ConvertWithLibreOffice(docx, "pdf", dir.path(), &error);
        ASSERT_FALSE(pdf.isEmpty()) << error.toStdString();
        EXPECT_EQ(PdfPageCount(pdf), 1);
        const QString text = NoSpace(PdfText(pdf));
        for (const char* want : {"CountInfoReport", "PileNumber", "3701", "3703", "ZK-3"})
            EXPECT_TRUE(text.contains(want)) << kind << " " << want << "\n" << text.toStdString();
        for (const QString& number : numbers) EXPECT_TRUE(text.contains(number)) << kind << " " << number.toStdString();
        EXPECT_EQ(text.contains("Assessor:"), QString(kind) == "count-b") << kind;
    }
}

TEST(MakeReportDocx, FailuresLeaveNoDocument) {
    TempDir dir;
    const QStringList piles = WritePiles(dir, 2001, 1);
    dir.write("bad.KDQ", "nonsense");
    QByteArray out, err;
    // A file that is no summarised data file: 2, named, no document.
    EXPECT_EQ(RunMakeReport({"count-a", dir.file("a.docx"), piles[0], dir.file("bad.KDQ")}, out, err), 2);
    EXPECT_TRUE(err.contains("bad.KDQ"));
    // The readable pile comes first in the list, so this also shows that no document with only the
    // good rows is left.
    EXPECT_FALSE(QFileInfo::exists(dir.file("a.docx")));
    // An output in a folder that does not exist: 3 with the path.
    err.clear();
    EXPECT_EQ(RunMakeReport({"count-b", dir.file("no/such/b.docx"), piles[0]}, out, err), 3);
    EXPECT_TRUE(err.contains("no/such/b.docx")) << err.toStdString();
    // Usage errors: no file, an unknown option, --docx without a path.
    for (const QStringList& args : {QStringList{"count-a", dir.file("c.docx")}, QStringList{"count-a", dir.file("c.docx"), piles[0], "--x"},
                                    QStringList{"single", dir.file("s.pdf"), piles[0], "--docx"}}) {
        // Cleared before each run, so that the word found below comes from this run and not from
        // an earlier one.
        err.clear();
        EXPECT_EQ(RunMakeReport(args, out, err), 1) << args.join(' ').toStdString();
        EXPECT_TRUE(err.contains("usage"));
    }
}

TEST(MakeReportDocx, ProjectKindsWriteTheirDocument) {
    TempDir dir;
    // One pile more than the five of a default page, the smallest list that needs a second page.
    const QStringList piles = WritePiles(dir, 2001, 6);
    for (const char* kind : {"project-a", "project-b"}) {
        QByteArray out, err;
        const QString docx = dir.file(QString("%1.docx").arg(kind));
        // Both kinds write to the same p.pdf, so the second run must be able to replace an
        // existing file; the documents have a name for each kind.
        ASSERT_EQ(RunMakeReport(QStringList{kind, dir.file("p.pdf")} + piles + QStringList{"--docx", docx}, out, err), 0)
            << err.toStdString();
        EXPECT_TRUE(out.contains(docx.toUtf8()));
        QString error;
        const QString pdf = ConvertWithLibreOffice(docx, "pdf", dir.path(), &error);
        ASSERT_FALSE(pdf.isEmpty()) << error.toStdString();
        ASSERT_EQ(PdfPageCount(pdf), 2) << kind;
        // The last pile of page 1 and the first of page 2 show that the document breaks its pages
        // at the same pile in both layouts.
        EXPECT_TRUE(NoSpace(PdfText(pdf, 1)).contains("ZK-5")) << kind;
        EXPECT_TRUE(NoSpace(PdfText(pdf, 2)).contains("ZK-6")) << kind;
    }
}
