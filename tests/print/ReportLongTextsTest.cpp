// Long texts on the printed reports, read back from the PDF with their boxes: a long
// Chinese and a long English conclusion, all fifteen information items in two columns,
// a rectangular pile's diameter; every character is on the page inside its own cell,
// off the cell's right line, for the single-pile report and both project layouts. Then
// the values that sit on a boundary: the testing company of 17 characters, the second
// size of a rectangular pile, a strip of exactly 8 items.
#include "model/PileData.h"
#include "model/PrintInfos.h"
#include "platform/UiLanguage.h"
#include "print/RepProjectA.h"
#include "print/RepProjectB.h"
#include "print/RepSingle.h"
#include "tools/lib/TestDataFiles.h"
#include "views/ReportPrintHost.h"

#include "support/PdfReadBack.h"
#include "support/TempDir.h"
#include "support/TestReportHost.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

constexpr int kDpi = 300;

// 140 characters of a Chinese conclusion.
QString ChineseConclusion() {
    const QString sentence = QString::fromUtf8("桩身完整，波形规则，桩底反射明显，未见缺陷反射，混凝土浇筑质量良好，满足设计要求。");
    QString text;
    for (int i = 1; text.size() < 140; ++i) text += sentence.left(std::min<int>(int(sentence.size()), 140 - int(text.size())));
    return text;
}

const char* const kEnglishConclusion =
    "The pile shaft is complete and the reflection from the toe is clear; no defect reflection is seen along the "
    "shaft, the concrete is of good quality and the pile meets the design requirements of the project, category I.";

QString NoSpace(QString s) { return s.remove(QRegularExpression("\\s")); }

QRectF Points(const CRect& r) {
    const double k = 72.0 / kDpi;
    return QRectF(QPointF(r.left * k, r.top * k), QPointF(r.right * k, r.bottom * k));
}

// The words whose middle lies in the cell, joined, and whether every one of them lies in
// the cell whole: off its right line by at least a point, within half a point elsewhere.
struct CellText {
    QString text;
    bool inside = true;
    QString outside;
};
CellText TextIn(const std::vector<pdf::Word>& words, const QRectF& cell) {
    CellText t;
    for (const pdf::Word& w : words) {
        if (!cell.contains(w.box.center())) continue;
        t.text += w.text;
        const bool in = w.box.left() >= cell.left() - 0.5 && w.box.right() <= cell.right() - 1.0 &&
                        w.box.top() >= cell.top() - 0.5 && w.box.bottom() <= cell.bottom() + 0.5;
        if (!in) {
            t.inside = false;
            t.outside += w.text + " ";
        }
    }
    return t;
}

struct PileText {
    int version = 1405;
    QString number = "ZK-1";
    QString conclusion;
    QString remark = "NONE";
    int shape = 1;
    float diameter = 600.0f, secondSize = 600.0f, secondBase = 0.0f;
};

QString WritePile(const TempDir& dir, const QString& name, const PileText& p) {
    TestData::FileSpec spec = TestData::MakeFileSpec(p.version, 2, 1024, 1);
    spec.Analysis.PileNumber = p.number;
    spec.Analysis.Description = p.conclusion;
    spec.Analysis.Remarks = p.remark;
    spec.Analysis.ClassText = "II/III";
    spec.Analysis.Length = 12.46f;
    spec.Analysis.WaveSpeed = 3800;
    spec.Analysis.PrintSampleCount = 1024;
    spec.Analysis.ShapeIndex = p.shape;
    spec.Analysis.Diameter = p.diameter;
    spec.Analysis.SecondSize = p.secondSize;
    spec.Analysis.SecondBaseSize = p.secondBase;
    const QString path = dir.file(name);
    EXPECT_TRUE(TestData::WriteFile(path, spec));
    return path;
}

class ReportLongTextsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_host.m_doc.m_bLoaded = 1;
        m_print.SetReportHost(&m_host);
        m_english = UiLanguage::IsEnglish();
    }
    void TearDown() override { UiLanguage::SetEnglish(m_english); }
    CPrintInfos& Settings() { return m_host.Settings(); }
    // The report printed to a PDF; the words of its first page.
    std::vector<pdf::Word> Print(const QString& name) {
        const QString path = m_dir.file(name);
        CString error;
        EXPECT_TRUE(m_print.PrintToPdf(path, kDpi, &error)) << error.toStdString();
        return pdf::Words(path, 1);
    }
    CRepProjectA* Project(bool coded, const QStringList& paths) {
        std::unique_ptr<CRepProjectA> made;
        if (coded) made = std::make_unique<CRepProjectB>(m_host, nullptr);
        else made = std::make_unique<CRepProjectA>(m_host, nullptr);
        CRepProjectA* report = made.get();
        report->SetItemPaths(paths);
        report->CollectItems();
        m_print.SetBuilder(std::move(made));
        return report;
    }
    TempDir m_dir;
    TestReportHost m_host;
    CReportPrintHost m_print;
    bool m_english = false;
};

}  // namespace

