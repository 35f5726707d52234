#pragma once
// The curve-width picker: looks like a drop-down box and chooses one of five values for
// V1 and one of five for V2 from an owner-drawn popup menu ("曲线V1" / "曲线V2").
// The inner read-only edit shows the choice as "V1-x;V2-y".
#include "platform/Colors.h"
#include "platform/Geometry.h"
#include "platform/WinTypes.h"

#include <QMenu>
#include <QWidget>

class QLineEdit;

// The picker's top menu: its items are drawn by DrawItem and sized by MeasureItem.
class CSuperMenu : public QMenu {
    Q_OBJECT
public:
    explicit CSuperMenu(QWidget* parent = nullptr);
    int m_nItemWidth = 20;
    int m_nItemHeight = 20;

    CSize MeasureItem() const { return CSize(m_nItemWidth, m_nItemHeight); }
    void DrawItem(QPainter& painter, const QRect& item, const QString& text, bool selected, bool enabled) const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class CMyComboBox : public QWidget {
    Q_OBJECT
public:
    explicit CMyComboBox(QWidget* parent = nullptr);

    // As tall as a drop-down box of one line of its font; the menu opens below it.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // Takes the place (geometry, layout slot, resource id) of a dialog's static control.
    static CMyComboBox* SubclassDlgItem(QWidget* placeholder);

    // Stores both choices (0..4) and shows them in the edit.
    void SetSelection(int v1Choice, int v2Choice);
    int V1Choice() const { return m_nV1Choice; }
    int V2Choice() const { return m_nV2Choice; }
    QString Text() const;

    BYTE m_bV1Enabled = 1;  // set by the owner before the menu opens
    BYTE m_bV2Enabled = 1;

    // WM_SHOW_CHANNEL_MENU: builds the menus the first time, then opens them.
    void OnShowChannelMenu();
    // Commands 2000..2009 of the menus.
    void OnCommand(int id);
    CSuperMenu* TopMenu() const { return m_pTopMenu; }
    QMenu* MenuV1() const { return m_pMenuV1; }
    QMenu* MenuV2() const { return m_pMenuV2; }

    // Geometry of the control (client rectangle, system scroll-arrow width).
    static CRect EditRect(const CRect& client, int arrowWidth);
    static CRect ArrowBox(const CRect& client, int arrowWidth);
    static bool InArrowArea(CPoint point, const CRect& client, int arrowWidth);
    static int ArrowWidth();

signals:
    // WM_CHANNEL_SELECTED to the owner, posted after a pick.
    void channelSelected();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    CRect ClientRect() const { return CRect(0, 0, width(), height()); }

    CSuperMenu* m_pTopMenu = nullptr;
    QMenu* m_pMenuV1 = nullptr;
    QMenu* m_pMenuV2 = nullptr;
    QLineEdit* m_pEdit = nullptr;
    int m_nV1Choice = 0;
    int m_nV2Choice = 0;
    bool m_bHover = false;
};
