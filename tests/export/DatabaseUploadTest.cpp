// The database upload on real ODBC drivers: a SQLite file and a PostgreSQL cluster of
// the test's own. The two tables, the duplicate check, the rollback of a failed upload
// and the pile pictures; the SQL Server road as far as it goes without a server.
#include "export/DatabaseUpload.h"
#include "export/OdbcConnectionString.h"
#include "export/PilePicture.h"
#include "model/PileData.h"
#include "platform/DrawContext.h"
#include "platform/Geometry.h"
#include "support/OdbcTestDatabases.h"
#include "support/ScriptedMessageService.h"
#include "support/TempDir.h"
#include "tools/lib/TestDataFiles.h"

#include <QFileInfo>
#include <QSqlRecord>
#include <cstring>
#include <deque>
#include <gtest/gtest.h>

namespace {

// Runs UploadToDatabase against real tables and reads back what it left there. SetUp gives a
// parameterised test two empty tables in a SQLite file or a PostgreSQL cluster; Pile writes the
// input files, and Road builds the callbacks that stand in for the form, the login and the
// painter. The results are then read through the fixture's own connection and compared with the
// files, the scripted prompts and the count of forms asked. The callbacks hold pointers into the
// fixture, so a road must not outlive its test. The plain tests at the end need no database: they
// cover dates, the building of connection strings and a refused port.
const char* kSchema[] = {
    "CREATE TABLE ZDC_M (WTDBH VARCHAR(50), SYR1 VARCHAR(50), SYR2 VARCHAR(50), SBMCBH1 VARCHAR(50), "
    "SBMCBH2 VARCHAR(50), JLYJY VARCHAR(500))",
    "CREATE TABLE ZDC_S (WTDBH VARCHAR(50), XH INTEGER, ZBH VARCHAR(50), SCZJ REAL, SYRQ DOUBLE PRECISION, "
    "Defect0 REAL, Defect1 REAL, PileCA INTEGER, IntegrityClass VARCHAR(10), IntegrityInf VARCHAR(500), "
    "PileLen REAL, pic %1)"};

// Draws a pile's block as a black bar whose width tells the piles apart; the pile named
// in noBlock has none.
class StandInPainter : public PileBlockPainter {
public:
    // Path of the pile to refuse: DrawPileBlock returns false for it and leaves it out of the
    // drawn list.
    QString noBlock;
    // Paths in the order they were painted; its size also sets the width of the next bar.
    QStringList drawn;
    // The path is appended before the width is taken, so the first bar is 20 + 30 * 1 = 50 wide
    // and the second 80.
    bool DrawPileBlock(CDC& dc, const CString& path, const CRect& rect) override {
        if (path == noBlock) return false;
        drawn << path;
        dc.FillSolidRect(CRect(rect.left, rect.top, rect.left + 20 + 30 * int(drawn.size()), rect.top + 40), RGB(0, 0, 0));
        return true;
    }
};

struct Backend {
    const char* name;
};

class DatabaseUploadTest : public ::testing::TestWithParam<const char*> {
protected:
    // One server object for the whole process, made on first use, so that the cluster is not set
    // up again for every test.
    static TestPostgres& Postgres() {
        static TestPostgres server;
        return server;
    }
    // Both drivers' tests belong to one suite, so this runs once after the last of them. A run
    // filtered to SQLite comes here too, with a cluster that was never started.
    static void TearDownTestSuite() { Postgres().Stop(); }

    void SetUp() override {
        UsePrivateOdbcDrivers();
        if (IsPostgres()) {
            // Start runs once and its outcome is remembered: an empty text means running, a text
            // beginning with SKIP skips the PostgreSQL tests, and any other text fails them.
            static const QString started = Postgres().Start();
            if (started.startsWith("SKIP")) GTEST_SKIP() << started.toStdString();
            ASSERT_TRUE(started.isEmpty()) << started.toStdString();
            connection = Postgres().Connection();
        } else {
            connection = QString("DRIVER={SQLite3};Database=%1").arg(dir.file("belto.db"));
        }
        sql = std::make_unique<TestSql>(connection);
        ASSERT_TRUE(sql->ok()) << sql->error().toStdString();
        // The results of the two drops are ignored on purpose: in a fresh database there is
        // nothing to drop. The cluster lives on between tests, and without the drops the CREATE
        // statements would fail on the tables of the test before.
        sql->exec("DROP TABLE ZDC_M");
        sql->exec("DROP TABLE ZDC_S");
        ASSERT_TRUE(sql->exec(kSchema[0])) << sql->error().toStdString();
        // The type of the picture column is the one part of the schema that differs between the
        // two drivers; it replaces %1.
        ASSERT_TRUE(sql->exec(QString(kSchema[1]).arg(IsPostgres() ? "BYTEA" : "BLOB"))) << sql->error().toStdString();
    }
    bool IsPostgres() const { return QByteArray(GetParam()) == "PostgreSQL"; }

