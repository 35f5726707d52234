/*
 * Tests for opening, saving and copying a pile record file through the document, with the folder's
 * project file kept alongside. A test writes its files into a temporary folder, drives a document
 * whose host is a RecordingHost, and then compares three things: the host's call log, the message
 * boxes caught by ScriptedMessageService, and the state left in m_PileData and m_Project or on
 * disk. The logs and the box list grow until cleared, so a count taken later in a test includes
 * what came before. The last test needs no files and works on the members directly.
 */
#include "model/DocumentHost.h"
#include "model/ZYN_KAPDoc.h"

#include "platform/FileException.h"
#include "platform/UiLanguage.h"
#include "support/ScriptedMessageService.h"
#include "support/TempDir.h"
#include "support/TinyDisk.h"
#include "tools/lib/TestDataFiles.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Logs each call as its name plus its integer argument, in the order received, so one vector
// comparison checks calls, arguments and sequence together. Paths are not logged: AddToRecentFiles
// leaves only its name, and AskSaveAsPath keeps its arguments in the fields below.
class RecordingHost : public DocumentHost {
public:
    std::vector<std::string> calls;
    // What AskSaveAsPath returns. It starts empty, so a test that wants a copy written must set it
    // before calling OnFileSaveAs.
    CString saveAsAnswer;
    CString proposedName, proposedFolder, defaultExtension, filter;

    void SetCurveSelection(int s) override { calls.push_back("SetCurveSelection " + std::to_string(s)); }
    void UpdatePileTypeControls() override { calls.push_back("UpdatePileTypeControls"); }
    // BOOL is an integer type, so the log reads "UpdateFormData 0" or "UpdateFormData 1", not
    // "false" or "true".
    void UpdateFormData(BOOL b) override { calls.push_back("UpdateFormData " + std::to_string(b)); }
    void ExchangeRecordParams(BOOL b) override { calls.push_back("ExchangeRecordParams " + std::to_string(b)); }
    void SyncPanelWithCurveMode(BOOL b) override { calls.push_back("SyncPanelWithCurveMode " + std::to_string(b)); }
    void ApplyLengthChange() override { calls.push_back("ApplyLengthChange"); }
    void ApplySpeedChange() override { calls.push_back("ApplySpeedChange"); }
    void SaveFromFrame() override { calls.push_back("SaveFromFrame"); }
    void RefreshViews(int code) override { calls.push_back("RefreshViews " + std::to_string(code)); }
    void UpdateCaption() override { calls.push_back("UpdateCaption"); }
    void AddToRecentFiles(const CString&) override { calls.push_back("AddToRecentFiles"); }
    CString AskSaveAsPath(const CString& folder, const CString& name, const CString& ext, const CString& f) override {
        calls.push_back("AskSaveAsPath");
        proposedFolder = folder;
        proposedName = name;
        defaultExtension = ext;
        filter = f;
        return saveAsAnswer;
    }
};

// Only the version differs between tests. The failed-open test relies on this spec giving four
// records and edits the one at index 1.
TestData::FileSpec Spec(int version) { return TestData::MakeFileSpec(version, 3, 256, 1, true); }

// A document without a settings file, with a recording host.
struct Doc {
    // Declared before doc so that it is built first and destroyed last: doc works through a plain
    // pointer to it. Copying a Doc would leave the copy's document pointing at the first one's
    // host.
    RecordingHost host;
    CZYN_KAPDoc doc{CString()};
    Doc() { doc.SetHost(&host); }
};

// Keeps list order and duplicates, so comparing the result also catches a wrong order or a file
// listed twice.
std::vector<CString> Names(const CProjectInfo& p) {
    std::vector<CString> names;
    for (const PileFileEntry& e : p.m_Files) names.push_back(e.Name);
    return names;
}

}  // namespace

