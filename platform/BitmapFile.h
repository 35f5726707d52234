#pragma once
// Windows bitmap files (.bmp): uncompressed, bottom-up, with 1, 4, 8 or 24 bits per
// pixel. The program's own exports write 24-bit files, the depth of every Linux
// display; the palette depths exist for the pictures that need them and for tests.
#include "platform/WinTypes.h"

#include <QByteArray>
#include <QImage>

// The depth used for exported bitmaps: what a memory context of the display gives.
constexpr int kDisplayBitsPerPixel = 24;

// The file bytes of an image at a depth of 1, 4, 8 or 24 bits per pixel (other values
// are taken as 24). Palette depths map each pixel to the nearest colour of their table:
// black and white (1), the 16 standard colours (4), a 6 x 6 x 6 cube with 40 greys (8).
QByteArray BitmapFileBytes(const QImage& bitmap, int bitsPerPixel = kDisplayBitsPerPixel);

// The program's black-and-white pictures, as a monochrome memory bitmap made them from
// a colour drawing: whatever is not the white background becomes black (anti-aliased
// edges and light curve colours included, so nothing drawn is lost).
void ReduceToBlackAndWhite(QImage& picture);

// Writes the image as a bitmap file, replacing the target only once the whole file was
// written and flushed. False, with the target untouched, when the image is empty, the
// file cannot be created or any write fails.
bool SaveBitmapFile(const QImage& bitmap, const CString& path, int bitsPerPixel = kDisplayBitsPerPixel);
