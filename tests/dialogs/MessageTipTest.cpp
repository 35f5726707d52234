// The balloon tip's geometry, shadow and closing rules as pure functions, and the tip
// window's own closing on keys and clicks.
#include "dialogs/MessageTip.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

TEST(MessageTipGeometry, SizeAddsMarginsAndShadow) {
    const CMessageTip::Margins m;
    EXPECT_EQ(CMessageTip::SizeForText(CSize(100, 20), m, true, 6), CSize(100 + 14 + 6, 20 + 8 + 6));
    EXPECT_EQ(CMessageTip::SizeForText(CSize(100, 20), m, false, 6), CSize(114, 28));
}

TEST(MessageTipGeometry, PlacedAboveAndKeptOnScreen) {
    const CSize screen(1024, 768);
    struct Case {
        CPoint anchor;
        CSize size;
        CRect expected;
    } cases[] = {
        {{200, 300}, {120, 40}, {200, 260, 320, 300}},   // directly above, left edge at the anchor
        {{950, 300}, {120, 40}, {904, 260, 1024, 300}},  // shifted left off the right edge
        {{-20, 300}, {120, 40}, {0, 260, 120, 300}},     // moved right to 0
        {{200, 10}, {120, 40}, {200, 0, 320, 40}},       // pushed down to the top, covers the control
        {{200, 900}, {120, 40}, {200, 860, 320, 900}},   // the bottom is not tested
        {{-10, 5}, {2000, 40}, {0, 0, 2000, 40}},        // wider than the screen: left edge wins
    };
    for (const Case& c : cases) EXPECT_EQ(CMessageTip::PlaceAbove(c.anchor, c.size, screen), c.expected);
}

TEST(MessageTipGeometry, ShadowBandsFadeFromHalfToNinetyPercent) {
    const int W = 40, H = 20, s = 6;
    QImage image(W + s, H + s, QImage::Format_RGB32);
    image.fill(QColor(200, 100, 250));
    CMessageTip::DarkenShadow(image, W, H, s);
    auto red = [&](int x, int y) { return qRed(image.pixel(x, y)); };
    // Right band: column W + j at p = 50 + 8 j, from row 2s-1-j to H-1+j.
    EXPECT_EQ(red(W, 15), 200 * 50 / 100);
    EXPECT_EQ(red(W + 5, 15), 200 * 90 / 100);
    EXPECT_EQ(qGreen(image.pixel(W + 1, 15)), 100 * 58 / 100);
    EXPECT_EQ(qBlue(image.pixel(W + 1, 15)), 250 * 58 / 100);
    // Its upper end: row s-1+i, p = 50 + 8 (s - i); the lightest corner is 98 %.
    EXPECT_EQ(red(W, s - 1), 200 * 98 / 100);
    EXPECT_EQ(red(W + 1, s - 1 + 4), 200 * 66 / 100);
    // Above the band and inside the box stay untouched.
    EXPECT_EQ(red(W, 0), 200);
    EXPECT_EQ(red(5, 5), 200);
    // Bottom band: row H - 1 + k, p = 50 + 8 k; the outermost row stays untouched.
    EXPECT_EQ(red(20, H), 200 * 58 / 100);
    EXPECT_EQ(red(20, H + s - 2), 200 * 90 / 100);
    EXPECT_EQ(red(20, H + s - 1), 200);
    // Its left end: column s + i, p = 50 + 8 (s - i).
    EXPECT_EQ(red(s, H + 1), 200 * 98 / 100);
    EXPECT_EQ(red(s - 1, H + 1), 200);
}

