// Head, toe and arrival markers of a record, wave speed and pile length derived from
// them, the dual-velocity measurement of the analysis display, the defects kept inside
// the pile, depths, and the mappings between plot x and sample index.
//
// Length and speed formulas are float32 in the order written. A travel time, wave speed
// or plot width of zero from the data or the layout leaves the value it would have
// replaced as it was.
#include "model/PileWave.h"
#include "model/TimeZoom.h"

#include "platform/NumericCast.h"
#include "platform/PromptService.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

// The sensor depth that the single-curve formulas add: sensor 1 for V1, sensor 2 otherwise.
float SensorDepth(const CPileWave& w) { return w.m_CurveMode == 0 ? w.m_H1 : w.m_H2; }

// Pile length from a travel of `samples` samples: samples x dt x C / 1e6 x 0.5 + H.
float LengthFromTravel(int samples, float dt, int speed, float sensorDepth) {
    const float product = float(samples) * dt * float(speed) / 1000000.0f * 0.5f;
    return product + sensorDepth;
}

// Wave speed that makes `samples` samples the travel of the given length below the sensor;
// false (speed untouched) when the travel time is zero.
bool SpeedFromTravel(float length, float sensorDepth, int samples, float dt, int& speed) {
    const float time = float(samples) * dt;
    if (time == 0.0f || !std::isfinite(time)) return false;
    const float q = (length - sensorDepth) * 1000000.0f * 2.0f / time;
    if (!std::isfinite(q)) return false;
    speed = SaturatingTrunc(q);
    return true;
}

}  // namespace

void CPileWave::ClampEndIntoPile() {
    m_End = std::min(std::max(m_End, m_Head), m_nSamples - 1);
}

void CPileWave::SetPileHead(int sample, int keep) {
    const int n = m_nSamples;
    const int s = sample;
    if (s < 0 || s > n) return;
    const bool endPlaced = m_End != 1;
    if (endPlaced && s > m_End) {
        ShowOwnBox("桩顶必须在桩底之前", "提示", "BoltHead should be left of End", "Tips");
        return;
    }
    const int d = s - m_Head;
    if (m_CurveMode == 0 || m_CurveMode == 1) {
        m_Head = s;
        m_HeadCopy = s;
        // Without a toe there is no travel to measure: only the head moves.
        if (endPlaced) {
            m_GainStart = std::min(SaturatingInt(std::int64_t(m_GainStart) + d), m_End);
            const float h = SensorDepth(*this);
            if (keep == 0) {
                m_Length = LengthFromTravel(m_End - s, m_Dt, m_C, h);
            } else if (keep == 1) {
                int c = m_C;
                if (SpeedFromTravel(m_Length, h, m_End - s, m_Dt, c)) m_C = m_C1 = c;
            }
        }
    } else if (m_CurveMode == 2) {
        const int t1 = m_T1 + d;
        if (t1 <= 0) return;
        const float travel = float(double(std::int64_t(m_T2) - m_T1) * double(m_C));
        m_Head = m_HeadCopy = m_T2 = s;
        // Without a toe there is no travel to measure: only the head and t1 move.
        if (endPlaced) m_GainStart = std::min(SaturatingInt(std::int64_t(m_GainStart) + d), m_End);
        if (keep == 0) {
            m_T1 = t1;
            if (endPlaced) m_Length = LengthFromTravel(m_End - s, m_Dt, m_C, m_H2);
        } else if (keep == 1) {
            int c = 0;
            if (endPlaced && SpeedFromTravel(m_Length, m_H2, m_End - s, m_Dt, c) && c != 0) {
                // A length or speed from outside can put t1 anywhere: it stays a sample.
                m_T1 = std::clamp(SaturatingTrunc(float(s) - travel / float(c)), 0, std::max(n - 1, 0));
                m_C = m_C1 = c;
            } else {
                // No travel time to the toe: the speed stays, so t1 keeps its distance.
                m_T1 = t1;
            }
        }
        const int width = m_PlotBox.Width();
        if (n > 1) {
            m_LineXT1 = float(std::int64_t(width) * m_T1 / (n - 1));
            m_LineXT2 = float(std::int64_t(width) * s / (n - 1));
            m_MarkX[0] = m_LineXT1;
            m_MarkX[1] = m_LineXT2;
        }
    } else {
        return;
    }
    UpdateDisplayCurves();  // the gain start may have moved
}

