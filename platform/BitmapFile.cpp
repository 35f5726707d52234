/*
 * Builds a complete bitmap file in memory and hands it to WholeFile in one write. The headers come
 * first, then the colour table for palette depths, then the rows from the bottom of the picture
 * up. The same table is written to the file and used to map the pixels, so the stored indices
 * match their colours.
 */
#include "platform/BitmapFile.h"

#include "platform/WholeFile.h"

#include <QtEndian>

namespace {

// Fields are converted to little-endian, the byte order of the format, whatever the host uses.
void Put16(QByteArray& out, int v) {
    const quint16 le = qToLittleEndian(quint16(v));
    out.append(reinterpret_cast<const char*>(&le), 2);
}
void Put32(QByteArray& out, qint64 v) {
    const quint32 le = qToLittleEndian(quint32(v));
    out.append(reinterpret_cast<const char*>(&le), 4);
}

// The table must have exactly 2, 16 or 256 entries, because the header's "colours used" of 0 means
// a full table for the depth. At 8 bits, 216 cube colours and 40 greys make 256.
QList<QRgb> ColourTable(int bits) {
    QList<QRgb> table;
    if (bits == 1) {
        table = {qRgb(0, 0, 0), qRgb(255, 255, 255)};
    } else if (bits == 4) {
        // The sixteen standard colours in their usual palette order.
        table = {qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
                 qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
                 qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
                 qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
    } else {
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b) table.append(qRgb(r * 51, g * 51, b * 51));
        for (int i = 0; i < 40; ++i) table.append(qRgb(i * 255 / 39, i * 255 / 39, i * 255 / 39));
    }
    return table;
}

}  // namespace

QByteArray BitmapFileBytes(const QImage& bitmap, int bits) {
    if (bits != 1 && bits != 4 && bits != 8) bits = 24;
    const int w = bitmap.width(), h = bitmap.height();
    // Rows are padded to a multiple of four bytes. Three pixels at 24 bits give (72 + 31) / 32 * 4
    // = 12 bytes, of which 9 are pixels.
    const qint64 rowSize = (qint64(bits) * w + 31) / 32 * 4;
    const qint64 imageSize = h * rowSize;
    const QList<QRgb> table = bits == 24 ? QList<QRgb>() : ColourTable(bits);
    const qint64 tableSize = 4 * qint64(table.size());
    // File header, info header and table: 54 bytes at 24 bits, 62 at 1 bit, 1078 at 8 bits.
    const qint64 offset = 14 + 40 + tableSize;

    QByteArray out;
    out.reserve(int(offset + imageSize));
    out.append("BM", 2);
    Put32(out, offset + imageSize);
    Put16(out, 0);
    Put16(out, 0);
    Put32(out, offset);
    // BITMAPINFOHEADER: size, width, height (bottom-up), planes, bit count, no compression,
    // image size 0, resolutions 0, colours used and important 0.
    Put32(out, 40);
    Put32(out, w);
    Put32(out, h);
    Put16(out, 1);
    Put16(out, bits);
    for (int i = 0; i < 6; ++i) Put32(out, 0);
    for (QRgb c : table) {
        // Table entries are stored blue, green, red and a zero byte.
        out.append(char(qBlue(c)));
        out.append(char(qGreen(c)));
        out.append(char(qRed(c)));
        out.append(char(0));
    }

    // Gives four bytes per pixel, which the QRgb cast in the 24-bit branch relies on.
    QImage source = bitmap.convertToFormat(QImage::Format_RGB32);
    if (bits != 24)
        source = source.convertToFormat(QImage::Format_Indexed8, table, Qt::ThresholdDither | Qt::AvoidDither);
    QByteArray row(int(rowSize), '\0');
    for (int y = h - 1; y >= 0; --y) {
        // Packed pixels are OR-ed in, so bits left from the previous row would mix with the new
        // ones.
        row.fill('\0');
        auto* dst = reinterpret_cast<unsigned char*>(row.data());
        if (bits == 24) {
            const auto* px = reinterpret_cast<const QRgb*>(source.constScanLine(y));
            for (int x = 0; x < w; ++x) {
                dst[3 * x] = uchar(qBlue(px[x]));
                dst[3 * x + 1] = uchar(qGreen(px[x]));
                dst[3 * x + 2] = uchar(qRed(px[x]));
            }
        } else {
            const uchar* idx = source.constScanLine(y);
            const int perByte = 8 / bits;
            for (int x = 0; x < w; ++x) {
                // The leftmost pixel takes the highest bits. At 4 bits, pixels 0 and 1 shift by 4
                // and 0; at 1 bit, pixel 9 lands in byte 1 with shift 6.
                const int shift = 8 - bits * (x % perByte + 1);
                dst[x / perByte] |= uchar(idx[x] << shift);
            }
        }
        out.append(row);
    }
    return out;
}

void ReduceToBlackAndWhite(QImage& picture) {
    if (picture.isNull()) return;
    if (picture.format() != QImage::Format_RGB32 && picture.format() != QImage::Format_ARGB32)
        picture = picture.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        // Alpha is masked out of the test and both results are opaque: 0x00FFFFFF turns white,
        // 0xFFFEFEFE black.
        for (int x = 0; x < picture.width(); ++x) row[x] = (row[x] & 0xFFFFFF) == 0xFFFFFF ? 0xFFFFFFFF : 0xFF000000;
    }
}

bool SaveBitmapFile(const QImage& bitmap, const CString& path, int bits) {
    if (bitmap.isNull() || path.isEmpty()) return false;
    const QByteArray bytes = BitmapFileBytes(bitmap, bits);
    return WholeFile::Write(path, bytes, WholeFile::Links::Follow).ok();
}
