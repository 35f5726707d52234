#pragma once
// The docking bar on the left of the main window that hosts the main input panel in an
// inner frame. The bar can dock left or right or float; the inner frame always fills it.
#include <QDockWidget>

class CViewBar : public QDockWidget {
    Q_OBJECT
public:
    explicit CViewBar(QWidget* parent = nullptr);

    // Creates the bar with its inner frame and puts the hosted view inside it.
    bool Create(QWidget* hostedView, const QString& title, int id);
    QWidget* InnerFrame() const { return m_pInnerFrame; }
    QWidget* HostedView() const { return m_pHostedView; }
    // Replaces the hosted view (the panel is built after the frame).
    void SetHostedView(QWidget* view);

private:
    QWidget* m_pInnerFrame = nullptr;
    QWidget* m_pHostedView = nullptr;
};