    // A pile file: its current record has the given defect samples (none: no current record).
    QString Pile(const QString& name, const QString& number, std::vector<int> defects, bool current = true) {
        TestData::FileSpec spec = TestData::MakeFileSpec(1505, 3, 256);
        spec.Analysis.PileNumber = number;
        spec.Analysis.WaveSpeed = 3650;
        spec.Analysis.Length = 11.5f;
        spec.Analysis.Diameter = 800.0f;
        spec.Analysis.ClassText = "II";
        spec.Analysis.Description = QString::fromUtf8("桩身完整");
        spec.Analysis.BuildDate = "2019-03-04";
        // Index 1 is the record whose markers and defects are set below, so the two must stay the
        // same; -1 means that no record is current.
        spec.Analysis.CurrentRecord = current ? 1 : -1;
        auto& rec = spec.Records[1];
        rec.Head = 10;
        rec.End = 200;
        rec.C = 3650;
        // The spec's own defects go first, so that the file holds exactly the samples the test
        // passed.
        rec.Defects.clear();
        for (size_t i = 0; i < defects.size(); ++i) rec.Defects.push_back({defects[i], 1, 1, int(i) + 1});
        const QString path = dir.file(name);
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(TestData::WriteFile(path, spec));
        return path;
    }

    DatabaseUploadRoad Road(std::deque<LinkCodeValues> answers) {
        // The queue is shared, so a copied road goes on with the next answer instead of starting
        // again at the first.
        auto queue = std::make_shared<std::deque<LinkCodeValues>>(std::move(answers));
        DatabaseUploadRoad road;
        road.AskValues = [this, queue](LinkCodeValues& v) {
            // Counted before the queue is looked at, so a form that ends in a cancel counts as
            // asked too.
            ++asked;
            // A used-up queue acts as a cancel. That also ends the loop over duplicate numbers
            // when a test has run out of answers.
            if (queue->empty()) return false;
            v = queue->front();
            queue->pop_front();
            return true;
        };
        road.ConnectionString = [this](int) { return connection; };
        road.Painter = &painter;
        return road;
    }
    static LinkCodeValues Values(const QString& number) {
        // The Chinese text and the full-width semicolon are compared after the round trip, so a
        // wrong text encoding on the way to the driver shows as a mismatch.
        return {number, QString::fromUtf8("张三"), "Li Si", "DEV-1", "DEV-2", QString::fromUtf8("结论；与建议"), 0};
    }
    // Counts through the test's own connection, so rows that the upload did not commit are not
    // seen. The table name goes into the SQL as it is; pass only literals.
    size_t Count(const char* table) { return sql->rows(QString("SELECT * FROM %1").arg(table)).size(); }

