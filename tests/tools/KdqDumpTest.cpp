// kdq-dump: the JSON of a loaded file, and the exit status and cause of a file that fails.
#include "model/PileData.h"
#include "tools/lib/KdqDump.h"
#include "tools/lib/TestDataFiles.h"

#include "support/TempDir.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <clocale>
#include <sys/stat.h>
#include <gtest/gtest.h>

using namespace TestData;

// Most expected values come from the spec the file was built from, so a value has to survive
// writing, loading and printing to match.
TEST(KdqDump, PrintsTheLoadedMembersAsJson) {
    TempDir dir;
    FileSpec s = MakeFileSpec(1505, 2, 64, 2);
    const QString path = dir.file("a.KDQ");
    ASSERT_TRUE(WriteFile(path, s));
    QByteArray out, err;
    ASSERT_EQ(KdqDump::Run({path}, out, err), 0) << err.constData();
    EXPECT_TRUE(err.isEmpty());
    QJsonParseError pe;
    const QJsonObject o = QJsonDocument::fromJson(out, &pe).object();
    ASSERT_EQ(pe.error, QJsonParseError::NoError) << pe.errorString().toStdString();
    EXPECT_EQ(o["Version"].toInt(), 1505);
    EXPECT_EQ(o["Kind"].toInt(), 1);
    EXPECT_EQ(o["PileNumber"].toString(), s.Analysis.PileNumber);
    EXPECT_EQ(o["Description"].toString(), s.Analysis.Description);
    EXPECT_EQ(o["ClassText"].toString(), QString("II"));
    EXPECT_EQ(o["CurrentRecord"].toInt(), s.Analysis.CurrentRecord);
    EXPECT_EQ(o["AxisMode"].toInt(), 2);
    EXPECT_EQ(o["Info"].toObject()["DetectMan"].toString(), s.InfoDetectMan);
    EXPECT_EQ(o["FreqLines"].toObject()["bins"].toArray()[0].toArray()[1].toInt(), 9);
    const QJsonArray records = o["Records"].toArray();
    // Two records were asked for; the third is the average, marked by bAverage in the last check.
    ASSERT_EQ(records.size(), 3);
    const QJsonObject r0 = records[0].toObject();
    EXPECT_EQ(r0["Head"].toInt(), s.Records[0].Head);
    EXPECT_EQ(r0["End"].toInt(), s.Records[0].End);
    EXPECT_EQ(r0["T1"].toInt(), s.Records[0].T1);
    EXPECT_EQ(r0["C"].toInt(), s.Records[0].C);
    EXPECT_EQ(float(r0["Length"].toDouble()), s.Records[0].Length);
    EXPECT_EQ(r0["Defects"].toArray().size(), 2);
    EXPECT_EQ(r0["Defects"].toArray()[1].toObject()["Sample"].toInt(), s.Records[0].Defects[1].Sample);
    // The sample arrays are printed only on request; the next test asks for them with --curves.
    EXPECT_FALSE(r0.contains("pV1"));
    EXPECT_EQ(records[2].toObject()["bAverage"].toInt(), 1);
}

// Nine significant decimal digits are enough to tell any two floats apart, so text can carry a
// float without loss.
TEST(KdqDump, CurvesWithNineSignificantDigitsGiveTheFloatsBack) {
    TempDir dir;
    FileSpec s = MakeFileSpec(2002, 1, 32, 0);
    const QString path = dir.file("a.KDQ");
    ASSERT_TRUE(WriteFile(path, s));
    // Whatever the process locale, the numbers use a decimal point.
    const char* was = std::setlocale(LC_NUMERIC, nullptr);
    // Copied because a later setlocale call may overwrite the string that the query returned.
    const std::string saved = was ? was : "C";
    // In this locale the C library's printf writes 1.5 as 1,5, which would break the JSON. If the
    // locale is not installed, the call changes nothing.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    QByteArray out, err;
    const int status = KdqDump::Run({path, "--curves"}, out, err);
    // Restored before the first assertion: a failing ASSERT leaves the function at once and would
    // pass the changed locale on to later tests.
    std::setlocale(LC_NUMERIC, saved.c_str());
    ASSERT_EQ(status, 0) << err.constData();
    const QJsonObject o = QJsonDocument::fromJson(out).object();
    const QJsonObject r0 = o["Records"].toArray()[0].toObject();
    for (const char* key : {"pV1", "pV2", "pDisplayV1", "pDisplayV2", "pVup"}) EXPECT_EQ(r0[key].toArray().size(), 32) << key;
    CPileData d;
    ASSERT_TRUE(d.LoadFile(path));
    const QJsonArray v1 = r0["pV1"].toArray(), up = r0["pVup"].toArray();
    for (int k = 0; k < 32; ++k) {
        // Narrowing to float comes before the comparison. 0.1f is 0.10000000149 as a double but
        // prints as 0.100000001; the doubles differ, yet both round to the same float.
        EXPECT_EQ(float(v1[k].toDouble()), d.m_Records[0]->m_pV1[size_t(k)]) << k;
        EXPECT_EQ(float(up[k].toDouble()), d.m_Records[0]->m_pVup[size_t(k)]) << k;
    }
}

TEST(KdqDump, AFileThatFailsGivesItsCauseAndANonZeroStatus) {
    TempDir dir;
    QByteArray bytes = BuildFile(MakeFileSpec(2000, 1, 16)).bytes;
    // Changes one 32-bit value of an otherwise well-formed file, so the failure comes from its
    // content and not from opening it.
    PutInt32(bytes, 14, 7);
    ASSERT_TRUE(WriteBytes(dir.file("bad.KDQ"), bytes));
    QByteArray out, err;
    EXPECT_EQ(KdqDump::Run({dir.file("bad.KDQ")}, out, err), 1);
    EXPECT_TRUE(out.isEmpty());
    EXPECT_TRUE(err.startsWith("cause 6 ")) << err.constData();
    EXPECT_EQ(KdqDump::Run({dir.file("missing.KDQ")}, out, err), 1);
    // err still holds the text of the run before, so this also requires Run to replace the
    // buffer's content; appended text would still start with cause 6.
    EXPECT_TRUE(err.startsWith("cause 2 ")) << err.constData();
    // A FIFO named like a data file is refused at once (access denied), not waited on.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.file("x.KDQ")).constData(), 0644), 0);
    // Nothing opens the FIFO for writing, so an ordinary blocking open would hang the test here.
    EXPECT_EQ(KdqDump::Run({dir.file("x.KDQ")}, out, err), 1);
    EXPECT_TRUE(err.startsWith("cause 5 ")) << err.constData();
    EXPECT_EQ(KdqDump::Run({}, out, err), 2);
    // The file is bad as well, yet the status is 2 and not 1: a wrong option takes precedence over
    // a file that fails to load.
    EXPECT_EQ(KdqDump::Run({dir.file("bad.KDQ"), "--bogus"}, out, err), 2);
}
