#pragma once
// What the main panel asks of the main frame: the save question, the open road of the
// program (the document's open, as File Open takes it), the view-set state and the
// refresh messages. The frame implements it; tests may give their own.
#include "platform/WinTypes.h"

class PanelFrame {
public:
    virtual ~PanelFrame() = default;
    // Asks whether to save the changed data file: Yes saves, No discards, both go on (true);
    // Cancel does nothing and the caller goes no further (false).
    virtual bool PromptSaveChanges() = 0;
    // Opens a data file through the program's open road; false when it failed.
    virtual bool OpenDocumentFile(const CString& path) = 0;
    // 0 while the main view set is active, else the analysis mode (1 regular, 2 spectrum).
    virtual int GetAnalysisMode() const = 0;
    virtual int AnalysisModeToEnter() const = 0;
    virtual void OnViewMain() = 0;
    virtual void SetCurveSelection(int selection) = 0;
    // WM_REFRESH_VIEWS and WM_UPDATE_CAPTION.
    virtual void RefreshViews(int code) = 0;
    virtual void UpdateCaption() = 0;
};
