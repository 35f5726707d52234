/*
 * Builds and edits a word-processing document in memory as a zip package of XML parts. Opening a
 * template or creating a blank document fills a Package: the main part, its relationships and the
 * content types are parsed trees, while the other parts stay as raw bytes. The editing methods
 * change the live body tree, and table and cell handles are bare pointers to elements of that
 * tree, so a handle must not be used once its element is deleted or another document is opened.
 * Rows, cells and tables are counted from 1. Saving completes and serialises the trees, zips the
 * parts, reads the archive back and then hands the bytes to the whole-file writer.
 */
#include "platform/WordDocument.h"

#include "platform/EmfPaintDevice.h"
#include "platform/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QBuffer>
#include <QImage>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <tinyxml2.h>
#include <zip.h>

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;
using tinyxml2::XMLNode;

namespace {

// Elements are found and made by their literal prefixed names ("w:p", "wp:docPr"), not by
// resolving namespaces. These addresses are therefore what the prefixes must be bound to, and Open
// refuses a main part whose "w" means anything else.
const char* const kW = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
const char* const kR = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const char* const kWp = "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing";
const char* const kA = "http://schemas.openxmlformats.org/drawingml/2006/main";
const char* const kPic = "http://schemas.openxmlformats.org/drawingml/2006/picture";
const char* const kRelNs = "http://schemas.openxmlformats.org/package/2006/relationships";
const char* const kTypesNs = "http://schemas.openxmlformats.org/package/2006/content-types";
const char* const kRelOffice = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
const char* const kRelImage = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";
const char* const kRelHeader = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/header";
const char* const kRelFooter = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/footer";
const char* const kTypeDocument = "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";
const char* const kTypeTemplate = "application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml";
const char* const kTypeHeader = "application/vnd.openxmlformats-officedocument.wordprocessingml.header+xml";
const char* const kTypeFooter = "application/vnd.openxmlformats-officedocument.wordprocessingml.footer+xml";
const char* const kTypeRels = "application/vnd.openxmlformats-package.relationships+xml";

// Tested against the size an entry declares before a buffer is made for it, and against a
// picture's size before it enters the package. 64LL << 20 is 67,108,864 bytes.
constexpr qint64 kMaxPartBytes = 64LL << 20;     // a template part or a picture
constexpr qint64 kMaxPackageBytes = 256LL << 20;  // a whole template

// Schema orders of the property elements we add to: Word refuses a file whose children
// stand out of order.
const std::vector<const char*> kPPrOrder = {
    "w:pStyle", "w:keepNext", "w:keepLines", "w:pageBreakBefore", "w:framePr", "w:widowControl", "w:numPr",
    "w:suppressLineNumbers", "w:pBdr", "w:shd", "w:tabs", "w:suppressAutoHyphens", "w:kinsoku", "w:wordWrap",
    "w:overflowPunct", "w:topLinePunct", "w:autoSpaceDE", "w:autoSpaceDN", "w:bidi", "w:adjustRightInd",
    "w:snapToGrid", "w:spacing", "w:ind", "w:contextualSpacing", "w:mirrorIndents", "w:suppressOverlap", "w:jc",
    "w:textDirection", "w:textAlignment", "w:textboxTightWrap", "w:outlineLvl", "w:divId", "w:cnfStyle", "w:rPr",
    "w:sectPr", "w:pPrChange"};
const std::vector<const char*> kRPrOrder = {
    "w:rStyle", "w:rFonts", "w:b", "w:bCs", "w:i", "w:iCs", "w:caps", "w:smallCaps", "w:strike", "w:dstrike",
    "w:outline", "w:shadow", "w:emboss", "w:imprint", "w:noProof", "w:snapToGrid", "w:vanish", "w:webHidden",
    "w:color", "w:spacing", "w:w", "w:kern", "w:position", "w:sz", "w:szCs", "w:highlight", "w:u", "w:effect",
    "w:bdr", "w:shd", "w:fitText", "w:vertAlign", "w:rtl", "w:cs", "w:em", "w:lang", "w:eastAsianLayout",
    "w:specVanish", "w:oMath"};
const std::vector<const char*> kTblPrOrder = {
    "w:tblStyle", "w:tblpPr", "w:tblOverlap", "w:bidiVisual", "w:tblStyleRowBandSize", "w:tblStyleColBandSize",
    "w:tblW", "w:jc", "w:tblCellSpacing", "w:tblInd", "w:tblBorders", "w:shd", "w:tblLayout", "w:tblCellMar",
    "w:tblLook", "w:tblCaption", "w:tblDescription"};
const std::vector<const char*> kTcPrOrder = {
    "w:cnfStyle", "w:tcW", "w:gridSpan", "w:hMerge", "w:vMerge", "w:tcBorders", "w:shd", "w:noWrap", "w:tcMar",
    "w:textDirection", "w:tcFitText", "w:vAlign", "w:hideMark"};
const std::vector<const char*> kSectPrOrder = {
    "w:headerReference", "w:footerReference", "w:footnotePr", "w:endnotePr", "w:type", "w:pgSz", "w:pgMar",
    "w:paperSrc", "w:pgBorders", "w:lnNumType", "w:pgNumType", "w:cols", "w:formProt", "w:vAlign", "w:noEndnote",
    "w:titlePg", "w:textDirection", "w:bidi", "w:rtlGutter", "w:docGrid", "w:printerSettings", "w:sectPrChange"};
// With an empty order Rank answers -1 for every name, so Ensure simply appends the new element at
// the end.
const std::vector<const char*> kTrPrOrder = {};  // a free choice: any order
// Both the schema order and the list that is walked to create one border element per side, so a
// name added here also adds a border to the tables.
const std::vector<const char*> kBordersOrder = {"w:top", "w:left", "w:bottom", "w:right", "w:insideH", "w:insideV"};
// SetCellPadding pairs these names by index with its array of values; the two must stay in the
// same order.
const std::vector<const char*> kMarginOrder = {"w:top", "w:left", "w:bottom", "w:right"};

// Null gives false, so callers can pass the result of LastChildElement or a sibling step without
// testing it first.
bool Is(const XMLElement* e, const char* name) { return e && std::strcmp(e->Name(), name) == 0; }

// A null parent gives null, which lets lookups be chained: First(First(tc, "w:tcPr"), "w:tcW") is
// null when either level is missing.
XMLElement* First(XMLElement* parent, const char* name) { return parent ? parent->FirstChildElement(name) : nullptr; }

// The result is a snapshot of the direct children. Callers rely on that when they delete or move
// the elements while looping over it, which would break a walk along the sibling links.
std::vector<XMLElement*> Children(XMLElement* parent, const char* name) {
    std::vector<XMLElement*> out;
    if (!parent) return out;
    for (XMLElement* e = parent->FirstChildElement(name); e; e = e->NextSiblingElement(name)) out.push_back(e);
    return out;
}

// Every element of that name under root, in document order.
void Descendants(XMLElement* root, const char* name, std::vector<XMLElement*>& out) {
    // A match is listed before the matches inside it and the search goes on below it, so a cell
    // that holds a nested table yields the outer w:tc first and the inner ones after it.
    for (XMLElement* e = root ? root->FirstChildElement() : nullptr; e; e = e->NextSiblingElement()) {
        if (Is(e, name)) out.push_back(e);
        Descendants(e, name, out);
    }
}
std::vector<XMLElement*> Descendants(XMLElement* root, const char* name) {
    std::vector<XMLElement*> out;
    Descendants(root, name, out);
    return out;
}

// The position of a name in an order, or -1 for a name that is not listed. In kTcPrOrder "w:tcW"
// is 1, "w:gridSpan" is 2 and "w:vAlign" is 11.
int Rank(const std::vector<const char*>& order, const char* name) {
    for (size_t i = 0; i < order.size(); ++i)
        if (std::strcmp(order[i], name) == 0) return int(i);
    return -1;
}

// The XML library inserts after a sibling or as the first child, so "before" is expressed through
// the previous sibling. A null before means the end of the parent. A node that already stands in
// the tree is moved, not copied.
void InsertBefore(XMLElement* parent, XMLNode* before, XMLNode* node) {
    XMLNode* previous = before ? before->PreviousSibling() : parent->LastChild();
    if (previous) parent->InsertAfterChild(previous, node);
    else parent->InsertFirstChild(node);
}

// The child of that name, made in its schema place when missing.
XMLElement* Ensure(XMLElement* parent, const char* name, const std::vector<const char*>& order) {
    // An element already present is returned where it stands, with its attributes, so callers
    // overwrite just the attributes they set.
    if (XMLElement* found = parent->FirstChildElement(name)) return found;
    XMLElement* made = parent->GetDocument()->NewElement(name);
    const int rank = Rank(order, name);
    XMLElement* before = nullptr;
    // The new element goes in front of the first sibling that ranks later. Adding w:gridSpan (2)
    // to a w:tcPr holding w:tcW (1) and w:vAlign (11) puts it between them. Siblings with unlisted
    // names rank -1 and are passed over; when nothing ranks later the element is appended.
    if (rank >= 0)
        for (XMLElement* e = parent->FirstChildElement(); e; e = e->NextSiblingElement())
            if (Rank(order, e->Name()) > rank) {
                before = e;
                break;
            }
    InsertBefore(parent, before, made);
    return made;
}

// The first child, made as the first child when missing (the w:pPr, w:rPr, w:tblPr and
// w:tcPr that lead their parents).
XMLElement* EnsureFirst(XMLElement* parent, const char* name) {
    if (XMLElement* found = parent->FirstChildElement(name)) return found;
    XMLElement* made = parent->GetDocument()->NewElement(name);
    parent->InsertFirstChild(made);
    return made;
}

void RemoveChildren(XMLElement* parent, const char* name) {
    for (XMLElement* e : Children(parent, name)) parent->DeleteChild(e);
}

// A twip is a twentieth of a point: 12 pt gives 240. The clamp comes before the rounding so that
// the result, at most 20,000,000 either way, fits an int.
int Twips(double points) { return int(std::lround(std::clamp(points, -1.0e6, 1.0e6) * 20.0)); }
// 1440 twips to the inch of 25.4 mm: 210 mm is 11905.5 and rounds to 11906, the page width
// CreateBlank writes.
int TwipsFromMm(double mm) { return int(std::lround(std::clamp(mm, -1.0e5, 1.0e5) * 1440.0 / 25.4)); }

// The fallback is returned for a missing element, a missing attribute and a value that is no
// number alike, since a failed query leaves v untouched.
int IntAttribute(const XMLElement* e, const char* name, int fallback) {
    int v = fallback;
    if (e) e->QueryIntAttribute(name, &v);
    return v;
}

// A width element (w:tblW, w:tcW, a cell margin) holds a value and its unit.
void SetWidth(XMLElement* e, int value, const char* type = "dxa") {
    e->SetAttribute("w:w", value);
    e->SetAttribute("w:type", type);
}

// Whether a width element holds its value in twips.
bool IsDxaWidth(const XMLElement* w) {
    // A width without a unit counts as not being in twips, as do percentages and automatic widths;
    // callers then fall back or leave the width alone.
    const char* type = w ? w->Attribute("w:type") : nullptr;
    return type && std::strcmp(type, "dxa") == 0;
}

// The number of grid columns a cell covers. It is never below 1, even for a zero or negative value
// in the file, so that adding up spans across a row always moves forward.
int SpanOf(XMLElement* tc) { return std::max(1, IntAttribute(First(First(tc, "w:tcPr"), "w:gridSpan"), "w:val", 1)); }

// Printed in compact form, because indentation would add whitespace to the parts. The printer's
// size counts the terminating zero, which must not get into the part, hence the minus one.
QByteArray Serialize(const XMLDocument& doc) {
    tinyxml2::XMLPrinter printer(nullptr, true);
    doc.Print(&printer);
    return QByteArray(printer.CStr(), printer.CStrSize() - 1);
}

// Well-formed input without a root element is refused too, so after true the callers may use
// RootElement() without a test.
bool ParseXml(XMLDocument& doc, const QByteArray& bytes) {
    return doc.Parse(bytes.constData(), size_t(bytes.size())) == tinyxml2::XML_SUCCESS && doc.RootElement();
}

QString Ext(const QString& part) { return QFileInfo(part).suffix().toLower(); }

std::string Utf8(const QString& s) { return s.toStdString(); }

}  // namespace

