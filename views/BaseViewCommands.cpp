// The command ids that reach every pane: the defect undo commands and accelerators
// 104 to 109 (kept apart from the handlers, which need the document).
#include "res/resource.h"
#include "views/BaseView.h"

bool CBaseView::OnCommand(int id) {
    switch (id) {
    case ID_UNDO_DEFECT: OnUndoDefect(); return true;
    case ID_UNDO_ALL_DEFECTS: OnUndoAllDefects(); return true;
    case ID_AMPLIFY_UP: OnAmplifyUp(); return true;
    case ID_AMPLIFY_DOWN: OnAmplifyDown(); return true;
    case ID_STARTPOS_UP: OnStartPosUp(); return true;
    case ID_STARTPOS_DOWN: OnStartPosDown(); return true;
    case ID_USE_WAVE_SPEED: OnUseWaveSpeed(); return true;
    case ID_USE_PILE_LENGTH: OnUsePileLength(); return true;
    default: return false;
    }
}

bool CBaseView::OnUpdateCommand(int id, bool& enabled) const {
    switch (id) {
    case ID_UNDO_DEFECT:
    case ID_UNDO_ALL_DEFECTS:
        enabled = OnUpdateUndoDefect();
        return true;
    // The view keys have no update rule of their own: handled here, so always enabled
    // (the panel decides what a step means).
    case ID_AMPLIFY_UP:
    case ID_AMPLIFY_DOWN:
    case ID_STARTPOS_UP:
    case ID_STARTPOS_DOWN:
    case ID_USE_WAVE_SPEED:
    case ID_USE_PILE_LENGTH:
        enabled = true;
        return true;
    default:
        return false;
    }
}
