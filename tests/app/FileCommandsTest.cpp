// The file, tool and settings commands through the frame's command layer of the running
// program, on files written by the test writer in a project folder.
#include "AppFixture.h"

#include "app/ModelDocument.h"
#include "dialogs/FormMain.h"
#include "dialogs/ReFineIndexDlg.h"
#include "dialogs/WaveletDlg.h"
#include "model/InstrumentConverter.h"
#include "model/ZYN_KAPDoc.h"
#include "platform/WindowMessages.h"
#include "res/resource.h"
#include "tools/lib/TestDataFiles.h"
#include "views/AverageView.h"
#include "views/SingleAnalysisView.h"
#include "views/SingleWaveView.h"
#include "views/ZYN_KAPView.h"

#include "support/TinyDisk.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTreeWidget>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// Starts the program on P1.KDQ, one of two identical files that carry no analysis, with the record
// list as the active view. A test scripts the dialogs by assigning modal, and reads the questions,
// paths and messages from prompts.
class FileCommandsTest : public AppTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(dir.file("proj")));
        // HasAnalysis is 0 so that a first save has something to mark and count. The dot in the
        // pile number is there for the bitmap export, where A1.5 has to come out as A1_5.
        TestData::FileSpec spec = TestData::MakeFileSpec(1505, 3, 1024, 0, false);
        spec.Analysis.PileNumber = "A1.5";
        spec.Analysis.HasAnalysis = 0;
        ASSERT_TRUE(TestData::WriteFile(Path("P1.KDQ"), spec));
        ASSERT_TRUE(TestData::WriteFile(Path("P2.KDQ"), spec));
        StartOn(Path("P1.KDQ"));
    }
    void StartOn(const QString& file) {
        // Reads modal each time a dialog comes up, so a test can set or replace it after the
        // program has started. With none set the dialog is still counted and its result is 0.
        const auto answer = [this](QDialog& dlg) {
            ++modals;
            return modal ? modal(dlg) : 0;
        };
        ASSERT_TRUE(StartWithModelDocument(answer, {file}));
        ASSERT_TRUE(Doc().m_bLoaded);
        frame()->SetActiveView(frame()->GetRecordListView());
        // Drops whatever the start brought up, so that the counts in a test cover its own
        // commands.
        prompts.clear();
    }
    QString Path(const QString& name) const { return QDir::cleanPath(dir.file("proj/" + name)); }
    // Looked up through app on each call. A reference taken from here must not be kept over
    // app.reset(), because the next start has another document.
    CZYN_KAPDoc& Doc() const { return *app->Document()->ModelDocument(); }
    CPileData& Data() const { return Doc().m_PileData; }
    QString CurrentTreeText() const { return frame()->Panel()->Tree()->currentItem()->text(0); }
    void Run(int id) { frame()->OnCommand(id); }

    std::function<int(QDialog&)> modal;
};

// 'E' enabled, 'M' enabled and marked, 'd' disabled, 'm' disabled and marked.
char StateOf(const CCmdUI& ui) {
    // The check value counts only when the update rule has set it; otherwise the command reads as
    // unmarked.
    const bool marked = ui.m_bMarkSet && ui.m_nCheck;
    return ui.m_bEnabled ? (marked ? 'M' : 'E') : (marked ? 'm' : 'd');
}

// An instrument file of the size the converter wants, with a readable date and a diameter.
QByteArray InstrumentFile() {
    // The zero-filled buffer has exactly kInstrumentFileSize bytes. The date takes bytes 40 to 49
    // and the diameter is copied as a raw float to byte 64.
    QByteArray b(int(kInstrumentFileSize), '\0');
    std::memcpy(b.data() + 40, "2021-06-15", 10);
    const float diameter = 0.8f;
    std::memcpy(b.data() + 64, &diameter, 4);
    return b;
}

}  // namespace

