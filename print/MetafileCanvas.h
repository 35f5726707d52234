#pragma once
// A surface that records drawing into a picture file (an enhanced metafile): create it
// for a path and a size in screen pixels, draw into the context it returns, close it.
#include "platform/WinTypes.h"

class CDC;

class MetafileCanvas {
public:
    virtual ~MetafileCanvas() = default;
    // Starts a recording; the context to draw into, or null when the user declined to
    // replace an existing picture or the file cannot be created (nothing is written then).
    virtual CDC* Create(const CString& path, int width, int height) = 0;
    // Ends a running recording; false when none was open or the file could not be written
    // completely.
    virtual bool Close() = 0;
};
