/*
 * Builds the report templates in code and saves them as files. Run creates the folder and calls
 * WriteAll, which goes through Names() and a list of makers side by side, giving each maker a
 * fresh blank document. CountInfo and SingleBolt lay out the pages with the small helpers Line and
 * FillRows. Labels, cell positions and bookmark names form the contract with the report writers
 * that fill the documents, so a change here must be matched there.
 */
#include "tools/lib/ReportTemplates.h"

#include "platform/WordDocument.h"

#include <QDir>
#include <functional>

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Makes a paragraph of a single run; font, size and weight are set on the paragraph, not on the
// run.
WordParagraph Line(const QString& text, WordAlign align = WordAlign::Left, double size = 0, bool bold = false) {
    WordParagraph p;
    p.runs = {WordRun::Plain(text)};
    p.align = align;
    p.font = U("宋体");
    p.sizePt = size;
    p.bold = bold;
    return p;
}

// Fills a table's cells row by row; an empty text leaves the cell empty.
void FillRows(WordDocument& doc, const WordTable& table, const std::vector<QStringList>& rows) {
    // Cells are counted from 1 and the lists from 0, so the first text goes to cell (1, 1). A row
    // may be shorter than the table; its remaining cells stay untouched.
    for (size_t r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            if (!rows[r][c].isEmpty()) doc.SetCellText(doc.Cell(table, int(r) + 1, c + 1), rows[r][c]);
}

// The count-information summary: title and project-name bookmarks, the table of an
// 11-column header row that gets one row per pile, and for layout B the two signatures.
void CountInfo(WordDocument& doc, bool layoutB) {
    WordPageSetup page;
    page.landscape = true;
    page.leftMm = page.rightMm = page.topMm = page.bottomMm = 15;
    doc.SetPageSetup(page);
    // The last argument is the name of the bookmark, by which the place can be found again
    // whatever the label says.
    doc.AppendParagraph(Line(U("低应变反射波法检测结果汇总表"), WordAlign::Center, 16, true), "Title");
    doc.AppendParagraph(Line(U("工程名称："), WordAlign::Left, 10.5), "ProjectName");
    // Only the header row exists in the template; its 11 labels fix the order of the columns for
    // the rows added later.
    WordTable table = doc.AppendTable(1, 11);
    FillRows(doc, table,
             {{U("序号"), U("桩号"), U("检测日期"), U("施工日期"), U("桩长(m)"), U("桩径(mm)"), U("混凝土强度"),
               U("波速(m/s)"), U("完整性"), U("类别"), U("备注")}});
    doc.SetFont(table, U("宋体"), 10.5, false);
    doc.SetAlignment(table, WordAlign::Center);
    doc.SetVerticalCenter(doc.Cell(table, 1, 1));
    if (layoutB) {
        // An empty paragraph sets the signatures off from the table.
        doc.AppendParagraph(Line(QString()));
        doc.AppendParagraph(Line(U("检测人："), WordAlign::Left, 10.5), "Man_1");
        doc.AppendParagraph(Line(U("审核人："), WordAlign::Left, 10.5), "Man_2");
    }
}

// The single-pile report page: a title, the information table (4 x 4) and the design and
// result table (5 rows of 6 cells, then the curve row and the result row over the width).
void SingleBolt(WordDocument& doc, bool english) {
    WordPageSetup page;
    page.leftMm = page.rightMm = 22;
    page.topMm = page.bottomMm = 20;
    doc.SetPageSetup(page);
    doc.AppendParagraph(english ? Line("Low Strain Integrity Test Report", WordAlign::Center, 16, true)
                                : Line(U("基桩低应变检测报告"), WordAlign::Center, 16, true));
    // Labels stand in columns 1 and 3, and the empty texts keep column 2 free for values. The test
    // method is the one value filled in beforehand.
    WordTable info = doc.AppendTable(4, 4);
    if (english)
        FillRows(doc, info,
                 {{"Project Name", "", "Pile Number"}, {"Detecting Company", "", "Tester"}, {"Test Date", "", "Method", "Low Strain"},
                  {"Testing Standard", "", "Verifier"}});
    else
        FillRows(doc, info,
                 {{U("工程名称"), "", U("桩号")}, {U("检测单位"), "", U("检测人")}, {U("检测日期"), "", U("检测方法"), U("低应变反射波法")},
                  {U("检测依据"), "", U("审核人")}});
    // Word joins two tables that have nothing between them, so this empty paragraph keeps them
    // apart.
    doc.AppendParagraph(Line(QString()));
    WordTable design = doc.AppendTable(7, 6);
    if (english)
        FillRows(doc, design,
                 {{"Construction Date", "", "Instrument", ""}, {"Pile Shape", "", "Concrete", "", "Diameter(mm)"},
                  {"H1(m)", "", "H2(m)", "", "H1-H2(m)"}, {"Design Top(m)", "", "Design Toe(m)", "", "Measured Top(m)"},
                  {"Length(m)", "", "Velocity(m/s)", "", "Class"}});
    else
        FillRows(doc, design,
                 {{U("施工日期"), "", U("仪器型号"), ""}, {U("桩型"), "", U("混凝土强度"), "", U("桩径(mm)")},
                  {"H1(m)", "", "H2(m)", "", "H1-H2(m)"}, {U("设计桩顶标高(m)"), "", U("设计桩底标高(m)"), "", U("实测桩顶标高(m)")},
                  {U("桩长(m)"), "", U("波速(m/s)"), "", U("完整性类别")}});
    // Rows 6 and 7 become one cell each over columns 1 to 6, addressed afterwards as column 1.
    doc.MergeCells(design, 6, 1, 6);
    doc.MergeCells(design, 7, 1, 6);
    for (const WordTable& t : {info, design}) {
        doc.SetFont(t, english ? "Arial" : U("宋体"), 10.5, false);
        doc.SetRowHeight(t, 0, 22, WordHeightRule::AtLeast);
    }
    doc.SetAlignment(info, WordAlign::Center);
    doc.SetAlignment(design, WordAlign::Center);
    // The curve picture is 151 mm wide and 61 mm high with its caption; the result below.
    doc.SetRowHeight(design, 6, 61 / 25.4 * 72 + 6, WordHeightRule::AtLeast);
    // Heights are in points: millimetres divided by 25.4 give inches, times 72 gives points. Here
    // 30 mm is about 85 points; the 61 mm above is about 173, plus 6 to spare.
    doc.SetRowHeight(design, 7, 30 / 25.4 * 72, WordHeightRule::AtLeast);
    // This must follow the centring of the whole table, which would otherwise override it.
    doc.SetAlignment(doc.Cell(design, 7, 1), WordAlign::Left);
}

}  // namespace

