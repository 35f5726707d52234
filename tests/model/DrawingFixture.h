#pragma once
// Records and curve styles for the drawing tests: every style solid and in a colour of
// its own, so that a probe can tell which line it hit; the table is put back afterwards.
#include "model/PileWave.h"

#include <gtest/gtest.h>
#include <vector>

namespace drawtest {

constexpr COLORREF kV1 = RGB(0, 0, 255);
constexpr COLORREF kV2 = RGB(0, 0, 0);
constexpr COLORREF kHead = RGB(255, 0, 0);
constexpr COLORREF kToe = RGB(0, 160, 0);
constexpr COLORREF kDefect = RGB(200, 0, 200);
constexpr COLORREF kSketch = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGrey = RGB(0xDE, 0xDE, 0xDE);

inline unsigned Px(COLORREF c) { return ToRgb32(c); }

class StyledTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < kCurveFormatCount; ++i) m_saved[i] = CurveFormatTable[i];
        for (int i = 0; i < kCurveFormatCount; ++i) CurveFormatTable[i] = CurveFormat{RGB(0, 0, 0), 0, 1};
        CurveFormatTable[CurveV1].Color = kV1;
        CurveFormatTable[CurveV2].Color = kV2;
        CurveFormatTable[CurvePileHead].Color = kHead;
        CurveFormatTable[CurvePileToe].Color = kToe;
        CurveFormatTable[CurveDefect].Color = kDefect;
        CurveFormatTable[CurveDownLine].Color = RGB(200, 100, 0);
        CurveFormatTable[CurveUpLine].Color = RGB(0, 150, 150);
        m_centre = CPileWave::s_CentreLineColour;
    }
    void TearDown() override {
        for (int i = 0; i < kCurveFormatCount; ++i) CurveFormatTable[i] = m_saved[i];
        CPileWave::s_CentreLineColour = m_centre;
    }

    // n samples: V1 at a, V2 at b, with one spike of 1.0 on V1 at sample spike (so the
    // amplitude scale is 1.0).
    static void Fill(CPileWave& w, int n, float a, float b, int spike = -1) {
        std::vector<float> v1(size_t(n), a), v2(size_t(n), b);
        if (spike >= 0 && spike < n) v1[size_t(spike)] = 1.0f;
        w.SetCurves(n, v1.data(), v2.data());
    }

    // Lays the record out in a pane of w x h at the origin, renders and paints it.
    static QImage RenderPane(CPileWave& wave, int w, int h) {
        QImage pane = CDC::CreateCompatibleBitmap(w, h);
        CDC dc(&pane);
        wave.LayoutWave(0, 0, w, h);
        EXPECT_EQ(wave.RenderWave(dc, 0), 1);
        EXPECT_EQ(wave.PaintWave(dc), 1);
        return pane;
    }

private:
    CurveFormat m_saved[kCurveFormatCount];
    COLORREF m_centre = 0;
};

}  // namespace drawtest
