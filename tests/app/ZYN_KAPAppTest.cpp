#include "AppFixture.h"

#include "app/AboutDlg.h"
#include "app/HyperLink.h"
#include "app/ModelDocument.h"
#include "dialogs/ResId.h"
#include "platform/BusyPulse.h"
#include "platform/IniFile.h"
#include "platform/PromptService.h"
#include "res/resource.h"
#include "tools/lib/TestDataFiles.h"
#include "views/AverageView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QTest>
#include <QTimer>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTreeWidget>
#include <QUrl>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

TEST(App, TempFolderIsCreatedAndPurgedOfReportPicturesOnly) {
    TempDir dir;
    const QString temp = dir.file("Temp");
    {
        CZYN_KAPApp app({dir.path(), temp, dir.file("Config.ini"), dir.file("ZYN_KAP.ini")});
        ASSERT_TRUE(QDir(temp).exists());
        for (const char* name : {"a.TMP", "b.emf", "c.tmp", "d.EMF", "e.txt", "PRO-0010.TMP", "SIN-08AE.emf", "emf", ".emf"})
            ASSERT_TRUE(dir.write(QString("Temp/") + name, "x"));
        ASSERT_TRUE(QDir(temp).mkdir("x.emf"));
    }
    QStringList left = QDir(temp).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    EXPECT_EQ(left, (QStringList{"c.tmp", "d.EMF", "e.txt", "emf", "x.emf"}));
    // A file in the way of the folder is left alone and reported as no folder.
    ASSERT_TRUE(dir.write("NotAFolder", "x"));
    EXPECT_FALSE(CZYN_KAPApp::CreateTempFolder(dir.file("NotAFolder")));
    EXPECT_TRUE(CZYN_KAPApp::CreateTempFolder(dir.file("deep/Temp")));
}

class StartTest : public AppTest {};

TEST_F(StartTest, EnglishStartGivesTheEnglishTitle) {
    ASSERT_TRUE(dir.write("English.lng", "[Language]\r\nLanguage=1033\r\n[128]\r\n|0=&File\r\n"));
    ASSERT_TRUE(Start({}, 1033));
    EXPECT_EQ(app->m_bEnglishUI(), 1);
    EXPECT_EQ(app->m_strTitle, "ZYN-TOVAK 1.0.40528");
    EXPECT_EQ(frame()->windowTitle(), "ZYN-TOVAK 1.0.40528");
    EXPECT_EQ(frame()->menuBar()->actions()[0]->text(), "&File");   // translated at creation
    EXPECT_TRUE(frame()->isMaximized());
    EXPECT_EQ(GetPrivateProfileInt("Main", "Language", 0, dir.file("cfg/Config.ini")), 1033);
}

TEST_F(StartTest, ChineseStartAndTheCommandLineFile) {
    ASSERT_TRUE(Start({"-style", dir.file("P1.KDQ")}));
    EXPECT_EQ(app->m_bEnglishUI(), 0);
    EXPECT_EQ(app->m_strTitle, QString::fromUtf8("双速度低应变分析系统 1.0.40528"));
    EXPECT_EQ(doc->opened, QStringList{dir.file("P1.KDQ")});
    EXPECT_EQ(frame()->windowTitle(), app->m_strTitle + "    " + dir.file("P1.KDQ"));
    EXPECT_EQ(frame()->menuBar()->actions()[0]->text(), QString::fromUtf8("文件(&F)"));
}

TEST_F(StartTest, TheWindowIsShownBeforeTheCommandLineFileOpensAndStaysAlive) {
    // The open of a file in a large folder takes a while: the window is up already, the
    // wait cursor shows, and the long work's pulses let the window repaint meanwhile.
    bool shown = false, waitCursor = false, eventsRan = false;
    onOpen = [&] {
        shown = frame() && frame()->isVisible();
        waitCursor = QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
        QTimer::singleShot(0, [&] { eventsRan = true; });
        QTest::qSleep(20);  // longer than a frame
        BusyPulse();
    };
    ASSERT_TRUE(Start({dir.file("P1.KDQ")}));
    EXPECT_TRUE(shown);
    EXPECT_TRUE(waitCursor);
    EXPECT_TRUE(eventsRan);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(doc->opened, QStringList{dir.file("P1.KDQ")});
    // Outside the start-up open a pulse runs nothing.
    eventsRan = false;
    QTimer::singleShot(0, [&] { eventsRan = true; });
    QTest::qSleep(20);
    BusyPulse();
    EXPECT_FALSE(eventsRan);
    QCoreApplication::processEvents();
}

