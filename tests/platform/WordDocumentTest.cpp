// The word-processor document: a document made from a small template with every
// operation, read back by LibreOffice as PDF (pages and texts), the package checked part by
// part (well-formed XML, relationships and content types complete), the table operations
// on the XML, and the refusals: a damaged template, a missing bookmark, a write that fails.
#include "platform/DrawContext.h"
#include "platform/EmfPaintDevice.h"
#include "platform/WordDocument.h"

#include "support/LibreOffice.h"
#include "support/PdfText.h"
#include "support/SmallDisk.h"
#include "support/TempDir.h"

#include <QRegularExpression>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <zip.h>

namespace {

// The main part is declared as a template, so saving as .docx has to change that type. No picture
// extension is declared either, so the document must add an entry for each kind of picture it
// embeds.
const char* const kTypes =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">
<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>
<Default Extension="xml" ContentType="application/xml"/>
<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml"/>
<Override PartName="/word/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml"/>
</Types>)";

// A reader finds the main part through this relationship, not by its file name.
const char* const kRootRels =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/>
</Relationships>)";

// Targets here are relative to the word folder, so styles.xml means word/styles.xml. The id rId1
// is taken, so pictures, headers and footers added later need other ids.
const char* const kDocRels =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>
</Relationships>)";

// Font sizes count half points: 21 is 10.5 points.
const char* const kStyles =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<w:styles xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:docDefaults><w:rPrDefault><w:rPr><w:sz w:val="21"/></w:rPr></w:rPrDefault></w:docDefaults></w:styles>)";

// A one-page template: a title and a project-name bookmark, a table of a header row and
// one row of four cells, and a bookmark for a picture.
QByteArray TemplateBody() {
    // The cells are H1 to H4 in bold for the header row and V1 to V4 for the second. Widths are in
    // twentieths of a point; four times 2000 gives the 8000 of the whole table, so grid and cells
    // agree from the start.
    QByteArray cells1, cells2;
    for (int c = 1; c <= 4; ++c) {
        cells1 += "<w:tc><w:tcPr><w:tcW w:w=\"2000\" w:type=\"dxa\"/></w:tcPr><w:p><w:r><w:rPr><w:b/></w:rPr><w:t>H" +
                  QByteArray::number(c) + "</w:t></w:r></w:p></w:tc>";
        cells2 += "<w:tc><w:tcPr><w:tcW w:w=\"2000\" w:type=\"dxa\"/></w:tcPr><w:p><w:r><w:t>V" +
                  QByteArray::number(c) + "</w:t></w:r></w:p></w:tc>";
    }
    // The bookmarks differ on purpose: Title encloses a run whose text must be replaced, while
    // ProjectName and Picture enclose nothing, so content must be inserted between start and end.
    // The preserve attribute keeps the blanks beside ProjectName. The page is A4 in twentieths of
    // a point, and its sectPr stands last in the body, where the settings of the final section
    // belong.
    return QByteArray(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)") +
           "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
           "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><w:body>"
           "<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr><w:bookmarkStart w:id=\"0\" w:name=\"Title\"/>"
           "<w:r><w:rPr><w:b/><w:sz w:val=\"36\"/></w:rPr><w:t>TITLE</w:t></w:r><w:bookmarkEnd w:id=\"0\"/></w:p>"
           "<w:p><w:r><w:t xml:space=\"preserve\">Before </w:t></w:r><w:bookmarkStart w:id=\"1\" w:name=\"ProjectName\"/>"
           "<w:bookmarkEnd w:id=\"1\"/><w:r><w:t xml:space=\"preserve\"> after</w:t></w:r></w:p>"
           "<w:tbl><w:tblPr><w:tblW w:w=\"8000\" w:type=\"dxa\"/></w:tblPr><w:tblGrid>"
           "<w:gridCol w:w=\"2000\"/><w:gridCol w:w=\"2000\"/><w:gridCol w:w=\"2000\"/><w:gridCol w:w=\"2000\"/>"
           "</w:tblGrid><w:tr>" + cells1 + "</w:tr><w:tr>" + cells2 + "</w:tr></w:tbl>"
           "<w:p><w:bookmarkStart w:id=\"2\" w:name=\"Picture\"/><w:bookmarkEnd w:id=\"2\"/></w:p>"
           "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1440\" w:right=\"1440\" "
           "w:bottom=\"1440\" w:left=\"1440\" w:header=\"720\" w:footer=\"720\" w:gutter=\"0\"/></w:sectPr>"
           "</w:body></w:document>";
}

