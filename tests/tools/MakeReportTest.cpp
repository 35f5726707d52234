// make-report: the single-pile report of real data files as a PDF, read back with
// poppler (pages, size, texts, fonts, curve ink at the computed curve box), the English
// report, the bitmap export, and the failures that leave no PDF behind.
#include "model/PileData.h"
#include "model/PrintInfos.h"
#include "print/RepSingle.h"
#include "print/ReportPageFrame.h"
#include "tools/lib/TestDataFiles.h"
#include "tools/lib/ui/MakeReport.h"

#include "support/CurveInk.h"
#include "support/EmfReader.h"
#include "support/LibreOffice.h"
#include "support/PdfReadBack.h"
#include "support/TempDir.h"
#include "support/TestReportHost.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

using ink::CountIn;

// Three piles with their own numbers and conclusions.
QStringList WritePiles(const TempDir& dir, int count = 3) {
    QStringList paths;
    for (int i = 1; i <= count; ++i) {
        TestData::FileSpec spec = TestData::MakeFileSpec(1505, 3, 1024, 2);
        spec.Analysis.PileNumber = QString("ZK-%1").arg(i);
        spec.Analysis.Description = QString::fromUtf8("第%1号桩完整").arg(i);
        spec.Analysis.PrintSampleCount = 1024;
        const QString path = dir.file(QString("Z%1.KDQ").arg(i));
        EXPECT_TRUE(TestData::WriteFile(path, spec));
        paths << path;
    }
    return paths;
}

int RunTool(const QStringList& args, QByteArray& err) {
    QByteArray out;
    return MakeReport::Run(args, out, err);
}

// The curve box of a page printed at 600 dpi with default settings, in pixels at dpi.
CRect CurveBoxAt(int dpi) {
    const CPrintInfos defaults;
    const PageBands bands = ComputePageBands(defaults, ink::A4At600Dpi());
    TestReportHost host;
    host.m_doc.m_bLoaded = 1;
    CPileData pile;
    CRepSingle rep(host, pile, nullptr);
    QImage probe(10, 10, QImage::Format_RGB32);
    CDC dc(&probe, 600, 600, true);
    rep.LayoutPage(bands.area, dc);
    return ink::From600Dpi(rep.m_CurveRect, dpi);
}

// make-report single of two piles with a picture export (--bmp, --emf) to prefix: the
// PDF and then one picture a pile, numbered from 1, printed.
void ExportBothPiles(const TempDir& dir, const QString& option, const QString& prefix, const QString& extension) {
    const QStringList piles = WritePiles(dir, 2);
    const QString pdfPath = dir.file("r.pdf");
    QByteArray out, err;
    ASSERT_EQ(MakeReport::Run(QStringList{"single", pdfPath} + piles + QStringList{option, prefix}, out, err), 0)
        << err.constData();
    EXPECT_EQ(out, QString("%1\n%2-1.%3\n%2-2.%3\n").arg(pdfPath, prefix, extension).toUtf8());
}

}  // namespace

TEST(MakeReport, OnePagePerFileInOrderWithTextsFontsAndCurves) {
    TempDir dir;
    const QStringList piles = WritePiles(dir);
    const QString pdfPath = dir.file("report.pdf");
    QByteArray out, err;
    ASSERT_EQ(MakeReport::Run(QStringList{"single", pdfPath} + piles, out, err), 0) << err.constData();
    EXPECT_EQ(out, (pdfPath + "\n").toUtf8());
    EXPECT_EQ(pdf::PageCount(pdfPath), 3);
    EXPECT_TRUE(pdf::Info(pdfPath, "Page size").startsWith("595 x 842")) << pdf::Info(pdfPath, "Page size").toStdString();
    for (int page = 1; page <= 3; ++page) {
        const QString text = pdf::PageText(pdfPath, page);
        EXPECT_TRUE(text.contains(QString::fromUtf8("低应变反射波法单桩检测报告单"))) << page;
        EXPECT_TRUE(text.contains(QString("ZK-%1").arg(page))) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8("测试结果：第%1号桩完整").arg(page))) << text.toStdString();
        EXPECT_FALSE(text.contains(QString("ZK-%1").arg(page % 3 + 1)));
    }
    // Every face is embedded, so the Chinese texts show on any machine.
    const QStringList fontLines = pdf::Fonts(pdfPath).split('\n', Qt::SkipEmptyParts).mid(2);
    ASSERT_FALSE(fontLines.isEmpty());
    for (const QString& line : fontLines) EXPECT_TRUE(line.contains(" yes ")) << line.toStdString();

    // The V1 curve lies in the curve box of the page and nowhere else.
    const QImage image = pdf::PageImage(pdfPath, 2, 100);
    ASSERT_FALSE(image.isNull());
    const CRect box = CurveBoxAt(100);
    EXPECT_GT(CountIn(image, box), 100);
    EXPECT_EQ(CountIn(image, CRect(0, 0, image.width(), box.top - 2)), 0);
    EXPECT_EQ(CountIn(image, CRect(0, box.bottom + 2, image.width(), image.height())), 0);
}