void CPileWave::SetPileEnd(int sample, int keep) {
    const int n = m_nSamples;
    int s = sample;
    if (s < 0 || s > n) return;
    if (s < m_Head) {
        ShowOwnBox("桩底必须在桩顶之后", "提示", "PileEnd should be on the right of Head", "Tips");
        return;
    }
    if (std::int64_t(s) + m_SecondEnd - m_End >= n) return;
    s = std::min(s, n - 1);  // the toe is a sample of the record
    m_End = s;
    m_SecondEnd = SaturatingInt(std::int64_t(m_Head) - m_T1 + s);
    if (m_CurveMode == 0 || m_CurveMode == 1) {
        const float h = SensorDepth(*this);
        if (keep == 0) {
            m_Length = LengthFromTravel(s - m_HeadCopy, m_Dt, m_C, h);
        } else if (keep == 1) {
            int c = m_C;
            if (SpeedFromTravel(m_Length, h, s - m_HeadCopy, m_Dt, c)) m_C = m_C1 = c;
        }
    } else if (m_CurveMode == 2 && (m_bOverview || m_bNoAnalysis)) {
        // In the analysis display the dual-velocity measurement derives length and speed.
        if (keep == 0) {
            m_Length = LengthFromTravel(s - m_Head, m_Dt, m_C, m_H2);
        } else if (keep == 1) {
            int c = m_C;
            if (SpeedFromTravel(m_Length, m_H2, s - m_Head, m_Dt, c)) m_C = m_C1 = c;
        }
        m_MarkX[2] = float(XFromSample(s));
        m_MarkX[3] = float(XFromSample(m_SecondEnd));
    }
    UpdateDisplayCurves();  // the gain ends at the toe
}

int CPileWave::SetLengthAndSpeed(float length, int speed) {
    const int n = m_nSamples;
    const float h = m_CurveMode == 0 ? m_H1 : m_H2;
    const float q = (length - h) * 2.0f / float(speed);
    if (length >= 0.1f) m_Length = length;
    if (speed > 0) m_C1 = m_C = m_SpeedCopy1 = m_SpeedCopy2 = speed;
    const float end = q * 1000000.0f / m_Dt + float(m_Head) + 0.5f;
    // A zero speed or sample interval gives no toe: the toe stays where it was.
    if (speed != 0 && std::isfinite(end)) {
        m_End = std::min(SaturatingTrunc(end), n - 1);
        ClampEndIntoPile();
    }
    m_SecondEnd = SaturatingInt(std::min<std::int64_t>(std::int64_t(m_End) + m_Head - m_T1, n - 1));
    UpdateDisplayCurves();  // the gain ends at the toe
    return m_SecondEnd;
}

float CPileWave::DualMarkerX(int sample) const {
    const int n = m_nSamples;
    if (n <= 1) return float(m_PlotBox.left);
    const float unzoomed = float(std::int64_t(m_PlotBox.Width()) * sample / (n - 1));
    return unzoomed * m_TimeZoom + float(m_PlotBox.left);
}

