#pragma once
// The frame's view mode, one pair for the process: 0 main view set, 1 regular
// single-record analysis, 2 spectrum analysis. Only the main frame writes it; views
// and dialogs read the current mode.
struct FrameViewModeState {
    int current = 0;
    int previous = 0;
};
FrameViewModeState& FrameViewMode();
