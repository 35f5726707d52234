// Windows bitmap files of each depth: header fields, colour tables, row padding, pixel
// bits, and that a failed write leaves nothing and reports it.
#include "platform/BitmapFile.h"

#include "support/SmallDisk.h"
#include "support/TempDir.h"

#include <QFile>
#include <QImage>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

quint32 U32(const QByteArray& b, int at) { return qFromLittleEndian<quint32>(b.constData() + at); }
quint16 U16(const QByteArray& b, int at) { return qFromLittleEndian<quint16>(b.constData() + at); }

// 5 x 3: black at the top-left corner, red at the bottom-right, white elsewhere.
QImage Picture() {
    QImage image(5, 3, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setPixel(0, 0, qRgb(0, 0, 0));
    image.setPixel(4, 2, qRgb(255, 0, 0));
    return image;
}

}  // namespace

TEST(BitmapFile, HeaderTableAndRowsOfEachDepth) {
    const struct { int bits, table, rowSize; } cases[] = {{1, 8, 4}, {4, 64, 4}, {8, 1024, 8}, {24, 0, 16}};
    for (const auto& c : cases) {
        const QByteArray b = BitmapFileBytes(Picture(), c.bits);
        const int offset = 54 + c.table;
        ASSERT_EQ(b.size(), offset + 3 * c.rowSize) << c.bits;
        EXPECT_EQ(b.left(2), "BM");
        EXPECT_EQ(U32(b, 2), quint32(b.size()));
        EXPECT_EQ(U32(b, 6), 0u);
        EXPECT_EQ(U32(b, 10), quint32(offset));
        EXPECT_EQ(U32(b, 14), 40u);
        EXPECT_EQ(U32(b, 18), 5u);
        EXPECT_EQ(U32(b, 22), 3u);  // bottom-up
        EXPECT_EQ(U16(b, 26), 1u);
        EXPECT_EQ(U16(b, 28), quint16(c.bits));
        for (int at = 30; at < 54; at += 4) EXPECT_EQ(U32(b, at), 0u) << c.bits << " " << at;
        // The first file row is the picture's bottom row: red at x = 4, white before it;
        // the last file row is the top row: black at x = 0.
        const int bottom = offset, top = offset + 2 * c.rowSize;
        switch (c.bits) {
        case 1:
            EXPECT_EQ(U32(b, 54), 0u);            // black
            EXPECT_EQ(U32(b, 58), 0x00FFFFFFu);   // white
            EXPECT_EQ(uchar(b[top]), 0x78);        // 0 1 1 1 1 then padding zeros
            EXPECT_EQ(uchar(b[bottom]), 0xF0);     // white x 4, then red, which is nearer black
            break;
        case 4:
            EXPECT_EQ(U32(b, 54 + 4 * 9), 0x00FF0000u);                // entry 9: red (B G R 0)
            EXPECT_EQ(uchar(b[top]), 0x0F);                        // black, white
            EXPECT_EQ(uchar(b[bottom + 2]) & 0xF0, 0x90);          // pixel 4: entry 9, red
            break;
        case 8: {
            const int black = uchar(b[top]);
            EXPECT_EQ(U32(b, 54 + 4 * black), 0u);
            const int red = uchar(b[bottom + 4]);
            EXPECT_EQ(U32(b, 54 + 4 * red), 0x00FF0000u);  // B G R 0: red in the third byte
            break;
        }
        default:
            EXPECT_EQ(b.mid(top, 3), QByteArray(3, '\0'));
            EXPECT_EQ(b.mid(bottom + 12, 3), QByteArray("\x00\x00\xFF", 3));  // blue, green, red
            EXPECT_EQ(b.mid(bottom + 15, 1), QByteArray(1, '\0'));              // padding
            break;
        }
    }
}

TEST(BitmapFile, TheExportSizeAtTwentyFourBits) {
    QImage image(768, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    const QByteArray b = BitmapFileBytes(image);
    EXPECT_EQ(b.size(), 921654);  // rows of 2304 bytes behind a 54-byte header
    EXPECT_EQ(U32(b, 10), 54u);
}

TEST(BitmapFile, ReadBackAndWriteFailures) {
    TempDir dir;
    const QString path = dir.file("a.bmp");
    ASSERT_TRUE(dir.write("a.bmp", "old"));
    ASSERT_TRUE(SaveBitmapFile(Picture(), path));
    const QImage back(path);
    ASSERT_EQ(back.size(), QSize(5, 3));
    EXPECT_EQ(back.pixel(0, 0) & 0xFFFFFF, 0u);
    EXPECT_EQ(back.pixel(4, 2) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(back.pixel(2, 1) & 0xFFFFFF, 0xFFFFFFu);

    EXPECT_FALSE(SaveBitmapFile(QImage(), dir.file("empty.bmp")));
    EXPECT_FALSE(QFile::exists(dir.file("empty.bmp")));
    EXPECT_FALSE(SaveBitmapFile(Picture(), dir.file("no/such/folder/a.bmp")));

    // A disk that fills up: false, and the file that was there stays as it was.
    SmallDisk disk(64);
    if (!disk.mounted()) GTEST_SKIP() << "no tmpfs";
    const QString full = disk.file("big.bmp");
    QFile old(full);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    QImage big(768, 400, QImage::Format_RGB32);
    big.fill(Qt::white);
    EXPECT_FALSE(SaveBitmapFile(big, full));
    QFile check(full);
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), "old");
}