struct WordDocument::Package {
    // Keys are package paths without a leading slash, such as "word/styles.xml". The main part,
    // its relationships and the content types are held as trees below instead; Parts adds them to
    // its copy of this map when the package is put together.
    std::map<QString, QByteArray> raw;  // parts kept as read: styles, settings, media, ...
    QString mainPath = "word/document.xml";
    // Whitespace is preserved so that spaces inside w:t survive a load and a save; collapsing them
    // would change the text of the template.
    XMLDocument document{true, tinyxml2::PRESERVE_WHITESPACE};
    XMLDocument rels{true, tinyxml2::PRESERVE_WHITESPACE};
    XMLDocument types{true, tinyxml2::PRESERVE_WHITESPACE};
    // A node belongs to the document that created it, so whatever passes between this tree and the
    // live one has to go through DeepClone with the receiving document as its argument.
    XMLDocument pristine{true, tinyxml2::PRESERVE_WHITESPACE};  // the template's body, for its copies
    // Full package paths, empty until SetBand fills them. Parts reads them to declare the content
    // types, and a second call of SetHeader or SetFooter uses them to find the part it replaces.
    QString headerPart, footerPart;                          // the parts SetHeader and SetFooter made
    // The next numbers to try. Relationship and media numbers are still checked against what
    // exists when they are taken; the picture and bookmark counters are moved past the template's
    // own ids by Open.
    int nextRel = 1, nextMedia = 1, nextDocPr = 1, nextBookmarkId = 0;

    XMLElement* Body() { return First(document.RootElement(), "w:body"); }
    // The relationships of a part lie in a "_rels" folder beside it: "word/document.xml" gives
    // "word/_rels/document.xml.rels", and a main part at the package root gives
    // "_rels/document.xml.rels".
    QString RelsPath() const {
        const QFileInfo info(mainPath);
        const QString dir = info.path() == "." ? QString() : info.path() + "/";
        return dir + "_rels/" + info.fileName() + ".rels";
    }
    // The folder of the main part with its slash ("word/"), or empty at the package root.
    // Relationship targets are written relative to it, while the keys of raw include it.
    QString PartDir() const {
        const QString dir = QFileInfo(mainPath).path();
        return dir == "." ? QString() : dir + "/";
    }
    // The body's own section properties (the last section's), made when missing.
    XMLElement* FinalSectPr() {
        // The last section's properties must be the last child of w:body, so just that place is
        // looked at. Sections before the last keep theirs inside a paragraph's w:pPr and are not
        // found here.
        XMLElement* body = Body();
        XMLElement* last = body->LastChildElement();
        if (Is(last, "w:sectPr")) return last;
        XMLElement* s = document.NewElement("w:sectPr");
        body->InsertEndChild(s);
        return s;
    }
    // The blocks of the body before its section properties.
    void AppendBlock(XMLNode* node) { InsertBefore(Body(), FinalSectPr(), node); }
    // Adds a relationship from the main part and returns its id, which the caller must put in an
    // r:embed or r:id attribute. The target is relative to PartDir.
    QString NewRelationship(const char* type, const QString& target) {
        QString id;
        // Counts up until the id is free: with rIdZ1 and rIdZ2 already in the template, the next
        // one is rIdZ3.
        do id = QString("rIdZ%1").arg(nextRel++);
        while (HasRel(id));
        XMLElement* r = rels.RootElement()->InsertNewChildElement("Relationship");
        r->SetAttribute("Id", Utf8(id).c_str());
        r->SetAttribute("Type", type);
        r->SetAttribute("Target", Utf8(target).c_str());
        return id;
    }
    bool HasRel(const QString& id) {
        for (XMLElement* r : Children(rels.RootElement(), "Relationship"))
            if (QString::fromUtf8(r->Attribute("Id")) == id) return true;
        return false;
    }
    // Targets are compared as text, so the caller has to pass the same relative form that was
    // given to NewRelationship.
    void RemoveRelationshipTo(const QString& target) {
        for (XMLElement* r : Children(rels.RootElement(), "Relationship"))
            if (QString::fromUtf8(r->Attribute("Target")) == target) rels.RootElement()->DeleteChild(r);
    }
    std::vector<XMLElement*> AllSectPr() {
        // Document order matters to the callers: the first entry is the first section, the one
        // that carries the start of the page numbering. They call FinalSectPr beforehand, so that
        // the list holds at least one entry when they take front().
        std::vector<XMLElement*> out = Descendants(Body(), "w:sectPr");
        return out;
    }
};

WordDocument::WordDocument() = default;
WordDocument::~WordDocument() = default;

// A package without a body counts as not open, which lets the editing methods use Body() after
// this one test.
bool WordDocument::IsOpen() const { return m && m->Body(); }

// Drops the characters that XML 1.0 cannot hold, since a single one of them would make the whole
// part unreadable. "A", U+0001, "B" becomes "AB"; tabs and line ends stay.
QString WordDocument::XmlSafe(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const char16_t u = c.unicode();
        if (c.isHighSurrogate()) {
            // A character outside the basic plane is two units and is copied as a pair, with i
            // moved past the second one. A high half without its partner is dropped, and the unit
            // after it is judged by itself in the next turn.
            if (i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                out += c;
                out += text[++i];
            }
            continue;
        }
        if (c.isLowSurrogate()) continue;
        if (u < 0x20 && u != '\t' && u != '\n' && u != '\r') continue;
        if (u == 0xFFFE || u == 0xFFFF) continue;
        out += c;
    }
    return out;
}

// ---- Opening and saving -------------------------------------------------------------

void WordDocument::CreateBlank() {
    // The page is A4 (11906 x 16838 twips) with margins of 72 pt above and below and 90 pt at the
    // sides. The body holds nothing but its section properties, so appended blocks go in front of
    // them.
    m = std::make_unique<Package>();
    const QByteArray types = QByteArray(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)") +
                             "<Types xmlns=\"" + kTypesNs + "\"><Default Extension=\"rels\" ContentType=\"" +
                             kTypeRels + "\"/><Default Extension=\"xml\" ContentType=\"application/xml\"/>" +
                             "<Override PartName=\"/word/document.xml\" ContentType=\"" + kTypeDocument + "\"/></Types>";
    const QByteArray rootRels = QByteArray(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)") +
                                "<Relationships xmlns=\"" + kRelNs + "\"><Relationship Id=\"rId1\" Type=\"" +
                                kRelOffice + "\" Target=\"word/document.xml\"/></Relationships>";
    const QByteArray doc = QByteArray(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)") +
                           "<w:document xmlns:w=\"" + kW + "\" xmlns:r=\"" + kR + "\" xmlns:wp=\"" + kWp +
                           "\"><w:body><w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/>"
                           "<w:pgMar w:top=\"1440\" w:right=\"1800\" w:bottom=\"1440\" w:left=\"1800\" "
                           "w:header=\"851\" w:footer=\"992\" w:gutter=\"0\"/></w:sectPr></w:body></w:document>";
    const QByteArray rels = QByteArray(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)") +
                            "<Relationships xmlns=\"" + kRelNs + "\"></Relationships>";
    ParseXml(m->types, types);
    ParseXml(m->document, doc);
    ParseXml(m->rels, rels);
    // Kept as raw bytes because nothing edits it later. Its target has to agree with the default
    // mainPath of the package.
    m->raw["_rels/.rels"] = rootRels;
    m->pristine.Clear();
    // The copy source is an empty body, so AppendTemplateBody on a blank document adds a section
    // break and no blocks.
    m->pristine.InsertEndChild(m->pristine.NewElement("w:body"));
    m_error.clear();
}

// The document open before is dropped at once, even when the new one fails to load. The new
// package is assembled in a local object and becomes m at the very end, so no half-loaded document
// can be seen.
bool WordDocument::Open(const QString& templatePath) {
    m.reset();
    const auto fail = [&](const QString& why) {
        m.reset();
        m_error = templatePath + ": " + why;
        return false;
    };
    if (!QFileInfo(templatePath).isFile()) return fail("no such file");
    int code = 0;
    // The consistency check makes the library compare the archive's directory with its entries on
    // opening, so a broken archive is refused here rather than in the middle of reading.
    zip_t* zip = zip_open(QFile::encodeName(templatePath).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!zip) return fail("not a document package");
    auto package = std::make_unique<Package>();
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    qint64 total = 0;
    bool ok = count > 0;
    for (zip_int64_t i = 0; ok && i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        // The uncompressed size must be known, because it sizes the buffer and is compared with
        // the number of bytes really read.
        if (zip_stat_index(zip, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) || !st.name) {
            ok = false;
            break;
        }
        const QString name = QString::fromUtf8(st.name);
        if (name.endsWith('/')) continue;  // a folder entry
        // Sizes come from the file: checked before they size anything.
        if (qint64(st.size) > kMaxPartBytes || (total += qint64(st.size)) > kMaxPackageBytes ||
            name.startsWith('/') || name.contains("..")) {
            ok = false;
            break;
        }
        QByteArray bytes(qsizetype(st.size), Qt::Uninitialized);
        zip_file_t* f = zip_fopen_index(zip, zip_uint64_t(i), 0);
        // A short read marks the whole package as damaged. The bytes were left uninitialised, so a
        // partly filled part must not be kept.
        ok = f && zip_fread(f, bytes.data(), st.size) == zip_int64_t(st.size);
        if (f) zip_fclose(f);
        if (ok) package->raw[name] = bytes;
    }
    // Closes the archive without writing; it is reached after success and failure alike, as the
    // loop leaves by break or by its condition and never by return.
    zip_discard(zip);
    if (!ok) return fail("damaged document package");

    // The main part: named by the package's relationships.
    XMLDocument rootRels;
    // Without a matching relationship mainPath keeps its default, "word/document.xml". With
    // several, the last one is taken.
    if (package->raw.count("_rels/.rels") && ParseXml(rootRels, package->raw["_rels/.rels"]))
        for (XMLElement* r : Children(rootRels.RootElement(), "Relationship"))
            if (r->Attribute("Type") && std::strcmp(r->Attribute("Type"), kRelOffice) == 0 && r->Attribute("Target")) {
                QString target = QString::fromUtf8(r->Attribute("Target"));
                // Targets may be written from the package root ("/word/document.xml"), while the
                // keys of raw carry no leading slash.
                if (target.startsWith('/')) target.remove(0, 1);
                package->mainPath = target;
            }
    // From here on the main part lives as a tree, and its bytes are erased from raw once the
    // checks below have passed.
    if (!package->raw.count(package->mainPath) || !ParseXml(package->document, package->raw[package->mainPath]))
        return fail("no readable main document part");
    XMLElement* root = package->document.RootElement();
    // The check of the "w" prefix is needed because all lookups compare literal names: the same
    // document written with another prefix would load and then appear to have no paragraphs or
    // tables.
    if (!Is(root, "w:document") || !First(root, "w:body") || !root->Attribute("xmlns:w") ||
        std::strcmp(root->Attribute("xmlns:w"), kW) != 0)
        return fail("the main part is no word-processing document");
    package->raw.erase(package->mainPath);
    // Picture runs use r:embed and wp:inline without declaring those prefixes themselves. A
    // template that never had a picture may lack them, and the part would then not be valid XML
    // with namespaces.
    if (!root->Attribute("xmlns:r")) root->SetAttribute("xmlns:r", kR);
    if (!root->Attribute("xmlns:wp")) root->SetAttribute("xmlns:wp", kWp);

    const QString relsPath = package->RelsPath();
    if (package->raw.count(relsPath)) {
        if (!ParseXml(package->rels, package->raw[relsPath])) return fail("damaged relationships");
        package->raw.erase(relsPath);
    } else {
        // A main part may have no relationships at all; an empty list gives NewRelationship a root
        // to add to.
        ParseXml(package->rels, QByteArray("<Relationships xmlns=\"") + kRelNs + "\"></Relationships>");
    }
    if (!package->raw.count("[Content_Types].xml") || !ParseXml(package->types, package->raw["[Content_Types].xml"]))
        return fail("no content types");
    package->raw.erase("[Content_Types].xml");

    // Ids already used: new pictures and bookmarks take others.
    for (XMLElement* d : Descendants(root, "wp:docPr"))
        package->nextDocPr = std::max(package->nextDocPr, IntAttribute(d, "id", 0) + 1);
    // With bookmark ids 0 to 3 in the template the next one is 4. The ids pair a start with its
    // end, so a number used twice would join the wrong marks.
    for (XMLElement* b : Descendants(root, "w:bookmarkStart"))
        package->nextBookmarkId = std::max(package->nextBookmarkId, IntAttribute(b, "w:id", 0) + 1);
    // With three files in the media folder numbering starts at 4. This is a starting point rather
    // than a guarantee, and AddPictureBytes still skips names that are taken.
    for (const auto& [name, bytes] : package->raw)
        if (name.startsWith(package->PartDir() + "media/")) ++package->nextMedia;

    // The template's body, kept for its copies, without bookmarks.
    XMLElement* keep = package->pristine.NewElement("w:body");
    package->pristine.InsertEndChild(keep);
    // The final section properties are left out, because a copy is appended in front of the live
    // ones. A section break inside one of the template's paragraphs is cloned along with its
    // paragraph.
    for (XMLElement* e = First(root, "w:body")->FirstChildElement(); e; e = e->NextSiblingElement())
        if (!Is(e, "w:sectPr")) keep->InsertEndChild(e->DeepClone(&package->pristine));
    // Bookmark names have to be unique in a document. Copies without them also leave each lookup
    // by name pointing at the first page's bookmark.
    for (const char* mark : {"w:bookmarkStart", "w:bookmarkEnd"})
        for (XMLElement* b : Descendants(keep, mark)) b->Parent()->DeleteChild(b);

    m = std::move(package);
    m_error.clear();
    return true;
}