// The order pairs with the makers in WriteAll by index. A name added or moved here needs the same
// change there, or a file gets the wrong content.
QStringList ReportTemplates::Names() {
    return {"CountInfoReportA.dotx", "CountInfoReportB.dotx", "ProjectReport.dotx", "SingleBoltReport.dotx",
            "SingleBoltReportE.dotx"};
}

bool ReportTemplates::WriteAll(const QString& folder, QString* error) {
    const std::vector<std::function<void(WordDocument&)>> makers = {
        [](WordDocument& d) { CountInfo(d, false); },
        [](WordDocument& d) { CountInfo(d, true); },
        [](WordDocument& d) {  // an empty page: the report makes its page tables itself
            WordPageSetup page;
            page.topMm = page.leftMm = 20;
            page.bottomMm = page.rightMm = 15;
            d.SetPageSetup(page);
        },
        [](WordDocument& d) { SingleBolt(d, false); },
        [](WordDocument& d) { SingleBolt(d, true); },
    };
    const QStringList names = Names();
    // The loop stops at the first file that cannot be saved; those written before it stay in the
    // folder.
    for (int i = 0; i < names.size(); ++i) {
        WordDocument doc;
        doc.CreateBlank();
        makers[size_t(i)](doc);
        if (!doc.Save(QDir(folder).filePath(names[i]))) {
            if (error) *error = doc.LastError();
            return false;
        }
    }
    return true;
}

int ReportTemplates::Run(const QStringList& args, QByteArray& out, QByteArray& err) {
    if (args.size() != 1) {
        err += "usage: make-templates FOLDER\n";
        return 1;
    }
    QString error;
    // mkpath creates missing parent folders and also succeeds when the folder exists. If it fails,
    // WriteAll does not run and error stays empty, which is how the next line knows to use its own
    // text.
    if (!QDir().mkpath(args[0]) || !WriteAll(args[0], &error)) {
        err += (error.isEmpty() ? args[0] + ": cannot be written" : error).toUtf8() + "\n";
        return 3;
    }
    for (const QString& name : Names()) out += QDir(args[0]).filePath(name).toUtf8() + "\n";
    return 0;
}