// Each row sets up one state, asks for the eight commands and joins their letters into one string.
// The second row, with report mode 1, gives EEdEEMEE: refine is off in the list, and the mode
// command is enabled and marked.
TEST_F(FileCommandsTest, UpdateRulesFollowTheFileTheViewAndTheAnalysisMode) {
    // The order here is the column order of the expected strings, so an id added or moved needs
    // the same change in each row.
    const int ids[] = {ID_FRAME_FILE_SAVE, ID_EXPORT_RECORD_BMP, ID_REFINE_INDEX, ID_HELP_MANUAL,
                       ID_TOOL_CONVERT_ZYN, ID_REPORT_MODE,      ID_EXPORT_SPREADSHEET, ID_TEST_IMPORT};
    // The values index the views array below and must stay in its order.
    enum View { List, Average, Wave, Analysis };
    // The adjacent literals join into one eight-letter string. Save, bitmap and spreadsheet follow
    // loaded, while refine follows the view and the mode: it is on in the wave view even with no
    // file, and off in the analysis view with mode 1.
    struct Case {
        bool loaded;
        View view;
        int modeToEnter;
        int reportMode;
        const char* expected;
    } cases[] = {
        //                         save bmp refine help conv mode xls import
        {false, List, 2, 0,        "d"  "d" "d"    "E"  "E"  "E"  "d" "E"},
        {true, List, 2, 1,         "E"  "E" "d"    "E"  "E"  "M"  "E" "E"},
        {true, Average, 2, 0,      "E"  "E" "d"    "E"  "E"  "E"  "E" "E"},
        {true, Wave, 2, 0,         "E"  "E" "E"    "E"  "E"  "E"  "E" "E"},
        {true, Analysis, 2, 0,     "E"  "E" "E"    "E"  "E"  "E"  "E" "E"},
        {true, Analysis, 1, 0,     "E"  "E" "d"    "E"  "E"  "E"  "E" "E"},
        {false, Wave, 2, 0,        "d"  "d" "E"    "E"  "E"  "E"  "d" "E"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // The previous row may have left this at 0. The views are switched with a file loaded, and
        // the row's own value is set just before the queries.
        Doc().m_bLoaded = 1;
        if (c.view == List || c.view == Average) frame()->SwitchView(&CZYN_KAPView::staticMetaObject);
        else frame()->SwitchView(&CSingleAnalysisView::staticMetaObject);
        // Fetched after the switch, since the row's view belongs to the page that was just brought
        // up.
        CBaseView* views[] = {frame()->GetRecordListView(), frame()->GetAverageView(), frame()->GetSingleWaveView(),
                              frame()->GetAnalysisView()};
        frame()->SetActiveView(views[c.view]);
        frame()->SetAnalysisModeToEnter(c.modeToEnter);
        Doc().ReportMode = std::uint8_t(c.reportMode);
        Doc().m_bLoaded = c.loaded ? 1 : 0;
        std::string got;
        for (int id : ids) got += StateOf(frame()->QueryCommand(id));
        EXPECT_EQ(got, c.expected);
    }
    // The last row ended with no file loaded.
    Doc().m_bLoaded = 1;
    // The report mode flips through the command.
    Doc().ReportMode = 0;
    // Run twice, 0 to 1 and back to 0, to tell a toggle from a command that just sets the mode.
    Run(ID_REPORT_MODE);
    EXPECT_EQ(Doc().ReportMode, 1);
    Run(ID_REPORT_MODE);
    EXPECT_EQ(Doc().ReportMode, 0);
}

TEST_F(FileCommandsTest, TheFirstSaveMarksAndCountsTheFileOnceAndStoresTheSpectrumValuesOnce) {
    ASSERT_EQ(CurrentTreeText(), "P1.KDQ");
    // Compared as a difference, so the test does not depend on how many files the start counted.
    const int counted = Doc().m_AnalysedCount;
    ASSERT_EQ(Data().m_Spectrum[0], 0);
    ASSERT_EQ(Data().m_Spectrum[1], 0);
    Doc().SetModifiedFlag(true);
    Run(ID_FRAME_FILE_SAVE);
    EXPECT_TRUE(prompts.shown().empty());
    EXPECT_EQ(CurrentTreeText(), "P1.KDQ*");
    EXPECT_EQ(Doc().m_AnalysedCount, counted + 1);
    EXPECT_FALSE(Doc().IsModified());
    const int span = Data().m_Spectrum[0], fmax = Data().m_Spectrum[1];
    EXPECT_GT(span, 0);
    EXPECT_GT(fmax, 0);
    // A fresh object read from disk shows that the values reached the file and not just the
    // document in memory.
    CPileData saved;
    saved.LoadFile(Path("P1.KDQ"));
    EXPECT_EQ(saved.m_Spectrum[0], span);
    EXPECT_EQ(saved.m_Spectrum[1], fmax);
    EXPECT_TRUE(saved.m_HasAnalysis);

    // Values already there are kept: the spectrum is not computed again, the file not counted again.
    Data().m_Spectrum[0] = 7;
    // A pair of 7 and 0 shows that a zero in the second place is not filled in once the first
    // holds a value.
    Data().m_Spectrum[1] = 0;
    Run(ID_FRAME_FILE_SAVE);
    EXPECT_EQ(Data().m_Spectrum[0], 7);
    EXPECT_EQ(Data().m_Spectrum[1], 0);
    EXPECT_EQ(CurrentTreeText(), "P1.KDQ*");
    EXPECT_EQ(Doc().m_AnalysedCount, counted + 1);
}

TEST_F(FileCommandsTest, ASaveThatFailsLeavesTheFileAndMarksNothing) {
    TinyDisk disk(128);
    ASSERT_TRUE(disk.mounted());
    TestData::FileSpec spec = TestData::MakeFileSpec(1505, 3, 1024, 0, false);
    spec.Analysis.HasAnalysis = 0;
    ASSERT_TRUE(TestData::WriteFile(disk.file("P9.KDQ"), spec));
    // Ends the program that SetUp started before a second one is started on the small disk.
    app.reset();
    StartOn(disk.file("P9.KDQ"));
    ASSERT_EQ(CurrentTreeText(), "P9.KDQ");
    QFile file(disk.file("P9.KDQ"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    const int counted = Doc().m_AnalysedCount;

    // Filled only now, because the test file had to be written and loaded first.
    disk.Fill();
    Doc().SetModifiedFlag(true);
    Run(ID_FRAME_FILE_SAVE);
    ASSERT_FALSE(prompts.shown().empty());   // the file error is shown
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Comparing all bytes also catches a file cut short by the failed write.
    EXPECT_EQ(file.readAll(), before);
    EXPECT_EQ(CurrentTreeText(), "P9.KDQ");
    EXPECT_EQ(Doc().m_AnalysedCount, counted);
    EXPECT_FALSE(Data().m_HasAnalysis);
    EXPECT_TRUE(Doc().IsModified());
    disk.Free();
}

TEST_F(FileCommandsTest, EditsOfTheCurvesAreOfferedForSavingOnClose) {
    // Every command that changes the curves marks the file modified.
    modal = [](QDialog& dlg) {
        // Other dialogs get 0. For the wavelet dialog the result left by OnApply is handed back as
        // if the user had closed it that way.
        auto* wavelet = qobject_cast<CWaveletDlg*>(&dlg);
        if (!wavelet) return 0;
        wavelet->OnStartTransform();
        wavelet->OnApply();
        return wavelet->result();
    };
    Data().m_CurrentRecord = 0;
    frame()->OnRefreshViews(RefreshCode::All);
    // Copied before the loop, so that the paste has a curve to put back.
    Run(ID_EDIT_COPY);
    for (int id : {ID_EDIT_PASTE, ID_INTEGRATE, ID_DIFFERENTIATE, ID_WAVELET_TOOL}) {
        SCOPED_TRACE(id);
        // Cleared on each pass, so that each command has to set the flag itself.
        Doc().SetModifiedFlag(false);
        const std::vector<float> v1 = Data().m_Records[0]->m_pV1;
        if (id == ID_EDIT_PASTE) Data().m_Records[0]->m_pV1[5] += 1.0f;   // so that the paste changes it back
        Run(id);
        EXPECT_TRUE(Doc().IsModified());
    }
    // A wavelet dialog closed without applying changes nothing.
    modal = [](QDialog&) { return 0; };
    Doc().SetModifiedFlag(false);
    Run(ID_WAVELET_TOOL);
    EXPECT_FALSE(Doc().IsModified());

    // Closing in English asks with the file's name; Yes saves with every record's time
    // zoom reset to the file's.
    Run(ID_INTEGRATE);
    // The file's zoom is 1 and record 1 has 2, so reading back 1 proves the reset.
    Data().m_TimeZoom = 1.0f;
    Data().m_Records[1]->m_TimeZoom = 2.0f;
    UiLanguage::SetEnglish(true);
    prompts.clear();
    prompts.Answer(IDYES);
    frame()->show();
    EXPECT_TRUE(frame()->close());
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().text, "Save ToP1.KDQ?");
    EXPECT_EQ(prompts.last().caption, "ZYN-TOVAK");
    // The low four bits of the message box flags hold the button set; icon and default button lie
    // above them.
    EXPECT_EQ(prompts.last().flags & 0xFu, MB_YESNOCANCEL);
    CPileData saved;
    saved.LoadFile(Path("P1.KDQ"));
    EXPECT_TRUE(saved.m_HasAnalysis);
    EXPECT_FLOAT_EQ(saved.m_Records[1]->m_TimeZoom, 1.0f);
}

// The index counts from zero and the name from one, so pile 12 with index 9 gives 12_10. Dot,
// slash and backslash each become an underscore, and an empty pile number leaves just _1.
TEST_F(FileCommandsTest, BitmapNamesReplaceWhatAFileNameCannotHold) {
    const struct {
        const char* pile;
        int index;
        const char* name;
    } cases[] = {
        {"A1.5", 1, "A1_5_2"},
        {"a/b\\c", 0, "a_b_c_1"},
        {"12", 9, "12_10"},
        {"", 0, "_1"},
    };
    for (const auto& c : cases) EXPECT_EQ(CMainFrame::RecordBitmapName(c.pile, c.index), c.name) << c.pile;
}

TEST_F(FileCommandsTest, TheBitmapExportWritesTheActiveRecordAndOpensIt) {
    Data().m_CurrentRecord = 1;
    frame()->OnRefreshViews(RefreshCode::All);
    ASSERT_EQ(frame()->ActiveView()->CurrentIndex(), 1);

    // Cancel writes nothing.
    Run(ID_EXPORT_RECORD_BMP);
    // No save path has been answered yet, which counts as Cancel, but the request with its
    // proposed name is still recorded.
    ASSERT_EQ(prompts.saveRequests().size(), 1u);
    EXPECT_EQ(prompts.saveRequests()[0].proposedName, "A1_5_2");
    EXPECT_EQ(prompts.saveRequests()[0].defaultExtension, "bmp");
    EXPECT_TRUE(prompts.opened().empty());

    const QString path = dir.file("A1_5_2.bmp");
    prompts.AnswerSavePath(path);
    Run(ID_EXPORT_RECORD_BMP);
    const QImage written(path);
    ASSERT_FALSE(written.isNull());
    EXPECT_EQ(written.size(), QSize(768, 400));
    int black = 0;
    for (int y = 0; y < written.height(); ++y)
        for (int x = 0; x < written.width(); ++x) {
            // The mask drops the alpha byte, so opaque black compares as 0 and white as 0xFFFFFF.
            const QRgb p = written.pixel(x, y) & 0xFFFFFF;
            ASSERT_TRUE(p == 0 || p == 0xFFFFFF);
            black += p == 0;
        }
    EXPECT_GT(black, 500);   // the curves are drawn
    ASSERT_EQ(prompts.opened().size(), 1u);
    EXPECT_EQ(prompts.opened()[0], path);

    // The average view exports the average record; a write that fails is reported.
    frame()->SetActiveView(frame()->GetAverageView());
    // The folder missing does not exist, so the file cannot be created.
    prompts.AnswerSavePath(dir.file("missing/x.bmp"));
    Run(ID_EXPORT_RECORD_BMP);
    // Names add one to the index, so a number equal to the record count means the average record
    // is the last entry.
    EXPECT_EQ(prompts.saveRequests().back().proposedName, "A1_5_" + QString::number(Data().m_Records.size()));
    ASSERT_FALSE(prompts.shown().empty());
    EXPECT_TRUE(prompts.last().text.contains("missing/x.bmp"));
    // Still one from the export before: a failed write opens nothing.
    EXPECT_EQ(prompts.opened().size(), 1u);
}

TEST_F(FileCommandsTest, AFolderOfInstrumentFilesIsConvertedInNameOrderInAnyCase) {
    ASSERT_TRUE(QDir().mkpath(dir.file("cards")));
    // Both cut to P1.KDQ: the first by name takes it, the other keeps its whole name.
    ASSERT_TRUE(dir.write("cards/P1B.ZYN", InstrumentFile()));
    // Written after P1B and with a lower-case extension, so neither creation order nor case can
    // give the expected result by chance.
    ASSERT_TRUE(dir.write("cards/P1A.zyn", InstrumentFile()));
    ASSERT_TRUE(dir.write("cards/notes.txt", "not a card"));
    ZynConversion().ApplyToAll = 1;   // a previous run's choice is forgotten
    prompts.AnswerFolder(dir.file("cards"));
    Run(ID_TOOL_CONVERT_ZYN);
    ASSERT_EQ(prompts.folderTitles().size(), 1u);
    EXPECT_EQ(prompts.folderTitles()[0], QString::fromUtf8("请选择ZYN文件所在的目录："));
    // No modal is set, so each confirmation returns 0 and the conversion still goes on with both
    // files.
    EXPECT_EQ(modals, 2);   // the diameter of each file is confirmed
    EXPECT_TRUE(QFile::exists(dir.file("cards/P1.KDQ")));
    EXPECT_TRUE(QFile::exists(dir.file("cards/P1B.KDQ")));
    EXPECT_FALSE(QFile::exists(dir.file("cards/P1A.KDQ")));
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().text, QString::fromUtf8("数据转换成功"));

    // A damaged card, a folder without cards: the failure message. Cancel: nothing.
    ASSERT_TRUE(QDir().mkpath(dir.file("empty")));
    ASSERT_TRUE(QDir().mkpath(dir.file("damaged")));
    // Five bytes instead of kInstrumentFileSize.
    ASSERT_TRUE(dir.write("damaged/Q1A.ZYN", "short"));
    for (const char* folder : {"damaged", "empty"}) {
        prompts.clear();
        prompts.AnswerFolder(dir.file(folder));
        Run(ID_TOOL_CONVERT_ZYN);
        ASSERT_EQ(prompts.shown().size(), 1u) << folder;
        EXPECT_EQ(prompts.last().text, QString::fromUtf8("数据转换失败")) << folder;
    }
    prompts.clear();
    // With the prompts cleared and no folder answered, the choice counts as cancelled and no
    // message follows.
    Run(ID_TOOL_CONVERT_ZYN);
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(FileCommandsTest, RefineIndexAndHelpManual) {
    frame()->SwitchView(&CSingleAnalysisView::staticMetaObject);
    frame()->SetActiveView(frame()->GetAnalysisView());
    // Refining is enabled in the analysis view with mode 2, but not with mode 1.
    frame()->SetAnalysisModeToEnter(2);
    modal = [](QDialog& dlg) {
        auto* refine = qobject_cast<CReFineIndexDlg*>(&dlg);
        if (!refine) return 0;
        EXPECT_EQ(refine->m_nIndex, 1);
        // Closed with OK, the 8 reaches the document. The second run enters 2 but cancels, so 8
        // must remain.
        refine->m_nIndex = 8;
        return int(IDOK);
    };
    Run(ID_REFINE_INDEX);
    EXPECT_EQ(Doc().RefineIndex, 8);
    modal = [](QDialog& dlg) {
        if (auto* refine = qobject_cast<CReFineIndexDlg*>(&dlg)) refine->m_nIndex = 2;
        return int(IDCANCEL);
    };
    Run(ID_REFINE_INDEX);
    EXPECT_EQ(Doc().RefineIndex, 8);

    // A missing manual is said so; one beside the program is opened.
    Run(ID_HELP_MANUAL);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_TRUE(prompts.opened().empty());
    const QString manual = dir.file(QString::fromUtf8("ZYN_QJ使用手册.pdf"));
    ASSERT_TRUE(dir.write(QString::fromUtf8("ZYN_QJ使用手册.pdf"), "%PDF-1.4"));
    Run(ID_HELP_MANUAL);
    ASSERT_EQ(prompts.opened().size(), 1u);
    // Both paths are cleaned so that a different spelling of the same path does not fail the test.
    EXPECT_EQ(QDir::cleanPath(prompts.opened()[0]), QDir::cleanPath(manual));
}