// The complete package as path and bytes. The call completes the live body (closing paragraphs,
// picture ids) and may be repeated; the content types are worked out on a copy, so asking once for
// a template and once for a document leaves no trace in the package.
std::map<QString, QByteArray> WordDocument::Parts(bool asTemplate) {
    std::map<QString, QByteArray> parts;
    if (!m) return parts;
    parts = m->raw;
    // A cell ends with a paragraph and the body's last block is one: Word asks for both.
    XMLDocument& doc = m->document;
    // Cells of nested tables are included. This repairs whatever the editing calls left behind,
    // for example a table inserted as the last block of a cell.
    for (XMLElement* tc : Descendants(doc.RootElement(), "w:tc"))
        if (!Is(tc->LastChildElement(), "w:p")) tc->InsertEndChild(doc.NewElement("w:p"));
    XMLElement* sect = m->FinalSectPr();
    XMLElement* lastBlock = sect->PreviousSiblingElement();
    if (!Is(lastBlock, "w:p")) m->AppendBlock(doc.NewElement("w:p"));
    // Picture ids unique across the copies of the template page.
    int id = 1;
    // Renumbered from 1 in document order at each call. Template copies repeat the ids of the
    // original, and nothing in the body refers to a picture by this id.
    for (XMLElement* d : Descendants(doc.RootElement(), "wp:docPr")) d->SetAttribute("id", id++);

    parts[m->mainPath] = Serialize(doc);
    parts[m->RelsPath()] = Serialize(m->rels);

    // Content types: defaults for every extension, overrides for parts that exist.
    XMLDocument types;
    // The copy is made by printing and parsing, which gives a separate tree that can be changed
    // freely.
    ParseXml(types, Serialize(m->types));
    XMLElement* root = types.RootElement();
    std::map<QString, bool> defaults;
    for (XMLElement* d : Children(root, "Default"))
        defaults[QString::fromUtf8(d->Attribute("Extension")).toLower()] = true;
    for (XMLElement* o : Children(root, "Override")) {
        QString name = QString::fromUtf8(o->Attribute("PartName"));
        if (name.startsWith('/')) name.remove(0, 1);
        // An override for a part that is not in the package, such as a header that has since been
        // replaced, would make the package inconsistent.
        if (!parts.count(name)) root->DeleteChild(o);
    }
    // Any older entry for the part goes first, so that a part has a single content type. PartName
    // begins with a slash, unlike the keys of parts.
    const auto override = [&](const QString& part, const char* type) {
        for (XMLElement* o : Children(root, "Override"))
            if (QString::fromUtf8(o->Attribute("PartName")) == "/" + part) root->DeleteChild(o);
        XMLElement* o = root->InsertNewChildElement("Override");
        o->SetAttribute("PartName", Utf8("/" + part).c_str());
        o->SetAttribute("ContentType", type);
    };
    // The main part's type is what tells a template from a document, so it is rewritten each time
    // whatever the opened file said.
    override(m->mainPath, asTemplate ? kTypeTemplate : kTypeDocument);
    if (!m->headerPart.isEmpty()) override(m->headerPart, kTypeHeader);
    if (!m->footerPart.isEmpty()) override(m->footerPart, kTypeFooter);
    const std::map<QString, const char*> known = {{"rels", kTypeRels}, {"xml", "application/xml"},
                                                  {"emf", "image/x-emf"},  {"png", "image/png"},
                                                  {"jpeg", "image/jpeg"},  {"jpg", "image/jpeg"},
                                                  {"bmp", "image/bmp"},    {"gif", "image/gif"}};
    // Adds a default just for extensions that occur, have none yet and are in the table above.
    // With a first .emf picture in the package one "emf" entry is added; a second such picture
    // finds it in defaults.
    for (const auto& [name, bytes] : parts) {
        const QString ext = Ext(name);
        if (defaults.count(ext) || !known.count(ext)) continue;
        XMLElement* d = root->InsertNewChildElement("Default");
        d->SetAttribute("Extension", Utf8(ext).c_str());
        d->SetAttribute("ContentType", known.at(ext));
        // The element was appended a moment ago; inserting it again moves it to the front rather
        // than adding a second one.
        root->InsertFirstChild(d);  // defaults before overrides, as Word writes them
        defaults[ext] = true;
    }
    parts["[Content_Types].xml"] = Serialize(types);
    return parts;
}

namespace {

// The parts as a zip archive built in memory; false with the reason.
bool BuildZip(const std::map<QString, QByteArray>& parts, QByteArray* archive, QString* why) {
    zip_error_t error;
    zip_error_init(&error);
    // An empty buffer owned by the library, which grows as the archive is written into it.
    zip_source_t* memory = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_error_fini(&error);
    zip_t* zip = nullptr;
    if (memory) {
        zip_error_init(&error);
        zip = zip_open_from_source(memory, ZIP_TRUNCATE, &error);
        zip_error_fini(&error);
    }
    if (!zip) {
        // The archive takes over the source when it opens successfully. After a failure the source
        // still belongs to this function and must be released here.
        if (memory) zip_source_free(memory);
        *why = "cannot build the package";
        return false;
    }
    zip_source_keep(memory);  // the archive is read from it once the zip is closed
    // The content types first, as consumers that read the archive in order expect.
    std::vector<QString> order = {"[Content_Types].xml"};
    for (const auto& [name, bytes] : parts)
        if (name != "[Content_Types].xml") order.push_back(name);
    for (const QString& name : order) {
        const QByteArray& bytes = parts.at(name);
        // The library refers to the bytes without copying them (the last argument, 0, leaves them
        // to the caller) and reads them in zip_close. The map of parts must therefore stay
        // unchanged until then.
        zip_source_t* source = zip_source_buffer(zip, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        const zip_int64_t index =
            source ? zip_file_add(zip, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) : -1;
        if (index < 0) {
            // Once added, a source belongs to the archive; it is freed here just for the case
            // where adding failed.
            if (source) zip_source_free(source);
            *why = QString::fromUtf8(zip_strerror(zip));
            zip_discard(zip);
            // Releases the extra reference taken by zip_source_keep; zip_discard has already
            // released the archive's own.
            zip_source_free(memory);
            return false;
        }
        zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_DEFLATE, 6);
    }
    // The compression and writing happen in this call, so it can fail although each part was
    // added. A failed close leaves the archive open, hence the discard.
    if (zip_close(zip) != 0) {
        *why = QString::fromUtf8(zip_strerror(zip));
        zip_discard(zip);
        zip_source_free(memory);
        return false;
    }
    bool ok = zip_source_open(memory) == 0;
    if (ok) {
        // The finished size is found by seeking to the end. The position must go back to the start
        // before the read, which would otherwise return nothing.
        zip_source_seek(memory, 0, SEEK_END);
        const zip_int64_t size = zip_source_tell(memory);
        zip_source_seek(memory, 0, SEEK_SET);
        ok = size >= 0;
        if (ok) {
            archive->resize(qsizetype(size));
            ok = zip_source_read(memory, archive->data(), zip_uint64_t(size)) == size;
        }
        zip_source_close(memory);
    }
    zip_source_free(memory);
    if (!ok) *why = "cannot build the package";
    return ok;
}

// Reads the archive back: every part there, with the same bytes.
bool VerifyZip(const QByteArray& archive, const std::map<QString, QByteArray>& parts, QString* why) {
    zip_error_t error;
    zip_error_init(&error);
    // Works directly on the archive's bytes without a copy, so the archive must outlive the zip
    // handle.
    zip_source_t* source = zip_source_buffer_create(archive.constData(), zip_uint64_t(archive.size()), 0, &error);
    zip_t* zip = source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
    zip_error_fini(&error);
    if (!zip) {
        if (source) zip_source_free(source);
        *why = "the package built does not read back";
        return false;
    }
    // With the count equal and each expected name found below, the archive can hold no additional
    // entry.
    bool ok = zip_get_num_entries(zip, 0) == zip_int64_t(parts.size());
    for (auto it = parts.begin(); ok && it != parts.end(); ++it) {
        zip_file_t* f = zip_fopen(zip, it->first.toUtf8().constData(), 0);
        // One byte more than expected, so that an entry which is too long shows up: for a part of
        // 100 bytes up to 101 are asked for, and any answer but 100 is a mismatch.
        QByteArray back(it->second.size() + 1, Qt::Uninitialized);
        const zip_int64_t n = f ? zip_fread(f, back.data(), zip_uint64_t(back.size())) : -1;
        if (f) zip_fclose(f);
        ok = n == it->second.size() && std::memcmp(back.constData(), it->second.constData(), size_t(n)) == 0;
    }
    zip_discard(zip);  // frees the source too
    if (!ok) *why = "the package built does not read back";
    return ok;
}

}  // namespace

bool WordDocument::Save(const QString& path) {
    if (!IsOpen()) {
        m_error = path + ": no document to write";
        return false;
    }
    // The extension alone decides, in either case: "Report.DOTX" is written as a template and any
    // other name as a document.
    const bool asTemplate = QFileInfo(path).suffix().compare("dotx", Qt::CaseInsensitive) == 0;
    const std::map<QString, QByteArray> parts = Parts(asTemplate);
    QByteArray archive;
    QString why;
    // The archive is complete and has been read back before the path is touched, so a failure here
    // leaves an existing file as it was.
    if (!BuildZip(parts, &archive, &why) || !VerifyZip(archive, parts, &why)) {
        m_error = path + ": " + why;
        return false;
    }
    // Written whole like every file the program keeps: a new document gets the usual
    // permissions, a replaced one keeps its own, and a file the user may not write stays.
    const WholeFile::Result written = WholeFile::Write(path, archive, WholeFile::Links::Follow);
    if (!written.ok()) {
        m_error = WholeFile::FileError(written, path, CFileException::genericException).GetErrorMessage(true);
        return false;
    }
    m_error.clear();
    return true;
}

// ---- Paragraphs and runs ------------------------------------------------------------

