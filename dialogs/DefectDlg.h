#pragma once
// What a click on a curve marks: a defect (type and severity, two clicks in either
// order) or the pile head in defect mode, a toe shape in toe mode. Opens beside the
// cursor; there is no OK button: the dialog ends as soon as a choice is complete.
#include "platform/Geometry.h"
#include "platform/WinTypes.h"

#include <QDialog>

class CDefectDlg : public QDialog {
    Q_OBJECT
public:
    // mode 1: a defect or the head (left click); 0: the toe (right click).
    CDefectDlg(BYTE mode, BYTE headAllowed, QWidget* parent = nullptr);

    BYTE m_nMode;
    BYTE m_bHeadAllowed;
    int m_nDefectType = 0;  // 0..5
    int m_nDegree = 0;      // 0..2
    int m_nToeType = 0;     // 0..2
    BYTE m_bTypeChosen = 0;
    BYTE m_bDegreeChosen = 0;
    BYTE m_bHeadChosen = 0;
    BYTE m_bToeChosen = 0;
    CRect m_rcAnchor;  // screen pixels: the 10 x 10 square at the cursor

    int DoModal();
    // The button commands (also what the buttons reach).
    void OnCommand(int id);

    // The window's top-left corner for a client area of the given size: above and to
    // the left of the anchor, or below and to the right where the screen edge leaves no
    // room; the height grows by 1.5 x the anchor's height.
    static CRect PlaceAtAnchor(const CRect& anchor, CSize client);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnInitDialog();
    bool m_bInitDone = false;
};
