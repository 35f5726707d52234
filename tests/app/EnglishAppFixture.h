#pragma once
// The application started with the program's own English.lng beside it (chosen by the
// system's language 1033, or Chinese with 2052), the program's own document on a project
// folder of two analysed files, the first one open and the frame shown.
#include "AppFixture.h"

#include "tools/lib/TestDataFiles.h"

#include <QApplication>
#include <QDir>
#include <QFile>

inline void InitLanguageResources() { Q_INIT_RESOURCE(lang); }

class LanguageAppTest : public AppTest {
protected:
    // Starts the program in English (or in Chinese); modal dialogs go to modal.
    void StartOnProject(bool english, CZYN_KAPApp::ModalRunner modal) {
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
        app->SetModalRunner(std::move(modal));
        ASSERT_TRUE(app->InitInstance({}));
        ASSERT_EQ(UiLanguage::IsEnglish(), english);
        ASSERT_TRUE(frame()->OpenDocumentFile(folder + "/A1.KDQ"));
        frame()->show();
        QApplication::processEvents();
    }

    QString folder;
};
