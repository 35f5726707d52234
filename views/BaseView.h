#pragma once
// The base of the waveform panes: the document it shows, the index of the record it
// acts on, and the lazy layout protocol driven by the frame's WM_REFRESH_VIEWS: while
// layout valid is false the next paint lays the records out again and renders them;
// otherwise a paint only copies the cached drawing.
#include <QAbstractScrollArea>

class CZYN_KAPDoc;

class CBaseView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit CBaseView(QWidget* parent = nullptr);

    void SetDocument(CZYN_KAPDoc* doc) { m_pDocument = doc; }
    CZYN_KAPDoc* GetDocument() const { return m_pDocument; }

    // Index into the pile data's records of the record this view shows and acts on.
    int CurrentIndex() const { return m_CurrentIndex; }
    void SetCurrentIndex(int index) { m_CurrentIndex = index; }

    bool IsLayoutValid() const { return m_bLayoutValid; }
    void SetLayoutValid(bool valid) { m_bLayoutValid = valid; }

    // Schedules a repaint of the view (erase: the background is cleared first).
    void Invalidate(bool erase = true);
    // Counts the invalidations since construction (the refresh protocol is observable).
    int InvalidateCount() const { return m_InvalidateCount; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Lays the records out and renders them when the layout is invalid, then paints.
    virtual void OnDraw(class QPainter& painter);

    CZYN_KAPDoc* m_pDocument = nullptr;
    int m_CurrentIndex = 3;
    bool m_bLayoutValid = false;
    int m_InvalidateCount = 0;
};