    TempDir dir;
    ScriptedMessageService prompts;
    QString connection;
    // Declared after dir and therefore destroyed before it: the connection to the SQLite file is
    // closed before the directory object goes.
    std::unique_ptr<TestSql> sql;
    StandInPainter painter;
    int asked = 0;
};

TEST_P(DatabaseUploadTest, FillsBothTablesWithTheCheckedPilesThatHaveARecord) {
    DatabaseUploadRoad road = Road({Values("WT-2024-01")});
    const QString a = Pile("A.KDQ", "A-1", {100});
    const QString c = Pile("C.KDQ", "C-3", {60, 150}, false);
    const QString d = Pile("D.KDQ", "D-4", {120, 150});
    painter.noBlock = d;
    // Row 2 of the list is not checked; C has no current record and gives no row.
    road.Piles = {{1, a}, {3, c}, {4, d}};
    EXPECT_EQ(UploadToDatabase(road), 1);
    EXPECT_TRUE(prompts.shown().empty()) << prompts.last().text.toStdString();

    const auto m = sql->rows("SELECT WTDBH, SYR1, SYR2, SBMCBH1, SBMCBH2, JLYJY FROM ZDC_M");
    ASSERT_EQ(m.size(), 1u);
    const LinkCodeValues v = Values("WT-2024-01");
    const QStringList expected = {v.WTDBH, v.SYR1, v.SYR2, v.SBMCBH1, v.SBMCBH2, v.JLYJY};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(m[0][i].toString(), expected[i]) << i;

    const auto s = sql->rows("SELECT WTDBH, XH, ZBH, SCZJ, SYRQ, Defect0, Defect1, PileCA, IntegrityClass, "
                             "IntegrityInf, PileLen, pic FROM ZDC_S ORDER BY XH");
    // ORDER BY XH puts the rows in the order of the array below. XH keeps the number from the
    // list, so the piles are 1 and 4 and not renumbered to 1 and 2.
    ASSERT_EQ(s.size(), 2u);
    const struct {
        int xh;
        QString path, number;
    } piles[] = {{1, a, "A-1"}, {4, d, "D-4"}};
    for (size_t k = 0; k < 2; ++k) {
        CPileData data;
        // The expected values come from loading the same file again, so the row is compared with
        // what the program reads and not with the spec.
        ASSERT_TRUE(data.LoadFile(piles[k].path));
        const CPileWave& r = *data.Record(data.m_CurrentRecord);
        const QVariantList& row = s[k];
        EXPECT_EQ(row[0].toString(), "WT-2024-01");
        EXPECT_EQ(row[1].toInt(), piles[k].xh);
        EXPECT_EQ(row[2].toString(), piles[k].number);
        EXPECT_FLOAT_EQ(row[3].toFloat(), 800.0f);
        EXPECT_DOUBLE_EQ(row[4].toDouble(), 43528.0);  // 2019-03-04
        const float depth0 = r.DepthAtSample(r.m_Defects[0].Sample);
        // Guards the next comparison: with a depth of 0 a column that was never filled could pass.
        ASSERT_GT(depth0, 0.0f);
        EXPECT_FLOAT_EQ(row[5].toFloat(), depth0);
        // Pile A has a single defect, and its missing second one is stored as 0, not as NULL or a
        // leftover of another pile.
        EXPECT_FLOAT_EQ(row[6].toFloat(), k == 0 ? 0.0f : r.DepthAtSample(r.m_Defects[1].Sample));
        EXPECT_EQ(row[7].toInt(), 3650);
        EXPECT_EQ(row[8].toString(), "II");
        EXPECT_EQ(row[9].toString(), data.m_Description);
        EXPECT_FLOAT_EQ(row[10].toFloat(), data.m_Length);
        // The picture: a 350 x 270 one-bit bitmap of 62 + 44 x 270 bytes.
        const QByteArray pic = row[11].toByteArray();
        // 62 is 14 bytes of file header, 40 of info header and two palette entries of 4. A row of
        // 350 bits needs 43.75 bytes, rounded up to 44, which is already a multiple of 4 as the
        // format demands. The size is asserted because the readers below do not check bounds.
        ASSERT_EQ(pic.size(), 62 + 44 * 270);
        // Copies the bytes instead of casting the pointer, because fields such as those at 2 and
        // 10 are not aligned to 4 bytes.
        const auto at32 = [&](int at) {
            std::int32_t x;
            std::memcpy(&x, pic.constData() + at, 4);
            return x;
        };
        const auto at16 = [&](int at) {
            std::int16_t x;
            std::memcpy(&x, pic.constData() + at, 2);
            return x;
        };
        EXPECT_EQ(pic.left(2), "BM");
        EXPECT_EQ(at32(2), 62 + 44 * 270);
        EXPECT_EQ(at32(10), 62);
        EXPECT_EQ(at32(14), 40);
        EXPECT_EQ(at32(18), 350);
        // A positive height means that the rows are stored from the bottom up, which the pixel
        // test below relies on.
        EXPECT_EQ(at32(22), 270);
        EXPECT_EQ(at16(26), 1);
        EXPECT_EQ(at16(28), 1);
        EXPECT_EQ(at32(30), 0);
        EXPECT_EQ(at32(34), 44 * 270);
        EXPECT_EQ(at32(46), 2);
        // Palette entry 0 is black and entry 1 white, so a cleared bit is a black pixel. The
        // length is given because the bytes contain zeros.
        EXPECT_EQ(pic.mid(54, 8), QByteArray("\0\0\0\0\xff\xff\xff\0", 8));
        // A's block was drawn (black bits near the top left); D has none: all white.
        const int topRow = 62 + 44 * (270 - 1 - 10);
        // The row ten below the top is stored as row 259, at 62 + 44 * 259 = 11458. Its byte 1
        // holds pixels 8 to 15, and 0x80 picks pixel 8.
        const bool black = (quint8(pic[topRow + 1]) & 0x80) == 0;
        EXPECT_EQ(black, k == 0) << k;
        // A refused block gives the same bytes as a picture made with no painter at all.
        if (k == 1) EXPECT_EQ(pic, PilePictureBytes(nullptr, d));
    }
    // D was refused, and C was not even offered to the painter.
    EXPECT_EQ(painter.drawn, QStringList{a});
}

TEST_P(DatabaseUploadTest, AnExistingNumberAsksAgainUntilANewOne) {
    ASSERT_TRUE(sql->exec("INSERT INTO ZDC_M (WTDBH) VALUES ('WT-7')"));
    // Two duplicates and then a new number: three forms, two messages, one upload.
    DatabaseUploadRoad road = Road({Values("WT-7"), Values("WT-7"), Values("WT-8")});
    road.Piles = {{1, Pile("A.KDQ", "A-1", {100})}};
    EXPECT_EQ(UploadToDatabase(road), 1);
    EXPECT_EQ(asked, 3);
    ASSERT_EQ(prompts.shown().size(), 2u);
    EXPECT_EQ(prompts.last().text, QString::fromUtf8("该委托单编号已存在，请重新输入"));
    EXPECT_EQ(Count("ZDC_M"), 2u);
    EXPECT_EQ(sql->rows("SELECT WTDBH FROM ZDC_S")[0][0].toString(), "WT-8");

    // Cancel after a duplicate ends with -1 and nothing more.
    prompts.clear();
    // WT-8 is in the table since the upload above, so this answer is a duplicate, and the second
    // form finds the queue empty and cancels.
    road = Road({Values("WT-8")});
    EXPECT_EQ(UploadToDatabase(road), -1);
    EXPECT_EQ(Count("ZDC_M"), 2u);
}

TEST_P(DatabaseUploadTest, AFailedUploadLeavesNoRowAndSaysWhy) {
    // A file that cannot be read after two good piles: nothing stays, the file is named.
    ASSERT_TRUE(dir.write("BAD.KDQ", "damaged"));
    DatabaseUploadRoad road = Road({Values("WT-9")});
    // B has no defects, which is no error; only the third file makes the upload fail.
    road.Piles = {{1, Pile("A.KDQ", "A-1", {100})}, {2, Pile("B.KDQ", "B-2", {})}, {3, dir.file("BAD.KDQ")}};
    EXPECT_EQ(UploadToDatabase(road), -1);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_TRUE(prompts.last().text.contains("BAD.KDQ")) << prompts.last().text.toStdString();
    // The order's own row in ZDC_M must be gone too, not only the rows of the piles.
    EXPECT_EQ(Count("ZDC_M"), 0u);
    EXPECT_EQ(Count("ZDC_S"), 0u);

    // A table the row does not fit: the driver's text under "错误提示", nothing stays.
    ASSERT_TRUE(sql->exec("DROP TABLE ZDC_S"));
    prompts.clear();
    road = Road({Values("WT-9")});
    // Road returns a new object with an empty list, so the piles have to be set again after each
    // assignment.
    road.Piles = {{1, Pile("A.KDQ", "A-1", {100})}};
    EXPECT_EQ(UploadToDatabase(road), -1);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().caption, QString::fromUtf8("错误提示"));
    EXPECT_FALSE(prompts.last().text.isEmpty());
    // ZDC_M was intact here and could take its row; a count of 0 shows that the row did not
    // outlast the failure in the other table.
    EXPECT_EQ(Count("ZDC_M"), 0u);