TEST(Document, OpeningAFileMakesItsFolderTheProject) {
    TempDir dir;
    ScriptedMessageService prompts;
    // P2 is written first and is also the file opened, yet the list is expected as P1, P2: neither
    // creation order nor the opened file decides the place.
    ASSERT_TRUE(TestData::WriteFile(dir.file("P2.KDQ"), Spec(1505)));
    ASSERT_TRUE(TestData::WriteFile(dir.file("P1.KDQ"), Spec(1)));
    Doc d;
    ASSERT_TRUE(d.doc.OnOpenDocument(dir.file("P2.KDQ")));
    EXPECT_TRUE(prompts.shown().empty());
    // The whole sequence is compared, so an extra, missing or swapped call fails. Which Apply call
    // is expected depends on the loaded data: m_LengthDrives equal to 1 gives ApplyLengthChange,
    // other values ApplySpeedChange.
    EXPECT_EQ(d.host.calls,
              (std::vector<std::string>{"AddToRecentFiles", "SetCurveSelection 0", "UpdatePileTypeControls",
                                        "UpdateFormData 0", "ExchangeRecordParams 1", "SyncPanelWithCurveMode 1",
                                        d.doc.m_PileData.m_LengthDrives == 1 ? "ApplyLengthChange" : "ApplySpeedChange",
                                        "RefreshViews 4", "UpdateCaption"}));
    EXPECT_EQ(d.doc.m_bLoaded, 1);
    EXPECT_EQ(d.doc.GetPathName(), QDir::cleanPath(dir.file("P2.KDQ")));
    EXPECT_EQ(Names(d.doc.m_Project), (std::vector<CString>{"P1.KDQ", "P2.KDQ"}));
    // Nothing in the test wrote this file, so finding it shows that the open created it.
    const CString projectFile = ProjectFileOfFolder(dir.path());
    EXPECT_TRUE(IsBinaryProjectFile(projectFile));
    EXPECT_EQ(d.doc.m_Project.GetProjectPath(), projectFile);
    // The file's project information went to the project (the trailer of a 1505 file).
    EXPECT_EQ(d.doc.m_Project.DetectCompany, d.doc.m_PileData.m_Info.DetectCompany);
    EXPECT_EQ(d.doc.m_Project.ProjectName, d.doc.m_PileData.m_Info.ProjectName);
    EXPECT_EQ(d.doc.m_CurveMode, d.doc.m_PileData.m_CurveMode);

    // A listed file opens without a rescan; a file of another folder replaces the project.
    ASSERT_TRUE(TestData::WriteFile(dir.file("P3.KDQ"), Spec(1)));
    // P3 reached the folder after the first open, so a rescan here would add it to the names.
    ASSERT_TRUE(d.doc.OnOpenDocument(dir.file("P1.KDQ")));
    EXPECT_EQ(Names(d.doc.m_Project), (std::vector<CString>{"P1.KDQ", "P2.KDQ"}));
    EXPECT_EQ(d.doc.m_PileData.m_Version, 1);

    QDir(dir.path()).mkdir("other");
    ASSERT_TRUE(TestData::WriteFile(dir.file("other/Q.KDQ"), Spec(2000)));
    // Stored before the open, so "K-9" can only come from reading this project file. ProjectName,
    // by contrast, is expected from the opened file.
    CProjectInfo stored;
    stored.Contract = "K-9";
    stored.WriteProjectFile(ProjectFileOfFolder(dir.file("other")));
    ASSERT_TRUE(d.doc.OnOpenDocument(dir.file("other/Q.KDQ")));
    EXPECT_EQ(Names(d.doc.m_Project), std::vector<CString>{"Q.KDQ"});
    EXPECT_EQ(d.doc.m_Project.Contract, "K-9");
    EXPECT_EQ(d.doc.m_Project.ProjectName, d.doc.m_PileData.m_ProjectName);
}

