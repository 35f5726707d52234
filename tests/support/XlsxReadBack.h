/*
 * Turns a finished workbook into plain structs that a test can compare. ReadXlsx opens the archive
 * read-only and loads the shared string table first, because string cells hold only an index into
 * it. It then walks the sheet list of the workbook part and parses one worksheet part for each
 * entry; ZipEntry pulls each part into memory. Test ok before using the sheets, since it turns
 * true only when the walk has reached its end.
 */
#pragma once
// Reads a written .xlsx back with libzip and tinyxml2: the worksheet names in workbook
// order and, per worksheet, every cell's value as stored (shared strings resolved),
// whether it is a number, and the column widths.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <map>
#include <tinyxml2.h>
#include <vector>
#include <zip.h>

// number tells how the cell is stored: it is true for every cell whose type is neither s nor
// inlineStr, and the text itself is not checked.
struct XlsxCell {
    QString value;
    bool number = false;
    // The cell's index into the workbook's cell formats; 0 when the attribute is absent.
    int style = 0;
};

// The keys sort as text, so A10 comes before A2; look cells up by reference instead of relying on
// the order.
struct XlsxSheet {
    QString name;
    std::map<QString, XlsxCell> cells;  // by reference ("B2")
    std::map<int, double> widths;       // by column from 1
    int rows = 0;                       // the highest row holding a cell
};

struct XlsxBook {
    bool ok = false;
    std::vector<XlsxSheet> sheets;
};

// Gives an entry's uncompressed content. An empty result stands for a missing entry as well as an
// empty one.
inline QByteArray ZipEntry(zip_t* zip, const char* name) {
    zip_stat_t st;
    if (zip_stat(zip, name, 0, &st) != 0) return QByteArray();
    zip_file_t* f = zip_fopen(zip, name, 0);
    if (!f) return QByteArray();
    QByteArray bytes(qsizetype(st.size), '\0');
    zip_fread(f, bytes.data(), st.size);
    zip_fclose(f);
    return bytes;
}

inline XlsxBook ReadXlsx(const QString& path) {
    XlsxBook book;
    int code = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!zip) return book;
    std::vector<QString> strings;
    {
        tinyxml2::XMLDocument sst;
        const QByteArray bytes = ZipEntry(zip, "xl/sharedStrings.xml");
        // A workbook without shared strings may leave this part out; the list then stays empty and
        // reading goes on.
        if (!bytes.isEmpty() && sst.Parse(bytes.constData(), size_t(bytes.size())) == tinyxml2::XML_SUCCESS)
            for (auto* si = sst.RootElement()->FirstChildElement("si"); si; si = si->NextSiblingElement("si")) {
                const auto* t = si->FirstChildElement("t");
                // An entry without text is still pushed, so that a position in the list stays
                // equal to the index the cells use.
                strings.push_back(QString::fromUtf8(t && t->GetText() ? t->GetText() : ""));
            }
    }
    tinyxml2::XMLDocument wb;
    const QByteArray wbBytes = ZipEntry(zip, "xl/workbook.xml");
    // A missing workbook part arrives here as empty bytes, which do not parse either.
    if (wb.Parse(wbBytes.constData(), size_t(wbBytes.size())) != tinyxml2::XML_SUCCESS) {
        zip_discard(zip);
        return book;
    }
    int index = 1;
    for (auto* s = wb.RootElement()->FirstChildElement("sheets")->FirstChildElement("sheet"); s;
         s = s->NextSiblingElement("sheet"), ++index) {
        XlsxSheet sheet;
        sheet.name = QString::fromUtf8(s->Attribute("name"));
        tinyxml2::XMLDocument ws;
        // Parts are found by position, not through the workbook's relationships: the second listed
        // sheet is read from sheet2.xml.
        const QByteArray bytes = ZipEntry(zip, QString("xl/worksheets/sheet%1.xml").arg(index).toUtf8().constData());
        if (ws.Parse(bytes.constData(), size_t(bytes.size())) == tinyxml2::XML_SUCCESS) {
            // One col element can cover a range: min 2 and max 4 fill the widths of columns 2, 3
            // and 4.
            if (auto* cols = ws.RootElement()->FirstChildElement("cols"))
                for (auto* c = cols->FirstChildElement("col"); c; c = c->NextSiblingElement("col"))
                    for (int k = c->IntAttribute("min"); k <= c->IntAttribute("max"); ++k)
                        sheet.widths[k] = c->DoubleAttribute("width");
            for (auto* row = ws.RootElement()->FirstChildElement("sheetData")->FirstChildElement("row"); row;
                 row = row->NextSiblingElement("row")) {
                sheet.rows = std::max(sheet.rows, row->IntAttribute("r"));
                for (auto* c = row->FirstChildElement("c"); c; c = c->NextSiblingElement("c")) {
                    XlsxCell cell;
                    const char* type = c->Attribute("t");
                    const auto* v = c->FirstChildElement("v");
                    const QString raw = QString::fromUtf8(v && v->GetText() ? v->GetText() : "");
                    cell.style = c->IntAttribute("s");
                    // The stored value is an index here; at() throws when it lies beyond the
                    // table, so a bad reference cannot pass as an empty text.
                    if (type && QByteArray(type) == "s") cell.value = strings.at(size_t(raw.toInt()));
                    else if (type && QByteArray(type) == "inlineStr") {
                        const auto* t = c->FirstChildElement("is") ? c->FirstChildElement("is")->FirstChildElement("t") : nullptr;
                        cell.value = QString::fromUtf8(t && t->GetText() ? t->GetText() : "");
                    } else {
                        cell.value = raw;
                        cell.number = true;
                    }
                    sheet.cells[QString::fromUtf8(c->Attribute("r"))] = cell;
                }
            }
        }
        // A worksheet that did not parse is added too, with its name but no cells, which keeps the
        // positions in step with the workbook.
        book.sheets.push_back(std::move(sheet));
    }
    zip_discard(zip);
    book.ok = true;
    return book;
}
