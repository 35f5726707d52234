// The count-information report: the summary read from data files of each accepted
// version (and refused for others and damaged ones), the row texts by the chosen columns,
// and the document of layouts A and B from the builder: bookmarks, appended rows, headers
// by report language, removed columns, read back by LibreOffice; a template without what
// the writer fills is refused before anything is written.
#include "export/WordOffice.h"
#include "model/PrintInfos.h"
#include "platform/FileException.h"
#include "platform/WordDocument.h"
#include "print/RepCountInfo.h"
#include "print/ReportFileList.h"
#include "tools/lib/ReportTemplates.h"
#include "tools/lib/TestDataFiles.h"

#include "support/LibreOffice.h"
#include "support/PdfText.h"
#include "support/ScriptedMessageService.h"
#include "support/TempDir.h"
#include "support/TestReportHost.h"
#include "support/WordReportFixture.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Literals here are UTF-8 bytes, so decoding them explicitly keeps the Chinese texts the same
// whatever the machine's local encoding.
CString U(const char* utf8) { return QString::fromUtf8(utf8); }

// The four sizes all differ (600, 900, 400, 700), so a reader that swaps two fields fails the
// comparison instead of passing by luck.
TestData::FileSpec Spec(int version, const QString& number, int shape) {
    TestData::FileSpec spec = TestData::MakeFileSpec(version, 1, 256, 0);
    spec.Analysis.PileNumber = number;
    // As a float 12.345 lies slightly above the decimal value, which is why the two-decimal row
    // text expected further down is 12.35 and not 12.34.
    spec.Analysis.Length = 12.345f;
    spec.Analysis.WaveSpeed = 3650;
    spec.Analysis.ClassText = "II";
    spec.Analysis.GradeIndex = 2;
    spec.Analysis.ShapeIndex = shape;
    spec.Analysis.Diameter = 600;
    spec.Analysis.BaseSize = 900;
    spec.Analysis.SecondSize = 400;
    spec.Analysis.SecondBaseSize = 700;
    spec.Analysis.Description = U("桩身完整");
    // The markup characters must come back from the data file exactly as they were written,
    // neither escaped nor dropped.
    spec.Analysis.Remarks = U("备注<&>");
    return spec;
}

// This item is filled in memory, so the row-text test depends on no file. Its grade index 1 is
// expected as "C20", while index 2 from Spec is expected as "C25".
CountInfoItem Item(int shape) {
    CountInfoItem it;
    it.pileNumber = "P1";
    it.shape = shape;
    it.diameter = 600;
    it.secondSize = 400;
    it.baseSize = 900;
    it.baseSecondSize = 700;
    it.length = 9.5f;
    it.waveSpeed = 3800;
    it.gradeIndex = 1;
    it.testDate = QDateTime(QDate(2020, 1, 2), QTime(0, 0));
    it.buildDate = QDateTime(QDate(2019, 12, 1), QTime(0, 0));
    return it;
}

class RepCountInfoTest : public WordReportFixture {
protected:
    void SetUp() override {
        // A fatal failure in the base SetUp returns only from that function; the macro makes this
        // one return as well, so no test setup continues on a half-prepared fixture.
        ASSERT_NO_FATAL_FAILURE(WordReportFixture::SetUp());
        // The ampersand checks escaping: the raw document XML must hold it as an entity, and the
        // converted PDF must show it as a plain character.
        m_host.m_doc.m_Project.ProjectName = U("工程&一");
    }
    // A builder of layout with items read from files of the versions.
    std::unique_ptr<CRepCountInfo> Builder(int layout, int piles) {
        // Layout 0 is A and 1 is B. There is no file list because the items are pushed in
        // directly, so callers go straight to writing without a collection step.
        auto rep = std::make_unique<CRepCountInfo>(m_host, nullptr, layout);
        for (int i = 0; i < piles; ++i) {
            const QString path = m_dir.file(QString("C%1.KDQ").arg(i));
            // File names count from 0 and pile numbers from 1, so C2.KDQ holds pile C-3. EXPECT is
            // used because the ASSERT macros return without a value and cannot stand in a function
            // that returns one.
            EXPECT_TRUE(TestData::WriteFile(path, Spec(2001, QString("C-%1").arg(i + 1), 0)));
            CountInfoItem item;
            EXPECT_NO_THROW(CRepCountInfo::ReadFileInfo(item, path));
            rep->Items().push_back(item);
        }
        return rep;
    }
};

}  // namespace

