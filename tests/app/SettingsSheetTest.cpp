// The settings sheets through the frame's commands: the pages, the captions in both
// languages, only the pages opened applied on OK, and the values kept in the settings
// file for the next run.
#include "AppFixture.h"

#include "app/ModelDocument.h"
#include "dialogs/ColorPickerCB.h"
#include "dialogs/CurveFormatPages.h"
#include "dialogs/MyPropertySheet.h"
#include "dialogs/SettingsPages.h"
#include "model/StartupTables.h"
#include "model/ZYN_KAPDoc.h"
#include "res/resource.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include "print/pages/PrintSetDlg.h"
#include <gtest/gtest.h>

namespace {

// Runs the sheets modally through the frame's commands. The callback given to
// StartWithModelDocument receives each dialog, initialises a CMyPropertySheet and passes it to
// onSheet, so a test sets onSheet first, then issues the command, and works the sheet from inside
// that call. What OK or Cancel did is checked afterwards in the document and in CurveFormatTable.
// That table is global and the tests write to it, so InitCurveFormats runs both before and after
// each test.
class SettingsSheetTest : public AppTest {
protected:
    void SetUp() override {
        InitCurveFormats();
        ASSERT_TRUE(StartWithModelDocument([this](QDialog& dlg) {
            auto* sheet = qobject_cast<CMyPropertySheet*>(&dlg);
            // Other dialogs, and a sheet that comes up while onSheet is empty, get 0; calling an
            // empty std::function would throw.
            if (!sheet || !onSheet) return 0;
            sheet->InitSheet();
            return onSheet(*sheet);
        }));
    }
    void TearDown() override {
        InitCurveFormats();
        AppTest::TearDown();
    }
    // Valid only while app lives: after app.reset() a test has to use a document of its own.
    CZYN_KAPDoc& Doc() const { return *app->Document()->ModelDocument(); }
    static QStringList Rows(const CMyPropertySheet& sheet) {
        QStringList rows;
        for (int i = 0; i < sheet.PageList()->count(); ++i) rows << sheet.PageList()->item(i)->text();
        return rows;
    }
    // Null when the control is missing or is not a line edit; the callers use the result
    // unchecked, so the id must belong to the page passed in.
    static QLineEdit* Edit(CDialogExt* page, int id) { return qobject_cast<QLineEdit*>(page->GetDlgItem(id)); }

    // The handlers capture test locals by reference, so a new one is set before each command that
    // opens a sheet.
    std::function<int(CMyPropertySheet&)> onSheet;
};

}  // namespace

TEST_F(SettingsSheetTest, CaptionsRowsAndButtonsInBothLanguages) {
    struct Case {
        int command;
        bool english;
        const char* caption;
        QStringList rows;
        const char* ok;
    } cases[] = {
        {ID_OPTIONS_SHEET, false, "设置", {"系统设置", "打印样式选择", "打印页面设置", "显示设置"}, "确定"},
        {ID_OPTIONS_SHEET, true, "设置", {"System Set", "Print Style Set", "Print Page Set", "Display Set"}, "Ok"},
        {ID_SETTINGS_SHEET, false, "设置", {"系统设置", "打印样式选择", "打印页面设置", "显示设置"}, "确定"},
        {ID_SETTINGS_SHEET, true, "Set", {"System Set", "Print Style Set", "Print Page Set", "Display Set"}, "Ok"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption + std::to_string(c.english));
        UiLanguage::SetEnglish(c.english);
        bool shown = false;
        onSheet = [&](CMyPropertySheet& sheet) {
            shown = true;
            EXPECT_EQ(sheet.windowTitle(), QString::fromUtf8(c.caption));
            EXPECT_EQ(Rows(sheet), c.rows);
            EXPECT_EQ(sheet.Title(), c.rows.front());
            EXPECT_EQ(sheet.OkButton()->text(), QString::fromUtf8(c.ok));
            EXPECT_TRUE(sheet.ApplyButton()->isHidden());
            EXPECT_TRUE(sheet.IsPageCreated(0));
            EXPECT_FALSE(sheet.IsPageCreated(1));
            // Choosing a row creates its page and makes its caption the title.
            sheet.OnPageListClick(-1);
            EXPECT_EQ(sheet.CurrentPage(), 0);
            sheet.OnPageListClick(1);
            EXPECT_EQ(sheet.CurrentPage(), 1);
            EXPECT_EQ(sheet.Title(), c.rows[1]);
            EXPECT_TRUE(sheet.IsPageCreated(1));
            EXPECT_EQ(sheet.GetPage(1)->geometry().topLeft(),
                      QPoint(sheet.PageRect().left, sheet.PageRect().top));
            return 0;
        };
        frame()->OnCommand(c.command);
        EXPECT_TRUE(shown);
    }
}

