// db-upload: the two tables of a SQLite database and of a PostgreSQL cluster filled from
// data files, with the real project report blocks as pictures; the password only from
// the environment; failures leave the tables as they were.
#include "print/ProjectLayout.h"
#include "support/OdbcTestDatabases.h"
#include "support/TempDir.h"
#include "support/ToolRun.h"
#include "tools/lib/TestDataFiles.h"
#include "tools/lib/ui/DbUpload.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

ToolRun Upload(const QStringList& args) { return RunToolCode(DbUpload::Run, args); }

const char* kTables[] = {
    "CREATE TABLE ZDC_M (WTDBH VARCHAR(50), SYR1 VARCHAR(50), SYR2 VARCHAR(50), SBMCBH1 VARCHAR(50), "
    "SBMCBH2 VARCHAR(50), JLYJY VARCHAR(500))",
    "CREATE TABLE ZDC_S (WTDBH VARCHAR(50), XH INTEGER, ZBH VARCHAR(50), SCZJ REAL, SYRQ DOUBLE PRECISION, "
    "Defect0 REAL, Defect1 REAL, PileCA INTEGER, IntegrityClass VARCHAR(10), IntegrityInf VARCHAR(500), "
    "PileLen REAL, pic %1)"};

class DbUploadTest : public ::testing::Test {
protected:
    void SetUp() override {
        UsePrivateOdbcDrivers();
        unsetenv("ZYN_DB_PASSWORD");
    }
    void TearDown() override { unsetenv("ZYN_DB_PASSWORD"); }
    // Two piles and a third file of another name.
    QStringList Files() {
        QStringList files;
        for (const char* name : {"P1.KDQ", "P2.KDQ"}) {
            // 1405: a version the project report takes, so the picture is the real block.
            TestData::FileSpec spec = TestData::MakeFileSpec(1405, 3, 512);
            spec.Analysis.PileNumber = QString(name).left(2);
            spec.Analysis.CurrentRecord = 0;
            EXPECT_TRUE(TestData::WriteFile(dir.file(name), spec));
            files << dir.file(name);
        }
        return files;
    }
    // The dark pixels of a stored one-bit picture (rows bottom-up) inside r, or outside it.
    static int DarkBits(const QByteArray& pic, const CRect& r, bool inside = true) {
        int dark = 0;
        for (int y = 0; y < 270; ++y)
            for (int x = 0; x < 350; ++x) {
                const bool in = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
                if (in == inside && !(quint8(pic[62 + (269 - y) * 44 + x / 8]) & (0x80 >> (x % 8)))) ++dark;
            }
        return dark;
    }
    void Check(TestSql& sql, const QStringList& files) {
        const auto m = sql.rows("SELECT WTDBH, SYR1, JLYJY FROM ZDC_M");
        ASSERT_EQ(m.size(), 1u);
        EXPECT_EQ(m[0][0].toString(), "WT-1");
        EXPECT_EQ(m[0][1].toString(), QString::fromUtf8("王五"));
        EXPECT_EQ(m[0][2].toString(), "ok");
        const auto s = sql.rows("SELECT XH, ZBH, pic FROM ZDC_S ORDER BY XH");
        ASSERT_EQ(s.size(), size_t(files.size()));
        for (size_t k = 0; k < s.size(); ++k) {
            EXPECT_EQ(s[k][0].toInt(), int(k) + 1);
            EXPECT_EQ(s[k][1].toString(), QString("P%1").arg(k + 1));
            const QByteArray pic = s[k][2].toByteArray();
            ASSERT_EQ(pic.size(), 62 + 44 * 270);
            // The pile's own project report block, drawn into (5, 5)-(345, 265): its
            // information strip (texts) and its curve area (axes, curves) carry ink after
            // the reduction to one bit, the margins above, below and right of the block none
            // (the time axis's first label stands just left of the block, as on paper).
            const ProjectBlockParts parts = LayoutBlockA(CRect(5, 5, 345, 265), false, 96);
            EXPECT_GT(DarkBits(pic, parts.info), 400) << k;
            EXPECT_GT(DarkBits(pic, parts.curves), 1000) << k;
            EXPECT_EQ(DarkBits(pic, CRect(0, 4, 346, 266), false), 0) << k;
        }
    }
    TempDir dir;
};