// Packs the parts into a new archive, replacing any file at the path. libzip is handed pointers to
// the bytes, not copies, and reads them only on closing, so the map must stay unchanged until the
// function returns. A failed step discards the archive and returns false.
bool WriteZip(const QString& path, const std::map<QString, QByteArray>& parts) {
    int code = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!zip) return false;
    for (const auto& [name, bytes] : parts) {
        zip_source_t* s = zip_source_buffer(zip, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        if (!s || zip_file_add(zip, name.toUtf8().constData(), s, ZIP_FL_OVERWRITE) < 0) {
            zip_discard(zip);
            return false;
        }
    }
    // The file is written only here, so an unwritable folder shows up as a failed close and not
    // earlier.
    return zip_close(zip) == 0;
}

// Returns a new map on each call, so a test can remove or damage one part without touching the
// others' template.
std::map<QString, QByteArray> TemplateParts() {
    return {{"[Content_Types].xml", kTypes},
            {"_rels/.rels", kRootRels},
            {"word/_rels/document.xml.rels", kDocRels},
            {"word/styles.xml", kStyles},
            {"word/document.xml", TemplateBody()}};
}

// Uses EXPECT because ASSERT returns without a value, which a function returning a string can't
// do. After a failure the path still comes back and the caller's Open fails in turn.
QString WriteTemplate(const TempDir& dir) {
    const QString path = dir.file("Report.dotx");
    EXPECT_TRUE(WriteZip(path, TemplateParts()));
    return path;
}

// A metafile with a line and a text, and a PNG.
QString WritePictures(const TempDir& dir, QString* png) {
    const QString emf = dir.file("curve.emf");
    // The frame is in hundredths of a millimetre: 8000 by 2600 is 80 by 26 mm. A later test
    // computes the picture's size in the document from these numbers, so the two must change
    // together.
    EmfPaintDevice device(emf, QSize(300, 100), QRect(QPoint(0, 0), QPoint(8000, 2600)), EmfPaintDevice::Reference(),
                          QString("x") + QChar(0) + QChar(0));
    EXPECT_TRUE(device.Open());
    {
        // The block ends the drawing context before Finish completes the file, so nothing can
        // still draw on the device by then.
        CDC dc(&device);
        dc.SelectPen(GdiPen{PS_SOLID, 2, RGB(0, 0, 0)});
        dc.Line(10, 80, 290, 20);
        dc.SelectFont(GdiFont{"Arial", -20});
        dc.SetBkMode(TRANSPARENT);
        dc.TextOut(20, 30, "EMFLABEL");
        // A second font with Chinese text makes sure that both kinds of label survive the way
        // through the metafile and LibreOffice.
        dc.SelectFont(GdiFont{QString::fromUtf8("新宋体"), -20});
        dc.TextOut(150, 30, QString::fromUtf8("曲线图"));
    }
    EXPECT_TRUE(device.Finish());
    QImage image(120, 60, QImage::Format_RGB32);
    image.fill(Qt::red);
    *png = dir.file("block.png");
    EXPECT_TRUE(image.save(*png, "PNG"));
    return emf;
}

// The package's parts as the archive holds them.
std::map<QString, QByteArray> ReadZip(const QString& path) {
    // An archive that can't be opened gives an empty map, which the callers then notice as missing
    // parts.
    std::map<QString, QByteArray> parts;
    int code = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!zip) return parts;
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(zip, zip_uint64_t(i), 0, &st);
        // The size is that of the unpacked content, so a single read fills the buffer.
        QByteArray bytes(qsizetype(st.size), '\0');
        zip_file_t* f = zip_fopen_index(zip, zip_uint64_t(i), 0);
        zip_fread(f, bytes.data(), st.size);
        zip_fclose(f);
        parts[QString::fromUtf8(st.name)] = bytes;
    }
    // Closes the archive without writing, which is enough because it was only read.
    zip_discard(zip);
    return parts;
}

