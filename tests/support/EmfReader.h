/*
 * Parse walks a byte buffer from the front, cuts it into Record values that own their bytes, and
 * then tests the list against the totals kept in the first record. Read feeds it the contents of a
 * path. Failure comes back in ok and error, so check ok before using header() or the methods built
 * on it, which need a first record. Offsets given to the Record getters count from the start of
 * the record, type and size included.
 */
#pragma once
// A small reader of enhanced-metafile files for tests: splits a file into its records,
// checking every size against the file, and reads the header fields the tests look at.
// It knows the format from outside, so it checks the writer rather than restating it.
#include <QByteArray>
#include <QFile>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QtEndian>
#include <cstdint>
#include <map>
#include <vector>

namespace emf {

enum Type : std::uint32_t {
    HEADER = 1,
    POLYGON = 3,
    POLYLINE = 4,
    // The trailing underscore keeps the name clear of the EOF macro of the C library.
    EOF_ = 14,
    SETPIXELV = 15,
    SETMAPMODE = 17,
    SETBKMODE = 18,
    SETPOLYFILLMODE = 19,
    SETTEXTALIGN = 22,
    SETTEXTCOLOR = 24,
    MOVETOEX = 27,
    INTERSECTCLIPRECT = 30,
    SELECTOBJECT = 37,
    CREATEPEN = 38,
    CREATEBRUSHINDIRECT = 39,
    DELETEOBJECT = 40,
    ELLIPSE = 42,
    RECTANGLE = 43,
    LINETO = 54,
    EXTSELECTCLIPRGN = 75,
    STRETCHDIBITS = 81,
    EXTCREATEFONTINDIRECTW = 82,
    EXTTEXTOUTW = 84,
    POLYGON16 = 86,
    POLYLINE16 = 87,
    EXTCREATEPEN = 95,
};

struct Record {
    std::uint32_t type = 0;
    QByteArray bytes;  // the whole record, type and size included

    // A field running past the end of the record reads as 0, so a short record and a real zero
    // look alike.
    std::uint32_t u32(int offset) const {
        return offset + 4 <= bytes.size() ? qFromLittleEndian<std::uint32_t>(bytes.constData() + offset) : 0;
    }
    std::int32_t i32(int offset) const { return std::int32_t(u32(offset)); }
    std::int16_t i16(int offset) const {
        return offset + 2 <= bytes.size() ? qFromLittleEndian<std::int16_t>(bytes.constData() + offset) : 0;
    }
    // QRect built from two corners is inclusive too: corners (0,0) and (99,49) give 100 x 50.
    QRect rectl(int offset) const {  // an inclusive RECTL
        return QRect(QPoint(i32(offset), i32(offset + 4)), QPoint(i32(offset + 8), i32(offset + 12)));
    }
    // UTF-16 text of n units at offset.
    QString utf16(int offset, int n) const {
        QString s;
        for (int i = 0; i < n; ++i) s += QChar(char16_t(std::uint16_t(i16(offset + 2 * i))));
        return s;
    }
};

struct File {
    bool ok = false;
    QString error;
    std::vector<Record> records;

    const Record& header() const { return records.front(); }
    QRect bounds() const { return header().rectl(8); }
    QRect frame() const { return header().rectl(24); }
    QString description() const {
        const Record& h = header();
        return h.utf16(int(h.u32(64)), int(h.u32(60)));
    }
    // The pointers refer into records, so the File must outlive them and stay unchanged.
    std::vector<const Record*> all(std::uint32_t type) const {
        std::vector<const Record*> out;
        for (const Record& r : records)
            if (r.type == type) out.push_back(&r);
        return out;
    }
    int count(std::uint32_t type) const { return int(all(type).size()); }
    std::map<std::uint32_t, int> counts() const {
        std::map<std::uint32_t, int> out;
        for (const Record& r : records) ++out[r.type];
        return out;
    }
    // Texts of the EXTTEXTOUTW records, in order.
    std::vector<QString> texts() const {
        std::vector<QString> out;
        // The text block starts at 36, with its length in characters at 44 and the string's
        // offset, from the record's start, at 48.
        for (const Record* r : all(EXTTEXTOUTW)) out.push_back(r->utf16(int(r->u32(36 + 12)), int(r->u32(36 + 8))));
        return out;
    }
    // The points of a POLYLINE16 / POLYGON16 record.
    static std::vector<QPoint> points16(const Record& r) {
        std::vector<QPoint> out;
        // The count is at 24 and points follow from 28, four bytes each: point 2 has x at 36 and y
        // at 38.
        const int n = int(r.u32(24));
        for (int i = 0; i < n; ++i) out.emplace_back(r.i16(28 + 4 * i), r.i16(30 + 4 * i));
        return out;
    }
};

inline File Parse(const QByteArray& data) {
    File f;
    qsizetype at = 0;
    while (at < data.size()) {
        if (data.size() - at < 8) { f.error = "record head cut"; return f; }
        Record r;
        r.type = qFromLittleEndian<std::uint32_t>(data.constData() + at);
        const std::uint32_t size = qFromLittleEndian<std::uint32_t>(data.constData() + at + 4);
        // A size under 8 could not cover the head, and 0 would keep the loop in place forever.
        if (size < 8 || size % 4 || size > std::uint64_t(data.size() - at)) {
            f.error = QString("record %1 at %2: bad size %3").arg(r.type).arg(at).arg(size);
            return f;
        }
        r.bytes = data.mid(at, size);
        f.records.push_back(r);
        at += size;
        // Bytes after the end record leave at short of data.size(), which the last check reports.
        if (r.type == EOF_) break;
    }
    // Empty input skips the loop and fails here.
    if (f.records.empty() || f.records.front().type != HEADER) { f.error = "no header first"; return f; }
    const Record& h = f.records.front();
    if (h.u32(40) != 0x464D4520) { f.error = "bad signature"; return f; }
    if (h.u32(48) != std::uint32_t(data.size())) { f.error = QString("nBytes %1 != %2").arg(h.u32(48)).arg(data.size()); return f; }
    if (h.u32(52) != f.records.size()) { f.error = QString("nRecords %1 != %2").arg(h.u32(52)).arg(f.records.size()); return f; }
    if (f.records.back().type != EOF_ || at != data.size()) { f.error = "no end-of-file record last"; return f; }
    f.ok = true;
    return f;
}

inline File Read(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        File f;
        f.error = "cannot open " + path;
        return f;
    }
    return Parse(file.readAll());
}

}  // namespace emf
