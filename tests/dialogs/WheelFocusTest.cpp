// The wheel over a value control without the focus: the lists of the wavelet dialog and
// of the curve-format page and a spin box in a scroll area keep their values (the scroll
// area scrolls instead); the focused control takes the wheel.
#include "dialogs/CurveFormatPages.h"
#include "dialogs/ColorPickerCB.h"
#include "dialogs/DialogBuild.h"
#include "dialogs/WaveletDlg.h"
#include "model/PileWave.h"
#include "model/StartupTables.h"
#include "support/WheelNotch.h"

#include <QApplication>
#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <cmath>

namespace {

void Show(QWidget& window) {
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::setActiveWindow(&window);
    QCoreApplication::processEvents();
}

// Every list of the window: an unfocused wheel keeps its choice, a focused one moves it.
void ExpectListsTakeTheWheelOnlyWithFocus(QWidget& window, int atLeast) {
    int checked = 0;
    for (QComboBox* list : window.findChildren<QComboBox*>()) {
        if (!list->isVisible() || !list->isEnabled() || list->count() < 2) continue;
        SCOPED_TRACE(list->objectName().toStdString() + " " + std::to_string(list->property("resId").toInt()));
        list->setCurrentIndex(0);
        list->clearFocus();
        EXPECT_EQ(list->focusPolicy(), Qt::StrongFocus);
        SendWheelNotch(list);
        EXPECT_EQ(list->currentIndex(), 0);
        list->setFocus(Qt::OtherFocusReason);
        SendWheelNotch(list);
        EXPECT_EQ(list->currentIndex(), 1);
        ++checked;
    }
    EXPECT_GE(checked, atLeast);
}

}  // namespace

TEST(WheelFocus, TheWaveletAndCurveFormatListsKeepTheirValues) {
    CPileWave r;
    std::vector<float> v(64, 0.0f);
    for (int i = 0; i < 64; ++i) v[size_t(i)] = std::sin(0.1f * float(i));
    r.m_Dt = 20.0f;
    r.SetCurves(64, v.data(), v.data());
    CWaveletDlg wavelet(&r);
    Show(wavelet);
    ExpectListsTakeTheWheelOnlyWithFocus(wavelet, 3);

    InitCurveFormats();
    CCurveParaPage curves;
    curves.EnsureInitialised();
    Show(curves);
    ExpectListsTakeTheWheelOnlyWithFocus(curves, 12);
}

TEST(WheelFocus, OverAnUnfocusedSpinBoxTheScrollAreaScrolls) {
    QScrollArea area;
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    QSpinBox* spin = MakeControl<QSpinBox>(content, 1001);
    spin->setRange(0, 100);
    spin->setValue(50);
    column->addWidget(spin);
    column->addSpacing(2000);
    area.setWidget(content);
    area.resize(200, 200);
    Show(area);
    ASSERT_GT(area.verticalScrollBar()->maximum(), 0);
    spin->clearFocus();
    SendWheelNotch(spin);
    EXPECT_EQ(spin->value(), 50);
    EXPECT_GT(area.verticalScrollBar()->value(), 0);
    spin->setFocus(Qt::OtherFocusReason);
    const int scrolled = area.verticalScrollBar()->value();
    SendWheelNotch(spin);
    EXPECT_EQ(spin->value(), 49);
    EXPECT_EQ(area.verticalScrollBar()->value(), scrolled);
}
