#pragma once
// The application started with the program's own English.lng beside it (chosen by the
// system's language 1033, or Chinese with 2052), the program's own document on a project
// folder of two analysed files, the first one open and the frame shown.
#include "AppFixture.h"

#include "dialogs/MyPropertySheet.h"
#include "print/pages/PageIds.h"
#include "print/pages/PrintDlg.h"
#include "res/resource.h"
#include "tools/lib/TestDataFiles.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <functional>

inline void InitLanguageResources() { Q_INIT_RESOURCE(lang); }

// Every modal dialog that comes up while an action runs, through the program's runner or
// a loop of its own, is handed to the reader (a settings sheet once for each of its pages)
// and closed with Cancel; opened names each dialog so read.
class ModalDialogReader {
public:
    using Reader = std::function<void(QWidget& window, const QString& where)>;

    int Modal(QDialog& dialog) {
        if (!dialog.isVisible()) dialog.show();
        QApplication::processEvents();
        const QString at = m_Where + " / " + dialog.metaObject()->className();
        if (auto* sheet = qobject_cast<CMyPropertySheet*>(&dialog)) {
            for (int i = 0; i < sheet->GetPageCount(); ++i) {
                sheet->OnPageListClick(i);
                if (read) read(*sheet, at + " page \"" + sheet->Title() + "\"");
            }
        } else if (read) {
            read(dialog, at);
        }
        opened << at;
        dialog.done(IDCANCEL);
        return IDCANCEL;
    }
    // Runs the action; the dialogs it shows are named after where.
    void During(const QString& where, const std::function<void()>& action) {
        m_Where = where;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [this] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) Modal(*dialog);
        });
        poll.start();
        action();
        poll.stop();
        QApplication::processEvents();
    }

    Reader read;
    QStringList opened;

private:
    QString m_Where = "start";
};

class LanguageAppTest : public AppTest {
protected:
    // Starts the program in English (or in Chinese); its modal dialogs go to modals.
    void StartOnProject(bool english) {
        // The project: two analysed files, the second with both sensors.
        folder = dir.file("Pier");
        QDir().mkpath(folder);
        for (const char* name : {"A1.KDQ", "A2.KDQ"}) {
            TestData::FileSpec spec = TestData::MakeFileSpec(1405, 3, 1024, name[1] == '2' ? 2 : 0, true);
            spec.Analysis.PrintSampleCount = 1024;
            spec.Analysis.PileNumber = QString(name).left(2);
            ASSERT_TRUE(TestData::WriteFile(folder + "/" + name, spec));
        }
        InitLanguageResources();
        QFile lng(":/lang/English.lng");
        ASSERT_TRUE(lng.open(QIODevice::ReadOnly));
        ASSERT_TRUE(dir.write("English.lng", lng.readAll()));
        MakeApp(english ? 1033 : 2052);
        app->SetDocumentFactory([this] { return std::make_unique<CModelDocument>(dir.file("settings.xml")); });
        app->SetModalRunner([this](QDialog& dialog) { return modals.Modal(dialog); });
        ASSERT_TRUE(app->InitInstance({}));
        ASSERT_EQ(UiLanguage::IsEnglish(), english);
        ASSERT_TRUE(frame()->OpenDocumentFile(folder + "/A1.KDQ"));
        frame()->show();
        QApplication::processEvents();
    }
    // A command of the frame, the dialogs it shows read by modals.
    void Command(int id) {
        frame()->UpdateCommandUI();
        modals.During("command " + QString::number(id), [&] { frame()->OnCommand(id); });
    }
    // The report page on the screen, if one is.
    static CPrintDlg* VisiblePage() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* page = qobject_cast<CPrintDlg*>(w); page && page->isVisible()) return page;
        return nullptr;
    }

    // Opens both report pages in turn and hands each to look (with its command id), opens
    // the project page's style dialog for modals, and returns to the main window.
    void OnEachReportPage(const std::function<void(CPrintDlg&, int)>& look) {
        for (int id : {ID_REPORT_SINGLE, ID_REPORT_PROJECT}) {
            Command(id);
            CPrintDlg* page = VisiblePage();
            ASSERT_NE(page, nullptr) << id;
            look(*page, id);
            if (id == ID_REPORT_PROJECT) {
                auto* style = qobject_cast<QAbstractButton*>(page->GetDlgItem(PageId::kStyle));
                ASSERT_TRUE(style && style->isVisible());
                modals.During("project style", [&] { style->click(); });
            }
            if (auto* back = qobject_cast<QAbstractButton*>(page->GetDlgItem(PageId::kReturn))) back->click();
            QApplication::processEvents();
        }
    }

    QString folder;
    ModalDialogReader modals;
};
