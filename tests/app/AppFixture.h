#pragma once
// The application started in a temporary program folder with a document of the test's.
#include "app/FrameDocument.h"
#include "app/LanguageModule.h"
#include "app/MainFrame.h"
#include "app/ViewBar.h"
#include "app/ModelDocument.h"
#include "app/ZYN_KAPApp.h"
#include "platform/FileException.h"
#include "platform/UiLanguage.h"
#include "views/PanelHost.h"

#include "support/ScriptedMessageService.h"
#include "support/TempDir.h"

#include <QDialog>
#include <QScrollArea>
#include <QScrollBar>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>
#include <stdexcept>

class FakeDocument : public FrameDocument {
public:
    bool IsLoaded() const override { return loaded; }
    CString GetPathName() const override { return path; }
    bool IsModified() const override { return modified; }
    void SetModifiedFlag(bool m) override { modified = m; }
    int CurrentRecord() const override { return current; }
    int RecordCount() const override { return records; }
    int CurveMode() const override { return curveMode; }
    bool OnOpenDocument(const CString& p) override {
        opened.append(p);
        if (onOpen) onOpen();
        if (failOpen) return false;
        if (throwOpen) CFileException::Throw(CFileException::invalidFile, -1, p);
        if (throwOther) throw std::runtime_error("out of memory");
        path = p;
        loaded = true;
        return true;
    }
    void ReapplyCurveModeFromPileData() override { ++curveReapplied; }
    void ResetRecordsTimeZoom() override { ++timeZoomResets; }
    void SaveAnalysis() override { ++saves; modified = false; }

    bool loaded = false;
    bool modified = false;
    CString path;
    int current = 0;
    int records = 4;
    int curveMode = 2;
    bool failOpen = false;
    bool throwOpen = false;
    bool throwOther = false;
    QStringList opened;
    std::function<void()> onOpen;  // runs inside every open
    int curveReapplied = 0;
    int timeZoomResets = 0;
    int saves = 0;
};

// The main panel as the frame sees it: counts what the frame's commands ask of it.
class CountingPanel : public PanelHost {
public:
    int lengthChanges = 0, reloads = 0, speedChanges = 0, amplifications = 0, factor = 1;
    std::vector<int> startSteps;
    int conclusions = 0, exchangesToPanel = 0, curveModes = 0, lastCurveMode = -1;
    int unmarked = 0, filterDialogs = 0, amplificationDialogs = 0;
    int AmplificationFactor() const override { return factor; }
    void SetAmplificationFactor(int f) override { factor = f; }
    void SetFilterAndGain(int, int, int) override {}
    void StepAmplification(int) override {}
    void StepStartPosition(int delta) override { startSteps.push_back(delta); }
    void ApplyAmplification() override { ++amplifications; }
    void ApplySpeedChange() override { ++speedChanges; }
    void ApplyLengthChange() override { ++lengthChanges; }
    void UpdateConclusionText() override { ++conclusions; }
    void UpdateFormData(BOOL save) override { reloads += save ? 0 : 1; }
    void HighlightLengthField() override {}
    void ExchangeRecordParams(BOOL toPanel) override { exchangesToPanel += toPanel ? 1 : 0; }
    void SetCurveMode(int mode) override {
        ++curveModes;
        lastCurveMode = mode;
    }
    void MarkTreeItemAnalysed(BOOL analysed) override { unmarked += analysed ? 0 : 1; }
    void ShowDigitalFilterDialog() override { ++filterDialogs; }
    void ShowExpAmplificationDialog() override { ++amplificationDialogs; }
};

// The docked panel's content fits its scroll area: none of its rows needs a horizontal
// scroll. Gives the content (null when the panel has none).
inline QWidget* ExpectPanelNeedsNoHorizontalScroll(CMainFrame* frame) {
    auto* area = frame->PanelBar()->HostedView()->findChild<QScrollArea*>();
    EXPECT_NE(area, nullptr);
    if (!area || !area->widget()) return nullptr;
    EXPECT_GE(area->viewport()->width(), area->widget()->minimumSizeHint().width());
    EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0);
    EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
    return area->widget();
}

class AppTest : public ::testing::Test {
protected:
    AppFolders Folders() const {
        return {dir.path(), dir.file("Temp"), dir.file("cfg/Config.ini"), dir.file("cfg/ZYN_KAP.ini")};
    }
    // Starts the application with the user's default language; the document is kept in
    // doc (owned by the application).
    bool Start(const QStringList& args = {}, int userLanguage = 2052) {
        MakeApp(userLanguage);
        app->SetDocumentFactory([this] {
            auto d = std::make_unique<FakeDocument>();
            d->onOpen = onOpen;
            doc = d.get();
            return d;
        });
        app->SetModalRunner([this](QDialog& dlg) { ++modals; lastModalTitle = dlg.windowTitle(); return 1; });
        return app->InitInstance(args);
    }
    // Starts the application with the user's language 2052 on the program's own document
    // (its settings file in the test folder), modal dialogs answered by modal.
    bool StartWithModelDocument(CZYN_KAPApp::ModalRunner modal, const QStringList& args = {}) {
        MakeApp(2052);
        app->SetDocumentFactory([this] { return std::make_unique<CModelDocument>(dir.file("settings.xml")); });
        app->SetModalRunner(std::move(modal));
        return app->InitInstance(args);
    }
    // A new application, not yet started, with the language module reset, the user's
    // default language and the interface in Chinese.
    void MakeApp(int userLanguage) {
        ResetLanguageModule();
        SetUserDefaultLangId(userLanguage);
        UiLanguage::SetEnglish(false);
        app = std::make_unique<CZYN_KAPApp>(Folders());
    }
    void TearDown() override {
        app.reset();
        ResetLanguageModule();
        SetUserDefaultLangId(-1);
        SetLanguageFolders(QString(), QString());
        UiLanguage::SetEnglish(false);
    }
    CMainFrame* frame() const { return app->MainFrame(); }

    TempDir dir;
    ScriptedMessageService prompts;
    std::unique_ptr<CZYN_KAPApp> app;
    FakeDocument* doc = nullptr;
    std::function<void()> onOpen;  // given to the document that Start makes
    int modals = 0;
    QString lastModalTitle;
};
