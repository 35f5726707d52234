#pragma once
// The metafile drawing surface: records drawing into an enhanced metafile whose picture
// frame is a size in layout pixels at the page's own resolution (the logical dpi the
// pages are laid out at), whatever the monitor's physical size. A canvas is a plain
// object on the caller's stack: Create (a file) or CreateInMemory gives a drawing
// context, the caller draws and then closes the canvas (the destructor closes a
// recording still open). The file or the bytes are complete only after Close.
#include <QByteArray>
#include "platform/EmfPaintDevice.h"
#include "platform/WinTypes.h"

#include <memory>

class CDC;

class CEmfCanvas {
public:
    CEmfCanvas();
    ~CEmfCanvas();
    CEmfCanvas(const CEmfCanvas&) = delete;
    CEmfCanvas& operator=(const CEmfCanvas&) = delete;

    // Starts a new recording into the file at path for a picture of width x height
    // screen pixels. None (nullptr) when the user declines replacing an existing
    // metafile or the file cannot be created; then nothing is written.
    CDC* Create(const CString& path, int width, int height);
    // The same recording kept in memory: Bytes() holds the metafile after Close. A
    // resolution given (pixels an inch) frames the picture at it instead of the screen's,
    // and its reference device has that resolution.
    CDC* CreateInMemory(int width, int height, int frameDpiX = 0, int frameDpiY = 0);
    // Ends an open recording and puts the file in place. False when no recording was
    // open or the file could not be written completely (the callers report it).
    bool Close();

    bool IsRecording() const { return m_State == 0; }
    CString GetPath() const { return m_Path; }
    // The metafile of the last in-memory recording, after Close.
    const QByteArray& Bytes() const { return m_Bytes; }

    // The picture frame's extent in 0.01 mm: pixels at dpi pixels an inch, rounded
    // (0 without a resolution).
    static long long FrameHundredthsMm(unsigned pixels, int dpi);
    // The reference device the pictures are laid out for: the screen's logical
    // resolution (96 dpi when no screen is there) over 20 x 15 inches, its size in
    // pixels and millimetres from that resolution.
    static EmfPaintDevice::Reference ScreenReference();
    // The reference device of pictures framed at dpi pixels an inch.
    static EmfPaintDevice::Reference ReferenceAt(QSize dpi);

private:
    CDC* Start(const CString& path, int width, int height, int frameDpiX, int frameDpiY);

    std::unique_ptr<CDC> m_pDC;                  // the recording surface handed to the caller
    std::unique_ptr<EmfPaintDevice> m_pMetaFile;  // the metafile being recorded
    int m_State = -1;                            // 0 while a recording is open, -1 otherwise
    CString m_Path;
    QByteArray m_Bytes;
};