    // The same number goes through once the table is back: the failure blocked nothing.
    ASSERT_TRUE(sql->exec(QString(kSchema[1]).arg(IsPostgres() ? "BYTEA" : "BLOB")));
    prompts.clear();
    road = Road({Values("WT-9")});
    road.Piles = {{1, Pile("A.KDQ", "A-1", {100})}};
    EXPECT_EQ(UploadToDatabase(road), 1);
    EXPECT_EQ(Count("ZDC_S"), 1u);
}

// IsPostgres compares with this exact text and takes any other value for SQLite. The value also
// becomes part of the test's name, so it may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Drivers, DatabaseUploadTest, ::testing::Values("SQLite", "PostgreSQL"),
                         [](const auto& info) { return std::string(info.param); });

TEST(DatabaseUploadRoadTest, CancelAndNoDataSource) {
    ScriptedMessageService prompts;
    DatabaseUploadRoad road;
    // ConnectionString is not set yet: a cancelled form has to end the upload before a connection
    // is wanted.
    road.AskValues = [](LinkCodeValues&) { return false; };
    EXPECT_EQ(UploadToDatabase(road), -1);
    EXPECT_TRUE(prompts.shown().empty());

    road.AskValues = [](LinkCodeValues& v) {
        v.WTDBH = "W";
        return true;
    };
    road.ConnectionString = [](int) { return CString(); };  // a value the builder refused
    EXPECT_EQ(UploadToDatabase(road), -1);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().text, QString::fromUtf8("初始化数据源失败！"));
}

