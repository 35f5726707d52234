// The report page's opening of a data file and its deletion of the checked rows: files
// on disk, the open dialog and the question answered by the scripted prompts.
#include "PageFixture.h"

#include "print/pages/PageIds.h"
#include "print/pages/PrintSingle.h"

#include "dialogs/SListCtrl.h"

#include <QFile>
#include <QPlainTextEdit>
#include <map>

using namespace PageId;

namespace {

class PageFilesTest : public PageTest {
protected:
    // A project of analysed files of the version the page opens, the document on P2.
    void MakeOpenableProject() {
        MakeProject({{"P1.KDQ", "P-1", "2019-03-07", true, 2},
                     {"P2.KDQ", "P-2", "2019-03-05", true, 2},
                     {"P3.KDQ", "P-3", "2019-03-06", true, 2},
                     {"U.KDQ", "U-1", "2019-03-01", false, 2}},
                    "P2.KDQ", 1205);
    }
    CPrintSingle& Open() {
        page = std::make_unique<CPrintSingle>(&host.Document().m_PrintInfos, host);
        page->show();
        return *page;
    }
    // The bytes of every file of a folder.
    static std::map<QString, QByteArray> Snapshot(const QString& folder) {
        std::map<QString, QByteArray> out;
        for (const QString& name : QDir(folder).entryList(QDir::Files)) {
            QFile f(folder + "/" + name);
            f.open(QIODevice::ReadOnly);
            out[name] = f.readAll();
        }
        return out;
    }

    std::unique_ptr<CPrintSingle> page;
};

}  // namespace

TEST_F(PageFilesTest, OpeningAFileOfTheProjectSelectsItsRow) {
    MakeOpenableProject();
    CPrintSingle& p = Open();
    ASSERT_EQ(p.CurrentRow(), 1);

    prompts.AnswerOpenPath(PathOf("P3.KDQ"));
    p.OnOpenFile();
    ASSERT_EQ(prompts.openRequests().size(), 1u);
    EXPECT_TRUE(prompts.openRequests()[0].contains("*.KDQ"));
    EXPECT_TRUE(prompts.shown().empty());  // no question for a listed file
    EXPECT_EQ(p.CurrentRow(), 2);
    EXPECT_EQ(p.FileList()->GetSelectionMark(), 2);
    EXPECT_EQ(p.PagePile().m_Path, PathOf("P3.KDQ"));
    EXPECT_EQ(p.GetItemCount(), 3);

    // A file of the project that the list does not show gets a row of its own at the end.
    prompts.AnswerOpenPath(PathOf("U.KDQ"));
    p.OnOpenFile();
    ASSERT_EQ(p.GetItemCount(), 4);
    EXPECT_EQ(Column(p, 0), QStringList({"1", "2", "3", "4"}));
    EXPECT_EQ(p.GetItemText(3, 1), "U.KDQ*");
    EXPECT_EQ(p.GetItemText(3, 2), host.Document().m_Project.m_Files[3].Number);
    EXPECT_EQ(p.CurrentRow(), 3);
    EXPECT_EQ(p.PagePile().m_Path, PathOf("U.KDQ"));
    EXPECT_TRUE(prompts.shown().empty());

    // P2, left by the page and so written back in place, now has the 1405 layout, which the
    // open ignores.
    prompts.AnswerOpenPath(PathOf("P2.KDQ"));
    p.OnOpenFile();
    EXPECT_EQ(p.CurrentRow(), 3);
    EXPECT_EQ(p.GetItemCount(), 4);
}

TEST_F(PageFilesTest, AFileOfAnotherFolderAsksAndOnOkOpensItsProject) {
    MakeOpenableProject();
    const QString quay = dir.file("Quay");
    QDir().mkpath(quay);
    ASSERT_TRUE(TestData::WriteFile(quay + "/Q1.KDQ", SpecOf({"Q1.KDQ", "Q-1", "2020-01-02", true, 2}, 1205)));
    ASSERT_TRUE(TestData::WriteFile(quay + "/Q2.KDQ", SpecOf({"Q2.KDQ", "Q-2", "2020-01-03", true, 2}, 1205)));
    CPrintSingle& p = Open();
    CZYN_KAPDoc& doc = host.Document();

    // Cancel: the page and the document stay with their project.
    prompts.AnswerOpenPath(quay + "/Q2.KDQ");
    prompts.Answer(IDCANCEL);
    p.OnOpenFile();
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().text, QString::fromUtf8("该文件不再当前工程中，是否打开文件所在工程"));
    EXPECT_EQ(prompts.last().flags & 0xF, MB_OKCANCEL);
    EXPECT_EQ(Column(p, 1), QStringList({"P1.KDQ*", "P2.KDQ*", "P3.KDQ*"}));
    EXPECT_EQ(doc.m_PileData.m_Path, PathOf("P2.KDQ"));

    // OK: the pile the page leaves keeps what was typed for it; the file becomes the
    // document's, its folder the project, and the list follows.
    qobject_cast<QPlainTextEdit*>(p.GetDlgItem(kDescription))->setPlainText("typed before leaving");
    prompts.AnswerOpenPath(quay + "/Q2.KDQ");
    prompts.Answer(IDOK);
    p.OnOpenFile();
    EXPECT_EQ(prompts.shown().size(), 2u);
    EXPECT_EQ(doc.m_PileData.m_Path, quay + "/Q2.KDQ");
    EXPECT_EQ(doc.m_Project.GetProjectPath(), ProjectFileOfFolder(quay));
    EXPECT_EQ(Column(p, 1), QStringList({"Q1.KDQ*", "Q2.KDQ*"}));
    EXPECT_EQ(Column(p, 2), QStringList({"Q-1", "Q-2"}));
    EXPECT_EQ(p.CurrentRow(), 1);
    EXPECT_EQ(p.PagePile().m_Path, quay + "/Q2.KDQ");
    EXPECT_EQ(p.PagePile().m_PileNumber, "Q-2");
    CPileData left;
    left.LoadFile(PathOf("P2.KDQ"));
    EXPECT_EQ(left.m_Description, "typed before leaving");
}

