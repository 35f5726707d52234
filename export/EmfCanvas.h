#pragma once
// The metafile drawing surface: records drawing into an enhanced-metafile file whose
// picture frame matches a size in screen pixels. A canvas is a plain object on the
// caller's stack: Create gives a drawing context, the caller draws and then closes the
// canvas (the destructor closes a recording still open). The file is complete only
// after the recording is closed.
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
    // Ends an open recording and puts the file in place. False when no recording was
    // open or the file could not be written completely (the callers report it).
    bool Close();

    bool IsRecording() const { return m_State == 0; }
    CString GetPath() const { return m_Path; }

    // The picture frame's extent in whole millimetres: pixels x screen millimetres /
    // screen pixels, truncated.
    static long long FrameMillimetres(unsigned pixels, int screenMillimetres, int screenPixels);
    // The screen the pictures are laid out for: its size in pixels and millimetres and
    // its logical resolution (96 dpi and its size when no screen is there).
    static EmfPaintDevice::Reference ScreenReference();

private:
    std::unique_ptr<CDC> m_pDC;                  // the recording surface handed to the caller
    std::unique_ptr<EmfPaintDevice> m_pMetaFile;  // the metafile being recorded
    int m_State = -1;                            // 0 while a recording is open, -1 otherwise
    CString m_Path;
};