TEST(DatabaseUploadRoadTest, AutomationDatesCountDaysFromTheEndOf1899) {
    // 18:00 on 1 January 1900 is two days and three quarters after day 0, hence 2.75. Before day 0
    // the time still adds to the magnitude: 6:00 on the day before is -1.25, not -0.75. An invalid
    // date gives 0, the same as day 0 itself.
    const struct {
        QDateTime when;
        double value;
    } cases[] = {{QDateTime(QDate(1899, 12, 30), QTime(0, 0)), 0.0},
                 {QDateTime(QDate(1900, 1, 1), QTime(18, 0)), 2.75},
                 {QDateTime(QDate(2019, 3, 4), QTime(0, 0)), 43528.0},
                 {QDateTime(QDate(1899, 12, 29), QTime(6, 0)), -1.25},
                 {QDateTime(), 0.0}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(AutomationDate(c.when), c.value) << c.when.toString().toStdString();
}

// The SQL Server road through FreeTDS: the string the login gives, and a refused port.
TEST(SqlServerRoadTest, TheLoginBecomesOneQuotedStringAndRefusesWhatItCannotQuote) {
    using namespace OdbcConnectionString;
    SqlServerLogin login;
    login.Server = "10.1.2.3";
    login.User = "tester";
    // A semicolon, an equals sign and an opening brace may all stand inside the braces; only a
    // closing brace would end the value early.
    login.Password = "a;b=c{d";
    EXPECT_EQ(ForSqlServer(login),
              "DRIVER={FreeTDS};Server={10.1.2.3};Port={1433};Database={BELTO};UID={tester};PWD={a;b=c{d}");
    // Encrypted, the string names the FreeTDS section that holds the server and its check.
    login.Encrypt = true;
    // The file's path, like the server and the port, does not appear in the encrypted string.
    login.CaFile = "/etc/ssl/certs/ca-certificates.crt";
    EXPECT_EQ(ForSqlServer(login), "DRIVER={FreeTDS};Servername={ZYN_KAP_ENCRYPTED};Database={BELTO};UID={tester};"
                                   "PWD={a;b=c{d}");

    const struct {
        const char* field;
        QString value;
    } refused[] = {{"PWD", "x}y"}, {"UID", "a\nb"}, {"PWD", QString("a") + QChar(0) + "b"}, {"Server", ""}};
    for (const auto& r : refused) {
        SqlServerLogin bad;
        // The server is valid to begin with, so that each case has exactly one bad field and the
        // reported name can only be that one.
        bad.Server = "h";
        if (QByteArray(r.field) == "PWD") bad.Password = r.value;
        else if (QByteArray(r.field) == "UID") bad.User = r.value;
        else bad.Server = r.value;
        CString which;
        EXPECT_TRUE(ForSqlServer(bad, &which).isEmpty()) << r.field;
        EXPECT_EQ(which, r.field);
    }

    Attributes parsed;
    bool braced = false;
    // The semicolon inside the braces belongs to the value: two attributes come out, not three,
    // and the second has lost its braces.
    ASSERT_TRUE(Parse("DRIVER={FreeTDS};Database={/tmp/a;b.db}", parsed, &braced));
    ASSERT_EQ(parsed.size(), 2u);
    EXPECT_EQ(parsed[1].second, "/tmp/a;b.db");
    EXPECT_TRUE(braced);
    EXPECT_FALSE(HasPassword(parsed));
    ASSERT_TRUE(Parse("DRIVER={SQLite3};Database=/tmp/a.db", parsed, &braced));
    EXPECT_FALSE(braced);  // the driver's name alone does not count
    // In turn: a doubled closing brace, an empty attribute, a missing name, no separator, no text,
    // a trailing semicolon, a leading space in a value, and a brace or an equals sign in an
    // unquoted value.
    for (const char* text : {"DRIVER={x}}", "DRIVER={x};;", "={x}", "A={x}B={y}", "", "A=b;", "A= b", "A=b{c", "A=b=c"})
        EXPECT_FALSE(Parse(text, parsed)) << text;
    // The lower-case name shows that the search for a password ignores case.
    ASSERT_TRUE(Parse("Driver={x};pwd={y}", parsed));
    EXPECT_TRUE(HasPassword(parsed));

    // The password from outside joins the string in its quoting, or is refused.
    const struct {
        const char* connection;
        const char* password;
        const char* result;  // empty: refused
    } joins[] = {{"DRIVER={FreeTDS};Server={h}", "a;b=c", "DRIVER={FreeTDS};Server={h};PWD={a;b=c}"},
                 {"DRIVER={FreeTDS};Server={h}", "a}b", ""},
                 {"DRIVER={SQLite3};Database=/x.db", "plain-1", "DRIVER={SQLite3};Database=/x.db;PWD=plain-1"},
                 {"DRIVER={SQLite3};Database=/x.db", "a;b", ""},
                 {"DRIVER={SQLite3};Database=/x.db", "", "DRIVER={SQLite3};Database=/x.db"},
                 {"DRIVER={SQLite3};PWD=old", "new", ""},
                 {"DRIVER={SQLite3};Password={old}", "new", ""},
                 {"not a string", "x", ""}};
    // The joined password follows the quoting of the string: Server={h} makes it {a;b=c}, while a
    // string with only its driver in braces takes it plain and so refuses a semicolon. An empty
    // password changes nothing, and a string that already has a password, under either name, takes
    // no second one.
    for (const auto& j : joins) {
        CString why;
        const CString joined = WithPassword(j.connection, j.password, &why);
        EXPECT_EQ(joined, j.result) << j.connection << " " << j.password;
        // A reason is given exactly when the join was refused.
        EXPECT_EQ(why.isEmpty(), !joined.isEmpty());
    }
}

TEST(SqlServerRoadTest, ARefusedPortGivesTheErrorMessageAndMinusOne) {
    UsePrivateOdbcDrivers();
    ScriptedMessageService prompts;
    // A loopback port that nothing listens on.
    const int port = FreeLoopbackPort();
    ASSERT_GT(port, 0);
    OdbcConnectionString::SqlServerLogin login;
    login.Server = "127.0.0.1";
    login.Port = port;
    login.User = "sa";
    // A distinctive word, so that the last check can look for it in the driver's message, which is
    // shown to the user.
    login.Password = "secret-word";
    DatabaseUploadRoad road;
    road.AskValues = [](LinkCodeValues& v) {
        v.WTDBH = "W";
        return true;
    };
    road.ConnectionString = [&](int) { return OdbcConnectionString::ForSqlServer(login); };
    EXPECT_EQ(UploadToDatabase(road), -1);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().caption, QString::fromUtf8("错误提示"));
    EXPECT_FALSE(prompts.last().text.isEmpty());
    EXPECT_FALSE(prompts.last().text.contains("secret-word"));
}

}  // namespace
