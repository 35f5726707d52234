// The main panel in the running program, on a project of three data files of which one
// is analysed: the tree, opening another file, the project information, the wave
// parameters applied to a record, the pile and the project, and the panel after a
// failed open.
#include "AppFixture.h"

#include "app/ModelDocument.h"
#include "dialogs/ColorEdit.h"
#include "dialogs/DigitalFilterDlg.h"
#include "dialogs/FormMain.h"
#include "dialogs/ResId.h"
#include "dialogs/UpDownCtrl.h"
#include "model/ZYN_KAPDoc.h"
#include "platform/CLocale.h"
#include "res/resource.h"
#include "support/WheelNotch.h"
#include "tools/lib/TestDataFiles.h"
#include "views/PanelHost.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QToolTip>
#include <QCoreApplication>
#include <QTest>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

class PanelTest : public AppTest {
protected:
    // The files have to be on disk before StartApp, because the program opens P1.KDQ while it
    // starts. GoogleTest skips the test body when an ASSERT fails in here.
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(dir.file("proj")));
        // P1 and P3 are not analysed yet, P2 is; their test dates run backwards.
        struct File { const char* name; int version; bool analysed; const char* date; const char* number; } files[] = {
            {"P1.KDQ", 1405, false, "2019-03-05", "N1"},
            {"P2.KDQ", 1405, true, "2017-01-01", "N2"},
            {"P3.KDQ", 2001, false, "2016-01-01", "N3"},
        };
        // Dates opposite to the names let the two sort orders be told apart: by name P1, P2, P3,
        // by date P3, P2, P1. The numbers N1 to N3 show which file the panel has loaded.
        for (const File& f : files) {
            TestData::FileSpec spec = TestData::MakeFileSpec(f.version, 3, 1024, 0, f.analysed);
            spec.Analysis.TestDate = f.date;
            spec.Analysis.PileNumber = f.number;
            spec.Analysis.HasAnalysis = f.analysed ? 1 : 0;
            ASSERT_TRUE(TestData::WriteFile(Path(f.name), spec));
        }
        StartApp(2052);
    }

    // Can be called again within a test to restart in another language. The running program is
    // destroyed first, which leaves model and panel dangling until they are set again further
    // down, so pointers a test took earlier must not be used after the call.
    void StartApp(int userLanguage) {
        app.reset();
        MakeApp(userLanguage);
        // Must be installed before InitInstance, which needs the document. The lambda notes the
        // raw model pointer before ownership of the document passes to the program; its settings
        // file lies in the test's own folder, so no settings are shared between tests.
        app->SetDocumentFactory([this] {
            auto d = std::make_unique<CModelDocument>(dir.file("settings.xml"));
            model = d->ModelDocument();
            return d;
        });
        ASSERT_TRUE(app->InitInstance({Path("P1.KDQ")}));
        panel = frame()->Panel();
        ASSERT_NE(panel, nullptr);
        // The views know the panel only as this host interface, so the tests that step values
        // through GetPanelHost rely on it being the same object.
        ASSERT_EQ(GetPanelHost(), panel);
        // Drops whatever was shown during the start, so that a test's counts of prompts begin at
        // zero.
        prompts.clear();
    }

    // The cleaned form is compared as a string with the document's path name, so both sides need
    // the same separators and no redundant parts.
    QString Path(const QString& name) const { return QDir::cleanPath(dir.file("proj/" + name)); }
    // Gives the file names in display order, an analysed file with a trailing "*". Without a root
    // item the list is empty, so a comparison fails instead of crashing.
    QStringList TreeTexts() const {
        QStringList texts;
        const QTreeWidgetItem* root = panel->Tree()->topLevelItem(0);
        for (int i = 0; root && i < root->childCount(); ++i) texts << root->child(i)->text(0);
        return texts;
    }
    // Selects a file by its exact tree text, the "*" included: an analysed P2 is found as
    // "P2.KDQ*", not as "P2.KDQ". An unknown text leaves the selection as it is, which is why the
    // tests check the open path afterwards. The loop ends right after the selection, since opening
    // or saving a file can change the items it walks over.
    void Choose(const QString& text) {
        const QTreeWidgetItem* root = panel->Tree()->topLevelItem(0);
        for (int i = 0; i < root->childCount(); ++i) {
            if (root->child(i)->text(0) != text) continue;
            panel->Tree()->setCurrentItem(root->child(i));
            break;
        }
        // Lets work that the selection has queued finish before the caller looks at the result.
        QCoreApplication::processEvents();
    }
    template <class W = QLineEdit>
    W* Control(int id) const {
        // The cast gives null for a missing id or a control of another class. Most callers use the
        // result unchecked, so a control that is not a line edit needs its class as the template
        // argument.
        return qobject_cast<W*>(panel->GetDlgItem(id));
    }
    // Refers to the data of whichever file is open now. Fetch record pointers again after Choose,
    // because opening another file replaces the records.
    CPileData& pile() const { return model->m_PileData; }

    // Neither pointer owns its object; both are valid only while the current program runs.
    CZYN_KAPDoc* model = nullptr;
    CFormMain* panel = nullptr;
};

// What the reader gives back of a file.
std::unique_ptr<CPileData> Read(const QString& path) {
    // Loads into an object of its own, apart from the running program's model, so the values
    // compared come from the disk and not from memory.
    auto data = std::make_unique<CPileData>();
    data->LoadFile(path);
    return data;
}

}  // namespace