// What a consumer checks of a package: every XML part well-formed, every relationship of
// the main, header and footer parts pointing at a part that is there, every id a part
// uses declared, and every part with a content type. Returns the problems found.
QStringList PackageProblems(const std::map<QString, QByteArray>& parts, const QString& mainType) {
    QStringList problems;
    for (const auto& [name, bytes] : parts) {
        if (!name.endsWith(".xml") && !name.endsWith(".rels")) continue;
        // The reader also reports its end after an error, so the loop stops on damaged XML, and
        // only the error state tells a complete part from a broken one.
        QXmlStreamReader xml(bytes);
        while (!xml.atEnd()) xml.readNext();
        if (xml.hasError()) problems << name + ": " + xml.errorString();
    }
    // If the part with the types is missing, the text is empty and each other part is reported as
    // having no type, instead of the lookup throwing.
    const QString types = QString::fromUtf8(parts.count("[Content_Types].xml") ? parts.at("[Content_Types].xml") : "");
    for (const auto& [name, bytes] : parts) {
        if (name == "[Content_Types].xml") continue;
        const QString ext = QFileInfo(name).suffix();
        // One of two declarations is enough: an entry for the exact part name or one for its
        // extension. The picture parts rely on the second.
        if (!types.contains("PartName=\"/" + name + "\"") && !types.contains("Extension=\"" + ext + "\""))
            problems << name + ": no content type";
    }
    // The text is compared literally, so PartName has to come directly before ContentType. The
    // extension entry for xml would satisfy the check above, but not this one.
    if (!types.contains("PartName=\"/word/document.xml\" ContentType=\"" + mainType + "\""))
        problems << "main part type is not " + mainType;
    // The pattern expects Id before Target within one element. A writer that put them the other
    // way round would have its ids reported as undeclared, although the XML means the same.
    const QRegularExpression relRe("<Relationship [^>]*Id=\"([^\"]+)\"[^>]*Target=\"([^\"]+)\"");
    const QRegularExpression useRe("r:(?:id|embed)=\"([^\"]+)\"");
    QStringList ids;
    auto it = relRe.globalMatch(QString::fromUtf8(parts.count("word/_rels/document.xml.rels")
                                                      ? parts.at("word/_rels/document.xml.rels")
                                                      : ""));
    while (it.hasNext()) {
        const auto m = it.next();
        ids << m.captured(1);
        // Targets are relative to the word folder, so "styles.xml" is looked up as
        // "word/styles.xml".
        if (!parts.count("word/" + m.captured(2))) problems << "relationship to a missing part " + m.captured(2);
    }
    // removeDuplicates returns how many entries it removed, so anything above 0 means that an id
    // was declared twice.
    if (ids.removeDuplicates() > 0) problems << "duplicate relationship ids";
    // Collects the ids used by r:id, as for headers and footers, and by r:embed, as for pictures.
    // The lookup throws if the main part is absent, which fails the calling test.
    auto uses = useRe.globalMatch(QString::fromUtf8(parts.at("word/document.xml")));
    while (uses.hasNext()) {
        const QString id = uses.next().captured(1);
        if (!ids.contains(id)) problems << "undeclared relationship " + id;
    }
    return problems;
}

// The two types differ only in "document" against "template". A word processor goes by this type,
// so it must match the suffix of the saved file.
const char* const kDocumentType = "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";
const char* const kTemplateType = "application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml";

// Text with no white space: the PDF's layout puts spaces between the pieces of a line.
QString Squeeze(QString s) { return s.remove(QRegularExpression("\\s")); }

}  // namespace