bool CPileWave::MeasureDualVelocity() {
    if (m_bOverview || m_bNoAnalysis || m_nSamples <= 0) return false;
    const CRect& box = m_PlotBox;
    // Visible samples; a time zoom below 1 (never set by the zoom operations) shows them all.
    const int m = std::max(1, VisibleSampleCount(m_nSamples, m_TimeZoom));
    const bool cursorInBox = IsPointInRect(box.left, box.top, box.right, box.bottom, m_CursorX, m_CursorY);
    const auto cursorSample = [&] { return SaturatingTrunc(float(SampleIndexFromX(m_CursorX, true)) / m_TimeZoom); };

    // 1. t1 follows the cursor: before the head, and its toe reflection inside the view.
    if (m_MarkerStep == 1 && cursorInBox) {
        int t1 = cursorSample();
        if (t1 >= m_Head)
            t1 = m_Head - 1;
        else
            t1 = std::max(t1, 1);
        if (std::int64_t(m_End) - t1 + m_Head >= m) t1 = m_End + m_Head - m + 1;
        m_T1 = t1;
        ComputeUpgoingWave();
    }
    m_LineXT1 = DualMarkerX(m_T1);

    // 2. t2 (with the head) follows the cursor: after t1, before the toe.
    if (m_MarkerStep == 2 && cursorInBox) {
        int t2 = cursorSample();
        if (t2 <= m_T1)
            t2 = m_T1 + 1;
        else
            t2 = std::min(t2, m_End - 1);
        if (std::int64_t(t2) - m_T1 + m_End >= m) t2 = m_T1 - m_End + m - 1;
        m_T2 = m_Head = m_HeadCopy = t2;
        ComputeUpgoingWave();
    }
    m_LineXT2 = DualMarkerX(m_T2);

    // 3. Marker x offsets of t1 and t2, never on top of each other.
    m_MarkX[0] = m_LineXT1;
    m_MarkX[1] = m_LineXT2;
    if (m_MarkX[0] == m_MarkX[1]) m_MarkX[1] = m_MarkX[0] + 1.0f;

    // 4. Wave speed between the sensors; with t1 on t2 there is no travel time and the
    // speeds stay as they were.
    m_TravelT1T2 = float(std::abs(m_T2 - m_T1)) * m_Dt;
    const float speed = m_Spacing * 1000000.0f / m_TravelT1T2;
    if (m_TravelT1T2 != 0.0f && std::isfinite(speed)) m_SpeedCopy1 = m_C1 = m_C = SaturatingTrunc(speed);

    // 5. The toe and its reflection on V1, inside the visible samples.
    const int k = m_Head - m_T1;
    const int previousEnd = m_End;
    if (m_MarkerStep == 3 && cursorInBox) {
        int toe = std::max(cursorSample(), m_Head + 1);
        if (std::int64_t(toe) + k >= m) toe = m - k - 1;
        m_End = toe;
        ClampEndIntoPile();
        m_SecondEnd = m_End + k;
    } else {
        m_SecondEnd = m_End + k;
        if (m_SecondEnd >= m) {
            m_SecondEnd = m - 1;
            m_End = m - k - 1;
            ClampEndIntoPile();
        }
    }

    if (m_End != previousEnd) UpdateDisplayCurves();  // the gain ends at the toe

    // 6. Toe lines, inside the box.
    m_MarkX[2] = std::min(DualMarkerX(m_End), float(box.right - 1));
    m_MarkX[3] = std::min(DualMarkerX(m_SecondEnd), float(box.right - 1));

    // 7. Length from the markers.
    m_SpeedCopy2 = m_C;
    m_TravelHeadEnd = float(m_End - m_Head) * m_Dt;
    m_LengthFromMarkers = m_TravelHeadEnd * float(m_C) * 0.5f / 1000000.0f + m_H2;

    // 8. Defects outside the measured pile go.
    DropDefectsOutsidePile();
    return true;
}

void CPileWave::DropDefectsOutsidePile() {
    const std::size_t before = m_Defects.size();
    std::erase_if(m_Defects, [&](const PileDefect& d) { return d.Sample < m_Head || d.Sample > m_End; });
    m_bDefectsChanged = m_Defects.size() != before ? 1 : 0;
}

float CPileWave::DepthAtSample(int sample) const {
    if (!(m_Head < sample && sample < m_End)) return 0.0f;
    return LengthFromTravel(sample - m_Head, m_Dt, m_C, SensorDepth(*this));
}

int CPileWave::SampleIndexFromX(int x, bool nextSample) const {
    const int n = m_nSamples;
    const int a = x - m_PlotRect.left;
    const int w = m_PlotRect.Width();
    if (a < 0 || w <= 0) return 0;
    const std::int64_t e = std::int64_t(a) * (n - 1) / w;
    if (e >= n - 1) return n - 1;
    return int(nextSample ? e + 1 : e);
}

int CPileWave::SampleIndexAtX(bool nextSample, int x) const {
    return SaturatingTrunc(float(SampleIndexFromX(x, nextSample)) / m_TimeZoom);
}

int CPileWave::XFromSample(int sample) const {
    const int n = m_nSamples;
    if (n <= 1) return 0;
    return int(std::int64_t(sample) * (m_PlotBox.right - m_PlotBox.left) / (n - 1));
}

bool CPileWave::IsSampleInPile(int x) const {
    const int s = SampleIndexAtX(true, x);
    if (s < m_Head || s > m_End) return false;
    return m_CurveMode != 2 || (m_T1 < s && s < m_SecondEnd);
}
