#pragma once
// The up-down control beside an edit: two arrow buttons within a range. Each press asks
// the owner to step its value by +1 or -1 (the owner clamps to the range itself).
#include <QWidget>

class QToolButton;

class CUpDownCtrl : public QWidget {
    Q_OBJECT
public:
    explicit CUpDownCtrl(QWidget* parent = nullptr);

    void SetRange(int lo, int hi);
    int Lower() const { return m_nLower; }
    int Upper() const { return m_nUpper; }
    // A press of the upper (+1) or the lower (-1) arrow.
    void Step(int delta) { emit Stepped(delta); }

signals:
    void Stepped(int delta);

private:
    int m_nLower = 0;
    int m_nUpper = 100;
};