namespace {

// Runs for a text: "\n" (or a "\r" within a paragraph) a line break, "\t" a tab,
// formatted with a copy of rPr.
void AppendTextRuns(XMLElement* paragraph, const QString& text, const XMLElement* rPr) {
    // Builds a single run for the whole text: "a\tb\nc" becomes w:t "a", w:tab, w:t "b", w:br, w:t
    // "c". An empty text adds no run, which is what lets HasContent treat the paragraph as empty
    // afterwards.
    XMLDocument* doc = paragraph->GetDocument();
    // "\r\n" has to be replaced before the single "\r", or each Windows line end would turn into
    // two line breaks.
    const QString safe = WordDocument::XmlSafe(text).replace("\r\n", "\n").replace('\r', '\n');
    if (safe.isEmpty()) return;
    XMLElement* run = doc->NewElement("w:r");
    // The properties must be the first child of a run, so they go in before any text. The clone
    // leaves the caller's element with the caller.
    if (rPr) run->InsertEndChild(rPr->DeepClone(doc));
    const QStringList lines = safe.split('\n');
    for (qsizetype l = 0; l < lines.size(); ++l) {
        if (l > 0) run->InsertNewChildElement("w:br");
        const QStringList pieces = lines[l].split('\t');
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            if (i > 0) run->InsertNewChildElement("w:tab");
            // Two tabs in a row give two w:tab elements with nothing between them; an empty w:t is
            // not written.
            if (pieces[i].isEmpty()) continue;
            XMLElement* t = run->InsertNewChildElement("w:t");
            t->SetText(pieces[i].toUtf8().constData());
            // Without this attribute a word processor drops spaces at the ends of a w:t, and a
            // label such as "Name: " would run into the text after it.
            if (pieces[i].front().isSpace() || pieces[i].back().isSpace()) t->SetAttribute("xml:space", "preserve");
        }
    }
    paragraph->InsertEndChild(run);
}

// The text of a paragraph: its w:t, with tabs and line breaks.
void CollectText(XMLElement* e, QString& out) {
    for (XMLElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
        if (Is(c, "w:t") || Is(c, "w:instrText")) {
            // A field's instruction is passed over, so a field adds the result shown in its w:t
            // and not its code.
            if (Is(c, "w:t") && c->GetText()) out += QString::fromUtf8(c->GetText());
        } else if (Is(c, "w:tab")) {
            out += '\t';
        } else if (Is(c, "w:br")) {
            out += '\n';
        } else if (!Is(c, "w:tbl")) {
            CollectText(c, out);
        }
    }
}

XMLElement* FirstRunRPr(XMLElement* paragraph) {
    // This is the first run that has properties, not necessarily the first run. The pointer leads
    // into the live tree, so a caller about to delete the paragraph must clone it first.
    for (XMLElement* r : Descendants(paragraph, "w:r"))
        if (XMLElement* rPr = First(r, "w:rPr")) return rPr;
    return nullptr;
}

// Puts rPr as the paragraph mark's properties of pPr, in its schema place.
void SetMarkRPr(XMLElement* pPr, const XMLElement* rPr) {
    // The old properties are deleted before rPr is cloned, so rPr must not be the pPr's own w:rPr.
    // Passing null just removes them.
    RemoveChildren(pPr, "w:rPr");
    if (!rPr) return;
    XMLNode* clone = rPr->DeepClone(pPr->GetDocument());
    XMLElement* before = nullptr;
    // In w:pPr the section properties and the change record come after the mark's properties, so
    // the clone goes before whichever of them is found first.
    for (XMLElement* e = pPr->FirstChildElement(); e; e = e->NextSiblingElement())
        if (Rank(kPPrOrder, e->Name()) > Rank(kPPrOrder, "w:rPr")) {
            before = e;
            break;
        }
    InsertBefore(pPr, before, clone);
}

// Empties a cell down to one paragraph that keeps the first paragraph's properties and,
// as its mark's properties, the first run's format, so text written later looks the same.
void ClearCell(XMLElement* tc) {
    XMLDocument* doc = tc->GetDocument();
    XMLElement* firstP = First(tc, "w:p");
    // Both formats are cloned before the loop below deletes the paragraphs they stand in. They are
    // detached nodes until they are put into the new paragraph.
    XMLNode* pPr = firstP && First(firstP, "w:pPr") ? First(firstP, "w:pPr")->DeepClone(doc) : nullptr;
    XMLElement* runRPr = firstP ? FirstRunRPr(firstP) : nullptr;
    XMLNode* rPr = runRPr ? runRPr->DeepClone(doc) : nullptr;
    for (XMLElement* c = tc->FirstChildElement(); c;) {
        // The next sibling is fetched before the deletion, because c can no longer be asked for it
        // afterwards.
        XMLElement* next = c->NextSiblingElement();
        if (!Is(c, "w:tcPr")) tc->DeleteChild(c);
        c = next;
    }
    XMLElement* p = doc->NewElement("w:p");
    tc->InsertEndChild(p);
    if (pPr) p->InsertEndChild(pPr);
    if (rPr) {
        // When no run had properties this is skipped, and the mark keeps whatever the cloned w:pPr
        // brought. SetMarkRPr inserts a copy, so the detached clone is freed afterwards.
        SetMarkRPr(EnsureFirst(p, "w:pPr"), rPr->ToElement());
        doc->DeleteNode(rPr);
    }
}

const char* AlignValue(WordAlign a) {
    switch (a) {
    case WordAlign::Center: return "center";
    case WordAlign::Right: return "right";
    default: return "left";
    }
}

void ApplyFont(XMLElement* rPr, const QString& face, double sizePt, bool bold) {
    // An empty face and a size of 0 or less mean "leave as it is", whereas bold is written in both
    // cases.
    if (!face.isEmpty()) {
        XMLElement* fonts = Ensure(rPr, "w:rFonts", kRPrOrder);
        const std::string f = Utf8(WordDocument::XmlSafe(face));
        // Chinese characters take their face from w:eastAsia and Latin ones from w:ascii and
        // w:hAnsi; with one of them missing, mixed text would appear in two faces.
        for (const char* a : {"w:ascii", "w:hAnsi", "w:eastAsia", "w:cs"}) fonts->SetAttribute(a, f.c_str());
    }
    // Written as "0" rather than left out, so that it also switches off bold coming from a style.
    Ensure(rPr, "w:b", kRPrOrder)->SetAttribute("w:val", bold ? "1" : "0");
    if (sizePt > 0) {
        // Sizes are stored in half points: 10.5 pt gives 21. The clamp keeps the value between 2
        // and 3276.
        const int half = int(std::lround(std::clamp(sizePt, 1.0, 1638.0) * 2));
        Ensure(rPr, "w:sz", kRPrOrder)->SetAttribute("w:val", half);
        Ensure(rPr, "w:szCs", kRPrOrder)->SetAttribute("w:val", half);
    }
}

XMLElement* FieldRun(XMLElement* p, bool hidden) {
    XMLElement* r = p->InsertNewChildElement("w:r");
    if (hidden) r->InsertNewChildElement("w:rPr")->InsertNewChildElement("w:vanish");
    return r;
}

void FieldChar(XMLElement* p, const char* type, bool hidden = false) {
    FieldRun(p, hidden)->InsertNewChildElement("w:fldChar")->SetAttribute("w:fldCharType", type);
}

void FieldCode(XMLElement* p, const QString& code, bool hidden = false) {
    XMLElement* t = FieldRun(p, hidden)->InsertNewChildElement("w:instrText");
    // Instructions carry a space at each end that separates them from the neighbouring pieces of
    // code, and it has to survive reading.
    t->SetAttribute("xml:space", "preserve");
    t->SetText(WordDocument::XmlSafe(code).toUtf8().constData());
}

// A paragraph of texts and fields. A field is a simple field; a sum is the complex field
// { = { instruction } + addend }, which the word processor computes when it lays out the
// page; readers that compute no formula (LibreOffice) show the result written here.
XMLElement* BuildParagraph(XMLDocument& doc, const WordParagraph& para) {
    XMLElement* p = doc.NewElement("w:p");
    // The properties are made first because w:pPr must lead the paragraph, and runs are appended
    // after it.
    XMLElement* pPr = p->InsertNewChildElement("w:pPr");
    if (para.exactLineSpacingPt > 0) {
        XMLElement* s = Ensure(pPr, "w:spacing", kPPrOrder);
        s->SetAttribute("w:line", Twips(para.exactLineSpacingPt));
        s->SetAttribute("w:lineRule", "exact");
    }
    Ensure(pPr, "w:jc", kPPrOrder)->SetAttribute("w:val", AlignValue(para.align));
    // A detached pattern: the mark and the runs each receive a clone, and the pattern itself is
    // freed at the end of the function.
    XMLElement* rPr = doc.NewElement("w:rPr");
    ApplyFont(rPr, para.font, para.sizePt, para.bold);
    SetMarkRPr(pPr, rPr);
    for (const WordRun& run : para.runs) {
        switch (run.kind) {
        case WordRun::Text: AppendTextRuns(p, run.text, rPr); break;
        case WordRun::Field: {
            XMLElement* f = p->InsertNewChildElement("w:fldSimple");
            f->SetAttribute("w:instr", (" " + WordDocument::XmlSafe(run.instruction) + " ").toUtf8().constData());
            AppendTextRuns(f, run.text, rPr);
            break;
        }
        case WordRun::SumField: {
            XMLElement* hidden = doc.NewElement("w:rPr");
            hidden->InsertNewChildElement("w:vanish");
            // Runs follow in a strict order: outer begin, " = ", the inner field from its begin to
            // its end, " + addend ", outer separate, result, outer end. With the instruction PAGE
            // and the addend 4 the code reads { = { PAGE } + 4 }. A missing or misplaced mark
            // would make the following text part of the code.
            FieldChar(p, "begin");
            FieldCode(p, " = ");
            // The inner field is hidden text: the word processor computes it inside the
            // sum's code all the same, while a reader that computes no formula
            // (LibreOffice) shows the sum's result alone rather than both numbers.
            FieldChar(p, "begin", true);
            FieldCode(p, " " + run.instruction + " ", true);
            FieldChar(p, "separate", true);
            AppendTextRuns(p, run.text, hidden);
            FieldChar(p, "end", true);
            FieldCode(p, QString(" + %1 ").arg(run.addend));
            FieldChar(p, "separate");
            // The same stored text serves as the result of the inner and the outer field until a
            // word processor computes them anew.
            AppendTextRuns(p, run.text, rPr);
            FieldChar(p, "end");
            doc.DeleteNode(hidden);
            break;
        }
        }
    }
    doc.DeleteNode(rPr);
    return p;
}

// A table of rows x columns of equal widths, with single borders (as the word
// processor's default table).
XMLElement* NewTable(XMLDocument& doc, int rows, int columns, int widthTwips) {
    // The clamps keep the counts at 1 or more, so the division below is defined, and within the
    // word processor's own limits for a table.
    rows = std::clamp(rows, 1, 32767);
    columns = std::clamp(columns, 1, 63);
    // The division drops the remainder and the table's width is taken from the columns, so that
    // both agree: 8306 twips over 3 columns gives 2768 each and a table of 8304.
    const int column = std::max(1, widthTwips / columns);
    XMLElement* tbl = doc.NewElement("w:tbl");
    XMLElement* pr = tbl->InsertNewChildElement("w:tblPr");
    SetWidth(Ensure(pr, "w:tblW", kTblPrOrder), column * columns);
    XMLElement* borders = Ensure(pr, "w:tblBorders", kTblPrOrder);
    for (const char* side : kBordersOrder) {
        XMLElement* b = borders->InsertNewChildElement(side);
        b->SetAttribute("w:val", "single");
        // Border widths are in eighths of a point, so 4 is a line of half a point.
        b->SetAttribute("w:sz", 4);
        b->SetAttribute("w:space", 0);
        b->SetAttribute("w:color", "auto");
    }
    XMLElement* grid = tbl->InsertNewChildElement("w:tblGrid");
    for (int c = 0; c < columns; ++c) grid->InsertNewChildElement("w:gridCol")->SetAttribute("w:w", column);
    for (int r = 0; r < rows; ++r) {
        XMLElement* tr = tbl->InsertNewChildElement("w:tr");
        for (int c = 0; c < columns; ++c) {
            XMLElement* tc = tr->InsertNewChildElement("w:tc");
            SetWidth(tc->InsertNewChildElement("w:tcPr")->InsertNewChildElement("w:tcW"), column);
            // A cell without a paragraph is not valid, so each one starts with an empty one, which
            // AddNestedTable and AppendCellPictureOf can reuse.
            tc->InsertNewChildElement("w:p");
        }
    }
    return tbl;
}