// Sorting rebuilds the order of the tree but must keep the "*" marks, the count of analysed files
// and the selection on the open file.
TEST_F(PanelTest, TheTreeShowsTheProjectMarksTheAnalysedFileAndSorts) {
    const QTreeWidgetItem* root = panel->Tree()->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->text(0), model->m_Project.GetProjectPath());
    EXPECT_TRUE(root->text(0).endsWith("proj.KDQP"));
    EXPECT_EQ(TreeTexts(), (QStringList{"P1.KDQ", "P2.KDQ*", "P3.KDQ"}));
    EXPECT_EQ(model->m_AnalysedCount, 1);
    EXPECT_EQ(panel->Tree()->currentItem()->text(0), "P1.KDQ");
    // The panel shows the open file.
    EXPECT_EQ(Control(IDC_FM_PILE_NUMBER)->text(), "N1");
    EXPECT_EQ(panel->LengthEdit()->text(), CLocale::FormatText("%.2f", double(pile().m_Length)));

    // Ascending dates: P3 of 2016, P2 of 2017, P1 of 2019. The current item is still P1 although
    // it moved from first to last place.
    panel->OnSortChanged(1);   // by test date
    EXPECT_EQ(TreeTexts(), (QStringList{"P3.KDQ", "P2.KDQ*", "P1.KDQ"}));
    EXPECT_EQ(model->m_AnalysedCount, 1);
    EXPECT_EQ(panel->Tree()->currentItem()->text(0), "P1.KDQ");
    panel->OnSortChanged(0);
    EXPECT_EQ(TreeTexts(), (QStringList{"P1.KDQ", "P2.KDQ*", "P3.KDQ"}));
}

// Covers the two answers that let the other file open. The modified flag decides whether the
// question comes at all, the answer decides whether the old file is written before the new one is
// loaded.
TEST_F(PanelTest, ChoosingAnotherFileOffersTheChangedOneForSavingFirst) {
    const QByteArray p1 = dir.read("proj/P1.KDQ");
    // The file already open is not read again.
    const CPileWave* first = pile().Record(0);
    Choose("P1.KDQ");
    // P1 is already the current item, so selecting it again makes the tree send no change signal;
    // the handler is called directly to reach its own check. An unchanged record pointer shows
    // that nothing was reloaded.
    panel->OnTreeSelChanged();
    EXPECT_EQ(pile().Record(0), first);

    // No: the changed file stays as it was on disk; the other file opens.
    model->SetModifiedFlag(true);
    // Raised by hand, so this part does not depend on which edits the panel notices.
    prompts.Answer(IDNO);
    Choose("P3.KDQ");
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().text, QString::fromUtf8("是否将改动保存到P1.KDQ?"));
    EXPECT_EQ(dir.read("proj/P1.KDQ"), p1);
    EXPECT_EQ(model->GetPathName(), Path("P3.KDQ"));
    EXPECT_EQ(Control(IDC_FM_PILE_NUMBER)->text(), "N3");
    // The flag belongs to the open file: discarding P1's change must not leave P3 looking changed.
    EXPECT_FALSE(model->IsModified());
    EXPECT_TRUE(frame()->windowTitle().endsWith(Path("P3.KDQ")));

    // Yes: the changed file is saved with the panel's values and marked analysed.
    Control(IDC_FM_PILE_NUMBER)->setText("N3-new");
    model->SetModifiedFlag(true);
    prompts.clear();
    prompts.Answer(IDYES);
    Choose("P2.KDQ*");
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(model->GetPathName(), Path("P2.KDQ"));
    EXPECT_EQ(Read(Path("P3.KDQ"))->m_PileNumber, "N3-new");
    // Saving is what marks a file analysed: P3 gains its "*" and the count goes from 1 to 2, while
    // the selection moves on to P2.
    EXPECT_EQ(TreeTexts(), (QStringList{"P1.KDQ", "P2.KDQ*", "P3.KDQ*"}));
    EXPECT_EQ(model->m_AnalysedCount, 2);
    EXPECT_EQ(panel->Tree()->currentItem()->text(0), "P2.KDQ*");
}

// One save writes to two places: pile number, remarks and test date go to the pile file, the
// companies and the tester to the project file, and the project name to both. The fields are
// filled without Enter, so the save itself has to collect them from the controls.
TEST_F(PanelTest, TheSaveTakesThePanelsValuesAndTheProjectInformationComesBack) {
    Control(IDC_FM_PROJECT_NAME)->setText(QString::fromUtf8("新工程"));
    Control(IDC_FM_DETECT_COMPANY)->setText("Lab");
    Control(IDC_FM_CONSTRUCT_COMPANY)->setText("Builder");
    Control(IDC_FM_DETECT_MAN)->setText("Wang");
    Control<QDateEdit>(IDC_FM_TEST_DATE)->setDate(QDate(2021, 6, 7));
    Control(IDC_FM_PILE_NUMBER)->setText("A-7");
    Control<QPlainTextEdit>(IDC_FM_REMARKS)->setPlainText("checked twice");
    frame()->OnCommand(ID_FRAME_FILE_SAVE);
    EXPECT_EQ(TreeTexts(), (QStringList{"P1.KDQ*", "P2.KDQ*", "P3.KDQ"}));
    EXPECT_EQ(model->m_AnalysedCount, 2);

    const auto saved = Read(Path("P1.KDQ"));
    EXPECT_EQ(saved->m_PileNumber, "A-7");
    EXPECT_EQ(saved->m_Remarks, "checked twice");
    EXPECT_EQ(saved->m_TestDate.date(), QDate(2021, 6, 7));
    EXPECT_EQ(saved->m_ProjectName, QString::fromUtf8("新工程"));
    // Read into a new object, so the values are those of the project file and not those the model
    // still holds.
    CProjectInfo project;
    project.ReadProjectFile(model->m_Project.GetProjectPath());
    EXPECT_EQ(project.ProjectName, QString::fromUtf8("新工程"));
    EXPECT_EQ(project.DetectCompany, "Lab");
    EXPECT_EQ(project.ConstructCompany, "Builder");
    EXPECT_EQ(project.DetectMan, "Wang");

    // A second save does not count the file again.
    frame()->OnCommand(ID_FRAME_FILE_SAVE);
    EXPECT_EQ(model->m_AnalysedCount, 2);
    EXPECT_EQ(TreeTexts(), (QStringList{"P1.KDQ*", "P2.KDQ*", "P3.KDQ"}));
}