TEST_F(RepCountInfoTest, SummaryOfEveryVersion) {
    for (int version : TestData::kAllVersions) {
        const QString path = m_dir.file(QString("V%1.KDQ").arg(version));
        ASSERT_TRUE(TestData::WriteFile(path, Spec(version, U("桩-") + QString::number(version), 1)));
        CountInfoItem item;
        // If reading throws, the values of the item mean nothing, so the test stops here and
        // prints the version that was refused.
        ASSERT_NO_THROW(CRepCountInfo::ReadFileInfo(item, path)) << version;
        // A file without a saved analysis holds none of these: the header's values stand.
        if (version == 1 || version == 2000) continue;
        EXPECT_EQ(item.pileNumber, U("桩-") + QString::number(version));
        EXPECT_EQ(item.testDate.date(), QDate(2019, 3, 5));
        EXPECT_EQ(item.buildDate.date(), QDate(2019, 3, 4));
        EXPECT_FLOAT_EQ(item.length, 12.345f);
        EXPECT_EQ(item.waveSpeed, 3650);
        EXPECT_EQ(item.pileClass, "II");
        EXPECT_EQ(item.gradeIndex, 2);
        EXPECT_EQ(item.shape, 1);
        EXPECT_FLOAT_EQ(item.diameter, 600);
        EXPECT_FLOAT_EQ(item.baseSize, 900);
        EXPECT_EQ(item.conclusion, U("桩身完整"));
        EXPECT_EQ(item.remark, U("备注<&>"));
        // Version 1205 holds no second dimensions.
        EXPECT_FLOAT_EQ(item.secondSize, version == 1205 ? 0.0f : 400.0f) << version;
        EXPECT_FLOAT_EQ(item.baseSecondSize, version == 1205 ? 0.0f : 700.0f) << version;
    }
    // A cut file, a damaged text length, no file and a folder: refused, naming the file.
    const QByteArray whole = TestData::BuildFile(Spec(2001, "X", 0)).bytes;
    // The 32-bit little-endian value at byte 42 is used as the position of the summary, and both
    // kinds of damage below are placed relative to it.
    const qint32 offset = qFromLittleEndian<qint32>(whole.constData() + 42);
    m_dir.write("cut.KDQ", whole.left(offset + 80));  // inside the summary's fields
    QByteArray damaged = whole;
    // Only these four bytes change and the file keeps its full size, so the refusal has to come
    // from checking the length itself, 2147483632, and not from a file that ends early.
    qToLittleEndian<qint32>(0x7FFFFFF0, damaged.data() + offset + 12);
    m_dir.write("damaged.KDQ", damaged);
    CountInfoItem item;
    // The third name is not written by this test, and the empty name makes the path the temporary
    // folder itself.
    for (const char* name : {"cut.KDQ", "damaged.KDQ", "none.KDQ", ""}) {
        // A try block is used instead of EXPECT_THROW because the file name inside the exception
        // has to be compared too. An exception of another type leaves the test body and is
        // reported by the framework as a failure.
        try {
            CRepCountInfo::ReadFileInfo(item, m_dir.file(name));
            ADD_FAILURE() << name << " was read";
        } catch (const CFileException& e) {
            EXPECT_EQ(e.m_strFileName, m_dir.file(name)) << name;
        }
    }
}

TEST_F(RepCountInfoTest, RowTextsFollowTheChosenColumns) {
    // Shape 0 prints one size, shape 1 prints two joined by "*", and shape 2 prints none. With
    // kuoDi at 1 the base sizes follow a slash, so shape 2 still gives "/900".
    struct Case {
        int shape, kuoDi;
        const char* diameter;
    } cases[] = {
        {0, 0, "600"}, {1, 0, "600*400"}, {2, 0, ""}, {0, 1, "600/900"}, {1, 1, "600*400/900*700"}, {2, 1, "/900"},
    };
    for (const Case& c : cases) {
        CRepCountInfo rep(m_host, nullptr, 0);
        // Two equal items show that the first column comes from the position, counted from 1: the
        // second row must read "2".
        rep.Items() = {Item(c.shape), Item(c.shape)};
        // The setting changes after the builder is made, so the rows must follow the value in
        // force when FormatRows runs.
        m_host.Settings().ProKuoDi = c.kuoDi;
        std::vector<CountInfoRow> rows;
        rep.FormatRows(rows);
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[1][0], "2");
        EXPECT_EQ(rows[0][5], c.diameter) << c.shape << " " << c.kuoDi;
    }
    CRepCountInfo rep(m_host, nullptr, 0);
    rep.Items() = {Item(0)};
    m_host.Settings().ProTestDate = 1;
    // A column that is switched off gives an empty text but keeps its place in the row: index 3 is
    // empty while the length stays at index 4.
    m_host.Settings().ProWorkDate = 0;
    std::vector<CountInfoRow> rows;
    rep.FormatRows(rows);
    EXPECT_EQ(rows[0][2], "2020-01-02");
    EXPECT_EQ(rows[0][3], "");
    EXPECT_EQ(rows[0][4], "9.50");
    EXPECT_EQ(rows[0][6], "C20");
    EXPECT_EQ(rows[0][7], "3800");
    m_host.Settings().ProWorkDate = 2;  // the flags count only when exactly 1
    // Emptying the vector makes sure that row 0 below comes from the second call and not from the
    // first.
    rows.clear();
    rep.FormatRows(rows);
    EXPECT_EQ(rows[0][3], "");
}

