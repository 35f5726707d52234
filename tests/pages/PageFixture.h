#pragma once
// A project of analysed pile files on disk, its document and a page host that records
// what the report pages ask of the program; printing goes to a PDF file.
#include "export/DatabaseSettings.h"
#include "model/PileData.h"
#include "model/StartupTables.h"
#include "model/ZYN_KAPDoc.h"
#include "print/pages/PrintDlg.h"
#include "print/pages/ReportPageHost.h"
#include "tools/lib/ReportTemplates.h"
#include "tools/lib/TestDataFiles.h"
#include "views/ReportPrintHost.h"

#include "support/PdfReadBack.h"
#include "support/ScriptedMessageService.h"
#include "support/TempDir.h"
#include "support/TestReportHost.h"

#include "dialogs/MyComboBox.h"
#include "dialogs/ResId.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

// Print and preview write the report's pages into a PDF instead of a dialog.
class PdfPrintHost : public CReportPrintHost {
public:
    using CReportPrintHost::CReportPrintHost;
    void Print(QWidget*) override {
        ++prints;
        CString error;
        ok = PrintToPdf(pdfPath, 72, &error);
    }
    void Preview(QWidget*) override { ++previews; }
    QString pdfPath;
    int prints = 0, previews = 0;
    bool ok = false;
};

// The upload's login of a test: a fixed connection string; counts the uploads that went through.
class FixedDatabaseLogin : public DatabaseLogin {
public:
    FixedDatabaseLogin(const QString& connection, int& uploads) : m_connection(connection), m_uploads(uploads) {}
    CString ConnectionString(int) override { return m_connection; }
    void Uploaded() override { ++m_uploads; }

private:
    QString m_connection;
    int& m_uploads;
};

class TestPageHost : public ReportPageHost {
public:
    TestPageHost() : printing(&reports) {}
    CZYN_KAPDoc& Document() override { return reports.m_doc; }
    ReportHost& Reports() override { return reports; }
    CReportPrintHost* Printing() override { return &printing; }
    void ShowMainWindow() override {
        ++shows;
        mainWindow.show();
    }
    void ReturnToMainViews() override { ++returns; }
    // Recorded, then the print host's driver as the frame calls it.
    void PrintCountInfo(const ReportFileList& files, int layout) override {
        countInfoRows = files.GetItemCount();
        countInfoLayout = layout;
        printing.PrintCountInfo(&files, layout);
    }

    std::unique_ptr<DatabaseLogin> OpenDatabaseLogin() override {
        return std::make_unique<FixedDatabaseLogin>(databaseConnection, uploads);
    }

    TestReportHost reports;
    PdfPrintHost printing;
    QString databaseConnection;
    int uploads = 0;
    QWidget mainWindow;
    int shows = 0, returns = 0, countInfoRows = -1, countInfoLayout = -1;
};

class PageTest : public ::testing::Test {
protected:
    struct Pile {
        const char* name;
        const char* number;
        const char* date;
        bool analysed;
        int curveMode;
    };

    void SetUp() override {
        InitCurveFormats();
        CPrintDlg::ResetSortState();
        folder = dir.file("Harbour");
        QDir().mkpath(folder);
        host.printing.pdfPath = dir.file("report.pdf");
    }
    void TearDown() override { CPrintDlg::ResetSortState(); }

    QString PathOf(const char* name) const { return folder + "/" + name; }

    static TestData::FileSpec SpecOf(const Pile& p, int version = 1405) {
        TestData::FileSpec spec = TestData::MakeFileSpec(version, 3, 1024, 1, p.analysed);
        spec.Analysis.PileNumber = p.number;
        spec.Analysis.TestDate = p.date;
        spec.Analysis.Description = QString("conclusion ") + p.name;
        spec.Analysis.PrintSampleCount = 1024;
        spec.Analysis.CurveMode = p.curveMode;
        spec.Analysis.CurrentRecord = 0;
        return spec;
    }

    // Writes the piles, opens the folder as the project and the given file as the document's.
    void MakeProject(const std::vector<Pile>& piles, const char* open, int version = 1405) {
        for (const Pile& p : piles) ASSERT_TRUE(TestData::WriteFile(PathOf(p.name), SpecOf(p, version)));
        CZYN_KAPDoc& doc = host.Document();
        doc.m_Project.OpenFolder(folder);
        doc.m_PileData.LoadFile(PathOf(open));
        doc.m_bLoaded = 1;
    }
    void MakeDefaultProject() {
        MakeProject({{"P1.KDQ", "P-10", "2019-03-07", true, 2},
                     {"P2.KDQ", "P-2", "2019-03-05", true, 2},
                     {"P3.KDQ", "P-30", "2019-03-06", true, 2},
                     {"U.KDQ", "U-1", "2019-03-01", false, 2}},
                    "P2.KDQ");
    }

    // The report templates written into a program folder of the test's own, and the
    // report host's work folder beside it.
    void UseProgramTemplates() {
        QString error;
        ASSERT_TRUE(QDir().mkpath(dir.file("program")));
        ASSERT_TRUE(ReportTemplates::WriteAll(dir.file("program"), &error)) << error.toStdString();
        host.reports.m_templateFolder = dir.file("program") + "/";
        host.reports.m_workFolder = dir.file("Temp") + "/";
    }

    QStringList Column(const CPrintDlg& page, int column) const {
        QStringList out;
        for (int r = 0; r < page.GetItemCount(); ++r) out << page.GetItemText(r, column);
        return out;
    }

    TempDir dir;
    QString folder;
    ScriptedMessageService prompts;
    TestPageHost host;
};

// Pixels of an image that are not white inside a rectangle.
inline int InkIn(const QImage& image, QRect r) {
    r = r.intersected(image.rect());
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) ++n;
    return n;
}

// Every drop-down box a page shows is one line of its font tall (a template's height is
// that of the opened list), and the curve-width picker's arrow opens its menu.
inline void ExpectOneLineDropDowns(CPrintDlg& page) {
    page.resize(page.sizeHint());
    QCoreApplication::processEvents();
    int boxes = 0;
    for (QComboBox* box : page.findChildren<QComboBox*>()) {
        if (!box->isVisibleTo(&page)) continue;
        ++boxes;
        EXPECT_EQ(box->height(), box->sizeHint().height()) << ResIdOf(box);
    }
    EXPECT_GE(boxes, 4);
    CMyComboBox* picker = page.WidthPicker();
    ASSERT_TRUE(picker->isVisibleTo(&page));
    EXPECT_EQ(picker->height(), picker->sizeHint().height());
    EXPECT_LT(picker->height(), 2 * picker->fontMetrics().height() + 12);
    QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(picker->width() - 8, picker->height() / 2));
    QTRY_VERIFY(picker->TopMenu() && picker->TopMenu()->isVisible());
    picker->TopMenu()->hide();
}