// The factor lives in the panel, the edit, the slider and the current record. Every way of
// changing it has to update all four, which the lambda checks after each step.
TEST_F(PanelTest, AmplificationEditSpinAndSliderAgree) {
    auto agree = [&](int factor) {
        EXPECT_EQ(panel->m_nAmplification, factor);
        EXPECT_EQ(Control(IDC_FM_AMP_EDIT)->text(), QString::number(factor));
        EXPECT_EQ(panel->AmpSlider()->value(), factor);
        EXPECT_EQ(pile().Record(pile().m_CurrentRecord)->m_Gain, factor);
    };
    panel->AmpSpin()->Step(+1);
    agree(2);
    panel->AmpSlider()->setValue(37);
    agree(37);
    // The views' gain boxes and keys reach the panel through its interface.
    GetPanelHost()->StepAmplification(+5);
    agree(42);
    // The spin button starts from the typed text, not from the last applied factor: 99 becomes 100
    // and the second step stays at the upper limit. Starting from the earlier 42 would give 44.
    Control(IDC_FM_AMP_EDIT)->setText("99");
    panel->AmpSpin()->Step(+1);
    panel->AmpSpin()->Step(+1);
    agree(100);
    // 100 - 200 is -100, which is held at the lower limit 1.
    GetPanelHost()->StepAmplification(-200);
    agree(1);

    // A typed factor outside 1..100 is restored with Enter.
    QLineEdit* amp = Control(IDC_FM_AMP_EDIT);
    // Gaining focus normally sets this flag and leaving the edit clears it. The window is not
    // shown here, so the test sets it itself before sending Enter.
    panel->m_bAmpEditFlag = 1;
    amp->setText("150");
    panel->OnEnterKey(amp);
    // 150 is refused and the last accepted factor comes back, which is 1 from the step before.
    agree(1);
    amp->setText("12");
    panel->OnEnterKey(amp);
    panel->m_bAmpEditFlag = 0;
    agree(12);
    // The other records keep theirs while one record is chosen.
    EXPECT_EQ(pile().Record(pile().m_CurrentRecord == 0 ? 1 : 0)->m_Gain, 1);
}

// The gain's start position is bounded by the marks of the current record, so the test derives its
// limits from m_Head and m_End instead of fixed numbers.
TEST_F(PanelTest, TheStartPositionStaysWithinFourFifthsOfTheMarkedPile) {
    Choose("P2.KDQ*");   // the analysed pile has its head and toe marked
    ASSERT_EQ(model->GetPathName(), Path("P2.KDQ"));
    CPileWave* record = pile().Record(pile().m_CurrentRecord);
    ASSERT_NE(record, nullptr);
    const int lo = record->m_Head, hi = record->m_End;
    ASSERT_LT(lo, hi);
    // Whole-number arithmetic, multiplied before it is divided: with marks at 100 and 199 it is
    // 100 + 396 / 5 = 179. Dividing first would lose more of the remainder.
    const int upper = lo + (hi - lo) * 4 / 5;
    EXPECT_EQ(panel->StartSlider()->minimum(), lo);
    EXPECT_EQ(panel->StartSlider()->maximum(), upper);
    EXPECT_EQ(panel->StartSpin()->Lower(), lo);
    // The spin range reaches the toe mark, further than the slider. The tighter limit of four
    // fifths therefore has to be kept by the panel when a value is applied.
    EXPECT_EQ(panel->StartSpin()->Upper(), hi);

    panel->StartSlider()->setValue(lo + 3);
    EXPECT_EQ(panel->m_nStartPosition, lo + 3);
    EXPECT_EQ(Control(IDC_FM_START_EDIT)->text(), QString::number(lo + 3));
    EXPECT_EQ(record->m_GainStart, lo + 3);
    panel->StartSpin()->Step(+1);
    EXPECT_EQ(record->m_GainStart, lo + 4);
    EXPECT_EQ(panel->StartSlider()->value(), lo + 4);
    // A step far past the end stops at the slider's maximum, in the panel and in the record alike.
    GetPanelHost()->StepStartPosition(+100000);
    EXPECT_EQ(panel->m_nStartPosition, upper);
    EXPECT_EQ(record->m_GainStart, upper);

    QLineEdit* start = Control(IDC_FM_START_EDIT);
    panel->m_bStartEditFlag = 1;
    // Since upper is below hi, this value would still fit the spin range; only the slider's limit
    // rejects it.
    start->setText(QString::number(upper + 1));   // outside the slider: restored
    panel->OnEnterKey(start);
    EXPECT_EQ(panel->m_nStartPosition, upper);
    start->setText(QString::number(lo + 1));
    panel->OnEnterKey(start);
    panel->m_bStartEditFlag = 0;
    EXPECT_EQ(record->m_GainStart, lo + 1);
}