TEST(WordDocument, ADocumentWithEveryFeatureIsReadByLibreOffice) {
    TempDir dir;
    QString png;
    const QString emf = WritePictures(dir, &png);
    WordDocument doc;
    ASSERT_TRUE(doc.Open(WriteTemplate(dir))) << doc.LastError().toStdString();
    // The names come in document order, not sorted; sorting would put Picture first.
    EXPECT_EQ(doc.BookmarkNames(), (QStringList{"Title", "ProjectName", "Picture"}));

    // Page 1: bookmarks, the table edited, a nested table, two pictures.
    ASSERT_TRUE(doc.SetBookmarkText("Title", QString("Summary <A&B>") + QChar(0x01) + QChar(0x0B)));
    // The bookmark is empty in the template, so the text lands between "Before " and " after", and
    // the PDF check below looks for the joined sentence.
    ASSERT_TRUE(doc.SetBookmarkText("ProjectName", QString::fromUtf8("工程名称：Pile \"7\"")));
    WordTable t = doc.Table(1);
    ASSERT_TRUE(t);
    EXPECT_EQ(doc.AppendRow(t), 3);
    EXPECT_EQ(doc.AppendRow(t), 4);
    // Fills the first appended row with R3C1 to R3C4. Deleting column 3 then takes R3C3 out, which
    // is why page 1 is expected to read R3C1, R3C2, R3C4.
    for (int c = 1; c <= 4; ++c) doc.SetCellText(doc.Cell(t, 3, c), QString("R3C%1").arg(c));
    doc.SetCellText(doc.Cell(t, 1, 4), "Velocity\n(m/s)");
    ASSERT_TRUE(doc.DeleteColumn(t, 3));  // H3 goes
    // After the deletion row 4 has three cells; merging the first two leaves two, and cell 1 is
    // now the merged one that gets the text.
    ASSERT_TRUE(doc.MergeCells(t, 4, 1, 2));
    doc.SetCellText(doc.Cell(t, 4, 1), "MERGED");
    // Takes the column first, then the first and last row. Row 4 has only two cells left, yet
    // column 3 is accepted, so the number counts columns of the grid and not cells of the row.
    ASSERT_TRUE(doc.MergeVertically(t, 3, 3, 4));
    doc.SetRowHeight(t, 0, 24, WordHeightRule::AtLeast);
    doc.SetRowHeight(t, 1, 30, WordHeightRule::Exactly);
    doc.SetAlignment(t, WordAlign::Center);
    doc.SetFont(t, QString::fromUtf8("宋体"), 10.5, false);
    doc.SetBorders(t, true);
    doc.SetCellPadding(t, 1, 1, 2, 2);
    doc.SetVerticalCenter(doc.Cell(t, 2, 1));
    // The nested table goes into row 2, whose height isn't set to an exact value like that of row
    // 1, so it has room to grow.
    WordTable nested = doc.AddNestedTable(doc.Cell(t, 2, 1), 2, 2);
    ASSERT_TRUE(nested);
    doc.SetCellText(doc.Cell(nested, 1, 1), "N11");
    doc.SetCellText(doc.Cell(nested, 2, 2), "N22");
    ASSERT_TRUE(doc.InsertPictureAtBookmark("Picture", emf)) << doc.LastError().toStdString();
    ASSERT_TRUE(doc.AppendCellPicture(doc.Cell(t, 2, 2), png, 30, 15));

    // Pages 2 and 3: the template page again, each in a section of its own.
    doc.AppendTemplateBody();
    doc.AppendTemplateBody();
    EXPECT_EQ(doc.SectionCount(), 3);
    // Three tables are the template's own and its two copies. The nested table is not counted, so
    // adding one does not shift the numbers used for the tables of later pages.
    EXPECT_EQ(doc.TableCount(), 3);
    // In the copies this cell still holds V1 from the template; the edits made to the first page
    // don't carry over.
    doc.SetCellText(doc.Cell(doc.Table(2), 2, 1), "PAGE2CELL");
    doc.SetCellText(doc.Cell(doc.Table(3), 2, 1), "PAGE3CELL");
    WordParagraph last;
    last.runs = {WordRun::Plain("END OF DOCUMENT")};
    doc.AppendParagraph(last);

    WordPageSetup setup;
    setup.topMm = setup.bottomMm = 20;
    setup.leftMm = setup.rightMm = 15;
    setup.firstPageNumber = 3;  // numbered from 3: pages 3 to 5 of 5
    doc.SetPageSetup(setup);
    WordParagraph header;
    // The second argument is the result stored with the field until a program computes it.
    // LibreOffice computes its own, so the stored 1 need not be right.
    header.runs = {WordRun::Plain("HEADER TEXT "), WordRun::Simple("NUMPAGES", "1")};
    header.align = WordAlign::Right;
    doc.SetHeader(header);
    WordParagraph footer;
    // Three pages numbered from 3 end at 5, so the total shown has to be the page count plus 2: 3
    // + 2 = 5. PAGE already follows the numbering and needs no addition.
    footer.runs = {WordRun::Plain(QString::fromUtf8("第")), WordRun::Simple("PAGE", "1"),
                   WordRun::Plain(QString::fromUtf8("页 共")), WordRun::Sum("NUMPAGES", 2, "5"),
                   WordRun::Plain(QString::fromUtf8("页"))};
    footer.align = WordAlign::Center;
    footer.font = "Arial";
    doc.SetFooter(footer);

    const QString out = dir.file("report.docx");
    ASSERT_TRUE(doc.Save(out)) << doc.LastError().toStdString();
    const auto parts = ReadZip(out);
    EXPECT_EQ(PackageProblems(parts, kDocumentType), QStringList());
    EXPECT_TRUE(parts.count("word/styles.xml"));  // the template's own parts go along

    QString error;
    const QString pdf = ConvertWithLibreOffice(out, "pdf", dir.path(), &error);
    ASSERT_FALSE(pdf.isEmpty()) << error.toStdString();
    // Exactly three pages also means that no section runs over onto another page, so the page
    // numbers used below point at the right template copy.
    EXPECT_EQ(PdfPageCount(pdf), 3);
    // Blanks are removed from the page and from the expected texts alike, because the PDF may
    // split a line into pieces at other places than the document does.
    const QString page1 = Squeeze(PdfText(pdf, 1));
    for (const QString& text : {QString("Summary <A&B>"), QString::fromUtf8("Before 工程名称：Pile \"7\" after"),
                                QString("H1 H2 Velocity"), QString("R3C1 R3C2 R3C4"), QString("MERGED"),
                                QString("N11"), QString("N22"), QString("EMFLABEL"), QString::fromUtf8("曲线图"), QString("HEADER TEXT"),
                                QString::fromUtf8("第3页 共5页")})
        EXPECT_TRUE(page1.contains(Squeeze(text))) << text.toStdString() << " not in: " << page1.toStdString();
    EXPECT_FALSE(page1.contains("H3"));
    // The bookmark's old text must be gone, not merely followed by the new one. The comparison
    // respects case, so only the template's word in capitals would match.
    EXPECT_FALSE(page1.contains("TITLE"));
    const QString page3 = Squeeze(PdfText(pdf, 3));
    EXPECT_TRUE(page3.contains("PAGE3CELL")) << page3.toStdString();
    EXPECT_TRUE(page3.contains(Squeeze("END OF DOCUMENT")));
    // Numbered from 3: the PAGE field shows 5 and the sum NUMPAGES + 2 shows 5.
    EXPECT_TRUE(page3.contains(QString::fromUtf8("第5页共5页"))) << page3.toStdString();
    EXPECT_TRUE(page3.contains("TITLE"));  // the copies are the template's page as it was
    EXPECT_TRUE(Squeeze(PdfText(pdf, 2)).contains("PAGE2CELL"));
    // The PNG is embedded as an image of the PDF.
    EXPECT_TRUE(RunTool("pdfimages", {"-list", pdf}).contains("png") ||
                RunTool("pdfimages", {"-list", pdf}).contains("image"));
}

