#pragma once
// A word-processor document written as Office Open XML (.docx), opened from a template
// package of our own (.dotx or .docx): what the report writers asked of the word
// processor's object model, as operations on the document's XML.
//
// The document is held in memory (the main part, its relationships, the content types
// and the header and footer parts) and written as a whole by Save, through a temporary
// file that is checked before it replaces the target. Texts are UTF-16 and are written
// escaped, without the control characters XML 1.0 forbids; in a text "\n" is a line
// break and "\r" (or "\r\n") starts a new paragraph.
//
// Tables and cells are addressed as the object model did: top-level tables in body order
// from 1, rows from 1 and cells by their place in the row from 1 (a merged cell counts
// once). Handles stay valid until the element they name is removed.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <vector>

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
}  // namespace tinyxml2

// A table or a cell of the document; empty when what was asked for does not exist. The
// two are distinct types over the same handle, so that a cell is never passed as a table.
class WordElement {
public:
    explicit operator bool() const { return m_element != nullptr; }

private:
    friend class WordDocument;
    friend class WordRange;
    tinyxml2::XMLElement* m_element = nullptr;
};

class WordTable : public WordElement {};
class WordCell : public WordElement {};

// A table or a cell taken as a whole, for formatting every paragraph inside it.
class WordRange {
public:
    WordRange(const WordTable& t) : m_element(t.m_element) {}  // NOLINT: a table is a range
    WordRange(const WordCell& c) : m_element(c.m_element) {}   // NOLINT: a cell is a range

private:
    friend class WordDocument;
    tinyxml2::XMLElement* m_element = nullptr;
};

enum class WordAlign { Left = 0, Center = 1, Right = 2 };
enum class WordHeightRule { AtLeast, Exactly };
enum class WordAutoFit { Fixed, Content, Window };

// One piece of a paragraph: a text, a field, or a field that adds a number to the value
// of another (the formula field { = { PAGE } + 2 }).
struct WordRun {
    enum Kind { Text, Field, SumField };
    Kind kind = Text;
    QString text;         // the text, or the result shown until the field is updated
    QString instruction;  // "PAGE", "NUMPAGES", ... (of the inner field for a sum)
    int addend = 0;

    static WordRun Plain(const QString& t) { return {Text, t, QString(), 0}; }
    static WordRun Simple(const QString& instruction, const QString& shown) { return {Field, shown, instruction, 0}; }
    static WordRun Sum(const QString& instruction, int addend, const QString& shown) {
        return {SumField, shown, instruction, addend};
    }
};

// A paragraph of runs with its alignment and font (face empty and size 0 keep the
// defaults).
struct WordParagraph {
    std::vector<WordRun> runs;
    WordAlign align = WordAlign::Left;
    QString font;
    double sizePt = 0;
    bool bold = false;
    double exactLineSpacingPt = 0;  // 0: single spacing
};

// Paper, orientation and margins of every section, in millimetres.
struct WordPageSetup {
    double widthMm = 210, heightMm = 297;  // A4 portrait
    bool landscape = false;
    double topMm = 25.4, bottomMm = 25.4, leftMm = 31.8, rightMm = 31.8;
    double headerMm = 15, footerMm = 17.5;  // distance of header and footer from the edge
    int firstPageNumber = 1;                // the number of the first page (PAGE fields)
};

class WordDocument {
public:
    WordDocument();
    ~WordDocument();
    WordDocument(const WordDocument&) = delete;
    WordDocument& operator=(const WordDocument&) = delete;

    // Loads a template or document package. False, with the reason in LastError(), when
    // the file is no readable package with a main document part.
    bool Open(const QString& templatePath);
    // An empty document on A4 (for tests and the template generator).
    void CreateBlank();
    // Writes the package to path (a template when the name ends in ".dotx"): built in
    // memory, read back and compared, then written whole (WholeFile::Write). False, with
    // the path and reason in LastError(), when anything failed; the target is then as it
    // was and no temporary file is left.
    bool Save(const QString& path);
    QString LastError() const { return m_error; }
    bool IsOpen() const;

    // Bookmarks.
    QStringList BookmarkNames() const;
    bool HasBookmark(const QString& name) const;
    // Replaces the bookmark's content with the text (formatted as its first run).
    bool SetBookmarkText(const QString& name, const QString& text);
    // A new table after the paragraph that holds the bookmark.
    WordTable InsertTableAtBookmark(const QString& name, int rows, int columns);
    // A picture at the bookmark (its content replaced), at its natural size or the given one.
    bool InsertPictureAtBookmark(const QString& name, const QString& picturePath, double widthPt = 0, double heightPt = 0);