TEST_F(ReportLongTextsTest, TheSinglePileConclusionTakesTheWholeResultBox) {
    struct Case { const char* name; int language; QString conclusion; QString prefix; QString project; };
    const Case cases[] = {
        {"chinese", 0, ChineseConclusion(), QString::fromUtf8("测试结果："), ChineseConclusion().left(60)},
        {"english", 1, QString::fromUtf8(kEnglishConclusion), "Detect Result:", QString::fromUtf8(kEnglishConclusion)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PileText p;
        p.conclusion = c.conclusion;
        const QString path = WritePile(m_dir, QString(c.name) + ".KDQ", p);
        Settings().Language = c.language;
        UiLanguage::SetEnglish(c.language == 1);
        m_host.m_doc.m_Project.ProjectName = c.project;
        CPileData pile;
        CRepSingle* rep = m_print.CreateSingleReport(pile, nullptr);
        rep->SetItems({path});
        const std::vector<pdf::Word> words = Print(QString(c.name) + ".pdf");
        const CellText result = TextIn(words, Points(rep->m_ResultRect));
        EXPECT_EQ(result.text, NoSpace(c.prefix + c.conclusion));
        EXPECT_TRUE(result.inside) << result.outside.toStdString();
        // More lines than the two the box once had, within the conclusion's part of the box.
        EXPECT_TRUE(TextIn(words, Points(rep->m_ConclusionBox)).inside);
        std::set<int> lines;
        for (const pdf::Word& w : words)
            if (Points(rep->m_ResultRect).contains(w.box.center())) lines.insert(int(w.box.top()));
        EXPECT_GE(lines.size(), 3u);
        // English breaks at blanks only: every word of the conclusion is whole on the page.
        if (c.language == 1) {
            QStringList printed;
            for (const pdf::Word& w : words) printed << w.text;
            for (const QString& word : c.conclusion.split(' ').mid(1)) EXPECT_TRUE(printed.contains(word)) << word.toStdString();
        }
        // A project name of two lines keeps to its cell; what the second cannot hold ends
        // with "…".
        const CellText info = TextIn(words, Points(rep->m_InfoRect));
        EXPECT_TRUE(info.inside) << info.outside.toStdString();
        EXPECT_TRUE(info.text.contains(NoSpace(c.project.left(16)))) << info.text.toStdString();
        EXPECT_TRUE(info.text.contains(QString::fromUtf8("…"))) << info.text.toStdString();
        // The rectangular pile's diameter stays whole in the design table.
        const CellText design = TextIn(words, Points(rep->m_DesignRect));
        EXPECT_TRUE(design.text.contains("600*600")) << design.text.toStdString();
        EXPECT_TRUE(design.inside) << design.outside.toStdString();
        // No text of the design table touches a line of its cell (row 1 has cells of
        // one, two, one and two columns, the other rows six of one).
        const QRectF g = Points(rep->m_DesignRect);
        const double cw = g.width() / 6, rh = g.height() / 5;
        for (const pdf::Word& w : words) {
            if (!g.contains(w.box.center())) continue;
            const bool first = w.box.center().y() < g.top() + rh;
            const std::vector<int> columns = first ? std::vector<int>{0, 1, 3, 4, 6} : std::vector<int>{0, 1, 2, 3, 4, 5, 6};
            for (int k : columns) {
                const double x = k == 6 ? g.right() : g.left() + k * cw;
                EXPECT_FALSE(w.box.left() - 1.0 < x && x < w.box.right() + 1.0) << w.text.toStdString() << " at line " << k;
            }
        }
    }
}

TEST_F(ReportLongTextsTest, AConclusionLongerThanTheResultBoxEndsWithAnEllipsis) {
    PileText p;
    for (int i = 0; i < 12; ++i) p.conclusion += ChineseConclusion();
    const QString path = WritePile(m_dir, "LONG.KDQ", p);
    CPileData pile;
    CRepSingle* rep = m_print.CreateSingleReport(pile, nullptr);
    rep->SetItems({path});
    const std::vector<pdf::Word> words = Print("long.pdf");
    const CellText result = TextIn(words, Points(rep->m_ConclusionBox));
    EXPECT_TRUE(result.inside) << result.outside.toStdString();
    EXPECT_TRUE(result.text.endsWith(QString::fromUtf8("…"))) << result.text.right(20).toStdString();
    EXPECT_TRUE(NoSpace(QString::fromUtf8("测试结果：") + p.conclusion).startsWith(result.text.chopped(1)));
    EXPECT_GT(result.text.size(), 300);

    // A project block's assessment gets a row twice as high and a smaller font first;
    // what even that cannot hold is cut with "…".
    CPrintInfos& s = Settings();
    s.QualityAssess = 1;
    s.Row = 10;
    s.Column = 2;
    CRepProjectA* project = Project(false, {path});
    const std::vector<pdf::Word> blockWords = Print("long-block.pdf");
    const CellText assessment = TextIn(blockWords, Points(project->m_AssessRect));
    EXPECT_TRUE(assessment.inside) << assessment.outside.toStdString();
    EXPECT_TRUE(assessment.text.endsWith(QString::fromUtf8("…"))) << assessment.text.right(20).toStdString();
    EXPECT_TRUE(NoSpace(QString::fromUtf8("完整性评价:") + p.conclusion).startsWith(assessment.text.chopped(1)));
    EXPECT_LT(project->m_AssessFontHeight, project->m_LabelFontHeight);
    const int block = project->PageRects()[0].Height();
    EXPECT_LE(project->m_AssessRect.Height(), 2 * (block / 6));
    EXPECT_GT(project->m_AssessRect.Height(), 3 * (block / 6) / 2);
}

TEST_F(ReportLongTextsTest, EveryProjectTextStaysWholeInItsCell) {
    struct Case { const char* name; int language, row, column; QString conclusion; };
    const Case cases[] = {
        {"cn-1x1", 0, 1, 1, ChineseConclusion()},
        {"cn-5x1", 0, 5, 1, ChineseConclusion()},
        {"cn-5x2", 0, 5, 2, ChineseConclusion()},
        {"cn-10x2", 0, 10, 2, ChineseConclusion()},
        {"en-3x2", 1, 3, 2, QString::fromUtf8(kEnglishConclusion)},
        {"en-10x1", 1, 10, 1, QString::fromUtf8(kEnglishConclusion)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPrintInfos& s = Settings();
        for (int j = 0; j < 16; ++j) s.HeadInfo[j] = 1;
        s.QualityAssess = 1;
        s.Language = c.language;
        UiLanguage::SetEnglish(c.language == 1);  // the English interface prints in Arial
        s.Row = c.row;
        s.Column = c.column;
        m_host.m_doc.m_Project.ProjectName = QString::fromUtf8("滨江大道跨线桥桩基工程检测");
        PileText p;
        p.conclusion = c.conclusion;
        p.remark = "NONE EXP";
        CRepProjectA* rep = Project(false, {WritePile(m_dir, QString(c.name) + ".KDQ", p)});
        const std::vector<pdf::Word> words = Print(QString(c.name) + ".pdf");
        PileInfoLines lines;
        BuildPileInfoLines(s, *rep->Records()[0], lines);
        EXPECT_EQ(lines.value[4], "600.00*600.00");
        ASSERT_EQ(rep->m_InfoCells.items.size(), 15u);
        ASSERT_EQ(rep->m_InfoCells.row2.size(), 8u);
        for (int j = 1; j <= 15; ++j) {
            const CellText t = TextIn(words, Points(rep->m_InfoCells.items[size_t(j - 1)]));
            EXPECT_EQ(t.text, NoSpace(lines.label[size_t(j)] + lines.value[size_t(j)])) << j;
            EXPECT_TRUE(t.inside) << j << ": " << t.outside.toStdString();
        }
        // The heading above the block holds the whole project name.
        const CRect& strip = rep->m_InfoRect;
        const CellText heading = TextIn(words, QRectF(Points(strip).left(), 0, Points(strip).width(), Points(strip).top()));
        EXPECT_EQ(heading.text, NoSpace(lines.label[0] + lines.value[0]));
        // The assessment wraps into its row, whole.
        const QString prefix = c.language == 0 ? QString::fromUtf8("完整性评价:") : QString("Test Results:");
        const CellText assessment = TextIn(words, Points(rep->m_AssessRect));
        EXPECT_EQ(assessment.text, NoSpace(prefix + c.conclusion));
        EXPECT_TRUE(assessment.inside) << assessment.outside.toStdString();
        EXPECT_LE(rep->m_AssessRect.bottom, rep->PageRects()[0].bottom);
        EXPECT_GE(rep->m_CurveRect.Height(), rep->PageRects()[0].Height() / 3);
    }
}

TEST_F(ReportLongTextsTest, TheCodedLayoutKeepsItsTextsInsideTheirCells) {
    CPrintInfos& s = Settings();
    s.Language = 1;
    for (int rows : {1, 6}) {
        SCOPED_TRACE(rows);
        s.Row = rows;
        m_host.m_doc.m_Project.ProjectName = "Riverside Viaduct Pile Foundation";
        m_host.m_doc.m_Project.DetectCompany = "Harbour Testing Company";
        PileText p;
        p.conclusion = QString::fromUtf8(kEnglishConclusion);
        CRepProjectA* rep = Project(true, {WritePile(m_dir, QString("B%1.KDQ").arg(rows), p)});
        const std::vector<pdf::Word> words = Print(QString("coded-%1.pdf").arg(rows));
        const int d = kDpi / 96;
        const CodedBlockCells cells = LayoutCodedBlock({rep->m_InfoRect, rep->m_CurveRect, rep->m_AssessRect}, d);
        const std::array<CString, 6> legend = CRepProjectB::LegendTexts(*rep->Records()[0]);
        for (int i = 0; i < 6; ++i) {
            const CellText t = TextIn(words, Points(cells.legend[i]));
            EXPECT_EQ(t.text, NoSpace(legend[size_t(i)]));
            EXPECT_TRUE(t.inside) << t.outside.toStdString();
        }
        const QString info[4] = {m_host.m_doc.m_Project.ProjectName, rep->Records()[0]->instrumentModel, "ZK-1", "2019-03-05"};
        for (int i = 0; i < 4; ++i) {
            const CellText t = TextIn(words, Points(cells.info[i]));
            EXPECT_EQ(t.text, NoSpace(info[i])) << i;
            EXPECT_TRUE(t.inside) << t.outside.toStdString();
        }
        const CRect& b = rep->m_AssessRect;
        const CellText company = TextIn(words, Points(CRect(b.left, b.top, cells.bottomSplit, b.bottom)));
        EXPECT_EQ(company.text, "HarbourTestingCompany");
        EXPECT_TRUE(company.inside);
        EXPECT_TRUE(TextIn(words, Points(CRect(cells.bottomSplit, b.top, b.right, b.bottom))).inside);
    }
}

TEST_F(ReportLongTextsTest, ValuesOnTheirBoundaries) {
    // A testing company of exactly 17 characters prints its first 16.
    m_host.m_doc.m_Project.DetectCompany = "ABCDEFGHIJKLMNOPQ";
    PileText p;
    p.conclusion = "OK";
    const QString single = WritePile(m_dir, "S.KDQ", p);
    CPileData pile;
    m_print.CreateSingleReport(pile, nullptr)->SetItems({single});
    QString text;
    for (const pdf::Word& w : Print("company.pdf")) text += w.text + " ";
    EXPECT_TRUE(text.contains("ABCDEFGHIJKLMNOP ")) << text.toStdString();
    EXPECT_FALSE(text.contains("ABCDEFGHIJKLMNOPQ"));

    // A rectangular pile of the versions that store its second size prints that size,
    // whatever the enlarged base's.
    CPrintInfos& s = Settings();
    for (int j = 0; j < 16; ++j) s.HeadInfo[j] = j == 4;
    s.Row = 1;
    s.Column = 1;
    for (int version : {1405, 2001}) {
        SCOPED_TRACE(version);
        PileText r;
        r.version = version;
        r.diameter = 500.0f;
        r.secondSize = 300.0f;
        r.secondBase = 0.0f;
        CRepProjectA* rep = Project(false, {WritePile(m_dir, QString("R%1.KDQ").arg(version), r)});
        const std::vector<pdf::Word> words = Print(QString("rect-%1.pdf").arg(version));
        EXPECT_EQ(TextIn(words, Points(rep->m_InfoCells.items.at(0))).text, QString::fromUtf8("桩径:500.00*300.00"));
    }

    // Exactly 8 items: one row of the strip's full height; 9 items: two rows.
    for (int count : {8, 9}) {
        SCOPED_TRACE(count);
        for (int j = 0; j < 16; ++j) s.HeadInfo[j] = j >= 1 && j <= count;
        CRepProjectA* rep = Project(false, {WritePile(m_dir, QString("E%1.KDQ").arg(count), p)});
        const std::vector<pdf::Word> words = Print(QString("eight-%1.pdf").arg(count));
        const QRectF strip = Points(rep->m_InfoRect);
        EXPECT_EQ(rep->m_InfoCells.row2.empty(), count == 8);
        const CellText first = TextIn(words, Points(rep->m_InfoCells.items[0]));
        EXPECT_EQ(first.text, QString::fromUtf8("桩号:ZK-1"));
        for (const pdf::Word& w : words) {
            if (!w.text.startsWith(QString::fromUtf8("桩号"))) continue;
            const double middle = w.box.center().y();
            if (count == 8) EXPECT_NEAR(middle, strip.center().y(), strip.height() / 8);
            else EXPECT_LT(middle, strip.center().y());
        }
    }
}