// The target is chosen by m_nApplyTo: 0 for the current record, 1 for all records of the open
// pile, 2 for the project. The cut-offs grow with each stage (30, 40, 50), so a value left by an
// earlier stage cannot pass for the new one.
TEST_F(PanelTest, WaveParametersApplyToTheRecordThePileOrTheAnalysedFilesOfTheProject) {
    const QByteArray p2 = dir.read("proj/P2.KDQ");
    const QByteArray p3 = dir.read("proj/P3.KDQ");
    // Only fills the two edits; nothing reaches a record until Enter or the apply handler.
    auto setCutoffs = [&](int hp, int lp) {
        Control(IDC_FM_HIGHPASS)->setText(QString::number(hp));
        Control(IDC_FM_LOWPASS)->setText(QString::number(lp));
    };
    // One record.
    setCutoffs(30, 3000);
    // Enter in the high-pass field applies the low-pass field as well, as the 3000 below shows.
    panel->OnEnterKey(Control(IDC_FM_HIGHPASS));
    const int current = pile().m_CurrentRecord;
    EXPECT_EQ(pile().Record(current)->m_HighPass, 30);
    EXPECT_EQ(pile().Record(current)->m_LowPass, 3000);
    EXPECT_NE(pile().Record(current == 0 ? 1 : 0)->m_HighPass, 30);

    // The whole pile.
    panel->m_nApplyTo = 1;
    // FALSE copies from the data to the controls, so the radio choice set in the member becomes
    // visible to the handlers. It comes before the cut-offs are typed, so that it cannot replace
    // them.
    panel->ExchangeFormData(FALSE);
    setCutoffs(40, 4000);
    panel->OnApplyWaveParams();
    for (const auto& r : pile().m_Records) {
        EXPECT_EQ(r->m_HighPass, 40);
        EXPECT_EQ(r->m_LowPass, 4000);
    }

    // The project: a Cancel changes nothing; with amplification on "整个工程" the slider
    // changes no record.
    panel->m_nApplyTo = 2;
    panel->ExchangeFormData(FALSE);
    // The factor stays pending in the panel while the project is the target. It reaches the
    // records with the confirmed apply, where P2 is read back with a gain of 9.
    panel->AmpSlider()->setValue(9);
    for (const auto& r : pile().m_Records) EXPECT_NE(r->m_Gain, 9);
    setCutoffs(50, 5000);
    prompts.Answer(IDCANCEL);
    panel->OnApplyWaveParams();
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().text, QString::fromUtf8("确认应用到整个工程?"));
    EXPECT_EQ(dir.read("proj/P2.KDQ"), p2);
    // Stays 0 after a Cancel, so no parameters are remembered for files opened later.
    EXPECT_EQ(panel->m_ProjectApply.flag, 0);

    // The prompts are not cleared, but only the reply matters here; the same call now goes
    // through.
    prompts.Answer(IDOK);
    panel->OnApplyWaveParams();
    // Only the analysed file is written; the others stay byte for byte.
    EXPECT_EQ(dir.read("proj/P3.KDQ"), p3);
    EXPECT_NE(dir.read("proj/P2.KDQ"), p2);
    const auto written = Read(Path("P2.KDQ"));
    for (const auto& r : written->m_Records) {
        EXPECT_EQ(r->m_HighPass, 50);
        EXPECT_EQ(r->m_LowPass, 5000);
        EXPECT_EQ(r->m_Gain, 9);
    }
    // The grade of the written file has to agree with the open pile's.
    EXPECT_EQ(written->m_GradeIndex, pile().m_GradeIndex);
    // The open pile takes the new values in memory, although P1 is not among the analysed files.
    for (const auto& r : pile().m_Records) EXPECT_EQ(r->m_HighPass, 50);
    EXPECT_EQ(panel->m_ProjectApply.flag, 1);

    // A file not yet analysed that is opened later gets the remembered parameters.
    Choose("P3.KDQ");
    ASSERT_EQ(model->GetPathName(), Path("P3.KDQ"));
    for (const auto& r : pile().m_Records) EXPECT_EQ(r->m_HighPass, 50);
    // The remembered values were put into the loaded data only; opening the file did not write it.
    EXPECT_EQ(dir.read("proj/P3.KDQ"), p3);
}

// The files are worked through in list order. P1 fails first, so the analysed P2 behind it must
// not be written, and the open pile must not take values that the project did not get.
TEST_F(PanelTest, ApplyingToTheProjectStopsAtADamagedFileAndLeavesTheRestAlone) {
    const QByteArray p2 = dir.read("proj/P2.KDQ");
    // P1, the first of the list, is damaged on disk while it is open.
    ASSERT_TRUE(TestData::WriteBytes(Path("P1.KDQ"), TestData::Cut(dir.read("proj/P1.KDQ"), 100)));
    // Read again after the damage, because the check below is that the damaged bytes stay as they
    // are.
    const QByteArray p1 = dir.read("proj/P1.KDQ");
    panel->m_nApplyTo = 2;
    panel->ExchangeFormData(FALSE);
    Control(IDC_FM_HIGHPASS)->setText("60");
    prompts.Answer(IDOK);
    panel->OnApplyWaveParams();
    // The first prompt is the confirmation, the second the error, which has to name the file that
    // stopped the run.
    ASSERT_EQ(prompts.shown().size(), 2u);
    EXPECT_TRUE(prompts.last().text.contains("P1.KDQ")) << prompts.last().text.toStdString();
    EXPECT_EQ(dir.read("proj/P1.KDQ"), p1);
    EXPECT_EQ(dir.read("proj/P2.KDQ"), p2);
    // The open file is not changed either.
    for (const auto& r : pile().m_Records) EXPECT_NE(r->m_HighPass, 60);
}

// Enter in a field runs the rule for that field. A refused length restores the old text, a refused
// sensor depth leaves the typed text, and an accepted length recalculates the wave speed.
TEST_F(PanelTest, TheLengthAndSpeedRulesRefuseImpossibleSensorsWithTheirMessages) {
    Choose("P2.KDQ*");   // a pile with its length
    prompts.clear();
    // A single-sensor mode: L and C can be typed.
    panel->SetCurveMode(0);
    pile().SetCurveMode(0);
    QLineEdit* h1 = Control(IDC_FM_H1);
    QLineEdit* h2 = Control(IDC_FM_H2);
    const QString l = panel->LengthEdit()->text();
    // L = 10 is refused against H2 = 9.9, so being 0.1 longer is not enough for this rule.
    panel->LengthEdit()->setText("10");
    h1->setText("0.2");
    h2->setText("9.9");
    panel->OnEnterKey(panel->LengthEdit());
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().text, QString::fromUtf8("L必须大于H1和H2!"));
    EXPECT_EQ(prompts.last().caption, QString::fromUtf8("警告"));
    EXPECT_EQ(panel->LengthEdit()->text(), l);   // the typed values are discarded

    panel->LengthEdit()->setText("10");
    // H1 = 0.5 lies below H2 = 0.3, which breaks the order of the two sensors while both are well
    // inside L = 10.
    h1->setText("0.5");
    h2->setText("0.3");
    panel->OnEnterKey(h1);
    EXPECT_EQ(prompts.last().text, QString::fromUtf8("H2必须大于H1,且要小于L"));
    EXPECT_EQ(h1->text(), "0.5");   // these stay to be mended

    // An accepted length makes L the driving value and derives C.
    prompts.clear();
    // Puts the pile's own values back into the fields; the refused depths would otherwise still be
    // there for the next Enter.
    panel->ExchangeFormData(FALSE);
    const float d = pile().m_H1;
    // Travel time of the echo from the sensor at H1 to the toe and back. It is the measured
    // quantity, so it stays fixed when L changes. With H1 = 0, L = 10 and C = 4000 it is 0.005,
    // and L = 20 then gives C = 40 / 0.005 = 8000. The tolerance of 1 leaves room for a speed
    // rounded to a whole number.
    const float t = (pile().m_Length - d) * 2.0f / float(pile().m_WaveSpeed);
    panel->LengthEdit()->setText("20");
    panel->OnEnterKey(panel->LengthEdit());
    EXPECT_TRUE(prompts.shown().empty());
    EXPECT_FLOAT_EQ(pile().m_Length, 20.0f);
    EXPECT_NEAR(pile().m_WaveSpeed, (20.0f - d) * 2.0f / t, 1.0f);
    // Remembers which of the two values was entered and which was derived; the highlighted edit
    // shows the same to the user.
    EXPECT_EQ(pile().m_LengthDrives, 1);
    EXPECT_TRUE(panel->LengthEdit()->m_bHighlighted);
    EXPECT_FALSE(panel->SpeedEdit()->m_bHighlighted);
    EXPECT_EQ(pile().Record(pile().m_CurrentRecord)->m_Length, 20.0f);

    // In V1+V2 the length and speed edits are disabled and their rules do nothing.
    panel->SetCurveMode(2);
    pile().SetCurveMode(2);
    EXPECT_FALSE(panel->LengthEdit()->isEnabled());
    EXPECT_FALSE(panel->SpeedEdit()->isEnabled());
    const int c = pile().m_WaveSpeed;
    panel->SpeedEdit()->setText("100");
    // Called directly, because a disabled edit cannot receive Enter. The rule has to check the
    // mode itself and ignore the 100.
    panel->ApplySpeedChange();
    EXPECT_EQ(pile().m_WaveSpeed, c);
}