// The text width of a section; missing values count as the page and margins CreateBlank writes,
// 11906 - 1800 - 1800 = 8306. If 720 twips or less remain, which margins wider than the page can
// cause, 9000 is used instead.
int BodyWidthTwips(XMLElement* sectPr) {
    const int page = IntAttribute(First(sectPr, "w:pgSz"), "w:w", 11906);
    XMLElement* mar = First(sectPr, "w:pgMar");
    const int width = page - IntAttribute(mar, "w:left", 1800) - IntAttribute(mar, "w:right", 1800);
    return width > 720 ? width : 9000;
}

int CellWidthTwips(XMLElement* tc) {
    XMLElement* w = First(First(tc, "w:tcPr"), "w:tcW");
    const int width = IsDxaWidth(w) ? IntAttribute(w, "w:w", 0) : 0;
    // The margins are 108 twips on each side: a cell of 2768 leaves 2552 for a nested table. A
    // width that is missing, not in twips or no more than 300 gives 2000.
    return width > 300 ? width - 216 : 2000;  // less the cell's default side margins
}

// The grid column (from 1) where each cell of a row starts.
std::vector<std::pair<XMLElement*, int>> CellStarts(XMLElement* tr) {
    std::vector<std::pair<XMLElement*, int>> out;
    // A row may begin with skipped grid columns. With w:gridBefore 1 and cells spanning 2 and 1,
    // the starts are 2 and 4.
    int col = 1 + IntAttribute(First(First(tr, "w:trPr"), "w:gridBefore"), "w:val", 0);
    for (XMLElement* tc : Children(tr, "w:tc")) {
        out.emplace_back(tc, col);
        col += SpanOf(tc);
    }
    return out;
}

// Judged by the presence of a run or a simple field. A paragraph with nothing but properties or
// bookmark marks therefore counts as empty and may be reused or dropped.
bool HasContent(XMLElement* p) { return !Descendants(p, "w:r").empty() || !Descendants(p, "w:fldSimple").empty(); }

// Moves the paragraphs with content of one cell to the end of another.
void MoveContent(XMLElement* from, XMLElement* to) {
    // An empty last paragraph in the target would leave a blank line above the moved text. It is
    // removed when something is about to follow it and kept otherwise, since the cell needs a
    // paragraph.
    XMLElement* last = to->LastChildElement();
    if (Is(last, "w:p") && !HasContent(last)) {
        bool any = false;
        for (XMLElement* p : Children(from, "w:p")) any = any || HasContent(p);
        if (any) to->DeleteChild(last);
    }
    // Inserting an element that has a parent moves it, so the source loses these paragraphs. Its
    // empty ones stay behind.
    for (XMLElement* p : Children(from, "w:p"))
        if (HasContent(p)) to->InsertEndChild(p);
    if (!Is(to->LastChildElement(), "w:p")) to->InsertNewChildElement("w:p");
}

XMLElement* TrPr(XMLElement* tr) {
    if (XMLElement* found = First(tr, "w:trPr")) return found;
    XMLElement* made = tr->GetDocument()->NewElement("w:trPr");
    // The row's table-property exceptions come before its own properties in the schema, so w:trPr
    // can't just be made the first child.
    if (XMLElement* ex = First(tr, "w:tblPrEx")) tr->InsertAfterChild(ex, made);
    else tr->InsertFirstChild(made);
    return made;
}

}  // namespace

// ---- Bookmarks ----------------------------------------------------------------------

namespace {

// The name must match exactly, including case, and the first match in document order is taken.
// Bookmarks inside tables are found as well.
XMLElement* FindBookmark(XMLElement* body, const QString& name) {
    for (XMLElement* b : Descendants(body, "w:bookmarkStart"))
        if (QString::fromUtf8(b->Attribute("w:name")) == name) return b;
    return nullptr;
}

// Start and end are separate elements tied together by w:id alone; the end carries no name.
XMLElement* FindBookmarkEnd(XMLElement* body, const char* id) {
    if (!id) return nullptr;
    for (XMLElement* b : Descendants(body, "w:bookmarkEnd"))
        if (b->Attribute("w:id") && std::strcmp(b->Attribute("w:id"), id) == 0) return b;
    return nullptr;
}

// Deletes the siblings strictly between two nodes, which must be children of parent. A null after
// starts at the first child, and a null before runs to the last.
void DeleteBetween(XMLNode* parent, XMLNode* after, XMLNode* before) {
    for (XMLNode* n = after ? after->NextSibling() : parent->FirstChild(); n && n != before;) {
        XMLNode* next = n->NextSibling();
        parent->DeleteChild(n);
        n = next;
    }
}

// The block (paragraph or table at body or cell level) that holds e.
XMLElement* BlockOf(XMLElement* e) {
    // Climbs until the parent is the body or a cell, so a bookmark in a nested table gives the
    // block of the innermost cell. A bookmark that stands between blocks is returned itself.
    for (XMLElement* b = e; b && b->Parent(); b = b->Parent()->ToElement()) {
        XMLElement* parent = b->Parent()->ToElement();
        if (parent && (Is(parent, "w:body") || Is(parent, "w:tc"))) return b;
    }
    return nullptr;
}

}  // namespace

QStringList WordDocument::BookmarkNames() const {
    QStringList names;
    if (!IsOpen()) return names;
    for (XMLElement* b : Descendants(m->Body(), "w:bookmarkStart")) names << QString::fromUtf8(b->Attribute("w:name"));
    return names;
}

bool WordDocument::HasBookmark(const QString& name) const { return IsOpen() && FindBookmark(m->Body(), name); }

// Replaces what the bookmark encloses and keeps both marks around the new text, so the same
// bookmark can be set again. Line ends become line breaks; the text never adds paragraphs inside
// one.
bool WordDocument::SetBookmarkText(const QString& name, const QString& text) {
    if (!IsOpen()) return false;
    XMLElement* start = FindBookmark(m->Body(), name);
    XMLElement* end = start ? FindBookmarkEnd(m->Body(), start->Attribute("w:id")) : nullptr;
    if (!start || !end) {
        m_error = "no bookmark " + name;
        return false;
    }
    XMLNode* ps = start->Parent();
    XMLNode* pe = end->Parent();
    // The format of the bookmark's first run, else of the run before it.
    const XMLElement* rPr = nullptr;
    // Just siblings of the start mark are looked at. The first run with properties before the end
    // mark wins, and then the search goes backwards from the start.
    for (XMLElement* e = start->NextSiblingElement(); e && !rPr && e != end; e = e->NextSiblingElement())
        if (Is(e, "w:r")) rPr = First(e, "w:rPr");
    for (XMLElement* e = start->PreviousSiblingElement(); e && !rPr; e = e->PreviousSiblingElement())
        if (Is(e, "w:r")) rPr = First(e, "w:rPr");
    // The run that supplies the format is often among the nodes deleted below, so its properties
    // are cloned first.
    XMLNode* kept = rPr ? rPr->DeepClone(&m->document) : nullptr;

    if (ps != pe) {
        // Start and end in two paragraphs of one parent: the paragraphs are joined.
        XMLElement* p1 = ps->ToElement();
        XMLElement* p2 = pe->ToElement();
        // Tested before anything is deleted, so a refused bookmark leaves the document unchanged.
        // The detached clone has to be freed on this way out.
        if (!Is(p1, "w:p") || !Is(p2, "w:p") || p1->Parent() != p2->Parent()) {
            if (kept) m->document.DeleteNode(kept);
            m_error = "bookmark " + name + " spans more than paragraphs";
            return false;
        }
        // The three deletions clear the rest of the first paragraph, the blocks in between, and
        // the second paragraph up to the end mark. What follows the mark then moves over: "Dear
        // [X" and "Y] Sir" become "Dear [] Sir" in one paragraph with the first one's properties.
        DeleteBetween(p1, start, nullptr);
        DeleteBetween(p1->Parent(), p1, p2);
        DeleteBetween(p2, First(p2, "w:pPr"), end);
        if (XMLElement* pPr2 = First(p2, "w:pPr")) p2->DeleteChild(pPr2);
        while (XMLNode* n = p2->FirstChild()) p1->InsertEndChild(n);
        p1->Parent()->DeleteChild(p2);
    } else {
        DeleteBetween(ps, start, end);
    }
    XMLElement* parent = start->Parent()->ToElement();
    // A scratch paragraph that is in no tree yet; the runs are built in it and then moved to their
    // place.
    XMLElement* holder = m->document.NewElement("w:p");
    AppendTextRuns(holder, QString(text).replace("\r\n", "\n").replace('\r', '\n'),
                   kept ? kept->ToElement() : nullptr);
    if (kept) m->document.DeleteNode(kept);
    if (Is(parent, "w:p") || Is(parent, "w:hyperlink")) {
        // The anchor advances with each moved node, so the nodes keep their order and stand
        // directly after the start mark, in front of the end mark.
        XMLNode* anchor = start;
        while (XMLNode* n = holder->FirstChild()) {
            parent->InsertAfterChild(anchor, n);
            anchor = n;
        }
        m->document.DeleteNode(holder);
    } else {
        parent->InsertAfterChild(start, holder);  // a bookmark between blocks: a paragraph of its own
    }
    return true;
}

WordTable WordDocument::InsertTableAtBookmark(const QString& name, int rows, int columns) {
    WordTable table;
    if (!IsOpen()) return table;
    // The table goes after the whole block that holds the bookmark, not into its paragraph,
    // because a table cannot stand inside a paragraph. The bookmark and its text stay.
    XMLElement* start = FindBookmark(m->Body(), name);
    XMLElement* block = start ? BlockOf(start) : nullptr;
    if (!block) {
        m_error = "no bookmark " + name;
        return table;
    }
    XMLElement* container = block->Parent()->ToElement();
    // In a cell the table is sized to that cell, elsewhere to the text width of the last section.
    const int width = Is(container, "w:tc") ? CellWidthTwips(container) : BodyWidthTwips(m->FinalSectPr());
    table.m_element = NewTable(m->document, rows, columns, width);
    container->InsertAfterChild(block, table.m_element);
    return table;
}

// ---- Pictures -----------------------------------------------------------------------

namespace {

// What a picture run needs: the relationship id, the file name shown as its name, and the size.
// EMU are 914,400 to the inch, 12,700 to the point and 36,000 to the millimetre.
struct PicturePart {
    QString relId, file;
    qint64 cx = 0, cy = 0;  // EMU
};

}  // namespace

static bool AddPicture(WordDocument::Package& pkg, const QString& path, double widthPt, double heightPt,
                       PicturePart* out, QString* error);