TEST(WordDocument, ThePackageIsCompleteAndATemplateKeepsItsType) {
    TempDir dir;
    QString png;
    const QString emf = WritePictures(dir, &png);
    WordDocument doc;
    ASSERT_TRUE(doc.Open(WriteTemplate(dir)));
    // The pictures go in before the template page is appended. The copy comes from the template
    // and not from the edited page, so it adds no further pictures.
    doc.InsertPictureAtBookmark("Picture", emf);
    doc.AppendCellPicture(doc.Cell(doc.Table(1), 1, 1), png);
    doc.AppendTemplateBody();
    WordParagraph p;
    p.runs = {WordRun::Plain("H")};
    doc.SetHeader(p);
    doc.SetHeader(p);  // replaced, not added
    doc.SetFooter(p);
    // The same document is saved twice, first as .docx and then as .dotx. The suffix alone selects
    // the type, and the first save must leave nothing behind that would spoil the second.
    for (const auto& [name, type] : {std::pair{QString("out.docx"), kDocumentType}, {QString("out.dotx"), kTemplateType}}) {
        ASSERT_TRUE(doc.Save(dir.file(name))) << doc.LastError().toStdString();
        const auto parts = ReadZip(dir.file(name));
        EXPECT_EQ(PackageProblems(parts, type), QStringList()) << name.toStdString();
        int headers = 0, media = 0;
        for (const auto& [part, bytes] : parts) {
            // The comparisons count as 0 or 1, so these sums are the numbers of header parts and
            // of embedded pictures.
            headers += part.startsWith("word/header");
            media += part.startsWith("word/media/");
        }
        EXPECT_EQ(headers, 1);
        // One metafile and one PNG.
        EXPECT_EQ(media, 2);
        const QString types = QString::fromUtf8(parts.at("[Content_Types].xml"));
        // The template declares neither extension, so both entries must have been added on saving.
        EXPECT_TRUE(types.contains("Extension=\"emf\" ContentType=\"image/x-emf\""));
        EXPECT_TRUE(types.contains("Extension=\"png\" ContentType=\"image/png\""));
        // Both sections name the header and the footer; bookmarks stay unique.
        const QString body = QString::fromUtf8(parts.at("word/document.xml"));
        // Two sections refer to the one header part. Without a reference in each, the sections
        // could depend on what they inherit from the one before.
        EXPECT_EQ(body.count("<w:headerReference"), 2);
        EXPECT_EQ(body.count("<w:footerReference"), 2);
        EXPECT_EQ(body.count("w:name=\"Title\""), 1);
    }
    // The picture keeps the metafile's frame: 8000 x 2600 hundredths of a millimetre.
    const QString body = QString::fromUtf8(ReadZip(dir.file("out.docx")).at("word/document.xml"));
    // Drawing sizes use 36000 units per millimetre, or 360 per hundredth: 8000 x 360 = 2880000 and
    // 2600 x 360 = 936000.
    EXPECT_TRUE(body.contains("cx=\"2880000\" cy=\"936000\"")) << body.toStdString();
    // The written document opens again.
    WordDocument again;
    EXPECT_TRUE(again.Open(dir.file("out.docx"))) << again.LastError().toStdString();
    // The template's table and the one from the appended page.
    EXPECT_EQ(again.TableCount(), 2);
}

