#pragma once
// A static splitter of two rows whose bar cannot be dragged: row 0 takes a quarter of
// the height, row 1 three quarters (integer arithmetic), restored on every resize.
#include <QWidget>

class CFixedSplitterWnd : public QWidget {
    Q_OBJECT
public:
    explicit CFixedSplitterWnd(QWidget* parent = nullptr);

    // Puts a pane into row 0 or 1 (the splitter becomes its parent).
    void SetPane(int row, QWidget* pane);
    QWidget* GetPane(int row) const { return (row == 0 || row == 1) ? m_Panes[row] : nullptr; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void LayoutRows();
    QWidget* m_Panes[2] = {nullptr, nullptr};
};
