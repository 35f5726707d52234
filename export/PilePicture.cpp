/*
 * Draws a pile's block on a white bitmap through the caller's painter, reduces it to black and
 * white and returns it as bitmap file bytes, or nothing when no bitmap can be created.
 */
#include "export/PilePicture.h"

#include "platform/BitmapFile.h"
#include "platform/DrawContext.h"
#include "platform/Colors.h"
#include "platform/Geometry.h"

#include <cstdint>
#include <cstring>

QByteArray PilePictureBytes(PileBlockPainter* painter, const CString& path) {
    QImage bitmap = CDC::CreateCompatibleBitmap(kPilePictureWidth, kPilePictureHeight);
    if (bitmap.isNull()) return QByteArray();
    {
        // The inner scope ends the drawing context before the bitmap is converted.
        CDC dc(&bitmap);
        dc.FillSolidRect(CRect(0, 0, kPilePictureWidth, kPilePictureHeight), RGB(255, 255, 255));
        if (painter) painter->DrawPileBlock(dc, path, CRect(5, 5, kPilePictureWidth - 5, kPilePictureHeight - 5));
    }
    ReduceToBlackAndWhite(bitmap);
    QByteArray bytes = BitmapFileBytes(bitmap, 1);
    // The stored picture names its image size and its two colours in the header.
    if (bytes.size() >= 62) {
        const std::int32_t imageSize = std::int32_t(bytes.size() - 62), colours = 2;
        std::memcpy(bytes.data() + 34, &imageSize, 4);
        std::memcpy(bytes.data() + 46, &colours, 4);
    }
    return bytes;
}