// Almost no expectations on purpose: the test passes when none of the handlers crashes with pile
// data left by a failed load. A new handler that uses the current record belongs in this list.
TEST_F(PanelTest, AfterAFailedOpenNoHandlerTouchesARecord) {
    ASSERT_TRUE(dir.write("proj/P9.KDQ", "not a pile data file"));
    // The entry is put straight into the project's list, and the tree shows it only after the
    // refresh.
    model->m_Project.m_Files.push_back(PileFileEntry{"P9.KDQ", Path("P9.KDQ"), "", "", 0, 1, 2});
    panel->RefreshFileTree();
    Choose("P9.KDQ");
    ASSERT_FALSE(prompts.shown().empty());   // the open reported its failure
    prompts.clear();
    // Stands in for running a dialog, which would otherwise wait for a user. Answering OK makes
    // the dialog functions go on to their applying part.
    panel->SetModalRunner([](QDialog&) { return IDOK; });
    // Whatever the pile data holds now, every handler keeps to records that exist.
    panel->StepAmplification(+1);
    panel->StepStartPosition(+1);
    panel->ApplyAmplification();
    panel->OnApplyWaveParams();
    panel->ApplyLengthChange();
    panel->ApplySpeedChange();
    panel->ApplySensorDepthChange(IDC_FM_H1);
    panel->ExchangeRecordParams(FALSE);
    panel->ExchangeRecordParams(TRUE);
    panel->UpdateConclusionText();
    panel->ShowDigitalFilterDialog();
    panel->ShowExpAmplificationDialog();
    panel->OnAmpSpin(+1);
    panel->OnStartSlider(5);
    frame()->OnCommand(ID_FRAME_FILE_SAVE);
    SUCCEED();
}

// With one record as the target, OK in the dialog changes the record and the field. With the whole
// pile it changes only the field: the record stays at 25 while the edit already shows 35.
TEST_F(PanelTest, TheFilterDialogFiltersTheRecordAtOnceOnlyForOneRecord) {
    panel->SetModalRunner([](QDialog& d) {
        // The static cast relies on ShowDigitalFilterDialog handing this dialog class to the
        // runner.
        auto& dlg = static_cast<CDigitalFilterDlg&>(d);
        dlg.m_nHighPass = 25;
        dlg.m_nLowPass = 2500;
        return IDOK;
    });
    panel->ShowDigitalFilterDialog();
    EXPECT_EQ(pile().Record(pile().m_CurrentRecord)->m_HighPass, 25);
    EXPECT_EQ(Control(IDC_FM_HIGHPASS)->text(), "25");
    panel->m_nApplyTo = 1;
    panel->ExchangeFormData(FALSE);
    panel->SetModalRunner([](QDialog& d) {
        static_cast<CDigitalFilterDlg&>(d).m_nHighPass = 35;
        return IDOK;
    });
    panel->ShowDigitalFilterDialog();
    EXPECT_EQ(pile().Record(pile().m_CurrentRecord)->m_HighPass, 25);   // waits for the apply button
    EXPECT_EQ(Control(IDC_FM_HIGHPASS)->text(), "35");
}

TEST_F(PanelTest, ThePileTypeShowsOrEmptiesTheSizeFields) {
    auto* shape = Control<QComboBox>(IDC_FM_SHAPE);
    // QComboBox sends activated only when a user picks an entry, so after setCurrentIndex the
    // signal is emitted by hand to reach the panel's handler.
    auto choose = [&](int type) {
        shape->setCurrentIndex(type);
        emit shape->activated(type);
    };
    choose(1);   // square: the second sides with their "*"
    EXPECT_EQ(pile().m_ShapeIndex, 1);
    // The window is not shown in this test, so isVisible would be false for every control;
    // isVisibleTo asks whether the control would appear if the panel did.
    for (int id : {IDC_FM_SECOND, IDC_FM_SECOND_BASE, IDC_FM_STAR1, IDC_FM_STAR2})
        EXPECT_TRUE(panel->GetDlgItem(id)->isVisibleTo(panel)) << id;
    EXPECT_TRUE(Control(IDC_FM_DIAMETER)->isEnabled());
    choose(2);   // irregular: no diameter, no enlarged base
    for (int id : {IDC_FM_DIAMETER, IDC_FM_BASE}) {
        EXPECT_FALSE(Control(id)->isEnabled()) << id;
        EXPECT_TRUE(Control(id)->text().isEmpty()) << id;
    }
    EXPECT_FALSE(Control(IDC_FM_SECOND)->isVisibleTo(panel));
    choose(0);
    EXPECT_TRUE(Control(IDC_FM_DIAMETER)->isEnabled());
    // The field was emptied for the irregular shape, so its text has to be filled again from the
    // pile, with three decimals.
    EXPECT_EQ(Control(IDC_FM_DIAMETER)->text(), CLocale::FormatText("%.3f", double(pile().m_Diameter)));
    EXPECT_FALSE(panel->GetDlgItem(IDC_FM_STAR1)->isVisibleTo(panel));
}

