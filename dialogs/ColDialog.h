#pragma once
// A dialog base that paints a gradient caption band, with an icon and an embossed
// title, over the top edge of its group box 1076.
#include "dialogs/DialogExt.h"
#include "platform/Colors.h"

class CColDialog : public CDialogExt {
    Q_OBJECT
public:
    explicit CColDialog(int templateId, QWidget* parent = nullptr);

    COLORREF m_crCaption = RGB(0, 0, 255);
    int m_nIcon = 0;
    CString m_strTitle;

    // The caption band for a group box rectangle (client coordinates).
    static CRect CaptionBand(const CRect& groupBox);
    // Column k of a band w pixels wide: the caption colour fading toward white.
    static COLORREF GradientColumn(COLORREF base, int k, int w);
    // Draws frame, band, title and icon for the group box rectangle.
    void PaintCaption(QPainter& painter, const CRect& groupBox);

protected:
    void paintEvent(QPaintEvent* event) override;
};