namespace {

XMLElement* PictureRun(XMLDocument& doc, const PicturePart& pic, int docPrId) {
    XMLElement* run = doc.NewElement("w:r");
    XMLElement* inl = run->InsertNewChildElement("w:drawing")->InsertNewChildElement("wp:inline");
    for (const char* d : {"distT", "distB", "distL", "distR"}) inl->SetAttribute(d, 0);
    // The size is written twice, here for the place taken in the line and in a:ext below for the
    // shape itself. Both come from pic, so the picture fills its space without being stretched.
    XMLElement* extent = inl->InsertNewChildElement("wp:extent");
    extent->SetAttribute("cx", int64_t(pic.cx));
    extent->SetAttribute("cy", int64_t(pic.cy));
    XMLElement* effect = inl->InsertNewChildElement("wp:effectExtent");
    for (const char* d : {"l", "t", "r", "b"}) effect->SetAttribute(d, 0);
    XMLElement* docPr = inl->InsertNewChildElement("wp:docPr");
    docPr->SetAttribute("id", docPrId);
    docPr->SetAttribute("name", QString("Picture %1").arg(docPrId).toUtf8().constData());
    XMLElement* locks = inl->InsertNewChildElement("wp:cNvGraphicFramePr")->InsertNewChildElement("a:graphicFrameLocks");
    locks->SetAttribute("xmlns:a", kA);
    locks->SetAttribute("noChangeAspect", 1);
    XMLElement* graphic = inl->InsertNewChildElement("a:graphic");
    // The a and pic prefixes are declared on the elements that use them, so the run works whatever
    // the document's root declares.
    graphic->SetAttribute("xmlns:a", kA);
    XMLElement* data = graphic->InsertNewChildElement("a:graphicData");
    data->SetAttribute("uri", kPic);
    XMLElement* p = data->InsertNewChildElement("pic:pic");
    p->SetAttribute("xmlns:pic", kPic);
    XMLElement* nv = p->InsertNewChildElement("pic:nvPicPr");
    XMLElement* cNvPr = nv->InsertNewChildElement("pic:cNvPr");
    cNvPr->SetAttribute("id", 0);
    cNvPr->SetAttribute("name", pic.file.toUtf8().constData());
    nv->InsertNewChildElement("pic:cNvPicPr");
    XMLElement* fill = p->InsertNewChildElement("pic:blipFill");
    // The one link to the image's bytes: the id of the relationship that names the media file.
    fill->InsertNewChildElement("a:blip")->SetAttribute("r:embed", pic.relId.toUtf8().constData());
    fill->InsertNewChildElement("a:stretch")->InsertNewChildElement("a:fillRect");
    XMLElement* sp = p->InsertNewChildElement("pic:spPr");
    XMLElement* xfrm = sp->InsertNewChildElement("a:xfrm");
    XMLElement* off = xfrm->InsertNewChildElement("a:off");
    off->SetAttribute("x", 0);
    off->SetAttribute("y", 0);
    XMLElement* ext = xfrm->InsertNewChildElement("a:ext");
    ext->SetAttribute("cx", int64_t(pic.cx));
    ext->SetAttribute("cy", int64_t(pic.cy));
    XMLElement* geom = sp->InsertNewChildElement("a:prstGeom");
    geom->SetAttribute("prst", "rect");
    geom->InsertNewChildElement("a:avLst");
    return run;
}

}  // namespace

// The picture's bytes into the package; path names the picture in the messages.
static bool AddPictureBytes(WordDocument::Package& pkg, QByteArray bytes, const QString& path, double widthPt,
                            double heightPt, PicturePart* out, QString* error) {
    if (bytes.isEmpty() || bytes.size() > kMaxPartBytes) {
        *error = path + ": no picture to insert";
        return false;
    }
    QString ext;
    // After the conversion the bytes begin with the PNG signature, so the picture goes on through
    // the PNG branch below and is measured there.
    if (bytes.startsWith("BM")) {
        // A Windows bitmap goes into the package as PNG, which every word processor takes.
        QImage bitmap;
        QBuffer png;
        if (!bitmap.loadFromData(bytes, "BMP") || !png.open(QIODevice::WriteOnly) || !bitmap.save(&png, "PNG")) {
            *error = path + ": damaged picture";
            return false;
        }
        bytes = png.data();
    }
    if (StartsAsEnhancedMetafile(bytes)) {
        ext = "emf";
        // The picture frame in 0.01 mm: 360 EMU each.
        const auto at = [&](int o) { return qint64(qFromLittleEndian<qint32>(bytes.constData() + o)); };
        // The header holds the frame as left, top, right and bottom at bytes 24, 28, 32 and 36. A
        // frame 10,000 units wide is 100 mm and gives 3,600,000 EMU.
        out->cx = (at(32) - at(24)) * 360;
        out->cy = (at(36) - at(28)) * 360;
    } else if (bytes.startsWith("\x89PNG\r\n\x1a\n")) {
        ext = "png";
        QImage image;
        if (!image.loadFromData(bytes, "PNG")) {
            *error = path + ": damaged picture";
            return false;
        }
        // The density is stored per metre; a picture without one counts as 96 dpi, so 96 pixels
        // become one inch, 914,400 EMU.
        const double dpiX = image.dotsPerMeterX() > 0 ? image.dotsPerMeterX() * 0.0254 : 96.0;
        const double dpiY = image.dotsPerMeterY() > 0 ? image.dotsPerMeterY() * 0.0254 : 96.0;
        out->cx = qint64(std::llround(image.width() * 914400.0 / dpiX));
        out->cy = qint64(std::llround(image.height() * 914400.0 / dpiY));
    } else {
        *error = path + ": not a metafile or PNG picture";
        return false;
    }
    // The requested size replaces the natural one when both sides are positive; with one of them 0
    // the picture keeps its own size. 72 pt gives 914,400 EMU.
    if (widthPt > 0 && heightPt > 0) {
        out->cx = qint64(std::llround(std::min(widthPt, 1.0e5) * 12700.0));
        out->cy = qint64(std::llround(std::min(heightPt, 1.0e5) * 12700.0));
    }
    // The last test that can fail comes before the package is changed, so a refused picture leaves
    // neither a part nor a relationship behind.
    if (out->cx <= 0 || out->cy <= 0) {
        *error = path + ": a picture of no size";
        return false;
    }
    QString name;
    do name = QString("media/image%1.%2").arg(pkg.nextMedia++).arg(ext);
    while (pkg.raw.count(pkg.PartDir() + name));
    // The part is stored under its full path ("word/media/image4.png"), while the relationship
    // names it relative to the main part ("media/image4.png").
    pkg.raw[pkg.PartDir() + name] = bytes;
    out->file = QFileInfo(name).fileName();
    out->relId = pkg.NewRelationship(kRelImage, name);
    return true;
}

static bool AddPicture(WordDocument::Package& pkg, const QString& path, double widthPt, double heightPt,
                       PicturePart* out, QString* error) {
    QFile file(path);
    // The size is tested before the content is read, so an oversized file never gets into memory.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly) || file.size() > kMaxPartBytes) {
        *error = path + ": no picture to insert";
        return false;
    }
    return AddPictureBytes(pkg, file.readAll(), path, widthPt, heightPt, out, error);
}

bool WordDocument::InsertPictureAtBookmark(const QString& name, const QString& picturePath, double widthPt,
                                           double heightPt) {
    // Setting an empty text clears what the bookmark held and, for a bookmark between blocks,
    // makes the empty paragraph that the picture is put into below.
    if (!IsOpen() || !SetBookmarkText(name, QString())) return false;
    PicturePart pic;
    if (!AddPicture(*m, picturePath, widthPt, heightPt, &pic, &m_error)) return false;
    XMLElement* start = FindBookmark(m->Body(), name);
    XMLElement* run = PictureRun(m->document, pic, m->nextDocPr++);
    XMLElement* parent = start->Parent()->ToElement();
    if (Is(parent, "w:p")) {
        // Directly after the start mark means inside the bookmark, so a later call replaces this
        // picture as well.
        parent->InsertAfterChild(start, run);
    } else {
        XMLElement* p = start->NextSiblingElement();  // the paragraph SetBookmarkText made
        if (!Is(p, "w:p")) {
            p = m->document.NewElement("w:p");
            parent->InsertAfterChild(start, p);
        }
        p->InsertEndChild(run);
    }
    return true;
}

bool WordDocument::AppendCellPicture(const WordCell& cell, const QString& picturePath, double widthPt,
                                     double heightPt) {
    return AppendCellPictureOf(cell, picturePath, nullptr, widthPt, heightPt);
}

bool WordDocument::AppendCellPictureBytes(const WordCell& cell, const QByteArray& picture, const QString& name,
                                          double widthPt, double heightPt) {
    return AppendCellPictureOf(cell, name, &picture, widthPt, heightPt);
}

// The common path of both variants: with bytes null the picture is read from path, otherwise path
// merely names it in messages.
bool WordDocument::AppendCellPictureOf(const WordCell& cell, const QString& path, const QByteArray* bytes,
                                       double widthPt, double heightPt) {
    if (!IsOpen() || !cell) return false;
    PicturePart pic;
    if (!(bytes ? AddPictureBytes(*m, *bytes, path, widthPt, heightPt, &pic, &m_error)
                : AddPicture(*m, path, widthPt, heightPt, &pic, &m_error)))
        return false;
    XMLElement* last = cell.m_element->LastChildElement();
    XMLElement* p = last;
    // An empty last paragraph is used as it stands. Otherwise the picture gets a paragraph of its
    // own, with the properties of the cell's first one so that the alignment matches.
    if (!Is(last, "w:p") || HasContent(last)) {
        p = m->document.NewElement("w:p");
        if (XMLElement* first = First(cell.m_element, "w:p"); first && First(first, "w:pPr"))
            p->InsertEndChild(First(first, "w:pPr")->DeepClone(&m->document));
        cell.m_element->InsertEndChild(p);
    }
    p->InsertEndChild(PictureRun(m->document, pic, m->nextDocPr++));
    return true;
}

// ---- Body and sections --------------------------------------------------------------

void WordDocument::AppendSectionBreak() {
    if (!IsOpen()) return;
    XMLElement* final = m->FinalSectPr();
    XMLElement* last = final->PreviousSiblingElement();
    XMLElement* target = last;
    // A section ends at the paragraph that carries its properties. If the last block is a table,
    // or a paragraph that already ends a section, an empty paragraph is added to carry them.
    if (!Is(last, "w:p") || First(First(last, "w:pPr"), "w:sectPr")) {
        target = m->document.NewElement("w:p");
        m->AppendBlock(target);
    }
    XMLElement* pPr = EnsureFirst(target, "w:pPr");
    // The section that closes gets a copy of the final properties and the original stays at the
    // end of the body. Both sections thus keep the same page size, margins and headers, and one
    // section becomes two.
    XMLNode* clone = final->DeepClone(&m->document);
    XMLElement* before = First(pPr, "w:pPrChange");
    InsertBefore(pPr, before, clone);
    // The new last section continues the page numbers of the one before.
    if (XMLElement* numbering = First(final, "w:pgNumType")) numbering->DeleteAttribute("w:start");
}

// Starts a new section and repeats the template's blocks as they were on opening, without the
// texts filled in since.
void WordDocument::AppendTemplateBody() {
    if (!IsOpen()) return;
    AppendSectionBreak();
    for (XMLElement* e = m->pristine.RootElement()->FirstChildElement(); e; e = e->NextSiblingElement())
        m->AppendBlock(e->DeepClone(&m->document));
}

void WordDocument::AppendParagraph(const WordParagraph& paragraph, const QString& bookmark) {
    if (!IsOpen()) return;
    XMLElement* p = BuildParagraph(m->document, paragraph);
    if (!bookmark.isEmpty()) {
        const int id = m->nextBookmarkId++;
        XMLElement* start = m->document.NewElement("w:bookmarkStart");
        start->SetAttribute("w:id", id);
        start->SetAttribute("w:name", Utf8(XmlSafe(bookmark)).c_str());
        // The start goes after w:pPr, which must remain the first child, and the end after the
        // last run, so the bookmark encloses the whole paragraph content.
        p->InsertAfterChild(First(p, "w:pPr"), start);
        p->InsertNewChildElement("w:bookmarkEnd")->SetAttribute("w:id", id);
    }
    m->AppendBlock(p);
}

int WordDocument::SectionCount() const { return IsOpen() ? int(Descendants(m->Body(), "w:sectPr").size()) : 0; }

// ---- Tables -------------------------------------------------------------------------

int WordDocument::TableCount() const { return IsOpen() ? int(Children(m->Body(), "w:tbl").size()) : 0; }

// Counts the tables that stand directly in the body; nested ones are reached through NestedTable.
// An index out of range gives an empty handle, which the other methods accept and ignore.
WordTable WordDocument::Table(int index) const {
    WordTable t;
    if (!IsOpen() || index < 1) return t;
    const auto tables = Children(m->Body(), "w:tbl");
    if (index <= int(tables.size())) t.m_element = tables[size_t(index - 1)];
    return t;
}

WordTable WordDocument::AppendTable(int rows, int columns) {
    WordTable t;
    if (!IsOpen()) return t;
    t.m_element = NewTable(m->document, rows, columns, BodyWidthTwips(m->FinalSectPr()));
    m->AppendBlock(t.m_element);
    return t;
}