    // The body as the template had it, repeated: a section break (next page) and then a
    // fresh copy of the template's content at the end of the document. Copies keep no
    // bookmarks, so names stay unique.
    void AppendTemplateBody();
    // A section break (next page) at the end of the document.
    void AppendSectionBreak();
    // A paragraph at the end of the document; its runs inside a bookmark when a name is
    // given (for the templates' own bookmarks).
    void AppendParagraph(const WordParagraph& paragraph, const QString& bookmark = QString());
    int SectionCount() const;

    // Tables.
    int TableCount() const;
    WordTable Table(int index) const;
    WordTable AppendTable(int rows, int columns);
    // A table nested in a cell, after the cell's content.
    WordTable AddNestedTable(const WordCell& cell, int rows, int columns);
    // The tables directly inside a cell.
    WordTable NestedTable(const WordCell& cell, int index) const;
    int RowCount(const WordTable& table) const;
    int CellCount(const WordTable& table, int row) const;
    // Row row's height in points as the document holds it (0 when it names none).
    double RowHeight(const WordTable& table, int row) const;
    // The table's cell margin on one side ("w:top", "w:bottom", ...) in points.
    double CellPadding(const WordTable& table, const char* side) const;
    int ColumnCount(const WordTable& table) const;  // grid columns
    WordCell Cell(const WordTable& table, int row, int cell) const;
    QString CellText(const WordCell& cell) const;
    // Replaces the cell's content with the text, keeping the formatting of its first
    // paragraph and run.
    bool SetCellText(const WordCell& cell, const QString& text);
    // Adds a paragraph of text (or an empty one) at the end of the cell.
    bool AppendCellParagraph(const WordCell& cell, const QString& text);
    // Appends a picture in a paragraph of its own at the end of the cell.
    bool AppendCellPicture(const WordCell& cell, const QString& picturePath, double widthPt = 0, double heightPt = 0);
    // The same with the picture file's bytes in memory; name stands for it in messages.
    bool AppendCellPictureBytes(const WordCell& cell, const QByteArray& picture, const QString& name,
                                double widthPt = 0, double heightPt = 0);
    // A new last row made like the last one, with empty cells; its number.
    int AppendRow(const WordTable& table);
    bool DeleteRow(const WordTable& table, int row);
    // Removes a grid column; a cell spanning it loses one column of its span.
    bool DeleteColumn(const WordTable& table, int column);
    // Merges cells first..last of a row into one cell spanning their grid columns.
    bool MergeCells(const WordTable& table, int row, int first, int last);
    // Merges the cells of a grid column from row first to last into one.
    bool MergeVertically(const WordTable& table, int column, int first, int last);

    // Table and cell formatting; sizes in points.
    void SetTableWidth(const WordTable& table, double widthPt);
    void SetColumnWidths(const WordTable& table, double widthPt);
    // Column i of the grid and of every row widthsPt[i] wide (a table without merged cells).
    void SetColumnWidths(const WordTable& table, const std::vector<double>& widthsPt);
    void SetCellWidth(const WordCell& cell, double widthPt);
    void SetAutoFit(const WordTable& table, WordAutoFit fit);
    void SetBorders(const WordTable& table, bool visible);
    void SetCellPadding(const WordTable& table, double topPt, double bottomPt, double leftPt, double rightPt);
    // Height of a row, or of every row when row is 0.
    void SetRowHeight(const WordTable& table, int row, double heightPt, WordHeightRule rule);
    void SetVerticalCenter(const WordCell& cell);
    void SetAlignment(const WordRange& range, WordAlign align);
    void SetFont(const WordRange& range, const QString& face, double sizePt, bool bold);
    // Exact line spacing in points; 0 for single spacing.
    void SetLineSpacing(const WordRange& range, double exactPt);

    // Page set-up of every section; header and footer of every section.
    void SetPageSetup(const WordPageSetup& setup);
    // The number of the first page; the later sections continue the count (PAGE fields).
    void SetPageNumberStart(int first);
    void SetHeader(const WordParagraph& paragraph);
    void SetFooter(const WordParagraph& paragraph);

    // The package's parts as they would be written (name -> bytes), for checks.
    std::map<QString, QByteArray> Parts(bool asTemplate = false);

    // A text made safe for XML 1.0: forbidden control characters, non-characters and
    // unpaired surrogates left out.
    static QString XmlSafe(const QString& text);

    // The package in memory (inside the implementation).
    struct Package;

private:
    // A picture from bytes in memory, or (bytes null) from the file at path.
    bool AppendCellPictureOf(const WordCell& cell, const QString& path, const QByteArray* bytes, double widthPt,
                             double heightPt);
    std::unique_ptr<Package> m;
    QString m_error;
};