TEST(WordDocument, TableOperationsKeepTheGridConsistent) {
    WordDocument doc;
    doc.CreateBlank();
    WordTable t = doc.AppendTable(3, 4);
    EXPECT_EQ(doc.RowCount(t), 3);
    EXPECT_EQ(doc.ColumnCount(t), 4);
    ASSERT_TRUE(doc.MergeCells(t, 1, 2, 3));  // row 1: [1][2-3][4]
    // Four cells less one taken by the merge.
    EXPECT_EQ(doc.CellCount(t, 1), 3);
    ASSERT_TRUE(doc.DeleteColumn(t, 3));      // row 1 loses a span, rows 2 and 3 a cell
    EXPECT_EQ(doc.ColumnCount(t), 3);
    // Column 3 lies inside the merged cell of row 1, so that cell shrinks from two columns to one
    // and the row keeps its three cells. Rows 2 and 3 each lose a real cell, going from four to
    // three, and every row again covers three columns.
    EXPECT_EQ(doc.CellCount(t, 1), 3);
    EXPECT_EQ(doc.CellCount(t, 2), 3);
    ASSERT_TRUE(doc.MergeVertically(t, 1, 2, 3));
    // Three requests outside the table: column 9 of 3, a merge up to column 7, and column 4, which
    // existed until the deletion above. Each must return false, and the counts in the XML below
    // show that they changed nothing there.
    EXPECT_FALSE(doc.MergeVertically(t, 9, 1, 2));
    EXPECT_FALSE(doc.MergeCells(t, 1, 2, 7));
    EXPECT_FALSE(doc.DeleteColumn(t, 4));
    // Carriage return, line feed and tab must come back as three different characters. If two of
    // them were stored as the same kind of break, the text read back would differ.
    doc.SetCellText(doc.Cell(t, 2, 1), "a\rb\nc\td");
    EXPECT_EQ(doc.CellText(doc.Cell(t, 2, 1)), "a\rb\nc\td");
    EXPECT_EQ(doc.AppendRow(t), 4);
    // A new row starts with empty cells and does not repeat the text of the rows above.
    EXPECT_EQ(doc.CellText(doc.Cell(t, 4, 1)), "");
    EXPECT_TRUE(doc.DeleteRow(t, 4));
    // A cell or table outside the document gives a handle that tests false, so callers can check
    // it before use.
    EXPECT_FALSE(doc.Cell(t, 4, 1));
    EXPECT_FALSE(doc.Table(2));

    const QString xml = QString::fromUtf8(doc.Parts().at("word/document.xml"));
    // The grid must have lost a column along with the cells, or the widths would no longer belong
    // to the columns they describe.
    EXPECT_EQ(xml.count("<w:gridCol "), 3);
    // The vertical merge covers rows 2 and 3: one cell starts it and one continues it. The
    // appended row 4 was deleted again, so it adds no merge marks.
    EXPECT_EQ(xml.count("<w:vMerge w:val=\"restart\"/>"), 1);
    EXPECT_EQ(xml.count("<w:vMerge/>"), 1);
    EXPECT_FALSE(xml.contains("w:gridSpan"));  // [2-3] spans one column once 3 is gone
    // Properties stand in their schema order: width before span and merge.
    EXPECT_LT(xml.indexOf("<w:tcW"), xml.indexOf("<w:vMerge"));
}

TEST(WordDocument, ATableAtABookmarkFollowsItsParagraph) {
    TempDir dir;
    WordDocument doc;
    ASSERT_TRUE(doc.Open(WriteTemplate(dir)));
    WordTable added = doc.InsertTableAtBookmark("Title", 2, 3);
    ASSERT_TRUE(added);
    EXPECT_EQ(doc.TableCount(), 2);
    EXPECT_EQ(doc.RowCount(doc.Table(1)), 2);  // the new one comes first, right after the title
    // Three cells identify the new table and four the template's, so the numbering has moved by
    // one: what was table 1 is now table 2.
    EXPECT_EQ(doc.CellCount(doc.Table(1), 1), 3);
    EXPECT_EQ(doc.CellCount(doc.Table(2), 1), 4);
    // The handle from the insertion is still good after the lookups above and names the same table
    // as Table(1).
    doc.SetCellText(doc.Cell(added, 2, 3), "AT TITLE");
    const QString xml = QString::fromUtf8(doc.Parts().at("word/document.xml"));
    // The first search also matches the end of "AT TITLE". If the table stood before the title,
    // its hit would lie three characters after the start of "AT TITLE" and the comparison would
    // fail, so the order is really tested.
    EXPECT_LT(xml.indexOf("TITLE</w:t>"), xml.indexOf("AT TITLE"));
    EXPECT_LT(xml.indexOf("AT TITLE"), xml.indexOf(">H1<"));
}