TEST_F(StartTest, AFileThatCannotBeOpenedEndsTheStart) {
    ResetLanguageModule();
    app = std::make_unique<CZYN_KAPApp>(Folders());
    app->SetDocumentFactory([] {
        auto d = std::make_unique<FakeDocument>();
        d->throwOpen = true;
        return d;
    });
    EXPECT_FALSE(app->InitInstance({dir.file("bad.KDQ")}));
    ASSERT_EQ(prompts.shown().size(), 1u);   // the file error, then the end
    EXPECT_EQ(prompts.last().caption, "ZYN-TOVAK");
}

TEST_F(StartTest, RecentFilesKeepFourAndSurviveARestart) {
    ASSERT_TRUE(Start());
    for (int i = 1; i <= 6; ++i) ASSERT_TRUE(app->OpenDocumentFile(dir.file(QString("P%1.KDQ").arg(i))));
    ASSERT_TRUE(app->OpenDocumentFile(dir.file("P4.KDQ")));
    const QStringList expected{dir.file("P4.KDQ"), dir.file("P6.KDQ"), dir.file("P5.KDQ"), dir.file("P3.KDQ")};
    EXPECT_EQ(app->RecentFiles().Files(), expected);
    EXPECT_TRUE(frame()->IsCommandEnabled(ID_FILE_MRU_FILE1 + 3));
    app.reset();
    ASSERT_TRUE(Start());
    EXPECT_EQ(app->RecentFiles().Files(), expected);
    // A recent file that no longer opens leaves the list.
    doc->failOpen = true;
    frame()->OnCommand(ID_FILE_MRU_FILE1 + 1);
    EXPECT_EQ(doc->opened.last(), dir.file("P6.KDQ"));
    EXPECT_EQ(app->RecentFiles().Files().size(), 3);
    EXPECT_FALSE(frame()->IsCommandEnabled(ID_FILE_MRU_FILE1 + 3));
    // File Open through the dialog.
    doc->failOpen = false;
    app->SetOpenDialog([this](const CString& filter) {
        EXPECT_TRUE(filter.startsWith("ZYN Low Strain Files(*.KDQ"));
        return dir.file("Q.KDQ");
    });
    frame()->OnCommand(ID_FILE_OPEN);
    EXPECT_EQ(doc->path, dir.file("Q.KDQ"));
}

TEST_F(StartTest, OpeningAnotherFileOffersTheChangedOneForSavingAndTheOpenFileStays) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(app->OpenDocumentFile(dir.file("P1.KDQ")));
    EXPECT_TRUE(prompts.shown().empty());   // nothing changed yet

    // The file already open is not read again: its changes stay, nobody is asked.
    doc->modified = true;
    EXPECT_TRUE(app->OpenDocumentFile(dir.file("P1.KDQ")));
    EXPECT_EQ(doc->opened.size(), 1);
    EXPECT_TRUE(doc->modified);
    EXPECT_TRUE(prompts.shown().empty());

    // File Open of another file: Yes saves the changed one first.
    app->SetOpenDialog([this](const CString&) { return dir.file("P2.KDQ"); });
    prompts.Answer(IDYES);
    frame()->OnCommand(ID_FILE_OPEN);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().text, QString::fromUtf8("是否将改动保存到P1.KDQ?"));
    EXPECT_EQ(doc->saves, 1);
    EXPECT_EQ(doc->path, dir.file("P2.KDQ"));

    // A dropped file: Cancel keeps the loaded file and its changes; No opens it without saving.
    doc->modified = true;
    prompts.Answer(IDCANCEL);
    EXPECT_TRUE(frame()->OnDropFiles({QUrl::fromLocalFile(dir.file("P3.KDQ"))}));
    EXPECT_EQ(prompts.shown().size(), 2u);
    EXPECT_EQ(doc->saves, 1);
    EXPECT_EQ(doc->path, dir.file("P2.KDQ"));
    EXPECT_TRUE(doc->modified);
    prompts.Answer(IDNO);
    EXPECT_TRUE(frame()->OnDropFiles({QUrl::fromLocalFile(dir.file("P3.KDQ"))}));
    EXPECT_EQ(prompts.shown().size(), 3u);
    EXPECT_EQ(doc->saves, 1);
    EXPECT_EQ(doc->path, dir.file("P3.KDQ"));
}