TEST_F(RepCountInfoTest, LayoutBInEnglishWithoutRemarkColumn) {
    ScriptedMessageService prompts;
    CPrintInfos& s = m_host.Settings();
    s.Language = 1;
    // With the remark column alone switched off, ten columns remain, and the table keeps both
    // dates and the strength.
    s.ProTestDate = s.ProWorkDate = s.ProTongdengji = 1;
    s.ProKuoDi = 0;
    s.ProReportRemark = 0;
    auto rep = Builder(1, 3);
    const CString docx = rep->WriteWordDocument();
    ASSERT_FALSE(docx.isEmpty()) << prompts.last().text.toStdString();
    EXPECT_EQ(QFileInfo(docx).fileName(), "CountInfoReportB-1.docx");
    WordDocument doc;
    ASSERT_TRUE(doc.Open(docx));
    const WordTable t = doc.Table(1);
    // One header row and three piles make four rows. The test stops on a mismatch because the
    // cells of row 4 are read next.
    ASSERT_EQ(doc.RowCount(t), 4);
    EXPECT_EQ(doc.ColumnCount(t), 10);
    const QStringList headers = {"Number", "Pile Number", "DetectDate", "ConstructDate", "Length(m)", "Diameter(mm)",
                                 "Strength", "Velocity\n(m/s)", "Integrity ", "Type"};
    // Word cells count from 1 and the list from 0, hence the shift by one.
    for (int c = 1; c <= 10; ++c) EXPECT_EQ(doc.CellText(doc.Cell(t, 1, c)), headers[c - 1]);
    // Row 4 is the third pile, after the header. These texts come through the whole path from data
    // file to item to row to table cell.
    const QStringList row3 = {"3", "C-3", "2019-03-05", "2019-03-04", "12.35", "600", "C25", "3650", U("桩身完整"), "II"};
    for (int c = 1; c <= 10; ++c) EXPECT_EQ(doc.CellText(doc.Cell(t, 4, c)), row3[c - 1]) << c;

    QString error;
    // Converting with LibreOffice checks the document with a program other than the one that wrote
    // it.
    const QString pdf = ConvertWithLibreOffice(docx, "pdf", m_dir.path(), &error);
    ASSERT_FALSE(pdf.isEmpty()) << error.toStdString();
    EXPECT_EQ(PdfPageCount(pdf), 1);
    // Spaces are removed because text extracted from a PDF may be split or padded by the layout;
    // the wanted strings are therefore written without spaces too.
    const QString text = NoSpace(PdfText(pdf));
    for (const QString& want : {QString("CountInfoReport"), U("ProjectName:工程&一"), QString("DetecteMan:"),
                                QString("Assessor:"), QString("C-1"), QString("C-3"), QString("3650")})
        EXPECT_TRUE(text.contains(want)) << want.toStdString() << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains("Remark"));
}

