// render-record: the pictures of a record of a real data file, probed at computed
// positions, and the exit status of every way the program can fail.
#include "model/PileData.h"
#include "tools/lib/RenderRecord.h"
#include "tools/lib/ui/RenderSpectrum.h"
#include "tools/lib/TestDataFiles.h"

#include "support/TempDir.h"

#include <QFileInfo>
#include <QElapsedTimer>
#include <QImage>
#include <gtest/gtest.h>

using namespace TestData;

namespace {

constexpr unsigned kWhite = 0xFFFFFFFFu;
constexpr unsigned kGrey = 0xFFDEDEDEu;

}  // namespace

TEST(RenderRecord, WavePaneAndAnalysisSetOfEachRecord) {
    TempDir dir;
    const FileSpec spec = MakeFileSpec(1505, 3, 1024, 2);
    const QString path = dir.file("p.KDQ");
    ASSERT_TRUE(WriteFile(path, spec));
    // Records 1 and 3 (indices 0 and 2) are odd and grey; the average record (index 3) is white.
    struct Case { int index; unsigned background; };
    const Case cases[] = {{0, kGrey}, {1, kWhite}, {2, kGrey}, {3, kWhite}};
    for (const Case& c : cases) {
        const QString prefix = dir.file(QString("r%1").arg(c.index));
        QByteArray out, err;
        ASSERT_EQ(RenderRecord::Run({path, QString::number(c.index), "900", "240", prefix}, out, err), 0)
            << err.constData();
        EXPECT_EQ(out, (prefix + "-wave.png\n" + prefix + "-analysis.png\n").toUtf8());
        const QImage wave(prefix + "-wave.png");
        const QImage set(prefix + "-analysis.png");
        ASSERT_EQ(wave.size(), QSize(900, 240));
        ASSERT_EQ(set.size(), QSize(900, 480));
        // Right of the read-out panel only the record's background shows.
        EXPECT_EQ(wave.pixel(899, 120), c.background) << c.index;
        // The analysis diagram's pile bar: grey levels from the head level down to the toe.
        const int h = 240 * 2 / 3;
        const QRgb bar = set.pixel(2, 240 + h / 2);
        EXPECT_EQ(qRed(bar), qGreen(bar)) << c.index;
        EXPECT_EQ(qRed(bar), qBlue(bar)) << c.index;
        EXPECT_GE(qRed(bar), 128) << c.index;
        EXPECT_LT(qRed(bar), 255) << c.index;
    }
}

TEST(RenderRecord, FailuresGiveTheirExitStatus) {
    TempDir dir;
    const QString path = dir.file("p.KDQ");
    ASSERT_TRUE(WriteFile(path, MakeFileSpec(1505, 2, 256, 0)));
    ASSERT_TRUE(WriteBytes(dir.file("bad.KDQ"), QByteArray("not a pile data file")));
    const QString prefix = dir.file("x");
    struct Case { QStringList args; int status; };
    const Case cases[] = {
        {{path, "0", "900", "240"}, 1},                         // too few arguments
        {{path, "zero", "900", "240", prefix}, 1},              // index not a number
        {{path, "-1", "900", "240", prefix}, 1},
        {{path, "3", "900", "240", prefix}, 1},                 // 2 records and the average: 0..2
        {{path, "0", "5", "240", prefix}, 1},                   // pane too small
        {{path, "0", "900", "20000", prefix}, 1},               // pane too large
        {{dir.file("none.KDQ"), "0", "900", "240", prefix}, 2},  // no such file
        {{dir.file("bad.KDQ"), "0", "900", "240", prefix}, 2},   // not a data file
        {{path, "0", "900", "240", dir.file("no/such/folder/x")}, 3},
    };
    for (const Case& c : cases) {
        QByteArray out, err;
        EXPECT_EQ(RenderRecord::Run(c.args, out, err), c.status) << c.args.join(' ').toStdString();
        EXPECT_FALSE(err.isEmpty());
        EXPECT_TRUE(out.isEmpty());
    }
    QByteArray out, err;
    EXPECT_EQ(RenderRecord::Run({path, "2", "900", "240", prefix}, out, err), 0) << err.constData();
}