TEST(WordDocument, TextsAreEscapedAndFreeOfForbiddenCharacters) {
    struct Case {
        QString in, out;
    } cases[] = {
        {"P<1>&\"2\"", "P<1>&\"2\""},
        {QString("a") + QChar(0x00) + QChar(0x01) + QChar(0x1F) + "b", "ab"},
        {QString("tab\tnl\ncr\r"), QString("tab\tnl\ncr\r")},
        {QString("x") + QChar(0xFFFE) + QChar(0xFFFF) + "y", "xy"},
        {QString("lone") + QChar(0xD800) + "s" + QChar(0xDC00), "lones"},
        {QString::fromUtf8("桩😀"), QString::fromUtf8("桩😀")},
    };
    // XmlSafe only removes what XML 1.0 can't hold; it doesn't escape, as the unchanged first row
    // shows. Tab, line feed and carriage return are the control characters allowed. Half of a
    // surrogate pair is dropped, while the emoji, a complete pair, stays.
    for (const Case& c : cases) EXPECT_EQ(WordDocument::XmlSafe(c.in), c.out);

    WordDocument doc;
    doc.CreateBlank();
    WordTable t = doc.AppendTable(1, 1);
    // This text looks like markup already escaped. Were it written as it is, it would break the
    // XML or come back with "&amp;" turned into "&"; only full escaping returns it unchanged,
    // without the control character.
    doc.SetCellText(doc.Cell(t, 1, 1), QString("<w:t>&amp;") + QChar(0x02));
    const QByteArray xml = doc.Parts().at("word/document.xml");
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) reader.readNext();
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    EXPECT_EQ(doc.CellText(doc.Cell(t, 1, 1)), "<w:t>&amp;");
}

TEST(WordDocument, DamagedTemplatesAndMissingBookmarksAreRefused) {
    TempDir dir;
    // Each variant damages one thing in an otherwise good package, so a refusal can be put down to
    // that one part.
    auto noMain = TemplateParts();
    noMain.erase("word/document.xml");
    auto badXml = TemplateParts();
    badXml["word/document.xml"] = "<w:document><w:body>";
    auto notWord = TemplateParts();
    // Well-formed XML with the wrong root element, so checking the syntax alone would let it
    // through.
    notWord["word/document.xml"] = "<html/>";
    auto noTypes = TemplateParts();
    noTypes.erase("[Content_Types].xml");
    dir.write("text.dotx", "not a package");
    struct Case {
        const char* name;
        std::map<QString, QByteArray> parts;
    } cases[] = {{"no main part", noMain}, {"damaged xml", badXml}, {"not a document", notWord}, {"no types", noTypes}};
    for (const Case& c : cases) {
        const QString path = dir.file(QString(c.name) + ".dotx");
        ASSERT_TRUE(WriteZip(path, c.parts));
        WordDocument doc;
        EXPECT_FALSE(doc.Open(path)) << c.name;
        // The message has to name the file, since the caller may show it to the user as it is.
        EXPECT_TRUE(doc.LastError().contains(path)) << c.name;
        EXPECT_FALSE(doc.IsOpen());
    }
    // One object goes through two failed opens and then a good one: a refusal must not leave it in
    // a state that prevents the next Open.
    WordDocument doc;
    EXPECT_FALSE(doc.Open(dir.file("text.dotx")));
    EXPECT_FALSE(doc.Open(dir.file("missing.dotx")));

    ASSERT_TRUE(doc.Open(WriteTemplate(dir)));
    EXPECT_FALSE(doc.HasBookmark("Man_1"));
    // A missing bookmark is reported by the return value, so the caller can tell that the text
    // went nowhere.
    EXPECT_FALSE(doc.SetBookmarkText("Man_1", "x"));
    EXPECT_FALSE(doc.InsertTableAtBookmark("Man_1", 1, 1));
    // The bookmark exists this time, so the refusal comes from the picture file.
    EXPECT_FALSE(doc.InsertPictureAtBookmark("Picture", dir.file("missing.emf")));
    dir.write("fake.emf", "neither metafile nor png");
    // The suffix says metafile but the content doesn't, so a picture has to be recognised by its
    // bytes.
    EXPECT_FALSE(doc.InsertPictureAtBookmark("Picture", dir.file("fake.emf")));
    // The table has two rows, so row 9 gives a handle that tests false.
    EXPECT_FALSE(doc.Cell(doc.Table(1), 9, 1));
}

