// kdq-wavelet: the de-noised V1 that the dialog would apply, and its refusals.
#include "dialogs/WaveletDlg.h"
#include "model/PileData.h"
#include "tools/lib/KdqWavelet.h"
#include "tools/lib/TestDataFiles.h"

#include "support/TempDir.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

// Runs the real dialog, without showing it, as the reference for all nine pairs of bank and mode.
TEST(KdqWavelet, PrintsTheCurveTheDialogWouldApply) {
    TempDir dir;
    const QString path = dir.file("a.KDQ");
    // 1001 is not a power of two, and the result must still have exactly as many samples as the
    // record.
    ASSERT_TRUE(TestData::WriteFile(path, TestData::MakeFileSpec(1505, 2, 1001)));
    CPileData data;
    ASSERT_TRUE(data.LoadFile(path));
    // The order of both arrays must match the dialog's lists, because one index picks the tool's
    // word and the list entry.
    const char* banks[] = {"db6", "mayer", "morlet"};
    const char* modes[] = {"soft", "hard", "clear"};
    for (int bank = 0; bank < 3; ++bank)
        for (int mode = 0; mode < 3; ++mode) {
            SCOPED_TRACE(std::string(banks[bank]) + " " + modes[mode]);
            QByteArray out, err;
            ASSERT_EQ(KdqWavelet::Run({path, "1", banks[bank], "3", modes[mode]}, out, err), 0) << err.constData();
            const QJsonObject o = QJsonDocument::fromJson(out).object();
            EXPECT_EQ(o["n"].toInt(), 1001);
            const QJsonArray v1 = o["V1"].toArray();
            ASSERT_EQ(v1.size(), 1001);
            // A new dialog for each pair, so that no choice or result carries over from the pair
            // before.
            CWaveletDlg dlg(data.Record(1));
            dlg.BankList()->setCurrentIndex(bank);
            dlg.ThresholdList()->setCurrentIndex(mode);
            // List positions count from 0, so position 2 is the three levels given to the tool as
            // 3.
            dlg.LevelList()->setCurrentIndex(2);
            dlg.OnStartTransform();
            const std::vector<float> expected = dlg.Result();
            int differentFromSource = 0;
            for (int i = 0; i < 1001; ++i) {
                ASSERT_EQ(float(v1[i].toDouble()), expected[size_t(i)]) << i;
                differentFromSource += expected[size_t(i)] != data.Record(1)->m_pV1[size_t(i)];
            }
            // Guards against an empty agreement: if both sides returned the source curve
            // unchanged, the comparison above would still pass.
            EXPECT_GT(differentFromSource, 100);
        }
}

TEST(KdqWavelet, RefusesWhatItCannotDo) {
    TempDir dir;
    const QString path = dir.file("a.KDQ");
    ASSERT_TRUE(TestData::WriteFile(path, TestData::MakeFileSpec(1505, 2, 128)));
    ASSERT_TRUE(dir.write("bad.KDQ", QByteArray(100, 'x')));
    // Several refusals share status 2, so the text is what shows that the intended argument was
    // refused. The file has records 0 to 2, hence index 9 does not exist.
    struct Case { QStringList args; int status; const char* says; } cases[] = {
        {{dir.file("missing.KDQ"), "0", "db6", "1", "soft"}, 1, "cause"},
        {{dir.file("bad.KDQ"), "0", "db6", "1", "soft"}, 1, "cause"},
        {{path, "0", "haar", "1", "soft"}, 2, "unknown bank"},
        {{path, "0", "db6", "1", "median"}, 2, "unknown mode"},
        {{path, "0", "db6", "5", "soft"}, 2, "LEVELS"},
        {{path, "9", "db6", "1", "soft"}, 2, "does not exist"},
        {{path, "x", "db6", "1", "soft"}, 2, "INDEX"},
        {{path, "0", "db6"}, 2, "usage"},
    };
    for (const Case& c : cases) {
        QByteArray out, err;
        EXPECT_EQ(KdqWavelet::Run(c.args, out, err), c.status) << c.args.join(' ').toStdString();
        EXPECT_TRUE(err.contains(c.says)) << err.constData();
        EXPECT_TRUE(out.isEmpty());
    }
    // The average record (the last) can be de-noised too.
    QByteArray out, err;
    // Two records take indexes 0 and 1, which puts the average at 2. Four levels are accepted here
    // while five are refused above, so this is also the upper limit.
    EXPECT_EQ(KdqWavelet::Run({path, "2", "morlet", "4", "hard"}, out, err), 0) << err.constData();
}