TEST_F(RepCountInfoTest, LayoutAInChineseWithEveryOptionalColumnOff) {
    ScriptedMessageService prompts;
    CPrintInfos& s = m_host.Settings();
    // Switching off both dates, the strength and the remark leaves seven columns, so the later
    // ones move left: the diameter is now in column 4.
    s.ProTestDate = s.ProWorkDate = s.ProTongdengji = s.ProReportRemark = 0;
    // This flag changes both the column header and the cell, which reads 600/900 instead of 600.
    s.ProKuoDi = 1;
    auto rep = Builder(0, 2);
    const CString docx = rep->WriteWordDocument();
    ASSERT_FALSE(docx.isEmpty());
    WordDocument doc;
    ASSERT_TRUE(doc.Open(docx));
    const WordTable t = doc.Table(1);
    EXPECT_EQ(doc.ColumnCount(t), 7);
    const QStringList headers = {U("序号"), U("桩号"), U("桩长(m)"), U("桩径/扩底(mm)"), U("波速(m/s)"), U("完整性"), U("类别")};
    for (int c = 1; c <= 7; ++c) EXPECT_EQ(doc.CellText(doc.Cell(t, 1, c)), headers[c - 1]);
    EXPECT_EQ(doc.CellText(doc.Cell(t, 3, 4)), "600/900");
    // Layout A leaves no signature lines of its own.
    QString body;
    // The raw XML part is searched, so the ampersand appears as an entity, and each wanted text
    // must stand unbroken by tags to be found.
    for (const auto& [name, bytes] : doc.Parts())
        if (name == "word/document.xml") body = QString::fromUtf8(bytes);
    EXPECT_TRUE(body.contains(U("低应变反射波法检测结果汇总表")));
    EXPECT_TRUE(body.contains(U("工程名称：工程&amp;一")));
    EXPECT_FALSE(body.contains(U("检测人")));

    // No pile: the header row alone, title and project name still written.
    auto empty = Builder(0, 0);
    WordDocument none;
    ASSERT_TRUE(none.Open(empty->WriteWordDocument()));
    EXPECT_EQ(none.RowCount(none.Table(1)), 1);
    // This count covers both documents of the test, the filled one and the empty one.
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(RepCountInfoTest, TemplateWithoutABookmarkIsRefused) {
    ScriptedMessageService prompts;
    // Layout B's template without its second signature: the layout-A template under its name.
    ASSERT_TRUE(QFile::remove(m_dir.file("CountInfoReportB.dotx")));
    // QFile::copy does not overwrite an existing file, so the old template has to be removed
    // first.
    ASSERT_TRUE(QFile::copy(m_dir.file("CountInfoReportA.dotx"), m_dir.file("CountInfoReportB.dotx")));
    auto rep = Builder(1, 2);
    rep->ExportWord();
    ASSERT_EQ(prompts.shown().size(), 1u);
    // The message must name what the template lacks, so that the user can tell which part to
    // restore.
    EXPECT_TRUE(prompts.last().text.contains("Man_")) << prompts.last().text.toStdString();
    EXPECT_TRUE(m_host.m_opened.empty());
    EXPECT_FALSE(QFileInfo::exists(m_host.m_workFolder + "CountInfoReportB-1.docx"));

    // A missing template: the message of the template table, no document.
    ASSERT_TRUE(QFile::remove(m_dir.file("CountInfoReportA.dotx")));
    // Clearing the record lets the count of one below apply to the second export alone.
    prompts.clear();
    Builder(0, 1)->ExportWord();
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_TRUE(prompts.last().own);
    EXPECT_EQ(prompts.last().text, U("CountInfoReportA.dotx模板文件不存在!"));
}

TEST_F(RepCountInfoTest, CollectsEveryTickedFileOfTheListAndNamesTheUnreadable) {
    class List : public ReportFileList {
    public:
        QStringList names;
        std::vector<bool> ticked;
        int GetItemCount() const override { return int(names.size()); }
        // Ticked rows report 2 here, a value other than kUntickedImage.
        int GetStateImage(int row) const override { return ticked[size_t(row)] ? 2 : kUntickedImage; }
        // The list shows a "*" after the name while the project entries hold the plain name, so
        // the collection has to match the two despite the mark.
        CString GetItemText(int row, int column) const override { return column == 1 ? names[row] + "*" : CString(); }
    } list;
    ScriptedMessageService prompts;
    ASSERT_TRUE(TestData::WriteFile(m_dir.file("A.KDQ"), Spec(1405, "A", 0)));
    ASSERT_TRUE(TestData::WriteFile(m_dir.file("B.KDQ"), Spec(1405, "B", 0)));
    ASSERT_TRUE(TestData::WriteFile(m_dir.file("C.KDQ"), Spec(1505, "C", 0)));
    ASSERT_TRUE(TestData::WriteFile(m_dir.file("E.KDQ"), Spec(2002, "E", 0)));
    ASSERT_TRUE(m_dir.write("D.KDQ", QByteArray("ZYNKAP damaged")));
    // The list gives only names; the project's entries supply the path for each.
    CProjectInfo& project = m_host.m_doc.m_Project;
    for (const char* n : {"A.KDQ", "B.KDQ", "C.KDQ", "D.KDQ", "E.KDQ"}) {
        PileFileEntry e;
        e.Name = n;
        e.Path = m_dir.file(n);
        project.m_Files.push_back(e);
    }
    list.names = {"A.KDQ", "B.KDQ", "C.KDQ", "D.KDQ", "E.KDQ"};
    // B is readable but not ticked, and D is ticked but damaged. Five rows less these two leave A,
    // C and E, in list order.
    list.ticked = {true, false, true, true, true};
    CRepCountInfo rep(m_host, &list, 0);
    rep.CollectItems();
    ASSERT_EQ(rep.Items().size(), 3u);
    EXPECT_EQ(rep.Items()[0].pileNumber, "A");
    EXPECT_EQ(rep.Items()[1].pileNumber, "C");
    EXPECT_EQ(rep.Items()[2].pileNumber, "E");
    // One message is expected: the unticked B causes none.
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_TRUE(prompts.last().text.contains(m_dir.file("D.KDQ"))) << prompts.last().text.toStdString();
}
