/*
 * Keeps the shared mode pair, created at the first call.
 */
#include "views/FrameViewMode.h"

FrameViewModeState& FrameViewMode() {
    static FrameViewModeState mode;
    return mode;
}