// The sheet is as large as its largest page: every page chosen by a click on its row shows
// whole, the header and footer tabs of the page setup too.
TEST_F(SettingsSheetTest, EveryPageShowsWhole) {
    for (int command : {ID_OPTIONS_SHEET, ID_SETTINGS_SHEET}) {
        SCOPED_TRACE(command);
        bool shown = false;
        onSheet = [&](CMyPropertySheet& sheet) -> int {
            shown = true;
            sheet.show();
            for (int row = 0; row < sheet.PageList()->count(); ++row) {
                QListWidget* list = sheet.PageList();
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                  list->visualItemRect(list->item(row)).center());
                EXPECT_EQ(sheet.CurrentPage(), row);
                CDialogExt* page = sheet.GetPage(row);
                EXPECT_TRUE(page->isVisible());
                EXPECT_GE(page->width(), page->sizeHint().width()) << row;
                EXPECT_GE(page->height(), page->sizeHint().height()) << row;
                EXPECT_LE(page->geometry().right(), sheet.width()) << row;
                if (auto* setup = qobject_cast<CPrintSetDlg*>(page)) {
                    QWidget* header = setup->HeaderTab();
                    EXPECT_TRUE(header->isVisible());
                    EXPECT_GE(header->height(), header->sizeHint().height());
                }
            }
            return 0;
        };
        frame()->OnCommand(command);
        EXPECT_TRUE(shown);
    }
}

TEST_F(SettingsSheetTest, OnlyThePagesOpenedAreAppliedOnOk) {
    // The curve page is never opened: a style changed elsewhere meanwhile stays.
    onSheet = [&](CMyPropertySheet& sheet) {
        // Page 0 exists as soon as the sheet is up, so its fields can be edited without choosing a
        // row.
        CDialogExt* wave = sheet.GetPage(0);
        Edit(wave, WaveEditIds::AmplificationV1)->setText("250");
        Edit(wave, WaveEditIds::ShiftPointsV2)->setText("7.5");
        // Written behind the open sheet. Page 3 has not been created, so OK has no page that could
        // put an older width back.
        CurveFormatTable[CurveDefect].Width = 4;
        sheet.OnOK();
        return sheet.result();
    };
    frame()->OnCommand(ID_OPTIONS_SHEET);
    EXPECT_FLOAT_EQ(Doc().ZoomRateDefine1, 250.0f);
    EXPECT_FLOAT_EQ(Doc().MovePoint2, 7.5f);
    EXPECT_EQ(CurveFormatTable[CurveDefect].Width, 4);

    // Opened, it applies what it shows; Cancel applies nothing.
    onSheet = [&](CMyPropertySheet& sheet) {
        sheet.OnPageListClick(2);   // the page setup reads its tabs too
        sheet.OnPageListClick(3);
        auto* curves = static_cast<CCurveParaPage*>(sheet.GetPage(3));
        // The list index is the width less one: width 4 is shown at index 3, and index 2 chosen
        // below is stored as width 3.
        EXPECT_EQ(curves->m_WidthLists[CurveDefect]->currentIndex(), 3);
        curves->m_WidthLists[CurveTimeAxis]->setCurrentIndex(2);
        sheet.OnOK();
        return sheet.result();
    };
    frame()->OnCommand(ID_OPTIONS_SHEET);
    // This page was applied too, but it had read 4 when it was created and so writes the same 4
    // back.
    EXPECT_EQ(CurveFormatTable[CurveDefect].Width, 4);
    EXPECT_EQ(CurveFormatTable[CurveTimeAxis].Width, 3);
    onSheet = [&](CMyPropertySheet& sheet) {
        Edit(sheet.GetPage(0), WaveEditIds::AmplificationV1)->setText("999");
        sheet.reject();
        return sheet.result();
    };
    frame()->OnCommand(ID_OPTIONS_SHEET);
    // Still the 250 from the first OK; the 999 went away with the cancelled sheet.
    EXPECT_FLOAT_EQ(Doc().ZoomRateDefine1, 250.0f);

    // The system page writes the document; the display page is never opened.
    onSheet = [&](CMyPropertySheet& sheet) {
        Edit(sheet.GetPage(0), WaveEditIds::RefineIndex)->setText("4");
        Edit(sheet.GetPage(0), WaveEditIds::ShiftPercentV1)->setText("12");
        sheet.OnOK();
        // Checked after OnOK: applying the sheet does not create the pages that were left
        // unopened.
        EXPECT_FALSE(sheet.IsPageCreated(3));
        return sheet.result();
    };
    frame()->OnCommand(ID_SETTINGS_SHEET);
    EXPECT_EQ(Doc().RefineIndex, 4);
    EXPECT_FLOAT_EQ(Doc().MoveScale1, 12.0f);
}