TEST(MessageTipGeometry, TimerClosesAfterLifetimeUnlessPointerRestsOnIt) {
    int elapsed = 0;
    for (int tick = 0; tick < 9; ++tick) EXPECT_FALSE(CMessageTip::TickHides(true, false, elapsed, 500, 5000));
    EXPECT_TRUE(CMessageTip::TickHides(true, false, elapsed, 500, 5000));  // the tenth tick: 5000 ms
    int resting = 4500;
    EXPECT_FALSE(CMessageTip::TickHides(true, true, resting, 500, 5000));
    EXPECT_FALSE(CMessageTip::TickHides(true, true, resting, 500, 5000));
    EXPECT_TRUE(CMessageTip::TickHides(true, false, resting, 500, 5000));
    int fresh = 0;
    EXPECT_TRUE(CMessageTip::TickHides(false, true, fresh, 500, 5000));  // another application took over
}

TEST(MessageTip, WidestLineSetsTheWidth) {
    QWidget parent;
    CMessageTip tip;
    ASSERT_TRUE(tip.CreateTipWindow(&parent));
    const CSize one = tip.MeasureText("short");
    const CSize two = tip.MeasureText("short\na considerably longer second line");
    const CSize longOnly = tip.MeasureText("a considerably longer second line");
    EXPECT_EQ(two.cx, longOnly.cx);
    EXPECT_GT(two.cx, one.cx);
    EXPECT_GT(two.cy, longOnly.cy);
}

TEST(MessageTip, ShowsAboveTheControlAndClosesOnKeysAndClicks) {
    QWidget parent;
    parent.resize(400, 300);
    auto* edit = new QLineEdit(&parent);
    edit->setGeometry(100, 150, 120, 24);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));

    CMessageTip tip;
    tip.ShowTip(CRect(100, 150, 220, 174), "text");  // no window yet: nothing happens
    EXPECT_FALSE(tip.IsShown());
    ASSERT_TRUE(tip.CreateTipWindow(&parent));
    tip.ShowTip(CRect(), "text");
    tip.ShowTip(CRect(100, 150, 220, 174), QString());
    EXPECT_FALSE(tip.IsShown());

    tip.ShowTip(CRect(100, 150, 220, 174), "低通不可大于50000!");
    ASSERT_TRUE(tip.IsShown());
    const QPoint anchor = parent.mapToGlobal(QPoint(94, 150));
    const QRect geometry = tip.Window()->geometry();
    if (anchor.y() - geometry.height() >= 0) {
        EXPECT_EQ(geometry.left(), std::max(anchor.x(), 0));
        EXPECT_EQ(geometry.top() + geometry.height(), anchor.y());
    }
    // Enter does not close it; another key does.
    QTest::keyClick(edit, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_TRUE(tip.IsShown());
    QTest::keyClick(edit, Qt::Key_A);
    QCoreApplication::processEvents();
    EXPECT_FALSE(tip.IsShown());
    EXPECT_FALSE(tip.Window()->isVisible());

    tip.ShowTip(CRect(100, 150, 220, 174), "again");
    EXPECT_TRUE(tip.IsShown());
    EXPECT_EQ(tip.Elapsed(), 0);
    QTest::mouseClick(&parent, Qt::LeftButton, {}, QPoint(10, 10));
    QCoreApplication::processEvents();
    EXPECT_FALSE(tip.IsShown());

    // Closing the window only hides the tip; it can be shown again.
    tip.ShowTip(CRect(100, 150, 220, 174), "third");
    tip.Window()->close();
    EXPECT_FALSE(tip.IsShown());
    EXPECT_TRUE(tip.HasWindow());
}

TEST(MessageTip, AClickThatShowsTheTipDoesNotCloseIt) {
    QWidget parent;
    parent.resize(300, 200);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    CMessageTip tip;
    ASSERT_TRUE(tip.CreateTipWindow(&parent));
    tip.ShowTip(CRect(50, 100, 150, 120), "first");
    // The button goes down (the hook posts a close), then the release shows the tip again.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), parent.mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                      Qt::LeftButton, {});
    QApplication::sendEvent(&parent, &press);
    tip.ShowTip(CRect(50, 100, 150, 120), "second");
    QCoreApplication::processEvents();
    EXPECT_TRUE(tip.IsShown());
    EXPECT_EQ(tip.Text(), "second");
}