WordTable WordDocument::AddNestedTable(const WordCell& cell, int rows, int columns) {
    WordTable t;
    if (!IsOpen() || !cell) return t;
    XMLElement* tc = cell.m_element;
    t.m_element = NewTable(m->document, rows, columns, CellWidthTwips(tc));
    XMLElement* last = tc->LastChildElement();
    // The empty paragraph that ends the cell can serve as the one required after a table. If the
    // last block has content, or is no paragraph, the table is appended and a new paragraph closes
    // the cell.
    if (Is(last, "w:p") && !HasContent(last)) {
        InsertBefore(tc, last, t.m_element);  // the empty paragraph stays as the cell's last
    } else {
        tc->InsertEndChild(t.m_element);
        tc->InsertNewChildElement("w:p");
    }
    return t;
}

WordTable WordDocument::NestedTable(const WordCell& cell, int index) const {
    WordTable t;
    if (!cell || index < 1) return t;
    const auto tables = Children(cell.m_element, "w:tbl");
    if (index <= int(tables.size())) t.m_element = tables[size_t(index - 1)];
    return t;
}

int WordDocument::RowCount(const WordTable& table) const {
    return table ? int(Children(table.m_element, "w:tr").size()) : 0;
}

double WordDocument::RowHeight(const WordTable& table, int row) const {
    if (!table || row < 1) return 0;
    const auto rows = Children(table.m_element, "w:tr");
    if (row > int(rows.size())) return 0;
    const XMLElement* h = First(First(rows[size_t(row - 1)], "w:trPr"), "w:trHeight");
    // Stored in twips: 400 is 20 pt. The answer 0 stands for a row without a set height as well as
    // for a bad row number.
    return h ? h->IntAttribute("w:val") / 20.0 : 0;
}

double WordDocument::CellPadding(const WordTable& table, const char* side) const {
    if (!table) return 0;
    // The side is the element's name, such as "w:left". This is the table-wide padding; a cell's
    // own margins are not looked at.
    const XMLElement* m = First(First(First(table.m_element, "w:tblPr"), "w:tblCellMar"), side);
    return m ? m->IntAttribute("w:w") / 20.0 : 0;
}

int WordDocument::CellCount(const WordTable& table, int row) const {
    if (!table || row < 1) return 0;
    const auto rows = Children(table.m_element, "w:tr");
    return row <= int(rows.size()) ? int(Children(rows[size_t(row - 1)], "w:tc").size()) : 0;
}

// Counts grid columns, which can be more than the cells of a row: a row whose first cell spans 2
// of 3 columns has 2 cells.
int WordDocument::ColumnCount(const WordTable& table) const {
    return table ? int(Children(First(table.m_element, "w:tblGrid"), "w:gridCol").size()) : 0;
}

// The cell number is its position among the cells of that row, not a grid column, so it shifts
// when cells before it are merged. Merged cells count as one.
WordCell WordDocument::Cell(const WordTable& table, int row, int cell) const {
    WordCell c;
    if (!table || row < 1 || cell < 1) return c;
    const auto rows = Children(table.m_element, "w:tr");
    if (row > int(rows.size())) return c;
    const auto cells = Children(rows[size_t(row - 1)], "w:tc");
    if (cell <= int(cells.size())) c.m_element = cells[size_t(cell - 1)];
    return c;
}

QString WordDocument::CellText(const WordCell& cell) const {
    QString out;
    if (!cell) return out;
    bool first = true;
    for (XMLElement* p : Children(cell.m_element, "w:p")) {
        // A "\r" separates paragraphs and "\n" is a line break inside one, the same convention
        // SetCellText splits by, so a text read here can be written back.
        if (!first) out += '\r';
        first = false;
        CollectText(p, out);
    }
    return out;
}

bool WordDocument::SetCellText(const WordCell& cell, const QString& text) {
    if (!IsOpen() || !cell) return false;
    XMLElement* tc = cell.m_element;
    ClearCell(tc);
    XMLElement* model = First(tc, "w:p");
    // ClearCell has left the old first run's format on the paragraph mark; it is taken from there
    // for the new text.
    const XMLElement* rPr = First(First(model, "w:pPr"), "w:rPr");
    // "A\rB\nC" gives two paragraphs, the second with a line break. A "\r\n" counts as one
    // paragraph end.
    const QStringList paragraphs = QString(text).replace("\r\n", "\r").split('\r');
    for (qsizetype i = 0; i < paragraphs.size(); ++i) {
        XMLElement* p = model;
        if (i > 0) {
            p = model->DeepClone(&m->document)->ToElement();
            // By now the model already holds the first paragraph's text, so its runs are removed
            // from the copy and just the paragraph properties are reused.
            for (XMLElement* r : Children(p, "w:r")) p->DeleteChild(r);
            tc->InsertEndChild(p);
        }
        AppendTextRuns(p, paragraphs[i], rPr);
    }
    return true;
}

bool WordDocument::AppendCellParagraph(const WordCell& cell, const QString& text) {
    if (!IsOpen() || !cell) return false;
    XMLElement* tc = cell.m_element;
    XMLElement* model = First(tc, "w:p");
    XMLElement* p = m->document.NewElement("w:p");
    if (model && First(model, "w:pPr")) p->InsertEndChild(First(model, "w:pPr")->DeepClone(&m->document));
    // The format comes from the first run of the cell's first paragraph, or from its mark when no
    // run has one, as in a cell that was cleared and never filled.
    const XMLElement* rPr = model ? FirstRunRPr(model) : nullptr;
    if (!rPr && model) rPr = First(First(model, "w:pPr"), "w:rPr");
    AppendTextRuns(p, text, rPr);
    tc->InsertEndChild(p);
    return true;
}

int WordDocument::AppendRow(const WordTable& table) {
    if (!IsOpen() || !table) return 0;
    XMLElement* last = table.m_element->LastChildElement("w:tr");
    if (!last) return 0;
    // The last row is the pattern for widths, borders and formats. The clone is emptied while
    // still detached and joins the table afterwards.
    XMLElement* row = last->DeepClone(&m->document)->ToElement();
    for (XMLElement* tc : Children(row, "w:tc")) {
        // A copied vertical merge would make the new cell a continuation of the cell above and
        // hide its text.
        if (XMLElement* merge = First(First(tc, "w:tcPr"), "w:vMerge")) merge->Parent()->DeleteChild(merge);
        ClearCell(tc);
    }
    table.m_element->InsertEndChild(row);
    // The new row is the last one, so the count is also its number; 0 means that no row was added.
    return RowCount(table);
}

bool WordDocument::DeleteRow(const WordTable& table, int row) {
    if (!table || row < 1 || row > RowCount(table)) return false;
    table.m_element->DeleteChild(Children(table.m_element, "w:tr")[size_t(row - 1)]);
    return true;
}

bool WordDocument::DeleteColumn(const WordTable& table, int column) {
    if (!table || column < 1 || column > ColumnCount(table)) return false;
    XMLElement* grid = First(table.m_element, "w:tblGrid");
    XMLElement* gridCol = Children(grid, "w:gridCol")[size_t(column - 1)];
    // Taken from the grid before the column goes, because spanning cells must become narrower by
    // just this width.
    const int removedWidth = IntAttribute(gridCol, "w:w", 0);
    for (XMLElement* tr : Children(table.m_element, "w:tr")) {
        for (const auto& [tc, start] : CellStarts(tr)) {
            const int span = SpanOf(tc);
            // Finds the cell that covers the grid column, which may have started further left. For
            // column 3 with starts 1 and 2 and spans 1 and 2, that is the second cell, covering 2
            // and 3.
            if (column < start || column >= start + span) continue;
            if (span > 1) {
                XMLElement* pr = First(tc, "w:tcPr");
                XMLElement* gs = First(pr, "w:gridSpan");
                // A span of 1 is expressed by having no w:gridSpan, so going from 2 to 1 removes
                // the element, while 3 becomes 2.
                if (span == 2) pr->DeleteChild(gs);
                else gs->SetAttribute("w:val", span - 1);
                if (XMLElement* w = First(pr, "w:tcW")) w->SetAttribute("w:w", std::max(0, IntAttribute(w, "w:w", 0) - removedWidth));
            } else {
                tr->DeleteChild(tc);
            }
            // At most one cell of a row covers a given column. Stopping also matters because tc
            // may just have been deleted.
            break;
        }
        // A row must have at least one cell, so one that lost its last cell is removed.
        if (!First(tr, "w:tc")) table.m_element->DeleteChild(tr);
    }
    grid->DeleteChild(gridCol);
    return true;
}

bool WordDocument::MergeCells(const WordTable& table, int row, int first, int last) {
    if (!table || row < 1 || row > RowCount(table)) return false;
    XMLElement* tr = Children(table.m_element, "w:tr")[size_t(row - 1)];
    const auto cells = Children(tr, "w:tc");
    // Checked before any change; first and last are cell positions in the row, and equal values
    // are allowed and move nothing.
    if (first < 1 || last < first || last > int(cells.size())) return false;
    XMLElement* target = cells[size_t(first - 1)];
    int span = 0, width = 0;
    bool widths = true;
    for (int i = first; i <= last; ++i) {
        XMLElement* tc = cells[size_t(i - 1)];
        // Spans are added rather than cells counted: merging a cell of span 1 with one of span 2
        // gives 3, which keeps the row in line with the grid.
        span += SpanOf(tc);
        XMLElement* w = First(First(tc, "w:tcPr"), "w:tcW");
        if (IsDxaWidth(w)) width += IntAttribute(w, "w:w", 0);
        else widths = false;
        if (i > first) {
            MoveContent(tc, target);
            tr->DeleteChild(tc);
        }
    }
    XMLElement* pr = EnsureFirst(target, "w:tcPr");
    if (span > 1) Ensure(pr, "w:gridSpan", kTcPrOrder)->SetAttribute("w:val", span);
    if (widths) SetWidth(Ensure(pr, "w:tcW", kTcPrOrder), width);
    return true;
}

bool WordDocument::MergeVertically(const WordTable& table, int column, int first, int last) {
    if (!table || first < 1 || last <= first || last > RowCount(table)) return false;
    const auto rows = Children(table.m_element, "w:tr");
    std::vector<XMLElement*> cells;
    for (int r = first; r <= last; ++r) {
        XMLElement* found = nullptr;
        for (const auto& [tc, start] : CellStarts(rows[size_t(r - 1)]))
            if (start == column) found = tc;
        // All cells are looked up before the first is changed, so a row without a cell starting
        // exactly at that grid column makes the call fail with the table untouched.
        if (!found) return false;
        cells.push_back(found);
    }
    for (size_t i = 0; i < cells.size(); ++i) {
        XMLElement* merge = Ensure(EnsureFirst(cells[i], "w:tcPr"), "w:vMerge", kTcPrOrder);
        if (i == 0) {
            // "restart" opens a vertical merge, and a w:vMerge without a value continues the one
            // above. The cells below must remain in their rows, so they are emptied rather than
            // deleted.
            merge->SetAttribute("w:val", "restart");
        } else {
            merge->DeleteAttribute("w:val");
            // The text is moved before the cell is cleared; in the other order it would be lost.
            MoveContent(cells[i], cells[0]);
            ClearCell(cells[i]);
        }
    }
    return true;
}

// ---- Formatting ---------------------------------------------------------------------

void WordDocument::SetTableWidth(const WordTable& table, double widthPt) {
    if (!table) return;
    SetWidth(Ensure(EnsureFirst(table.m_element, "w:tblPr"), "w:tblW", kTblPrOrder), std::max(0, Twips(widthPt)));
}

void WordDocument::SetColumnWidths(const WordTable& table, double widthPt) {
    if (!table) return;
    const int w = std::max(1, Twips(widthPt));
    for (XMLElement* g : Children(First(table.m_element, "w:tblGrid"), "w:gridCol")) g->SetAttribute("w:w", w);
    for (XMLElement* tr : Children(table.m_element, "w:tr"))
        for (XMLElement* tc : Children(tr, "w:tc"))
            SetWidth(Ensure(EnsureFirst(tc, "w:tcPr"), "w:tcW", kTcPrOrder), w * SpanOf(tc));
}