// The restoring depends on real focus changes, so the window must be shown and active. Without the
// check on hasFocus the text would never be treated as being edited, and a failure would point to
// the wrong place.
TEST_F(PanelTest, ADepthTypedWithoutEnterIsRestoredWhenTheFieldIsLeft) {
    frame()->show();
    frame()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame()));
    panel->SetCurveMode(0);
    QLineEdit* h1 = Control(IDC_FM_H1);
    h1->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    ASSERT_TRUE(h1->hasFocus());
    const QString before = h1->text();
    h1->setText("0.77");
    Control(IDC_FM_PILE_NUMBER)->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    EXPECT_EQ(h1->text(), before);
    // A typed amplification without Enter goes back to the panel's value too.
    QLineEdit* amp = Control(IDC_FM_AMP_EDIT);
    amp->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    // Focus alone raises the flag, before anything is typed, and leaving the field lowers it. The
    // Enter tests above imitate this by setting the flag themselves.
    EXPECT_EQ(panel->m_bAmpEditFlag, 1);
    amp->setText("55");
    Control(IDC_FM_PILE_NUMBER)->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    EXPECT_EQ(panel->m_bAmpEditFlag, 0);
    EXPECT_EQ(amp->text(), QString::number(panel->m_nAmplification));
    EXPECT_NE(panel->m_nAmplification, 55);
}

TEST_F(PanelTest, InEnglishTheSortListAndTheLanguageFileTranslateThePanel) {
    // Written before the restart, since the texts are taken up while the program starts. Keys 1135
    // and 1132 supply the texts of the apply button and the whole-pile choice. The entries of the
    // sort list are not in this file, so they come from the program's own English texts.
    ASSERT_TRUE(dir.write("English.lng", "[Language]\r\nLanguage=1033\r\n[101]\r\n1135=Apply\r\n1132=Whole pile\r\n"));
    StartApp(1033);
    ASSERT_TRUE(UiLanguage::IsEnglish());
    auto* sort = Control<QComboBox>(IDC_FM_SORT);
    ASSERT_EQ(sort->count(), 2);
    EXPECT_EQ(sort->itemText(0), "FileName");
    EXPECT_EQ(sort->itemText(1), "Date");
    EXPECT_EQ(qobject_cast<QAbstractButton*>(panel->GetDlgItem(IDC_FM_APPLY))->text(), "Apply");
    EXPECT_EQ(qobject_cast<QAbstractButton*>(panel->GetDlgItem(IDC_FM_APPLY_PILE))->text(), "Whole pile");
    // The project's question in English.
    panel->m_nApplyTo = 2;
    panel->ExchangeFormData(FALSE);
    prompts.Answer(IDCANCEL);
    panel->OnApplyWaveParams();
    ASSERT_FALSE(prompts.shown().empty());
    EXPECT_EQ(prompts.last().text, "Do you want to apply this command to all piles in the project?");
    EXPECT_EQ(prompts.last().caption, "Waring!");
}

TEST_F(PanelTest, ALongProjectTextShowsWholeAsTheTooltip) {
    QLineEdit* name = Control(IDC_FM_PROJECT_NAME);
    name->setText(QString(200, 'x'));
    frame()->show();
    // Sending the event directly avoids waiting for the mouse to rest over the field.
    // QToolTip::text gives the tooltip now on display, so the window is shown first.
    QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), name->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(name, &help);
    EXPECT_EQ(QToolTip::text(), QString(200, 'x'));
}

// Cut-offs applied with the button or through the filter dialog change the records, so
// the file is offered for saving before another file opens, and the save keeps them.
TEST_F(PanelTest, AppliedCutoffsMarkTheFileChangedAndTheSaveKeepsThem) {
    auto* apply = qobject_cast<QAbstractButton*>(panel->GetDlgItem(IDC_FM_APPLY));
    ASSERT_NE(apply, nullptr);
    // Both ways of applying, with a different cut-off in each case, so every round really changes
    // the record. The dialog appears only with applyTo 0, as it does not touch a record for the
    // other targets.
    struct Case {
        int applyTo;
        bool dialog;
        int highPass;
    } cases[] = {{0, false, 30}, {1, false, 40}, {0, true, 45}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.highPass);
        panel->m_nApplyTo = c.applyTo;
        panel->ExchangeFormData(FALSE);
        // Lowered after the exchange and before the change, so that only the change under test can
        // raise it again.
        model->SetModifiedFlag(false);
        if (c.dialog) {
            // Captures the case by reference, which holds because the dialog is run within the
            // same round of the loop.
            panel->SetModalRunner([&](QDialog& d) {
                static_cast<CDigitalFilterDlg&>(d).m_nHighPass = c.highPass;
                return IDOK;
            });
            panel->ShowDigitalFilterDialog();
        } else {
            Control(IDC_FM_HIGHPASS)->setText(QString::number(c.highPass));
            QTest::mouseClick(apply, Qt::LeftButton);
        }
        // Checked first, since an unmodified flag would mean nothing if the cut-off had not been
        // applied.
        ASSERT_EQ(pile().Record(pile().m_CurrentRecord)->m_HighPass, c.highPass);
        EXPECT_TRUE(model->IsModified());
    }
    prompts.Answer(IDYES);
    Choose("P3.KDQ");
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().text, QString::fromUtf8("是否将改动保存到P1.KDQ?"));
    const auto saved = Read(Path("P1.KDQ"));
    // 45 is the cut-off of the last round, set through the dialog; it replaced the 30 and 40
    // before it.
    EXPECT_EQ(saved->Record(saved->m_CurrentRecord)->m_HighPass, 45);
}