TEST_F(StartTest, FrameworkBoxesKeepTheProgramsNameWhateverTheLanguageFileSays) {
    ASSERT_TRUE(dir.write("English.lng", "[Language]\r\nLanguage=1033\r\n[String]\r\n57344=Renamed\r\n"));
    ASSERT_TRUE(Start({}, 1033));
    ASSERT_EQ(MarkedLanguageItem(), ID_LANGUAGE_FIRST);
    frame()->OnCommand(ID_LANGUAGE_DEFAULT);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().caption, "ZYN-TOVAK");
}

TEST_F(StartTest, AfterAnOpenTheAverageViewPointsAtTheNewFilesAverageRecord) {
    ASSERT_TRUE(TestData::WriteFile(dir.file("P6.KDQ"), TestData::MakeFileSpec(1505, 6)));
    ASSERT_TRUE(TestData::WriteFile(dir.file("P3.KDQ"), TestData::MakeFileSpec(1505, 3)));
    const QString settings = dir.file("ZYN_KAP(DQ).xml");
    ResetLanguageModule();
    app = std::make_unique<CZYN_KAPApp>(Folders());
    app->SetDocumentFactory([&] { return std::make_unique<CModelDocument>(settings); });
    ASSERT_TRUE(app->InitInstance({}));
    CAverageView* average = frame()->GetAverageView();
    EXPECT_EQ(average->CurrentIndex(), -1);   // no file, no average record
    ASSERT_TRUE(app->OpenDocumentFile(dir.file("P6.KDQ")));
    const int last6 = app->Document()->RecordCount() - 1;
    ASSERT_GT(last6, 0);
    EXPECT_EQ(average->CurrentIndex(), last6);
    ASSERT_TRUE(app->OpenDocumentFile(dir.file("P3.KDQ")));
    const int last3 = app->Document()->RecordCount() - 1;
    EXPECT_LT(last3, last6);
    EXPECT_EQ(average->CurrentIndex(), last3);
}

TEST_F(StartTest, AboutBoxShowsTheVersionWhateverTheLanguageFileSays) {
    ASSERT_TRUE(dir.write("English.lng", "[Language]\r\nLanguage=1033\r\n[100]\r\n0=About it\r\n1080=Version 9\r\n1=Fine\r\n"));
    SetUserDefaultLangId(1033);
    ResetLanguageModule();
    app = std::make_unique<CZYN_KAPApp>(Folders());
    ASSERT_TRUE(app->InitInstance({}));
    CAboutDlg dlg(app->m_strVersion);
    EXPECT_EQ(dlg.windowTitle(), "About it");
    EXPECT_EQ(qobject_cast<QLabel*>(FindResId(&dlg, IDC_ABOUT_VERSION))->text(), "Version: 1.0.40528");
    EXPECT_EQ(qobject_cast<QAbstractButton*>(FindResId(&dlg, IDC_OK_BUTTON))->text(), "Fine");
    EXPECT_EQ(dlg.Link()->text(), CAboutDlg::kWebAddress);
    app->SetModalRunner([this](QDialog& d) { lastModalTitle = d.windowTitle(); return 1; });
    app->MainFrame()->OnCommand(ID_APP_ABOUT);
    EXPECT_EQ(lastModalTitle, "About it");
}

TEST_F(StartTest, TheProgramsDocumentRefusesADamagedFileAndKeepsItsSettings) {
    ASSERT_TRUE(dir.write("bad.KDQ", QByteArray(300, '\x5A')));
    const QString settings = dir.file("ZYN_KAP(DQ).xml");
    ResetLanguageModule();
    app = std::make_unique<CZYN_KAPApp>(Folders());
    app->SetDocumentFactory([&] { return std::make_unique<CModelDocument>(settings); });
    EXPECT_FALSE(app->InitInstance({dir.file("bad.KDQ")}));
    ASSERT_FALSE(prompts.shown().empty());
    EXPECT_EQ(prompts.last().text, QString::fromUtf8("错误的文件格式或文件已损坏!"));
    EXPECT_FALSE(app->Document()->IsLoaded());
    app.reset();   // the document writes its settings when it goes
    EXPECT_TRUE(QFileInfo::exists(settings));

    // Without a file the program starts with the empty document.
    prompts.clear();
    app = std::make_unique<CZYN_KAPApp>(Folders());
    app->SetDocumentFactory([&] { return std::make_unique<CModelDocument>(settings); });
    ASSERT_TRUE(app->InitInstance({}));
    EXPECT_TRUE(prompts.shown().empty());
    EXPECT_EQ(frame()->windowTitle(), app->m_strTitle);
    EXPECT_FALSE(frame()->IsCommandEnabled(ID_FRAME_FILE_SAVE));
    frame()->OnCommand(ID_VIEW_MAIN);   // commands run on the empty document
    EXPECT_TRUE(prompts.shown().empty());
}

