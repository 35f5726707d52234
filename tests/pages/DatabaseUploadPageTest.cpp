// The database button of the project report page: the ticked piles of the list, through
// the commission dialog, into the two tables of a real (SQLite) database, each pile with
// the picture of its own project report block; a pile without a current record is
// skipped, and a cancelled dialog sends nothing.
#include "PageFixture.h"

#include "dialogs/LinkCodeInput.h"
#include "export/PilePicture.h"
#include "print/DatabasePicture.h"
#include "print/pages/PageIds.h"
#include "print/pages/PrintProDlg.h"
#include "support/OdbcTestDatabases.h"

#include <QLineEdit>
#include <QPushButton>

using namespace PageId;

namespace {

// Runs the page against a real database file: SetUp creates the tables and the project, Open()
// builds the page with a scripted dialog, and the tests read the tables back through a connection
// of their own.
class DatabaseUploadPageTest : public PageTest {
protected:
    void SetUp() override {
        PageTest::SetUp();
        // Comes before the first connection, since the connection string picks its driver by name.
        UsePrivateOdbcDrivers();
        // The remembered type is static and would otherwise carry over from an earlier test in the
        // same process.
        CLinkCodeInput::ResetRememberedUserType();
        host.databaseConnection = "DRIVER={SQLite3};Database=" + dir.file("belto.db");
        sql = std::make_unique<TestSql>(host.databaseConnection);
        ASSERT_TRUE(sql->ok()) << sql->error().toStdString();
        ASSERT_TRUE(sql->exec("CREATE TABLE ZDC_M (WTDBH VARCHAR(50), SYR1 VARCHAR(50), SYR2 VARCHAR(50), "
                              "SBMCBH1 VARCHAR(50), SBMCBH2 VARCHAR(50), JLYJY VARCHAR(500))"));
        ASSERT_TRUE(sql->exec("CREATE TABLE ZDC_S (WTDBH VARCHAR(50), XH INTEGER, ZBH VARCHAR(50), SCZJ REAL, "
                              "SYRQ DOUBLE PRECISION, Defect0 REAL, Defect1 REAL, PileCA INTEGER, IntegrityClass "
                              "VARCHAR(10), IntegrityInf VARCHAR(500), PileLen REAL, pic BLOB)"));
        // Three analysed piles; the second has no current record.
        MakeProject({{"P1.KDQ", "P-1", "2019-03-07", true, 2},
                     {"P2.KDQ", "P-2", "2019-03-05", true, 2},
                     {"P3.KDQ", "P-3", "2019-03-06", true, 2}},
                    "P1.KDQ");
        // Rewrites P2 after the project was made: the project still lists it as analysed, but its
        // file now has no current record.
        TestData::FileSpec second = SpecOf({"P2.KDQ", "P-2", "2019-03-05", true, 2});
        second.Analysis.CurrentRecord = -1;
        ASSERT_TRUE(TestData::WriteFile(PathOf("P2.KDQ"), second));
    }
    // The page refers to the host and its document, so it goes first; the connection closes before
    // the base class cleans up.
    void TearDown() override {
        page.reset();
        sql.reset();
        PageTest::TearDown();
    }
    CPrintProDlg& Open(bool confirm) {
        page = std::make_unique<CPrintProDlg>(&host.Document().m_PrintInfos, host);
        // Stands in for the modal loop, which would wait for a user. It fills in the commission
        // dialog and rejects other dialogs; dialogs counts only the confirmed ones, so it stays 0
        // when confirm is false.
        page->m_RunModal = [this, confirm](QDialog& dlg) {
            auto* input = qobject_cast<CLinkCodeInput*>(&dlg);
            if (!input || !confirm) return int(QDialog::Rejected);
            ++dialogs;
            input->Edit(IDC_LINK_WTDBH)->setText("WT-9");
            input->Edit(IDC_LINK_SYR1)->setText(QString::fromUtf8("张三"));
            input->Edit(IDC_LINK_JLYJY)->setText("sound");
            input->OnOK();
            // Passes on what OnOK left as the result instead of a fixed Accepted, so input that
            // OnOK turns down would not count as confirmed.
            return input->result();
        };
        host.mainWindow.hide();
        page->show();
        return *page;
    }
    void ClickDatabase() { qobject_cast<QPushButton*>(page->GetDlgItem(kDatabase))->click(); }

    std::unique_ptr<TestSql> sql;
    std::unique_ptr<CPrintProDlg> page;
    int dialogs = 0;
};

TEST_F(DatabaseUploadPageTest, TheTickedPilesWithARecordGoUpWithTheirOwnBlocks) {
    CPrintProDlg& p = Open(true);
    // P2 is in the list, so its absence from ZDC_S below comes from the upload and not from a
    // missing row.
    ASSERT_EQ(Column(p, 1), (QStringList{"P1.KDQ*", "P2.KDQ*", "P3.KDQ*"}));
    prompts.clear();
    ClickDatabase();
    // One dialog serves the whole upload, not one per pile.
    EXPECT_EQ(dialogs, 1);
    ASSERT_FALSE(prompts.shown().empty());
    EXPECT_EQ(prompts.last().text, QString::fromUtf8("导入成功！"));
    EXPECT_EQ(host.uploads, 1);

    const auto m = sql->rows("SELECT WTDBH, SYR1, JLYJY FROM ZDC_M");
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0][1].toString(), QString::fromUtf8("张三"));
    // Without ORDER BY the order of the rows is not guaranteed, and the checks below go by index.
    const auto s = sql->rows("SELECT XH, ZBH, pic FROM ZDC_S ORDER BY XH");
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0][0].toInt(), 1);
    // XH keeps the position in the list: the skipped P2 leaves a gap, giving 1 and 3, not 1 and 2.
    EXPECT_EQ(s[1][0].toInt(), 3);
    EXPECT_EQ(s[0][1].toString(), "P-1");
    EXPECT_EQ(s[1][1].toString(), "P-3");
    // Each picture is its own pile's block, as a painter of the page's piles draws it.
    ProjectBlockPainter painter(host.reports, &p);
    const QByteArray first = PilePictureBytes(&painter, PathOf("P1.KDQ"));
    const QByteArray third = PilePictureBytes(&painter, PathOf("P3.KDQ"));
    // 62 + 11880 = 11942 bytes. An empty picture here would make the comparison with the stored
    // bytes meaningless.
    ASSERT_EQ(first.size(), 62 + 44 * 270);
    // The two blocks must differ, or the checks below could not tell a swapped or repeated
    // picture.
    EXPECT_NE(first, third);
    EXPECT_EQ(s[0][2].toByteArray(), first);
    EXPECT_EQ(s[1][2].toByteArray(), third);
}

TEST_F(DatabaseUploadPageTest, ACancelledDialogSendsNothingAndSaysNothing) {
    Open(false);
    prompts.clear();
    ClickDatabase();
    // The click hides the return value, so the upload is also called directly; uploads must still
    // be 0 after both attempts.
    EXPECT_EQ(page->UploadToDatabase(), -1);
    EXPECT_TRUE(prompts.shown().empty());
    EXPECT_EQ(host.uploads, 0);
    // Neither the commission row nor a pile row may be left by a cancelled upload, so both tables
    // are checked.
    EXPECT_TRUE(sql->rows("SELECT * FROM ZDC_M").empty());
    EXPECT_TRUE(sql->rows("SELECT * FROM ZDC_S").empty());
}

}  // namespace