TEST(WordDocument, AWriteThatFailsLeavesTheOldFileAndNoTemporary) {
    TempDir dir;
    WordDocument doc;
    ASSERT_TRUE(doc.Open(WriteTemplate(dir)));
    // The folder doesn't exist, so the save fails before any file can be made; the message must
    // still name the path.
    EXPECT_FALSE(doc.Save(dir.file("no/such/folder/out.docx")));
    EXPECT_TRUE(doc.LastError().contains("no/such/folder/out.docx"));

    // A picture of noise does not compress: 400 KB on a disk of 128 KB.
    QImage noise(400, 250, QImage::Format_RGB32);
    // A fixed start value gives the same picture on each run. The shift drops the low 8 bits,
    // which repeat quickly in a generator of this kind, and leaves 24 bits for red, green and
    // blue. That is 100,000 pixels of 3 bytes, about 300,000 bytes that deflate can't shrink.
    quint32 seed = 7;
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x) noise.setPixel(x, y, (seed = seed * 1664525u + 1013904223u) >> 8);
    ASSERT_TRUE(noise.save(dir.file("noise.png"), "PNG"));
    // The picture is read from the ordinary folder, so only the saved document has to fit the
    // small disk.
    ASSERT_TRUE(doc.InsertPictureAtBookmark("Picture", dir.file("noise.png")));
    SmallDisk disk(128);
    ASSERT_TRUE(disk.mounted());
    const QString path = disk.file("report.docx");
    ASSERT_TRUE(disk.write("report.docx", "old document"));
    EXPECT_FALSE(doc.Save(path));
    EXPECT_TRUE(doc.LastError().contains(path));
    // The old text must still be there in full: the new package may take the file's place only
    // once it is completely written.
    EXPECT_EQ(disk.read("report.docx"), QByteArray("old document"));
    // The listing includes hidden files, so an abandoned temporary would be found, which on a full
    // disk would also go on taking up space.
    EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden), QStringList{"report.docx"});
}

TEST(WordDocument, FieldsAreSimpleOrASumAroundAHiddenInnerField) {
    WordDocument doc;
    doc.CreateBlank();
    WordParagraph footer;
    // The two forms differ because a total with an addition needs a field inside a field, which
    // the simple element with its single instruction can't express.
    footer.runs = {WordRun::Simple("PAGE", "1"), WordRun::Sum("NUMPAGES", 2, "4")};
    doc.SetFooter(footer);
    const auto parts = doc.Parts();
    ASSERT_TRUE(parts.count("word/footer1.xml"));
    const QString xml = QString::fromUtf8(parts.at("word/footer1.xml"));
    // The simple form holds its instruction in one attribute, with a blank on either side of the
    // field name.
    EXPECT_TRUE(xml.contains("<w:fldSimple w:instr=\" PAGE \"><w:r>"));
    // { = { NUMPAGES } + 2 } with the result 4 until the word processor computes it.
    const QStringList order = {"w:fldCharType=\"begin\"", " = ", "<w:vanish/>", " NUMPAGES ", " + 2 ",
                               "w:fldCharType=\"separate\"", ">4</w:t>", "w:fldCharType=\"end\""};
    // The search starts at the simple PAGE field and moves forward only, so the pieces of the sum
    // must come after it, in the order of the runs.
    qsizetype at = xml.indexOf("w:fldSimple");
    for (const QString& piece : order) {
        const qsizetype next = xml.indexOf(piece, at);
        // indexOf returns -1 for a piece that isn't found, which is never greater than the current
        // position. One check thus catches both a missing piece and one that comes too early.
        ASSERT_GT(next, at) << piece.toStdString() << " out of order in " << xml.toStdString();
        at = next;
    }
    // Two fields, the sum and the one inside it, need two begins and two ends. The search above
    // finds only one of each, so an unclosed inner field would show only here.
    EXPECT_EQ(xml.count("w:fldCharType=\"begin\""), 2);
    EXPECT_EQ(xml.count("w:fldCharType=\"end\""), 2);
}
