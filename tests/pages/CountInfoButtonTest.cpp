// The count-information button of both report pages: the document of the ticked piles in
// the layout of the page's combo, written through the print host and opened; with no
// ticked pile, a file that cannot be read and a missing template.
#include "PageFixture.h"

#include "platform/WordDocument.h"
#include "print/RepCountInfo.h"
#include "print/pages/PageIds.h"
#include "print/pages/PrintProDlg.h"
#include "print/pages/PrintSingle.h"
#include "tools/lib/ReportTemplates.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>

using namespace PageId;

namespace {

class CountInfoButtonTest : public PageTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        PageTest::SetUp();
        UseProgramTemplates();
        MakeDefaultProject();
    }
    // The project page when the parameter is set, else the single-pile page.
    CPrintDlg& Open() {
        if (GetParam()) page = std::make_unique<CPrintProDlg>(&host.Document().m_PrintInfos, host);
        else page = std::make_unique<CPrintSingle>(&host.Document().m_PrintInfos, host);
        page->show();
        return *page;
    }
    // The layout as the user picks it in the combo, then the button.
    void Click(int layout) {
        auto* combo = qobject_cast<QComboBox*>(page->GetDlgItem(kInfoType));
        ASSERT_NE(combo, nullptr);
        combo->setCurrentIndex(layout);
        emit combo->activated(layout);
        auto* button = qobject_cast<QAbstractButton*>(page->GetDlgItem(kCountInfo));
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled());
        button->click();
    }
    // The pile numbers of the document's table rows after the header.
    QStringList PileNumbers(const QString& docx) const {
        WordDocument doc;
        if (!doc.Open(docx)) return {"cannot open " + docx};
        const WordTable t = doc.Table(1);
        QStringList numbers;
        for (int r = 2; r <= doc.RowCount(t); ++r) numbers << doc.CellText(doc.Cell(t, r, 2));
        return numbers;
    }
    std::unique_ptr<CPrintDlg> page;
};

}  // namespace

TEST_P(CountInfoButtonTest, WritesTheTickedPilesInTheChosenLayoutAndOpensTheDocument) {
    CPrintDlg& p = Open();
    p.SetRowChecked(1, false);  // P2
    Click(1);
    EXPECT_EQ(host.Document().m_PrintInfos.InfoType, 1);
    EXPECT_EQ(host.countInfoLayout, 1);
    auto* builder = dynamic_cast<CRepCountInfo*>(host.printing.Builder());
    ASSERT_NE(builder, nullptr);  // the print host's one builder
    EXPECT_EQ(builder->Layout(), 1);
    ASSERT_EQ(prompts.shown().size(), 0u) << prompts.last().text.toStdString();
    ASSERT_EQ(host.reports.m_opened.size(), 1u);
    const QString docx = host.reports.m_opened[0];
    EXPECT_EQ(QFileInfo(docx).fileName(), "CountInfoReportB-1.docx");
    EXPECT_EQ(PileNumbers(docx), QStringList({"P-10", "P-30"}));
    WordDocument doc;
    ASSERT_TRUE(doc.Open(docx));
    EXPECT_TRUE(doc.HasBookmark("Man_1"));  // layout B's template

    // Layout A of every pile.
    p.SetRowChecked(1, true);
    Click(0);
    ASSERT_EQ(host.reports.m_opened.size(), 2u);
    EXPECT_EQ(QFileInfo(host.reports.m_opened[1]).fileName(), "CountInfoReportA-1.docx");
    EXPECT_EQ(PileNumbers(host.reports.m_opened[1]), QStringList({"P-10", "P-2", "P-30"}));
}

TEST_P(CountInfoButtonTest, NoTickedPileAndAFileThatCannotBeRead) {
    CPrintDlg& p = Open();
    // No ticked pile: the document with the header row alone.
    p.CheckAllRows(false);
    Click(0);
    ASSERT_EQ(host.reports.m_opened.size(), 1u);
    EXPECT_EQ(PileNumbers(host.reports.m_opened[0]), QStringList());
    // A ticked file that has gone is named in a message; the table holds the others.
    p.CheckAllRows(true);
    ASSERT_TRUE(QFile::remove(PathOf("P3.KDQ")));
    Click(0);
    ASSERT_EQ(host.reports.m_opened.size(), 2u);
    EXPECT_EQ(PileNumbers(host.reports.m_opened[1]), QStringList({"P-10", "P-2"}));
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_TRUE(prompts.last().text.contains(PathOf("P3.KDQ"))) << prompts.last().text.toStdString();
}

TEST_P(CountInfoButtonTest, AMissingTemplateIsNamedAndNothingIsWritten) {
    Open();
    ASSERT_TRUE(QFile::remove(dir.file("program/CountInfoReportB.dotx")));
    Click(1);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().text, QString::fromUtf8("CountInfoReportB.dotx模板文件不存在!"));
    EXPECT_TRUE(host.reports.m_opened.empty());
    EXPECT_FALSE(QFileInfo::exists(dir.file("Temp/CountInfoReportB-1.docx")));
}

INSTANTIATE_TEST_SUITE_P(BothPages, CountInfoButtonTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "ProjectPage" : "SinglePilePage";
                         });
