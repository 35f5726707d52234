// The analysis view's report printing: a single-pile report of the open file previewed
// from the view in Qt's print preview dialog, the view laid out again afterwards, and the
// print commands refused while there is no report.
#include "model/PileData.h"
#include "model/ZYN_KAPDoc.h"
#include "print/ReportFileList.h"
#include "res/resource.h"
#include "tools/lib/TestDataFiles.h"
#include "views/SingleAnalysisView.h"

#include "support/TempDir.h"
#include "support/TestReportHost.h"

#include <QApplication>
#include <QPrintPreviewDialog>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

class OneFileList : public ReportFileList {
public:
    explicit OneFileList(const QString& name) : m_name(name) {}
    int GetItemCount() const override { return 1; }
    int GetStateImage(int) const override { return 2; }
    CString GetItemText(int, int column) const override { return column == 1 ? m_name + "*" : CString(); }

private:
    QString m_name;
};

}  // namespace

TEST(ReportPrinting, PreviewOfTheOpenFileFromTheAnalysisView) {
    TempDir dir;
    TestData::FileSpec spec = TestData::MakeFileSpec(1505, 3, 1024, 2);
    spec.Analysis.PileNumber = "OPEN-1";
    const QString path = dir.file("OPEN.KDQ");
    ASSERT_TRUE(TestData::WriteFile(path, spec));
    TestReportHost host;
    CZYN_KAPDoc& doc = host.m_doc;
    doc.m_PileData.LoadFile(path);
    doc.m_bLoaded = 1;
    doc.m_Project.m_Files = {PileFileEntry{"OPEN.KDQ", path}};

    CSingleAnalysisView view;
    view.SetDocument(&doc);
    view.resize(600, 400);
    CReportPrintHost& printing = view.PrintHost();
    printing.SetReportHost(&host);
    bool enabled = true;
    view.OnUpdateCommand(ID_FILE_PRINT, enabled);
    EXPECT_FALSE(enabled);
    EXPECT_TRUE(view.OnCommand(ID_FILE_PRINT_PREVIEW));  // refused, consumed

    bool dialogSeen = false;
    QTimer::singleShot(1500, [&] {
        QWidget* w = QApplication::activeModalWidget();
        dialogSeen = qobject_cast<QPrintPreviewDialog*>(w) != nullptr;
        if (w) w->close();
    });
    view.SetLayoutValid(true);
    const int invalidated = view.InvalidateCount();
    OneFileList list("OPEN.KDQ");
    printing.PrintSingleReport(*view.PileData(), CReportPrintHost::KindPreview, &list, &view);
    EXPECT_TRUE(dialogSeen);
    EXPECT_TRUE(host.m_loaded.empty());            // the page drew the open file as it is in memory
    EXPECT_EQ(doc.m_PileData.m_Path, path);        // and it is still the one loaded
    EXPECT_FALSE(view.IsLayoutValid());
    EXPECT_GT(view.InvalidateCount(), invalidated);
    view.OnUpdateCommand(ID_FILE_PRINT, enabled);
    EXPECT_TRUE(enabled);
}