void WordDocument::SetColumnWidths(const WordTable& table, const std::vector<double>& widthsPt) {
    if (!table) return;
    // Columns beyond the end of the list get the smallest width, 1 twip. A width of 0 is avoided
    // in the same way.
    const auto width = [&](size_t i) { return std::max(1, Twips(i < widthsPt.size() ? widthsPt[i] : 0.0)); };
    size_t i = 0;
    for (XMLElement* g : Children(First(table.m_element, "w:tblGrid"), "w:gridCol")) g->SetAttribute("w:w", width(i++));
    for (XMLElement* tr : Children(table.m_element, "w:tr")) {
        i = 0;
        // The widths go by the cell's position in its row, starting again in each row. For a row
        // with merged cells this is not the same as the grid column.
        for (XMLElement* tc : Children(tr, "w:tc")) SetWidth(Ensure(EnsureFirst(tc, "w:tcPr"), "w:tcW", kTcPrOrder), width(i++));
    }
}

void WordDocument::SetCellWidth(const WordCell& cell, double widthPt) {
    if (!cell) return;
    SetWidth(Ensure(EnsureFirst(cell.m_element, "w:tcPr"), "w:tcW", kTcPrOrder), std::max(1, Twips(widthPt)));
}

void WordDocument::SetAutoFit(const WordTable& table, WordAutoFit fit) {
    if (!table) return;
    XMLElement* pr = EnsureFirst(table.m_element, "w:tblPr");
    Ensure(pr, "w:tblLayout", kTblPrOrder)->SetAttribute("w:type", fit == WordAutoFit::Fixed ? "fixed" : "autofit");
    // Percentages are stored in fiftieths of a percent, so 5000 is the full width.
    if (fit == WordAutoFit::Window) SetWidth(Ensure(pr, "w:tblW", kTblPrOrder), 5000, "pct");
}

void WordDocument::SetBorders(const WordTable& table, bool visible) {
    if (!table) return;
    XMLElement* pr = EnsureFirst(table.m_element, "w:tblPr");
    XMLElement* borders = Ensure(pr, "w:tblBorders", kTblPrOrder);
    while (borders->FirstChild()) borders->DeleteChild(borders->FirstChild());
    // The list was emptied above and is rebuilt in schema order. Hidden borders are written as
    // "none" rather than left out, so that they also override those of a table style.
    for (const char* side : kBordersOrder) {
        XMLElement* b = borders->InsertNewChildElement(side);
        b->SetAttribute("w:val", visible ? "single" : "none");
        b->SetAttribute("w:sz", visible ? 4 : 0);
        b->SetAttribute("w:space", 0);
        b->SetAttribute("w:color", "auto");
    }
    // Borders set on a cell take precedence over the table's, so they are removed for the new
    // setting to show.
    for (XMLElement* tr : Children(table.m_element, "w:tr"))
        for (XMLElement* tc : Children(tr, "w:tc"))
            if (XMLElement* tcPr = First(tc, "w:tcPr")) RemoveChildren(tcPr, "w:tcBorders");
}

void WordDocument::SetCellPadding(const WordTable& table, double topPt, double bottomPt, double leftPt, double rightPt) {
    if (!table) return;
    XMLElement* mar = Ensure(EnsureFirst(table.m_element, "w:tblPr"), "w:tblCellMar", kTblPrOrder);
    while (mar->FirstChild()) mar->DeleteChild(mar->FirstChild());
    // The values follow the order of kMarginOrder (top, left, bottom, right), which differs from
    // the order of the parameters.
    const double values[] = {topPt, leftPt, bottomPt, rightPt};
    for (size_t i = 0; i < kMarginOrder.size(); ++i) {
        SetWidth(mar->InsertNewChildElement(kMarginOrder[i]), std::max(0, Twips(values[i])));
    }
}

void WordDocument::SetRowHeight(const WordTable& table, int row, double heightPt, WordHeightRule rule) {
    if (!table) return;
    const auto rows = Children(table.m_element, "w:tr");
    for (size_t i = 0; i < rows.size(); ++i) {
        // Row 0 stands for all rows; a number beyond the last row changes nothing.
        if (row != 0 && int(i) + 1 != row) continue;
        XMLElement* h = Ensure(TrPr(rows[i]), "w:trHeight", kTrPrOrder);
        h->SetAttribute("w:val", std::max(0, Twips(heightPt)));
        h->SetAttribute("w:hRule", rule == WordHeightRule::Exactly ? "exact" : "atLeast");
    }
}

void WordDocument::SetVerticalCenter(const WordCell& cell) {
    if (cell) Ensure(EnsureFirst(cell.m_element, "w:tcPr"), "w:vAlign", kTcPrOrder)->SetAttribute("w:val", "center");
}

void WordDocument::SetAlignment(const WordRange& range, WordAlign align) {
    if (!range.m_element) return;
    // The paragraphs below the range's element are changed, including those in nested tables; the
    // element itself is not among them.
    for (XMLElement* p : Descendants(range.m_element, "w:p"))
        Ensure(EnsureFirst(p, "w:pPr"), "w:jc", kPPrOrder)->SetAttribute("w:val", AlignValue(align));
}

void WordDocument::SetFont(const WordRange& range, const QString& face, double sizePt, bool bold) {
    if (!range.m_element) return;
    for (XMLElement* p : Descendants(range.m_element, "w:p")) {
        XMLElement* pPr = EnsureFirst(p, "w:pPr");
        // The paragraph mark is formatted too, because it sets the height of an empty line and is
        // where SetCellText takes its format from.
        if (!First(pPr, "w:rPr")) {
            XMLElement* empty = m->document.NewElement("w:rPr");
            SetMarkRPr(pPr, empty);
            m->document.DeleteNode(empty);
        }
        ApplyFont(First(pPr, "w:rPr"), face, sizePt, bold);
    }
    for (XMLElement* r : Descendants(range.m_element, "w:r")) ApplyFont(EnsureFirst(r, "w:rPr"), face, sizePt, bold);
}

void WordDocument::SetLineSpacing(const WordRange& range, double exactPt) {
    if (!range.m_element) return;
    for (XMLElement* p : Descendants(range.m_element, "w:p")) {
        XMLElement* s = Ensure(EnsureFirst(p, "w:pPr"), "w:spacing", kPPrOrder);
        // With the "auto" rule the value counts in 240ths of a line, so 240 is single spacing;
        // with "exact" it is in twips.
        s->SetAttribute("w:line", exactPt > 0 ? Twips(exactPt) : 240);
        s->SetAttribute("w:lineRule", exactPt > 0 ? "exact" : "auto");
    }
}

// ---- Page set-up, header and footer -------------------------------------------------

void WordDocument::SetPageSetup(const WordPageSetup& setup) {
    if (!IsOpen()) return;
    // Called for its effect: it makes sure that at least one section exists before the list is
    // taken.
    m->FinalSectPr();
    const std::vector<XMLElement*> sections = m->AllSectPr();
    for (XMLElement* sect : sections) {
        XMLElement* size = Ensure(sect, "w:pgSz", kSectPrOrder);
        const int a = TwipsFromMm(setup.widthMm), b = TwipsFromMm(setup.heightMm);
        // The sides are sorted, so the landscape flag alone decides and the caller may give them
        // in either order: 210 x 297 mm in landscape becomes 16838 wide and 11906 high.
        size->SetAttribute("w:w", setup.landscape ? std::max(a, b) : std::min(a, b));
        size->SetAttribute("w:h", setup.landscape ? std::min(a, b) : std::max(a, b));
        if (setup.landscape) size->SetAttribute("w:orient", "landscape");
        else size->DeleteAttribute("w:orient");
        XMLElement* mar = Ensure(sect, "w:pgMar", kSectPrOrder);
        mar->SetAttribute("w:top", TwipsFromMm(setup.topMm));
        mar->SetAttribute("w:right", TwipsFromMm(setup.rightMm));
        mar->SetAttribute("w:bottom", TwipsFromMm(setup.bottomMm));
        mar->SetAttribute("w:left", TwipsFromMm(setup.leftMm));
        mar->SetAttribute("w:header", TwipsFromMm(setup.headerMm));
        mar->SetAttribute("w:footer", TwipsFromMm(setup.footerMm));
        mar->SetAttribute("w:gutter", 0);
        // The first section starts the numbering; the others continue it.
        const bool first = sect == sections.front();
        // A start of 1 is the default and is expressed by having no w:start, so a value left by an
        // earlier call or the template is removed.
        if (first && setup.firstPageNumber > 1) {
            Ensure(sect, "w:pgNumType", kSectPrOrder)->SetAttribute("w:start", setup.firstPageNumber);
        } else if (XMLElement* numbering = First(sect, "w:pgNumType")) {
            numbering->DeleteAttribute("w:start");
        }
    }
}

namespace {

// Writes a header or footer part holding the paragraph and makes it the default one of
// every section; a part made before by the same call is replaced.
void SetBand(WordDocument::Package& pkg, QString& partName, const WordParagraph& paragraph, bool header) {
    // The bytes and the relationship of the earlier band go together. Its content-type entry is
    // dropped later by Parts, which removes overrides without a part.
    if (!partName.isEmpty()) {
        pkg.raw.erase(partName);
        pkg.RemoveRelationshipTo(partName.mid(pkg.PartDir().size()));
    }
    XMLDocument doc;
    doc.InsertEndChild(doc.NewDeclaration());
    XMLElement* root = doc.NewElement(header ? "w:hdr" : "w:ftr");
    root->SetAttribute("xmlns:w", kW);
    root->SetAttribute("xmlns:r", kR);
    root->SetAttribute("xmlns:wp", kWp);
    doc.InsertEndChild(root);
    // The paragraph has to be built in the part's own document, since nodes cannot be shared
    // between trees.
    root->InsertEndChild(BuildParagraph(doc, paragraph));
    int n = 1;
    // The first free number is used, so a template's own "header1.xml" is kept and the new part
    // becomes "header2.xml". The name is stored through the reference, where Parts will look for
    // it.
    do partName = pkg.PartDir() + QString(header ? "header%1.xml" : "footer%1.xml").arg(n++);
    while (pkg.raw.count(partName));
    pkg.raw[partName] = Serialize(doc);
    const QString id = pkg.NewRelationship(header ? kRelHeader : kRelFooter, partName.mid(pkg.PartDir().size()));
    const char* element = header ? "w:headerReference" : "w:footerReference";
    // Makes sure there is a section to refer to the part; without one the part would be in the
    // package and never shown.
    pkg.FinalSectPr();
    for (XMLElement* sect : pkg.AllSectPr()) {
        // References for first or even pages stay. One without a type counts as the default and is
        // replaced, since a section may have one reference per type.
        for (XMLElement* ref : Children(sect, element))
            if (!ref->Attribute("w:type") || std::strcmp(ref->Attribute("w:type"), "default") == 0) sect->DeleteChild(ref);
        XMLElement* ref = pkg.document.NewElement(element);
        ref->SetAttribute("w:type", "default");
        ref->SetAttribute("r:id", Utf8(id).c_str());
        // Header and footer references lead the section properties in the schema, so the first
        // place is right for both.
        sect->InsertFirstChild(ref);
    }
}

}  // namespace

// The same rule as in SetPageSetup, for changing the numbering without touching the page: the
// first section gets the start when it is above 1, and the others lose theirs and continue
// counting.
void WordDocument::SetPageNumberStart(int first) {
    if (!IsOpen()) return;
    m->FinalSectPr();
    const std::vector<XMLElement*> sections = m->AllSectPr();
    for (XMLElement* sect : sections) {
        if (sect == sections.front() && first > 1)
            Ensure(sect, "w:pgNumType", kSectPrOrder)->SetAttribute("w:start", first);
        else if (XMLElement* numbering = First(sect, "w:pgNumType"))
            numbering->DeleteAttribute("w:start");
    }
}

void WordDocument::SetHeader(const WordParagraph& paragraph) {
    if (IsOpen()) SetBand(*m, m->headerPart, paragraph, true);
}

void WordDocument::SetFooter(const WordParagraph& paragraph) {
    if (IsOpen()) SetBand(*m, m->footerPart, paragraph, false);
}