TEST_F(SettingsSheetTest, TheSettingsComeBackFromTheSettingsFileInTheNextRun) {
    onSheet = [&](CMyPropertySheet& sheet) {
        CDialogExt* wave = sheet.GetPage(0);
        // Six different numbers, so that a mix-up of V1 with V2, or of two fields, in the file
        // shows up as a wrong value.
        const std::pair<int, const char*> values[] = {
            {WaveEditIds::AmplificationV1, "150"}, {WaveEditIds::ShiftPointsV1, "3"},
            {WaveEditIds::ShiftPercentV1, "25"},   {WaveEditIds::AmplificationV2, "450"},
            {WaveEditIds::ShiftPointsV2, "6"},     {WaveEditIds::ShiftPercentV2, "35"},
        };
        for (const auto& [id, text] : values) Edit(wave, id)->setText(text);
        sheet.OnOK();
        return sheet.result();
    };
    frame()->OnCommand(ID_OPTIONS_SHEET);
    app.reset();   // the document writes the settings file as it goes

    // A second document on the same path plays the next run. It has to be constructed after the
    // reset above, or it would read the file before the new values are in it.
    CZYN_KAPDoc next(dir.file("settings.xml"));
    EXPECT_FLOAT_EQ(next.ZoomRateDefine1, 150.0f);
    EXPECT_FLOAT_EQ(next.MovePoint1, 3.0f);
    EXPECT_FLOAT_EQ(next.MoveScale1, 25.0f);
    EXPECT_FLOAT_EQ(next.ZoomRateDefine2, 450.0f);
    EXPECT_FLOAT_EQ(next.MovePoint2, 6.0f);
    EXPECT_FLOAT_EQ(next.MoveScale2, 35.0f);
}

// A value that is not a number keeps the sheet open on the page that holds it, with the
// focus in that field, and nothing of any page is stored: not the fields before it, not
// the other pages. The wave-parameter dialog, bound straight to the document, the same.
TEST_F(SettingsSheetTest, ANonNumberStoresNothingAndKeepsTheSheetOnItsPage) {
    const float zoom = Doc().ZoomRateDefine1;
    const float stretch = Doc().m_StretchRatio;
    const int timeAxisWidth = CurveFormatTable[CurveTimeAxis].Width;
    struct Case {
        int command;
        int editPage;        // the page holding the valid edit and the refused one
        int refusedId;
        int pageAtOk;        // the page shown when OK is pressed
    } cases[] = {
        {ID_OPTIONS_SHEET, 0, WaveEditIds::ShiftPercentV2, 3},
        {ID_SETTINGS_SHEET, 0, WaveEditIds::StretchV1, 0},
        {ID_SETTINGS_SHEET, 0, WaveEditIds::RefineIndex, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refusedId);
        prompts.clear();
        bool checked = false;
        onSheet = [&](CMyPropertySheet& sheet) {
            sheet.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&sheet));
            QApplication::setActiveWindow(&sheet);
            QCoreApplication::processEvents();
            CDialogExt* page = sheet.GetPage(c.editPage);
            Edit(page, WaveEditIds::AmplificationV1)->setText("250");
            QLineEdit* refused = Edit(page, c.refusedId);
            refused->setText("abc");
            sheet.OnPageListClick(3);   // the curve page (options) or the display page
            if (auto* curves = qobject_cast<CCurveParaPage*>(sheet.GetPage(3)))
                curves->m_WidthLists[CurveTimeAxis]->setCurrentIndex(4);
            sheet.OnPageListClick(c.pageAtOk);
            QTest::mouseClick(sheet.OkButton(), Qt::LeftButton);
            EXPECT_TRUE(sheet.isVisible());
            EXPECT_EQ(sheet.result(), 0);
            EXPECT_EQ(sheet.CurrentPage(), c.editPage);
            EXPECT_TRUE(page->isVisible());
            EXPECT_EQ(QApplication::focusWidget(), refused);
            EXPECT_FALSE(prompts.shown().empty());
            if (!prompts.shown().empty())
                EXPECT_TRUE(prompts.last().text.startsWith("Please enter a")) << prompts.last().text.toStdString();
            EXPECT_FLOAT_EQ(Doc().ZoomRateDefine1, zoom);
            EXPECT_FLOAT_EQ(Doc().m_StretchRatio, stretch);
            EXPECT_EQ(CurveFormatTable[CurveTimeAxis].Width, timeAxisWidth);
            checked = true;
            sheet.reject();
            return sheet.result();
        };
        frame()->OnCommand(c.command);
        EXPECT_TRUE(checked);
        EXPECT_FLOAT_EQ(Doc().ZoomRateDefine1, zoom);
    }

    // The stand-alone wave-parameter dialog: a refused V2 stretch stores none of the V1 edits.
    onSheet = nullptr;
    bool dialogChecked = false;
    app->SetModalRunner([&](QDialog& dlg) {
        auto* dialog = qobject_cast<CSetWaveParaDlg*>(&dlg);
        if (!dialog) return 0;
        dialog->EnsureInitialised();
        Edit(dialog, WaveEditIds::AmplificationV1)->setText("250");
        Edit(dialog, WaveEditIds::StretchV2)->setText("abc");
        dialog->accept();
        EXPECT_EQ(dialog->result(), 0);
        EXPECT_FLOAT_EQ(Doc().ZoomRateDefine1, zoom);
        dialogChecked = true;
        dialog->reject();
        return dialog->result();
    });
    frame()->OnCommand(ID_SET_WAVE_PARA);
    EXPECT_TRUE(dialogChecked);
    EXPECT_FLOAT_EQ(Doc().ZoomRateDefine1, zoom);
}
