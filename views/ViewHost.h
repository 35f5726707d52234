#pragma once
// What the views ask of the main frame. The frame implements it and installs itself;
// tests of the views install their own. The views never include the frame.
class CBaseView;

class ViewHost {
public:
    virtual ~ViewHost() = default;
    // WM_REFRESH_VIEWS with a code (RefreshCode in platform/WindowMessages.h).
    virtual void RefreshViews(int code) = 0;
    // The frame's analysis mode to enter: 1 regular, 2 spectrum analysis.
    virtual int AnalysisModeToEnter() const = 0;
    virtual void SetAnalysisModeToEnter(int mode) = 0;
    // The rotation tools' click modes ("定位" and "归零旋转").
    virtual bool PositionClickMode() const = 0;
    virtual bool ZeroRotationClickMode() const = 0;
    // The view-mode commands that views start themselves (double-clicks).
    virtual void OnViewAnalysis() = 0;
    virtual void OnViewMain() = 0;
    // The view that receives commands, or null.
    virtual CBaseView* ActiveView() const = 0;
};

// The host in force (null when no frame exists, e.g. in view tests).
ViewHost* GetViewHost();
void SetViewHost(ViewHost* host);