TEST(Document, AFileThatFailsToOpenShowsBothBoxes) {
    TempDir dir;
    ScriptedMessageService prompts;
    // The explicit lengths keep the zero bytes; without them each literal would end at its first
    // zero. The file is 10 + 4 = 14 bytes long.
    ASSERT_TRUE(dir.write("bad.KDQ", QByteArray("ZYNKAP\0\0\0\0", 10) + QByteArray("\x07\0\0\0", 4)));
    Doc d;
    EXPECT_FALSE(d.doc.OnOpenDocument(dir.file("bad.KDQ")));
    ASSERT_EQ(prompts.shown().size(), 2u);
    EXPECT_FALSE(prompts.shown()[0].own);
    EXPECT_TRUE(prompts.shown()[1].own);
    EXPECT_EQ(prompts.shown()[1].text, QStringLiteral("错误的文件格式或文件已损坏!"));
    EXPECT_EQ(prompts.shown()[1].caption, "File Error");
    EXPECT_EQ(d.doc.m_bLoaded, 0);
    EXPECT_TRUE(d.host.calls.empty());

    prompts.clear();
    EXPECT_FALSE(d.doc.OnOpenDocument(dir.file("missing.KDQ")));
    // A missing file gives one box, where the damaged one above gave two.
    EXPECT_EQ(prompts.shown().size(), 1u);
}

