// kdq-spectrum: the spectra the program computes for a record, as JSON, and the exit
// status of every way the program can fail.
#include "model/PileData.h"
#include "model/PileWave.h"
#include "model/Spectrum.h"
#include "tools/lib/KdqSpectrum.h"
#include "tools/lib/TestDataFiles.h"

#include "support/TempDir.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace TestData;

// The reference is CSpectrum itself, run on the same file loaded separately, so the test checks
// what the tool passes in and prints, not the mathematics.
TEST(KdqSpectrum, PrintsTheSpectraOfARecordWithTheRefinementUsed) {
    TempDir dir;
    const QString path = dir.file("a.KDQ");
    ASSERT_TRUE(WriteFile(path, MakeFileSpec(1505, 3, 1024, 0)));
    CPileData data;
    ASSERT_TRUE(data.LoadFile(path));
    // A request is brought to a power of two from 1 to 32, rounding down: 3 gives 2, 0 gives 1 and
    // 40 gives 32. Without the option the factor is 1.
    const struct { const char* refine; int used; } cases[] = {{nullptr, 1}, {"3", 2}, {"0", 1}, {"40", 32}, {"32", 32}};
    for (const auto& c : cases) {
        for (int index : {0, 3}) {  // a record and the average record
            QStringList args{path, QString::number(index)};
            if (c.refine) args << "--refine" << c.refine;
            QByteArray out, err;
            ASSERT_EQ(KdqSpectrum::Run(args, out, err), 0) << err.constData();
            QJsonParseError pe;
            const QJsonObject o = QJsonDocument::fromJson(out, &pe).object();
            ASSERT_EQ(pe.error, QJsonParseError::NoError);
            EXPECT_EQ(o["RefineIndex"].toInt(), c.used);
            EXPECT_EQ(o["n"].toInt(), 1024);
            CPileWave* record = data.Record(index);
            EXPECT_FLOAT_EQ(float(o["dt"].toDouble()), record->m_Dt);
            CSpectrum expected(record);
            // Gets the factor expected after adjustment, not the one requested, so a tool that
            // used another factor would print different curves.
            expected.SetRefineFactor(c.used);
            const QJsonArray v1 = o["V1"].toArray(), v2 = o["V2"].toArray();
            ASSERT_EQ(v1.size(), 1024);
            ASSERT_EQ(v2.size(), 1024);
            for (int i = 0; i < 1024; ++i) {
                // Exact equality is meant: both sides run the same computation, and the printed
                // digits must give the same float back. ASSERT stops at the first differing sample
                // instead of reporting up to 1024.
                ASSERT_EQ(float(v1[i].toDouble()), expected.m_Curve[0][size_t(i)]) << i;
                ASSERT_EQ(float(v2[i].toDouble()), expected.m_Curve[1][size_t(i)]) << i;
            }
            float f1 = 0, f2 = 0;
            int i1 = 0, i2 = 0;
            // Fills all four arguments by reference: f1 and i1 for the V1 curve, f2 and i2 for V2.
            expected.FindPeakFrequencies(f1, f2, i1, i2);
            EXPECT_EQ(o["PeakIndex"].toInt(), expected.PeakIndex());
            EXPECT_EQ(o["V1PeakIndex"].toInt(), i1);
            EXPECT_EQ(float(o["F1max"].toDouble()), f1);
            EXPECT_EQ(o["V2PeakIndex"].toInt(), i2);
            EXPECT_EQ(float(o["F2max"].toDouble()), f2);
        }
    }
}

TEST(KdqSpectrum, FailuresGiveTheirExitStatus) {
    TempDir dir;
    const QString path = dir.file("a.KDQ");
    ASSERT_TRUE(WriteFile(path, MakeFileSpec(1505, 2, 256, 0)));
    ASSERT_TRUE(WriteBytes(dir.file("bad.KDQ"), QByteArray("not a pile data file")));
    // Status 2 covers arguments, including an index the loaded file does not have; status 1 covers
    // files that cannot be loaded.
    const struct { QStringList args; int status; } cases[] = {
        {{path}, 2},
        {{path, "x"}, 2},
        {{path, "-1"}, 2},
        {{path, "3"}, 2},  // two records and the average: 0..2
        {{path, "0", "--refine"}, 2},
        {{path, "0", "--refine", "two"}, 2},
        {{path, "0", "--other"}, 2},
        {{dir.file("none.KDQ"), "0"}, 1},
        {{dir.file("bad.KDQ"), "0"}, 1},
    };
    for (const auto& c : cases) {
        QByteArray out, err;
        EXPECT_EQ(KdqSpectrum::Run(c.args, out, err), c.status) << c.args.join(' ').toStdString();
        EXPECT_FALSE(err.isEmpty());
        // Standard output must stay empty on failure, so that a reader of the JSON never gets part
        // of a result.
        EXPECT_TRUE(out.isEmpty());
    }
}
