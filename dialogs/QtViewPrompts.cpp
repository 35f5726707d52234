/*
 * Runs the defect dialog for the views: the choice's values are set before DoModal and copied back
 * only on IDOK, so a cancelled dialog leaves the caller's choice as it was.
 */
#include "dialogs/QtViewPrompts.h"

#include "dialogs/DefectDlg.h"

int QtViewPrompts::AskDefect(DefectChoice& choice) {
    CDefectDlg dlg(choice.mode, choice.headAllowed, m_pOwner);
    dlg.m_rcAnchor = choice.anchor;
    dlg.m_nDefectType = choice.defectType;
    dlg.m_nDegree = choice.degree;
    dlg.m_nToeType = choice.toeType;
    const int result = dlg.DoModal();
    if (result == IDOK) {
        choice.defectType = dlg.m_nDefectType;
        choice.degree = dlg.m_nDegree;
        choice.toeType = dlg.m_nToeType;
        choice.typeChosen = dlg.m_bTypeChosen;
        choice.degreeChosen = dlg.m_bDegreeChosen;
        choice.headChosen = dlg.m_bHeadChosen;
        choice.toeChosen = dlg.m_bToeChosen;
    }
    return result;
}
