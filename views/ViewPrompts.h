#pragma once
// The modal dialogs that the views open from their mouse handlers go through this
// service, so that tests can answer them. The application installs the real dialogs
// (dialogs/QtViewPrompts.h); without a service every dialog is cancelled.
#include "platform/Geometry.h"
#include "platform/WinTypes.h"

// The defect dialog's values: filled by the view, read back after IDOK.
struct DefectChoice {
    BYTE mode = 1;          // 1 a defect or the head (left click), 0 the toe (right click)
    BYTE headAllowed = 1;
    CRect anchor;           // screen pixels: a 10 x 10 square at the cursor
    int defectType = 0;     // 0..5
    int degree = 0;         // 0..2
    int toeType = 0;        // 0..2
    BYTE typeChosen = 0;
    BYTE degreeChosen = 0;
    BYTE headChosen = 0;
    BYTE toeChosen = 0;
};

class ViewPrompts {
public:
    virtual ~ViewPrompts() = default;
    // The defect dialog: IDOK or IDCANCEL.
    virtual int AskDefect(DefectChoice& choice) = 0;
};

ViewPrompts* GetViewPrompts();
void SetViewPrompts(ViewPrompts* prompts);