// A new gain is kept in the file and offered for saving; applying the gain the record
// already has (as every repaint of the slider does) leaves the file unchanged.
TEST_F(PanelTest, AChangedGainMarksTheFileChangedAndAnUnchangedOneDoesNot) {
    EXPECT_FALSE(model->IsModified());   // a file just opened is unchanged
    // The record already has this gain, so both calls end in the same value and must leave the
    // flag alone. Otherwise merely showing a file would lead to a question about saving it.
    panel->ApplyAmplification();
    panel->AmpSlider()->repaint();
    EXPECT_FALSE(model->IsModified());
    GetPanelHost()->StepAmplification(+5);
    // The gain starts at 1, so 1 + 5 = 6; the spin step further down makes it 7, which is the
    // value looked for in the file.
    ASSERT_EQ(pile().Record(pile().m_CurrentRecord)->m_Gain, 6);
    EXPECT_TRUE(model->IsModified());
    model->SetModifiedFlag(false);
    panel->AmpSpin()->Step(+1);
    EXPECT_TRUE(model->IsModified());

    prompts.Answer(IDYES);
    Choose("P3.KDQ");
    ASSERT_EQ(prompts.shown().size(), 1u);
    const auto saved = Read(Path("P1.KDQ"));
    EXPECT_EQ(saved->Record(saved->m_CurrentRecord)->m_Gain, 7);
    // P3 has just been opened and its slider set to its own gain; neither that nor a repaint may
    // count as a change.
    EXPECT_FALSE(model->IsModified());
    panel->AmpSlider()->repaint();
    EXPECT_FALSE(model->IsModified());
}

// A cut-off beyond the filters' limit is kept at 49999, whether it was applied with Enter
// or only typed before the save: the file never holds 50000.
TEST_F(PanelTest, ACutoffBeyondTheLimitIsKeptAtTheLimit) {
    // Each case names the field, the text typed, whether Enter follows and the number expected in
    // the file. 49999 itself is accepted as typed, 50000 is the first value to be cut back, and
    // 8000 passes unchanged.
    struct Case {
        int id;
        const char* typed;
        bool enter;
        int stored;
    } cases[] = {
        {IDC_FM_LOWPASS, "50000", true, 49999},
        {IDC_FM_LOWPASS, "50000", false, 49999},
        {IDC_FM_LOWPASS, "123456", false, 49999},
        {IDC_FM_LOWPASS, "49999", true, 49999},
        {IDC_FM_LOWPASS, "8000", false, 8000},
        {IDC_FM_HIGHPASS, "50000", false, 49999},
    };
    frame()->show();
    QApplication::setActiveWindow(frame());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.enter ? " Enter" : ""));
        QLineEdit* edit = Control(c.id);
        edit->setFocus(Qt::OtherFocusReason);
        // Selects the old text so that the keys replace it instead of adding digits to it.
        edit->selectAll();
        QTest::keyClicks(edit, c.typed);
        if (c.enter) {
            QTest::keyClick(edit, Qt::Key_Return);
            // With Enter the field is corrected at once; without it the correction comes with the
            // save and is checked after it.
            EXPECT_EQ(edit->text(), QString::number(c.stored));
        }
        frame()->OnCommand(ID_FRAME_FILE_SAVE);
        const auto saved = Read(Path("P1.KDQ"));
        const CPileWave* record = saved->Record(saved->m_CurrentRecord);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(c.id == IDC_FM_LOWPASS ? record->m_LowPass : record->m_HighPass, c.stored);
        EXPECT_EQ(edit->text(), QString::number(c.stored));
        // Clears the result of this case, so that a 49999 left in the field cannot make the next
        // one pass.
        edit->setText("0");
    }
}

// Typing in a field kept with the file or the project, without Enter, marks the file
// changed: choosing another pile then offers it for saving, and Yes keeps the change.
TEST_F(PanelTest, EveryStoredFieldChangedWithoutEnterIsOfferedForSaving) {
    frame()->show();
    QApplication::setActiveWindow(frame());
    // Sends real key events, because a line edit reports user edits through a signal that setText
    // does not send. The keys add to the text already there, so the checks look for an ending or a
    // part of the text and not for equality.
    auto typeInto = [](QWidget* w, const QString& text) {
        w->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(w, text);
    };
    // The change is made as a user would make it; kept then decides from the file read back
    // whether it was stored. The company belongs to the project, so that case ignores the pile
    // data and reads the project file.
    struct Case {
        const char* what;
        std::function<void()> change;
        std::function<bool(const CPileData&)> kept;
    } cases[] = {
        {"检测单位", [&] { typeInto(Control(IDC_FM_DETECT_COMPANY), "Lab"); },
         [&](const CPileData&) {
             CProjectInfo project;
             project.ReadProjectFile(model->m_Project.GetProjectPath());
             return project.DetectCompany.endsWith("Lab");
         }},
        {"桩类别", [&] {
             auto* combo = Control<QComboBox>(IDC_FM_CLASS);
             combo->setFocus(Qt::OtherFocusReason);
             QTest::keyClick(combo, Qt::Key_Down);
         },
         [](const CPileData& d) { return d.m_ClassText == "II"; }},
        {"描述", [&] { typeInto(Control<QPlainTextEdit>(IDC_FM_DESCRIPTION), "cracked"); },
         [](const CPileData& d) { return d.m_Description.contains("cracked"); }},
        {"备注", [&] { typeInto(Control<QPlainTextEdit>(IDC_FM_REMARKS), "seen"); },
         [](const CPileData& d) { return d.m_Remarks.contains("seen"); }},
        {"施工日期", [&] {
             auto* date = Control<QDateEdit>(IDC_FM_BUILD_DATE);
             date->setFocus(Qt::OtherFocusReason);
             // An arrow key steps the section the cursor is in, so the year is chosen first: one
             // step up turns 2000 into 2001.
             date->setCurrentSection(QDateTimeEdit::YearSection);
             QTest::keyClick(date, Qt::Key_Up);
         },
         [&](const CPileData& d) { return d.m_BuildDate.date().year() == 2001; }},
        {"桩号", [&] { typeInto(Control(IDC_FM_PILE_NUMBER), "b"); },
         [](const CPileData& d) { return d.m_PileNumber.endsWith("b"); }},
        {"桩径", [&] {
             Control(IDC_FM_DIAMETER)->clear();
             typeInto(Control(IDC_FM_DIAMETER), "850");
         },
         [](const CPileData& d) { return d.m_Diameter == 850.0f; }},
    };
    // Tells which of P1 and P3 is open. Each round ends by opening the other one, so the cases run
    // alternately on the two files.
    bool onP1 = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The build date starts in 2000, so that one step up gives a year the file never had.
        pile().m_BuildDate = QDateTime(QDate(2000, 5, 6), QTime(0, 0));
        // The first class, so that one press of the down key gives "II". The exchange that follows
        // brings both values into the controls, and the flag is lowered after it so that only the
        // case's own change counts.
        pile().m_ClassText = "I";
        panel->ExchangeFormData(FALSE);
        model->SetModifiedFlag(false);
        // A copy taken before Choose, since the model's path name is that of the other file
        // afterwards.
        const CString open = model->GetPathName();
        c.change();
        EXPECT_TRUE(model->IsModified());
        prompts.clear();
        prompts.Answer(IDYES);
        // A saved file is marked analysed in the tree.
        const QString other = onP1 ? "P3.KDQ" : "P1.KDQ";
        // From the third round on the file may carry its "*" from an earlier save, so both
        // spellings are tried.
        Choose(TreeTexts().contains(other) ? other : other + "*");
        onP1 = !onP1;
        ASSERT_EQ(prompts.shown().size(), 1u);
        EXPECT_NE(model->GetPathName(), open);
        EXPECT_TRUE(c.kept(*Read(open)));
    }

    // Closing the program offers the change too.
    typeInto(Control<QPlainTextEdit>(IDC_FM_REMARKS), "last");
    // Noted before closing, so that the check afterwards does not need the document any more.
    const CString open = model->GetPathName();
    prompts.clear();
    prompts.Answer(IDYES);
    EXPECT_TRUE(frame()->close());
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_TRUE(Read(open)->m_Remarks.contains("last"));
}