TEST(HyperLink, OpensOnlyWebAddresses) {
    QStringList openedUrls;
    CHyperLink::SetOpener([&](const QUrl& url) { openedUrls.append(url.toString()); return true; });
    struct Case { const char* url; bool opens; } cases[] = {
        {"https://zyn-tovak.example/", true}, {"http://a.example/x?y=1", true}, {"HTTPS://A.EXAMPLE", true},
        {"file:///etc/passwd", false}, {"javascript:alert(1)", false}, {"C:\\Windows\\calc.exe", false},
        {"mailto:a@b.example", false}, {"http://", false}, {"", false}, {"ftp://a.example/", false},
    };
    for (const Case& c : cases) {
        CHyperLink link;
        link.SetURL(c.url);
        EXPECT_EQ(link.OpenLink(), c.opens) << c.url;
    }
    EXPECT_EQ(openedUrls.size(), 3);
    // An empty address takes the text; an empty text shows the address.
    CHyperLink a;
    a.setText("https://t.example/");
    a.Attach();
    EXPECT_EQ(a.GetURL(), "https://t.example/");
    CHyperLink b;
    b.SetURL("https://u.example/");
    b.Attach();
    EXPECT_EQ(b.text(), "https://u.example/");
    EXPECT_TRUE(b.OpenLink());
    EXPECT_TRUE(b.IsVisited());
    CHyperLink::SetOpener({});
}

}  // namespace

// The tests that start the application run with the leak suppressions of the desktop's
// libraries; the file names libraries only, never a function or file of ours.
TEST(App, TestsRunWithLeakSuppressionsForThirdPartyLibrariesOnly) {
    const QString options = qEnvironmentVariable("LSAN_OPTIONS");
    const qsizetype at = options.indexOf("suppressions=");
    ASSERT_GE(at, 0) << options.toStdString();
    const QString path = options.mid(at + 13).section(u':', 0, 0);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << path.toStdString();
    int entries = 0;
    for (const QString& raw : QString::fromUtf8(file.readAll()).split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        ++entries;
        // Libraries, or ODBC driver modules (loaded by name, without the lib prefix).
        EXPECT_TRUE(QRegularExpression("^leak:(lib[A-Za-z0-9_.+-]+|[a-z0-9]+odbc[a-z]*)\\.so$").match(line).hasMatch())
            << line.toStdString();
    }
    EXPECT_GT(entries, 0);
}

// The Save As dialog gets the filter in the desktop's form, so it lists the folder's data
// files, and the file dialogs start in the open file's folder, else the last one used.
TEST_F(StartTest, FileDialogsListDataFilesAndStartInTheFilesFolder) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(QDir().mkpath(dir.file("site/other")));
    ASSERT_TRUE(dir.write("site/A.KDQ", "x"));
    ASSERT_TRUE(dir.write("site/notes.txt", "x"));
    struct Seen {
        QStringList filters;
        QString folder;
        QStringList listed;
    } seen;
    // Answers the dialog once it is up: looks at it, then chooses `choose` (empty: cancel).
    auto answer = [&seen](const QString& choose) {
        auto* timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, [timer, &seen, choose] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            timer->stop();
            timer->deleteLater();
            seen.filters = dialog->nameFilters();
            seen.folder = dialog->directory().absolutePath();
            seen.listed = dialog->directory().entryList(dialog->nameFilters().value(0).section('(', 1).chopped(1).split(' '),
                                                        QDir::Files);
            if (choose.isEmpty()) {
                dialog->reject();
            } else {
                dialog->selectFile(choose);
                QMetaObject::invokeMethod(dialog, "accept");
            }
        });
        timer->start(5);
    };
    const CString filter = "ZYN Low Strain Files (*.KDQ)|*.KDQ||";
    answer(dir.file("site/other/A_copy.KDQ"));
    EXPECT_EQ(frame()->AskSaveAsPath(dir.file("site"), "A_copy", ".KDQ", filter), dir.file("site/other/A_copy.KDQ"));
    EXPECT_EQ(seen.filters, QStringList{"ZYN Low Strain Files (*.KDQ)"});
    EXPECT_EQ(seen.folder, dir.file("site"));
    EXPECT_EQ(seen.listed, QStringList{"A.KDQ"});

    // Without an open file the dialogs start where the last one was used.
    EXPECT_EQ(app->DialogFolder(), dir.file("site/other"));
    answer(QString());
    EXPECT_TRUE(frame()->AskSaveAsPath(QString(), "B_copy", ".KDQ", filter).isEmpty());
    EXPECT_EQ(seen.folder, dir.file("site/other"));
    // With a file open, its folder.
    app->SetOpenDialog([this](const CString&) { return dir.file("site/A.KDQ"); });
    frame()->OnCommand(ID_FILE_OPEN);
    ASSERT_TRUE(doc->IsLoaded());
    EXPECT_EQ(app->DialogFolder(), dir.file("site"));
}