// A file that cannot be opened is reported with its real cause, and the file open before
// stays open exactly as it was: its records, its edits, its path, and it still saves.
TEST(Document, AFailedOpenNamesTheCauseAndLeavesTheOpenFile) {
    TempDir dir;
    // The phrases looked for in the boxes below are English.
    UiLanguage::SetEnglish(true);
    ScriptedMessageService prompts;
    ASSERT_TRUE(TestData::WriteFile(dir.file("P1.KDQ"), Spec(1)));
    ASSERT_TRUE(dir.write("empty.KDQ", QByteArray()));
    ASSERT_TRUE(dir.write("random.KDQ", QByteArray(3000, '\x5a')));
    // Same bytes as random.KDQ, but mode 0600 shuts out everyone except the owner. The folder gets
    // 0755 so that another user can still reach the file and the refusal comes from the file
    // itself.
    ASSERT_TRUE(dir.write("secret.KDQ", QByteArray(3000, '\x5a')));
    ::chmod(QFile::encodeName(dir.file("secret.KDQ")).constData(), 0600);
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    // Opening a FIFO for reading normally blocks until a writer appears, so an open that did not
    // check the file type first could hang here instead of failing.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.file("fifo.KDQ")).constData(), 0644), 0);
    QDir(dir.path()).mkdir("folder.KDQ");
    Doc d;
    ASSERT_TRUE(d.doc.OnOpenDocument(dir.file("P1.KDQ")));
    // An edit held in memory only. Its first value, 20, is the Sample looked for after the save at
    // the end.
    d.doc.m_PileData.m_Records[1]->m_Defects.push_back(PileDefect{20, 1, 2, 1});
    // A plain pointer to an object m_Records owns, valid only as long as a failed open does not
    // replace the records.
    CPileWave* const record = d.doc.m_PileData.m_Records[1].get();
    const CString openPath = d.doc.GetPathName();
    const QByteArray fileBefore = dir.read("P1.KDQ");

    struct Case {
        const char* name;
        bool asUser;         // opened by an unprivileged user (permissions bind)
        int boxes;           // the framework's box, then the program's own
        const char* first;   // in the first box's text
    };
    // Files that are read but rejected for their content give two boxes; those that cannot be
    // opened as a file give one.
    const Case cases[] = {
        {"empty.KDQ", false, 2, "invalid"},
        {"random.KDQ", false, 2, "unspecified"},
        {"missing.KDQ", false, 1, "was not found"},
        {"folder.KDQ", false, 1, "It is a folder"},
        {"fifo.KDQ", false, 1, "not a regular file"},
        {"secret.KDQ", true, 1, "Access to"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompts.clear();
        d.host.calls.clear();
        BOOL opened = TRUE;
        if (c.asUser) {
            // Root ignores file modes. Without the switch the file would be read and fail like
            // random.KDQ, with two boxes instead of one.
            AsUnprivilegedUser user;
            ASSERT_TRUE(user.ok());
            opened = d.doc.OnOpenDocument(dir.file(c.name));
        } else {
            opened = d.doc.OnOpenDocument(dir.file(c.name));
        }
        EXPECT_FALSE(opened);
        ASSERT_EQ(int(prompts.shown().size()), c.boxes);
        EXPECT_TRUE(prompts.shown()[0].text.contains(c.first)) << prompts.shown()[0].text.toStdString();
        EXPECT_FALSE(prompts.shown()[0].text.contains("No error")) << prompts.shown()[0].text.toStdString();
        EXPECT_TRUE(d.host.calls.empty());
        EXPECT_EQ(d.doc.GetPathName(), openPath);
        EXPECT_EQ(d.doc.m_PileData.m_Path, openPath);
        ASSERT_EQ(d.doc.m_PileData.m_Records.size(), 4u);
        EXPECT_EQ(d.doc.m_PileData.m_Records[1].get(), record);
        EXPECT_EQ(record->m_Defects.size(), 1u);
    }
    // The edit has not been saved yet, so the bytes on disk must still match.
    EXPECT_EQ(dir.read("P1.KDQ"), fileBefore);
    // Saving still writes the open file, its edit included.
    d.doc.m_PileData.UpdateAnalysisInPlace();
    // A separate object loads the file, so the defect it finds must have come from disk.
    CPileData back;
    ASSERT_TRUE(back.LoadFile(dir.file("P1.KDQ")));
    ASSERT_EQ(back.m_Records[1]->m_Defects.size(), 1u);
    EXPECT_EQ(back.m_Records[1]->m_Defects[0].Sample, 20);
}

TEST(Document, AProjectFileThatCannotBeWrittenDoesNotFailTheOpen) {
    TempDir dir;
    ScriptedMessageService prompts;
    ASSERT_TRUE(TestData::WriteFile(dir.file("P1.KDQ"), Spec(1)));
    // A folder at that path makes the write fail whatever rights the test runs with, root
    // included.
    QDir(dir.path()).mkdir(QFileInfo(ProjectFileOfFolder(dir.path())).fileName());  // a folder in its place
    Doc d;
    EXPECT_TRUE(d.doc.OnOpenDocument(dir.file("P1.KDQ")));
    EXPECT_EQ(d.doc.m_bLoaded, 1);
    EXPECT_EQ(Names(d.doc.m_Project), std::vector<CString>{"P1.KDQ"});
    ASSERT_EQ(prompts.shown().size(), 1u);  // the write error, told once
    EXPECT_FALSE(prompts.last().own);
}

TEST(Document, SaveAsProposesACopyAndLeavesTheDocumentAsItWas) {
    TempDir dir;
    ScriptedMessageService prompts;
    ASSERT_TRUE(TestData::WriteFile(dir.file("P1.KDQ"), Spec(1405)));
    Doc d;
    ASSERT_TRUE(d.doc.OnOpenDocument(dir.file("P1.KDQ")));
    // Changed in memory after the open, so finding these values in the copy shows that save-as
    // takes them from the project.
    d.doc.m_Project.ProjectName = "Bridge";
    d.doc.m_Project.DetectMan = "Li";
    d.host.saveAsAnswer = dir.file("P1_copy.KDQ");
    d.doc.OnFileSaveAs();
    // The list entry's name without its extension plus "_copy": P1.KDQ gives P1_copy. The
    // extension is passed separately.
    EXPECT_EQ(d.host.proposedName, "P1_copy");
    EXPECT_EQ(d.host.defaultExtension, ".KDQ");
    EXPECT_EQ(d.host.filter, "ZYN Low Strain Files (*.KDQ)|*.KDQ||");
    EXPECT_EQ(d.host.proposedFolder, QDir::cleanPath(dir.path()));
    CPileData copy;
    copy.LoadFile(dir.file("P1_copy.KDQ"));
    // The source was written as version 1405; the copy comes out as 1505, with the project
    // information flagged as present.
    EXPECT_EQ(copy.m_Version, 1505);
    EXPECT_EQ(copy.m_Info.Flag, 1);
    EXPECT_EQ(copy.m_Info.ProjectName, "Bridge");
    EXPECT_EQ(copy.m_Info.DetectMan, "Li");
    EXPECT_EQ(d.doc.GetPathName(), QDir::cleanPath(dir.file("P1.KDQ")));
    EXPECT_EQ(d.doc.m_PileData.m_Path, QDir::cleanPath(dir.file("P1.KDQ")));
    EXPECT_EQ(d.doc.m_Project.m_Files.size(), 1u);
    EXPECT_TRUE(prompts.shown().empty());

    // A current path not in the list: "_copy" and one new entry with that path.
    d.doc.m_PileData.m_Path = dir.file("elsewhere.KDQ");
    // With an empty answer no copy is chosen, but the list still grows from one entry to two. The
    // new entry's name is empty, which is why the proposal is just "_copy".
    d.host.saveAsAnswer.clear();
    d.doc.OnFileSaveAs();
    EXPECT_EQ(d.host.proposedName, "_copy");
    ASSERT_EQ(d.doc.m_Project.m_Files.size(), 2u);
    EXPECT_EQ(d.doc.m_Project.m_Files.back().Path, dir.file("elsewhere.KDQ"));
    EXPECT_TRUE(d.doc.m_Project.m_Files.back().Name.isEmpty());

    // A copy that cannot be written is reported.
    d.host.saveAsAnswer = dir.file("no/such/folder/x.KDQ");
    d.doc.OnFileSaveAs();
    // The count covers both calls since the last check, so the empty answer above raised no box.
    EXPECT_EQ(prompts.shown().size(), 1u);
}

TEST(Document, SaveGoesThroughTheFrameThenTheProjectFile) {
    TempDir dir;
    ScriptedMessageService prompts;
    ASSERT_TRUE(TestData::WriteFile(dir.file("P1.KDQ"), Spec(1)));
    Doc d;
    ASSERT_TRUE(d.doc.OnOpenDocument(dir.file("P1.KDQ")));
    // Drops the calls logged by the open, leaving only those of the save.
    d.host.calls.clear();
    d.doc.m_Project.Contract = "new";
    EXPECT_TRUE(d.doc.OnSaveDocument(CString()));
    EXPECT_EQ(d.host.calls, (std::vector<std::string>{"SaveFromFrame", "UpdateCaption"}));
    CProjectInfo back;
    // The recording host writes nothing in SaveFromFrame, so what is read back is the document's
    // own write of the project file.
    back.ReadProjectFile(d.doc.m_Project.GetProjectPath());
    EXPECT_EQ(back.Contract, "new");

    // Without a project file path the failure is reported, not passed as success.
    d.doc.m_Project.m_ProjectPath.clear();
    EXPECT_FALSE(d.doc.OnSaveDocument(CString()));
    EXPECT_EQ(prompts.shown().size(), 1u);
}

TEST(Document, HeadLocateModeAndProjectInformation) {
    Doc d;
    d.doc.m_PileData.m_TimeDiffMode = 0;
    d.doc.m_PileData.m_HeadLocateMode = 1;
    // The getter also updates m_HeadLocateMode. Between the two calls only m_TimeDiffMode changes:
    // 0 returns 2 and stores 0, 1 returns 1 and stores 1.
    EXPECT_EQ(d.doc.GetHeadLocateMode(), 2);
    EXPECT_EQ(d.doc.m_HeadLocateMode, 0);
    d.doc.m_PileData.m_TimeDiffMode = 1;
    EXPECT_EQ(d.doc.GetHeadLocateMode(), 1);
    EXPECT_EQ(d.doc.m_HeadLocateMode, 1);

    d.doc.m_Project.ProjectName = "A";
    d.doc.m_PileData.m_Info.ProjectName = "B";
    d.doc.CopyFileInfoToProject();  // flag 0: nothing
    EXPECT_EQ(d.doc.m_Project.ProjectName, "A");
    // The opposite direction does not wait for the flag: it replaces "B" with "A" and sets the
    // flag to 1 itself.
    d.doc.CopyProjectInfoToFile();
    EXPECT_EQ(d.doc.m_PileData.m_Info.Flag, 1);
    EXPECT_EQ(d.doc.m_PileData.m_Info.ProjectName, "A");
}