// Cancel on the save question keeps the open pile with its changes and its tree item;
// only No opens the other pile without saving.
TEST_F(PanelTest, CancelOnTheSaveQuestionKeepsTheOpenPile) {
    frame()->show();
    QApplication::setActiveWindow(frame());
    const QByteArray p1 = dir.read("proj/P1.KDQ");
    QPlainTextEdit* remarks = Control<QPlainTextEdit>(IDC_FM_REMARKS);
    remarks->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(remarks, "unsaved");
    // Taken from the control after typing, so it includes any remarks the file already had.
    const QString typed = remarks->toPlainText();
    prompts.Answer(IDCANCEL);
    Choose("P3.KDQ");
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(model->GetPathName(), Path("P1.KDQ"));
    EXPECT_EQ(remarks->toPlainText(), typed);
    // The question comes after the panel's values were taken into the pile, so the text is in both
    // places although nothing was saved.
    EXPECT_EQ(pile().m_Remarks, typed);
    EXPECT_TRUE(model->IsModified());
    // Choose had already moved the selection to P3, so Cancel has to move it back. That also makes
    // the second choice of P3 a real change of selection, which the tree reports again.
    EXPECT_EQ(panel->Tree()->currentItem()->text(0), "P1.KDQ");
    EXPECT_EQ(dir.read("proj/P1.KDQ"), p1);
    // The tree still opens the other pile when asked again; No throws the change away.
    prompts.Answer(IDNO);
    Choose("P3.KDQ");
    // The prompts were not cleared in between, so this counts the cancelled question and the new
    // one.
    ASSERT_EQ(prompts.shown().size(), 2u);
    EXPECT_EQ(model->GetPathName(), Path("P3.KDQ"));
    EXPECT_EQ(dir.read("proj/P1.KDQ"), p1);
    EXPECT_EQ(panel->Tree()->currentItem()->text(0), "P3.KDQ");
}

// The wheel over a list, a date or a slider of the panel that has no focus scrolls the
// panel and changes nothing; in the focused control it changes the value.
TEST_F(PanelTest, TheWheelScrollsThePanelPastUnfocusedFieldsAndChangesOnlyTheFocusedOne) {
    // Small enough that the panel does not fit and its scroll area has a range to move in, which
    // the ASSERT below confirms.
    frame()->resize(900, 400);
    frame()->show();
    QApplication::setActiveWindow(frame());
    auto* scroll = panel->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    ASSERT_GT(scroll->verticalScrollBar()->maximum(), 0);
    pile().m_BuildDate = QDateTime(QDate(2018, 5, 6), QTime(0, 0));
    pile().m_ClassText = "I";
    // In the middle of 1 to 100, so a wheel step can change the slider in either direction.
    panel->m_nAmplification = 50;
    panel->ExchangeFormData(FALSE);
    model->SetModifiedFlag(false);
    auto* classList = Control<QComboBox>(IDC_FM_CLASS);
    auto* grade = Control<QComboBox>(IDC_FM_GRADE);
    auto* date = Control<QDateEdit>(IDC_FM_BUILD_DATE);
    auto* slider = panel->AmpSlider();
    struct Case {
        const char* what;
        QWidget* control;
        std::function<QString()> value;
    } cases[] = {
        {"桩类别", classList, [&] { return classList->currentText(); }},
        {"砼等级", grade, [&] { return grade->currentText(); }},
        {"施工日期", date, [&] { return date->date().toString(Qt::ISODate); }},
        {"指数放大", slider, [&] { return QString::number(slider->value()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // With WheelFocus the control would take the focus from the wheel event itself and then
        // change its value.
        EXPECT_EQ(c.control->focusPolicy(), Qt::StrongFocus);
        panel->Tree()->setFocus(Qt::OtherFocusReason);
        // Back to the top before each control, so that any value above 0 proves that this notch
        // scrolled the panel.
        scroll->verticalScrollBar()->setValue(0);
        const QString before = c.value();
        SendWheelNotch(c.control);
        EXPECT_EQ(c.value(), before);
        EXPECT_GT(scroll->verticalScrollBar()->value(), 0);
        EXPECT_FALSE(c.control->hasFocus());
        EXPECT_FALSE(model->IsModified());
        // Focused, the control takes the wheel.
        c.control->setFocus(Qt::OtherFocusReason);
        // The wheel steps the current section of a date, so one is chosen explicitly.
        if (auto* d = qobject_cast<QDateEdit*>(c.control)) d->setCurrentSection(QDateTimeEdit::YearSection);
        SendWheelNotch(c.control);
        EXPECT_NE(c.value(), before);
        // Gives up the focus and restores the starting values, so that the next control begins
        // unfocused, with an unchanged file.
        c.control->clearFocus();
        pile().m_BuildDate = QDateTime(QDate(2018, 5, 6), QTime(0, 0));
        pile().m_ClassText = "I";
        panel->m_nAmplification = 50;
        panel->ExchangeFormData(FALSE);
        model->SetModifiedFlag(false);
    }
}