TEST(DesktopFileFilter, WindowsFiltersInTheDesktopsForm) {
    const struct {
        const char* windows;
        const char* desktop;
    } cases[] = {
        {"ZYN Low Strain Files (*.KDQ)|*.KDQ||", "ZYN Low Strain Files (*.KDQ)"},
        {"Pictures|*.bmp;*.emf|All Files (*.*)|*.*||", "Pictures (*.bmp *.emf);;All Files (*.*)"},
        {"Bitmap (*.bmp)|*.bmp", "Bitmap (*.bmp)"},
        {"bmp (*.bmp)", "bmp (*.bmp)"},
    };
    for (const auto& c : cases) EXPECT_EQ(DesktopFileFilter(c.windows), c.desktop) << c.windows;
}

// A FIFO in place of Config.ini or the recent-file profile neither blocks the start nor is
// replaced by the keys the start writes.
TEST_F(StartTest, AFifoInPlaceOfTheProfilesDoesNotBlockTheStart) {
    ASSERT_TRUE(QDir().mkpath(dir.file("cfg")));
    for (const char* name : {"cfg/Config.ini", "cfg/ZYN_KAP.ini"})
        ASSERT_EQ(::mkfifo(QFile::encodeName(dir.file(name)).constData(), 0644), 0);
    ASSERT_TRUE(Start({dir.file("P1.KDQ")}));
    EXPECT_EQ(doc->opened, QStringList{dir.file("P1.KDQ")});
    app.reset();
    for (const char* name : {"cfg/Config.ini", "cfg/ZYN_KAP.ini"}) {
        struct stat st {};
        ASSERT_EQ(::lstat(QFile::encodeName(dir.file(name)).constData(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode)) << name;
    }
}

// A remembered project of thousands of entries: the window shows first, the panel's file
// tree fills in the first turn of the event loop, and a program closed before that turn
// writes the remembered list back whole.
TEST_F(StartTest, ARememberedProjectFillsThePanelAfterTheWindowShowsAndSurvivesAnEarlyClose) {
    const QString settings = dir.file("ZYN_KAP(DQ).xml");
    {
        CZYN_KAPDoc doc(settings);
        doc.m_Project.m_ProjectPath = dir.file("remembered.KDQP");
        for (int i = 0; i < 3000; ++i) {
            PileFileEntry e;
            e.Name = QString("P%1.KDQ").arg(i);
            e.Path = dir.file(e.Name);
            e.Date = "2024-05-01";
            doc.m_Project.m_Files.push_back(e);
        }
    }
    QFile saved(settings);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray text = saved.readAll();
    saved.close();
    auto fileItems = [this] {
        const auto trees = frame()->findChildren<QTreeWidget*>();
        int items = 0;
        for (const QTreeWidget* tree : trees)
            for (int i = 0; i < tree->topLevelItemCount(); ++i) items += tree->topLevelItem(i)->childCount();
        return items;
    };

    ResetLanguageModule();
    app = std::make_unique<CZYN_KAPApp>(Folders());
    app->SetDocumentFactory([&] { return std::make_unique<CModelDocument>(settings); });
    ASSERT_TRUE(app->InitInstance({}));
    app.reset();  // closed before the event loop ran
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), text);
    saved.close();

    app = std::make_unique<CZYN_KAPApp>(Folders());
    app->SetDocumentFactory([&] { return std::make_unique<CModelDocument>(settings); });
    ASSERT_TRUE(app->InitInstance({}));
    QTest::qWait(50);
    EXPECT_EQ(fileItems(), 3000);
    const CZYN_KAPDoc* doc = app->Document()->ModelDocument();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->m_Project.m_Files.size(), 3000u);
}