TEST_F(PageFilesTest, FilesOfOtherVersionsAndCancelledDialogsAreIgnored) {
    MakeOpenableProject();
    const QString quay = dir.file("Quay");
    QDir().mkpath(quay);
    ASSERT_TRUE(TestData::WriteFile(quay + "/New.KDQ", SpecOf({"New.KDQ", "N-1", "2020-01-02", true, 2}, 1405)));
    QFile shortFile(quay + "/Short.KDQ");
    ASSERT_TRUE(shortFile.open(QIODevice::WriteOnly));
    shortFile.write("ZYNKAP");
    shortFile.close();
    CPrintSingle& p = Open();

    struct Case {
        QString path;
        size_t boxes;  // a file that cannot be read is named in its error
    } cases[] = {{quay + "/New.KDQ", 0}, {quay + "/Short.KDQ", 0}, {CString(), 0}, {quay + "/Gone.KDQ", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        prompts.clear();
        if (!c.path.isEmpty()) prompts.AnswerOpenPath(c.path);
        p.OnOpenFile();
        EXPECT_EQ(prompts.shown().size(), c.boxes);
        EXPECT_EQ(Column(p, 1), QStringList({"P1.KDQ*", "P2.KDQ*", "P3.KDQ*"}));
        EXPECT_EQ(p.CurrentRow(), 1);
        EXPECT_EQ(host.Document().m_PileData.m_Path, PathOf("P2.KDQ"));
    }
}

TEST_F(PageFilesTest, DeletingKeepsTheUncheckedRowsRenumberedAndChangesNoFile) {
    MakeProject({{"P1.KDQ", "P-1", "2019-03-07", true, 2},
                 {"P2.KDQ", "P-2", "2019-03-05", true, 2},
                 {"P3.KDQ", "P-3", "2019-03-06", true, 2},
                 {"P4.KDQ", "P-4", "2019-03-04", true, 2}},
                "P2.KDQ");
    CPrintSingle& p = Open();
    ASSERT_EQ(p.CurrentRow(), 1);
    const auto before = Snapshot(folder);

    // Nothing checked: nothing to delete.
    p.CheckAllRows(false);
    p.OnDeleteChecked();
    EXPECT_EQ(p.GetItemCount(), 4);

    // P2 (the page pile) and P4 stay; the page pile keeps its row.
    p.SetRowChecked(0, true);
    p.SetRowChecked(2, true);
    p.OnDeleteChecked();
    EXPECT_EQ(Column(p, 0), QStringList({"1", "2"}));
    EXPECT_EQ(Column(p, 1), QStringList({"P2.KDQ*", "P4.KDQ*"}));
    EXPECT_EQ(Column(p, 4), QStringList({"conclusion P2.KDQ", "conclusion P4.KDQ"}));
    EXPECT_FALSE(p.IsRowChecked(0));
    EXPECT_FALSE(p.IsRowChecked(1));
    EXPECT_EQ(p.CurrentRow(), 0);
    EXPECT_EQ(p.PagePile().m_Path, PathOf("P2.KDQ"));

    // Deleting the page pile's row, with an edit pending: row 0's pile takes its place and
    // the edit reaches no file.
    qobject_cast<QPlainTextEdit*>(p.GetDlgItem(kDescription))->setPlainText("typed, then deleted");
    p.SetRowChecked(0, true);
    p.OnDeleteChecked();
    EXPECT_EQ(Column(p, 0), QStringList({"1"}));
    EXPECT_EQ(Column(p, 1), QStringList({"P4.KDQ*"}));
    EXPECT_EQ(p.CurrentRow(), 0);
    EXPECT_EQ(p.PagePile().m_Path, PathOf("P4.KDQ"));
    EXPECT_EQ(p.PagePile().m_PileNumber, "P-4");

    // The project keeps every file and its ticks; no file on disk changed.
    const PileFileList& files = host.Document().m_Project.m_Files;
    ASSERT_EQ(files.size(), 4u);
    for (const PileFileEntry& e : files) EXPECT_EQ(e.IsSelected, 1) << e.Name.toStdString();
    EXPECT_EQ(Snapshot(folder), before);

    // Every remaining row checked: the list empties.
    p.SetRowChecked(0, true);
    p.OnDeleteChecked();
    EXPECT_EQ(p.GetItemCount(), 0);
    EXPECT_EQ(p.CurrentRow(), -1);
    EXPECT_EQ(Snapshot(folder), before);
}