TEST(MakeReport, EnglishReport) {
    TempDir dir;
    const QStringList piles = WritePiles(dir, 1);
    const QString pdfPath = dir.file("english.pdf");
    QByteArray err;
    ASSERT_EQ(RunTool(QStringList{"single", pdfPath} + piles + QStringList{"--english"}, err), 0) << err.constData();
    const QString text = pdf::PageText(pdfPath, 1);
    EXPECT_TRUE(text.contains("Low Strain Pile Integrity Testing Report"));
    EXPECT_TRUE(text.contains("Detect Result:"));
    EXPECT_TRUE(text.contains("Pile ID"));
    EXPECT_FALSE(text.contains(QString::fromUtf8("测试结果：")));
}

TEST(MakeReport, BitmapExportOfEachPile) {
    TempDir dir;
    const QString prefix = dir.file("wave");
    ASSERT_NO_FATAL_FAILURE(ExportBothPiles(dir, "--bmp", prefix, "bmp"));
    for (int i = 1; i <= 2; ++i) {
        const QImage bmp(QString("%1-%2.bmp").arg(prefix).arg(i), "BMP");
        ASSERT_EQ(bmp.size(), QSize(768, 400));
        EXPECT_GT(CountIn(bmp.convertToFormat(QImage::Format_RGB32), CRect(0, 0, 768, 400)), 100);
    }
}

TEST(MakeReport, FailuresLeaveNoPdf) {
    TempDir dir;
    const QStringList piles = WritePiles(dir, 2);
    const QString damaged = dir.file("bad.KDQ");
    ASSERT_TRUE(dir.write("bad.KDQ", QByteArray("ZYNKAP this is no pile file")));
    const QString pdfPath = dir.file("out.pdf");
    struct Case { QStringList args; int status; const char* inErr; };
    const Case cases[] = {
        {{"single", pdfPath, piles[0], damaged, piles[1]}, 2, "bad.KDQ"},
        {{"single", pdfPath, piles[0], dir.file("missing.KDQ")}, 2, "missing.KDQ"},
        {{"single", pdfPath}, 1, "usage"},
        {{"project", pdfPath, piles[0]}, 1, "usage"},
        {{"single", pdfPath, piles[0], "--emf"}, 1, "usage"},
        {{"single", pdfPath, piles[0], "--colour"}, 1, "usage"},
        {{"single", dir.file("no/such/folder/out.pdf"), piles[0]}, 3, "out.pdf"},
    };
    for (const Case& c : cases) {
        QByteArray err;
        EXPECT_EQ(RunTool(c.args, err), c.status) << c.args.join(' ').toStdString();
        EXPECT_TRUE(err.contains(c.inErr)) << err.constData();
        EXPECT_FALSE(QFile::exists(pdfPath));
    }
}

TEST(MakeReport, MetafileExportIsARealPictureWithTheCurves) {
    TempDir dir;
    const QString prefix = dir.file("page");
    ASSERT_NO_FATAL_FAILURE(ExportBothPiles(dir, "--emf", prefix, "emf"));
    // The picture frame is the printable area of the page (A4 less the default margins),
    // not a size the monitor's millimetres shrink.
    const emf::File picture = emf::Read(prefix + "-1.emf");
    ASSERT_TRUE(picture.ok) << picture.error.toStdString();
    const CPrintInfos defaults;
    EXPECT_NEAR(picture.frame().width() / 100.0, 210 - defaults.MarginLeft - defaults.MarginRight, 0.5);
    EXPECT_NEAR(picture.frame().height() / 100.0, 297 - defaults.MarginUp - defaults.MarginDown, 0.5);
    // An office suite opens the picture and finds the curves in the middle of the page,
    // between the design table and the result box.
    QString error;
    const QString converted = ConvertWithLibreOffice(prefix + "-1.emf", "png", dir.path(), &error);
    const QImage png = QImage(converted).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(png.isNull()) << error.toStdString();
    const int h = png.height();
    EXPECT_GT(CountIn(png, CRect(0, h * 40 / 100, png.width(), h * 70 / 100)), 100);
    EXPECT_EQ(CountIn(png, CRect(0, 0, png.width(), h * 40 / 100)), 0);
    EXPECT_EQ(CountIn(png, CRect(0, h * 70 / 100, png.width(), h)), 0);
}
