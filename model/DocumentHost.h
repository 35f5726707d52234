#pragma once
// What the document asks of the main frame and the main panel. The application
// implements it; tests install their own. Every call has a do-nothing default, so a
// host implements only what it has.
#include "platform/WinTypes.h"

class DocumentHost {
public:
    virtual ~DocumentHost() = default;

    // After a data file was opened, in this order (the frame's curve selection, then the
    // panel's pile-type controls, its data into the controls, the current record's wave
    // parameters into the panel, the panel synced with the curve mode, then the length
    // or the speed rule).
    virtual void SetCurveSelection(int /*selection*/) {}
    virtual void UpdatePileTypeControls() {}
    virtual void UpdateFormData(BOOL /*saveAndValidate*/) {}
    virtual void ExchangeRecordParams(BOOL /*toPanel*/) {}
    virtual void SyncPanelWithCurveMode(BOOL /*fromDocument*/) {}
    virtual void ApplyLengthChange() {}
    virtual void ApplySpeedChange() {}

    // The frame's save routine: the panel values into the current record, the analysis
    // rewritten in place, the file marked as analysed in the project list.
    virtual void SaveFromFrame() {}

    // WM_REFRESH_VIEWS (0, code) and WM_UPDATE_CAPTION (0, 0) sent to the main window.
    virtual void RefreshViews(int /*code*/) {}
    virtual void UpdateCaption() {}

    // The document's path changed: add it to the recent-file list.
    virtual void AddToRecentFiles(const CString& /*path*/) {}

    // The save-file dialog of Save As (hide read-only, overwrite prompt) opened in
    // folder with the proposed file name; the chosen path, or empty when cancelled.
    virtual CString AskSaveAsPath(const CString& /*folder*/, const CString& /*proposedName*/,
                                  const CString& /*defaultExtension*/, const CString& /*filter*/) {
        return CString();
    }
};
