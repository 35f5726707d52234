#pragma once
// The balloon-like tip shown just above an invalid input. One tip is active at a time:
// while it is shown, an application-wide event filter (the keyboard and mouse hooks)
// closes it at the next key other than Enter or at any mouse button, and a timer
// closes it after its lifetime unless the pointer rests on it or the application
// lost the activation. The geometry is kept in static pure functions so that it can
// be checked without a screen.
#include "platform/Geometry.h"
#include "platform/WinTypes.h"

#include <QBasicTimer>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QObject>
#include <QPointer>

class QPainter;
class QWidget;

class CMessageTip : public QObject {
    Q_OBJECT
public:
    CMessageTip();
    ~CMessageTip() override;
    CMessageTip(const CMessageTip&) = delete;
    CMessageTip& operator=(const CMessageTip&) = delete;

    // Creates the hidden tool window owned by parent. 1 on success, 0 otherwise.
    BOOL CreateTipWindow(QWidget* parent);
    // rcCtrl: the control's rectangle in the parent's client coordinates.
    void ShowTip(const CRect& rcCtrl, const CString& text);
    Q_INVOKABLE void HideTip();
    void InstallTipHooks();

    virtual CSize MeasureText(const CString& text);
    virtual CRect KeepOnScreen(CPoint anchor, CSize size);

    bool HasWindow() const { return !m_pWnd.isNull(); }
    QWidget* Window() const { return m_pWnd.data(); }
    QWidget* Parent() const { return m_pParent.data(); }
    int IsShown() const { return m_nVisible; }
    const CString& Text() const { return m_strText; }
    int Elapsed() const { return m_nElapsed; }

    // ---- Pure geometry ----
    struct Margins {
        int left = 6, top = 4, right = 8, bottom = 4;
    };
    // The window size for a text rectangle of the given size.
    static CSize SizeForText(CSize text, const Margins& margins, bool shadow, int shadowWidth);
    // The tip's rectangle: left edge at the anchor's x, bottom edge at its y, then kept
    // inside the screen's right, left and top edges (the bottom is not tested).
    static CRect PlaceAbove(CPoint anchor, CSize size, CSize screen);
    // Darkens the shadow bands of a client-area image whose box is W x H, shadow s.
    static void DarkenShadow(QImage& image, int boxWidth, int boxHeight, int s);
    // Each channel times p / 100, integer division.
    static unsigned DarkenPixel(unsigned rgb32, int p);
    // One timer tick: returns true when the tip must hide; elapsed grows by the tick
    // only while the application is active.
    static bool TickHides(bool appActive, bool pointerOnTip, int& elapsed, int tick, int lifetime);

    // The tip window's paint (called from the window).
    void Paint(QPainter& painter);

protected:
    void timerEvent(QTimerEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class MessageTipWindow;
    void PostClose();
    void RemoveTipHooks();
    void CaptureShadow();

    QPointer<QWidget> m_pParent;
    Margins m_Margins;
    CPoint m_AnchorOffset{-6, 0};
    QFont m_Font;
    int m_nTick = 500;
    int m_nLifetime = 5000;
    int m_nElapsed = 0;
    QColor m_BackColor;
    QColor m_TextColor;
    CString m_strText;
    int m_bShadow = 1;
    int m_nShadowWidth = 6;
    int m_nVisible = 0;

    QPointer<QWidget> m_pWnd;
    QImage m_Under;  // the pixels under the window, darkened where the shadow falls
    QBasicTimer m_Timer;  // timer 1
    unsigned m_nShowCount = 0;
};
