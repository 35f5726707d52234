// make-report: the single-pile report of real data files as a PDF, read back with
// poppler (pages, size, texts, fonts, curve ink at the computed curve box), the English
// report, the bitmap export, and the failures that leave no PDF behind.
#include "model/PileData.h"
#include "model/PrintInfos.h"
#include "print/RepSingle.h"
#include "print/ReportPageFrame.h"
#include "tools/lib/TestDataFiles.h"
#include "tools/lib/ui/MakeReport.h"

#include "support/PdfReadBack.h"
#include "support/TempDir.h"
#include "support/TestReportHost.h"

#include <QBuffer>
#include <QFile>
#include <QPdfWriter>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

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

bool Bluish(QRgb p) { return qBlue(p) > 150 && qRed(p) < 130 && qGreen(p) < 130; }

int CountIn(const QImage& image, const CRect& r, bool (*pred)(QRgb)) {
    int n = 0;
    for (int y = std::max(0, r.top); y < std::min(r.bottom, image.height()); ++y)
        for (int x = std::max(0, r.left); x < std::min(r.right, image.width()); ++x)
            if (pred(image.pixel(x, y))) ++n;
    return n;
}

// The curve box of a page printed at 600 dpi with default settings, in pixels at dpi.
CRect CurveBoxAt(int dpi) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(600);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    DeviceGeometry g;
    g.dpiX = g.dpiY = 600;
    g.horzRes = writer.width();
    g.vertRes = writer.height();
    const CPrintInfos defaults;
    const PageBands bands = ComputePageBands(defaults, g);
    TestReportHost host;
    host.m_doc.m_bLoaded = 1;
    CPileData pile;
    CRepSingle rep(host, pile, nullptr);
    QImage probe(10, 10, QImage::Format_RGB32);
    CDC dc(&probe, 600, 600, true);
    rep.LayoutPage(bands.area, dc);
    const CRect c = rep.m_CurveRect;
    return CRect(c.left * dpi / 600, c.top * dpi / 600, c.right * dpi / 600, c.bottom * dpi / 600);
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
    EXPECT_GT(CountIn(image, box, Bluish), 100);
    EXPECT_EQ(CountIn(image, CRect(0, 0, image.width(), box.top - 2), Bluish), 0);
    EXPECT_EQ(CountIn(image, CRect(0, box.bottom + 2, image.width(), image.height()), Bluish), 0);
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
    const QStringList piles = WritePiles(dir, 2);
    const QString pdfPath = dir.file("r.pdf");
    const QString prefix = dir.file("wave");
    QByteArray out, err;
    ASSERT_EQ(MakeReport::Run(QStringList{"single", pdfPath} + piles + QStringList{"--bmp", prefix}, out, err), 0)
        << err.constData();
    EXPECT_EQ(out, (pdfPath + "\n" + prefix + "-1.bmp\n" + prefix + "-2.bmp\n").toUtf8());
    for (int i = 1; i <= 2; ++i) {
        const QImage bmp(QString("%1-%2.bmp").arg(prefix).arg(i), "BMP");
        ASSERT_EQ(bmp.size(), QSize(768, 400));
        EXPECT_GT(CountIn(bmp.convertToFormat(QImage::Format_RGB32), CRect(0, 0, 768, 400), Bluish), 100);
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
    const QStringList piles = WritePiles(dir, 2);
    const QString pdfPath = dir.file("r.pdf");
    const QString prefix = dir.file("page");
    QByteArray out, err;
    ASSERT_EQ(MakeReport::Run(QStringList{"single", pdfPath} + piles + QStringList{"--emf", prefix}, out, err), 0)
        << err.constData();
    EXPECT_EQ(out, (pdfPath + "\n" + prefix + "-1.emf\n" + prefix + "-2.emf\n").toUtf8());
    // An office suite opens the picture and finds the curves in the middle of the page,
    // between the design table and the result box.
    QProcess soffice;
    soffice.start("soffice", {"-env:UserInstallation=file://" + dir.file("lo-profile"), "--headless", "--convert-to", "png",
                              "--outdir", dir.path(), prefix + "-1.emf"});
    ASSERT_TRUE(soffice.waitForFinished(120000));
    const QImage png = QImage(prefix + "-1.png").convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(png.isNull()) << soffice.readAllStandardError().constData();
    const int h = png.height();
    EXPECT_GT(CountIn(png, CRect(0, h * 40 / 100, png.width(), h * 70 / 100), Bluish), 100);
    EXPECT_EQ(CountIn(png, CRect(0, 0, png.width(), h * 40 / 100), Bluish), 0);
    EXPECT_EQ(CountIn(png, CRect(0, h * 70 / 100, png.width(), h), Bluish), 0);
}
