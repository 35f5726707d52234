#pragma once
// A push button that shows a colour swatch; a click opens the system colour dialog
// (through the prompt service) and a confirmed colour is stored and announced.
// The announcement is the button's click command (its id), posted: the Notified signal
// is delivered from the event loop, as a posted WM_COMMAND would be.
#include "platform/Colors.h"
#include "platform/Geometry.h"
#include "platform/WinTypes.h"

#include <QPushButton>

class CColorPicker : public QPushButton {
    Q_OBJECT
public:
    explicit CColorPicker(QWidget* parent = nullptr);

    COLORREF m_Color;  // initially the button-face colour

    // The owner's initialisation: the colour, then the click command posted.
    void SetColor(COLORREF colour);
    // What a click does after the default handling: the colour dialog, and on OK the
    // colour stored, the command posted and the button repainted. False when cancelled.
    bool ChooseColor();

    // The face drawn into a painter over the client rectangle (the swatch, its frames
    // and the notch with the arrow).
    static void DrawFace(QPainter& painter, const CRect& client, COLORREF colour, COLORREF face);

signals:
    // The posted BN_CLICKED command with the button's resource id.
    void Notified(int id);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void PostCommand();
};