TEST_F(DbUploadTest, FillsASqliteDatabaseAndAFailureLeavesItAsItWas) {
    const QString connection = QString("DRIVER={SQLite3};Database=%1").arg(dir.file("belto.db"));
    TestSql sql(connection);
    ASSERT_TRUE(sql.ok()) << sql.error().toStdString();
    ASSERT_TRUE(sql.exec(kTables[0]));
    ASSERT_TRUE(sql.exec(QString(kTables[1]).arg("BLOB")));
    const QStringList files = Files();

    const ToolRun r = Upload(QStringList{"--connection", connection, "--wtdbh", "WT-1", "--tester1",
                                         QString::fromUtf8("王五"), "--conclusion", "ok"} + files);
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    Check(sql, files);

    // The same number again: refused, nothing added.
    ToolRun again = Upload(QStringList{"--connection", connection, "--wtdbh", "WT-1"} + files);
    EXPECT_EQ(again.status, 1);
    EXPECT_TRUE(again.err.contains("该委托单编号已存在")) << again.err.toStdString();
    // A file that cannot be read: named, and no row of the new number stays.
    ASSERT_TRUE(dir.write("BAD.KDQ", "x"));
    again = Upload(QStringList{"--connection", connection, "--wtdbh", "WT-2"} + files + QStringList{dir.file("BAD.KDQ")});
    EXPECT_EQ(again.status, 1);
    EXPECT_TRUE(again.err.contains("BAD.KDQ")) << again.err.toStdString();
    EXPECT_EQ(sql.rows("SELECT * FROM ZDC_M").size(), 1u);
    EXPECT_EQ(sql.rows("SELECT * FROM ZDC_S").size(), 2u);
}

TEST_F(DbUploadTest, ArgumentsAndThePasswordRule) {
    const QString connection = QString("DRIVER={SQLite3};Database=%1").arg(dir.file("belto.db"));
    const QStringList files = Files();
    const struct {
        QStringList args;
        const char* says;
    } cases[] = {
        {{"--wtdbh", "W"}, "usage"},
        {QStringList{"--connection", connection} + files, "usage"},
        {QStringList{"--connection", connection, "--wtdbh", "W"}, "usage"},
        {QStringList{"--connection", connection, "--wtdbh", ""} + files, "empty"},
        {QStringList{"--connection", connection + ";PWD=secret", "--wtdbh", "W"} + files, "password"},
        {QStringList{"--connection", connection, "--wtdbh", "W", "--password", "secret"} + files, "unknown option"},
        {QStringList{"--connection", "Database", "--wtdbh", "W"} + files, "connection string"},
        {QStringList{"--connection", connection, "--wtdbh", "W", "--user-type", "2"} + files, "user-type"},
    };
    for (const auto& c : cases) {
        const ToolRun r = Upload(c.args);
        EXPECT_EQ(r.status, 2) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(c.says)) << r.err.toStdString();
        EXPECT_FALSE(r.err.contains("secret"));
    }
    // A database that cannot be reached: the driver's words, status 1.
    const ToolRun r = Upload(QStringList{"--connection", "DRIVER={SQLite3};Database=" + dir.file("no/such/db"), "--wtdbh",
                                         "W"} + files);
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(r.err.isEmpty());
}

TEST_F(DbUploadTest, FillsAPostgresDatabaseWithThePasswordFromTheEnvironment) {
    TestPostgres server;
    const QString started = server.Start();
    if (started.startsWith("SKIP")) GTEST_SKIP() << started.toStdString();
    ASSERT_TRUE(started.isEmpty()) << started.toStdString();
    TestSql sql(server.Connection());
    ASSERT_TRUE(sql.ok()) << sql.error().toStdString();
    ASSERT_TRUE(sql.exec(kTables[0]));
    ASSERT_TRUE(sql.exec(QString(kTables[1]).arg("BYTEA")));
    const QStringList files = Files();
    const QStringList args = QStringList{"--connection", server.ConnectionWithoutPassword(), "--wtdbh", "WT-1",
                                         "--tester1", QString::fromUtf8("王五"), "--conclusion", "ok"} + files;
    // Without the password the server refuses the login.
    ToolRun r = Upload(args);
    EXPECT_EQ(r.status, 1);
    setenv("ZYN_DB_PASSWORD", TestPostgres::kPassword, 1);
    r = Upload(args);
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_FALSE(r.out.contains(TestPostgres::kPassword));
    Check(sql, files);
}

}  // namespace
