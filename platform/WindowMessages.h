#pragma once
// The program's private window messages. Between our own windows they are direct,
// synchronous calls; the numbers are kept so that codes and logs stay recognisable.
constexpr unsigned WM_USER_BASE = 0x400;
constexpr unsigned WM_CHANNEL_SELECTED = 0x4CA;
constexpr unsigned WM_SHOW_CHANNEL_MENU = 0x4C9;
constexpr unsigned WM_REFRESH_VIEWS = 0x7FF;      // lParam: a refresh code (RefreshCode)
constexpr unsigned WM_PRINTSET_CHANGED = 0x800;
constexpr unsigned WM_UPDATE_CAPTION = 0x801;

// Codes of WM_REFRESH_VIEWS: which views lay their records out again and which only repaint.
namespace RefreshCode {
constexpr int RecordList = 1;          // record list view: new layout, index
constexpr int Average = 2;             // average view: new layout (index kept)
constexpr int Analysis = 3;            // analysis view: new layout, index
constexpr int All = 4;                 // every view: new layout (the general one)
constexpr int SingleWave = 5;          // single-record wave view: new layout, index
constexpr int AnalysisRepaint = 6;     // analysis view: repaint only, index
constexpr int SingleWaveRepaint = 7;   // single-record wave view: repaint only, index
constexpr int PanelAndCaption = 10;    // the main panel reloads its controls
}  // namespace RefreshCode
