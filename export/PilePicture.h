#pragma once
// The picture of one pile for the database: its project report block drawn into a
// 350 x 270 white bitmap and stored as a one-bit Windows bitmap. The block drawing
// belongs to the report builders above this layer; they implement the painter.
#include "platform/WinTypes.h"

#include <QByteArray>

class CDC;
struct CRect;

class PileBlockPainter {
public:
    virtual ~PileBlockPainter() = default;
    // Draws the block of the pile read from path into rect; false (nothing drawn) when
    // that pile has no block.
    virtual bool DrawPileBlock(CDC& dc, const CString& path, const CRect& rect) = 0;
};

inline constexpr int kPilePictureWidth = 350;
inline constexpr int kPilePictureHeight = 270;

// The bitmap file bytes of the pile's picture: 62 + 44 x 270 bytes. A pile without a
// block (or no painter) gives the white picture.
QByteArray PilePictureBytes(PileBlockPainter* painter, const CString& path);