TEST(RenderRecord, SpectrumPageAndBitmapExport) {
    TempDir dir;
    const QString path = dir.file("p.KDQ");
    ASSERT_TRUE(WriteFile(path, MakeFileSpec(1505, 3, 1024, 2)));
    const QString prefix = dir.file("s");
    QByteArray out, err;
    ASSERT_EQ(RenderRecord::Run({path, "1", "900", "500", prefix}, out, err, RenderSpectrum::WriteSpectrumPictures), 0)
        << err.constData();
    EXPECT_EQ(out, (prefix + "-wave.png\n" + prefix + "-analysis.png\n" + prefix + "-spectrum.png\n" + prefix +
                    "-export.bmp\n")
                       .toUtf8());
    const QImage page(prefix + "-spectrum.png");
    ASSERT_EQ(page.size(), QSize(900, 500));
    // Below the tab strip, the plot's axis runs along the plot bottom (client bottom - 21).
    EXPECT_EQ(page.pixel(300, 500 - 21) & 0xFFFFFF, 0u);
    const QImage exported(prefix + "-export.bmp");
    ASSERT_EQ(exported.size(), QSize(768, 400));
    EXPECT_EQ(QFileInfo(prefix + "-export.bmp").size(), 921654);
    // A prefix in a folder that does not exist: the first picture already fails.
    out.clear();
    err.clear();
    EXPECT_EQ(RenderRecord::Run({path, "1", "900", "500", dir.file("no/x")}, out, err,
                                RenderSpectrum::WriteSpectrumPictures),
              3);
}

// A tiny sample interval makes the frequency span millions of ticks wide and a damaged
// frequency-line bin lies far outside the spectrum: the spectrum page and its export
// are drawn in bounded time all the same.
TEST(RenderRecord, TinySampleIntervalsAndHostileLineBinsDrawFast) {
    struct Case { const char* what; float dt; std::int32_t bin; };
    const Case cases[] = {
        {"dt 1e-6", 1e-6f, 100},
        {"dt 1e-8", 1e-8f, 100},
        {"dt 1.5e-38", 1.5e-38f, 100},
        {"bin 2130706532", 20.0f, 2130706532},
        {"bin -2147483647", 20.0f, -2147483647},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        FileSpec spec = MakeFileSpec(1505, 2, 1024, 1);
        spec.Dt = c.dt;
        for (RecordSpec& r : spec.Records) r.Dt = c.dt;
        spec.Analysis.FreqCounts[0] = 2;
        spec.Analysis.FreqBins[0][0] = 40;
        spec.Analysis.FreqBins[0][1] = c.bin;
        spec.Analysis.FreqCounts[1] = 1;
        spec.Analysis.FreqBins[1][0] = c.bin;
        const QString path = dir.file("p.KDQ");
        ASSERT_TRUE(WriteFile(path, spec));
        CPileData data;
        data.LoadFile(path);
        for (int g : {0, 1})
            for (int i = 0; i < data.m_FreqLines.counts[g]; ++i) {
                EXPECT_GE(data.m_FreqLines.bins[g][i], 0);
                EXPECT_LE(data.m_FreqLines.bins[g][i], 1023);
            }
        QByteArray out, err;
        QElapsedTimer timer;
        timer.start();
        ASSERT_EQ(RenderRecord::Run({path, "0", "900", "500", dir.file("s")}, out, err, RenderSpectrum::WriteSpectrumPictures), 0)
            << err.constData();
        EXPECT_LT(timer.elapsed(), 10000);
        EXPECT_EQ(QImage(dir.file("s-export.bmp")).size(), QSize(768, 400));
    }
}
