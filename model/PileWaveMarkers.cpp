// Peaks, automatic head and toe placement and the up-going wave: what a record needs
// right after it is loaded or rebuilt.
#include "model/PileWave.h"
#include "platform/NumericCast.h"

#include <algorithm>
#include <cmath>

namespace {

// Index of the first largest |x[i]| for i < count, replacing only on a strictly larger
// value, starting from `best` at index 0.
int FirstLargestAbs(const std::vector<float>& x, int count, float best) {
    int index = 0;
    for (int i = 0; i < count; ++i) {
        const float a = std::fabs(x[std::size_t(i)]);
        if (a > best) {
            best = a;
            index = i;
        }
    }
    return index;
}

int LimitTo300(const std::vector<float>& x) { return std::min<int>(int(x.size()), 300); }

}  // namespace

int CPileWave::FindPeakIndex(const std::vector<float>& curve, bool first300) {
    if (curve.empty()) return 0;
    const int count = first300 ? LimitTo300(curve) : int(curve.size());
    return FirstLargestAbs(curve, count, std::fabs(curve[0]));
}

float CPileWave::PeakValue() const {
    const int i1 = FindPeakIndex(m_pV1, false);
    const int i2 = FindPeakIndex(m_pV2, false);
    if (std::size_t(i1) >= m_pV1.size() || std::size_t(i2) >= m_pV2.size()) return 0.1f;
    const float a = m_pV1[std::size_t(i1)];
    const float b = m_pV2[std::size_t(i2)];
    return a > b ? a : b;
}

int CPileWave::DetectFirstArrival(const std::vector<float>& x) const {
    const float A = std::fabs(PeakValue());
    const int n = int(x.size());
    int i = 0;
    while (i < n) {
        const float v = std::fabs(x[std::size_t(i)]);
        if (A * 0.5f < v && v < A / 1.5f) break;
        ++i;
    }
    if (i >= n || i == 0) return 0;
    const float c = std::fabs(x[std::size_t(i)]) - std::fabs(x[std::size_t(i - 1)]);
    for (int r = i; r >= 1; --r) {
        // The test reads one sample to the right; at the last sample it cannot hold anyway
        // (that sample lies above half the peak).
        if (r + 1 >= n) continue;
        const float D = std::fabs(x[std::size_t(r)]);
        const float E = std::fabs(x[std::size_t(r + 1)]) - D;
        const float G = D - std::fabs(x[std::size_t(r - 1)]);
        if ((E / 2.5f > G && E <= c / 3.0f && D < A / 6.0f) || D < A / 15.0f) return r;
    }
    return 0;
}

void CPileWave::AutoLocateHead(int mode) {
    if (mode != 0 && mode != 1) return;
    const std::vector<float>& curve = m_CurveMode == 0 ? m_pV1 : m_pV2;
    const int s = mode == 1 ? FindPeakIndex(curve, false) : DetectFirstArrival(curve);
    const int d = s - m_Head;
    // Moving the markers with the head may push them off the record; they index the curves,
    // and the toe stays a sample of the pile (not before the new head).
    const int last = std::max(m_nSamples - 1, 0);
    m_End = std::clamp(m_End + d, std::min(s, last), last);
    if (m_CurveMode == 2) {
        m_T1 = std::clamp(m_T1 + d, 0, last);
        m_T2 = s;
    }
    m_HeadCopy = m_Head = s;
}

void CPileWave::AutoPlaceHeadAndEnd() {
    const int n = m_nSamples;
    // The toe from length and speed; a zero speed or interval (from a file) keeps the toe.
    auto toeFrom = [this](float depth, int s) {
        if (m_C == 0 || m_Dt == 0.0f) return m_End;
        return SaturatingTrunc((m_Length - depth) * 2.0f * 1000000.0f / float(m_C) / m_Dt + float(s));
    };
    if (m_CurveMode == 2) {
        const int s = FindPeakIndex(m_pV2, true);
        m_Head = m_HeadCopy = s;
        m_End = toeFrom(m_H2, s);
        m_T1 = FindPeakIndex(m_pV1, true);
        m_T2 = s;
        // The toe comes from the file's length and speed: it may be anywhere until clamped.
        m_SecondEnd = SaturatingInt(std::int64_t(m_End) + s - m_T1);
    } else {
        const int s = m_CurveMode == 0 ? FindPeakIndex(m_pV1, true) : FindPeakIndex(m_pV2, false);
        m_Head = m_HeadCopy = s;
        m_End = toeFrom(m_CurveMode == 0 ? m_H1 : m_H2, s);
    }
    if (m_End >= n) m_End = n - 1;
    if (m_SecondEnd >= n) m_SecondEnd = n - 1;
    // A length shorter than the sensor depth puts the toe before the head.
    ClampEndIntoPile();
    if (m_SecondEnd < 0) m_SecondEnd = 0;
}

void CPileWave::InitMarkersFromPeaks() {
    // Strictly larger replaces, starting below any value (so a leading NaN is passed over).
    m_T2 = FirstLargestAbs(m_pV2, LimitTo300(m_pV2), -1.0f);
    m_T1 = FirstLargestAbs(m_pV1, LimitTo300(m_pV1), -1.0f);
    ComputeUpgoingWave();
    AutoPlaceHeadAndEnd();
}

void CPileWave::ComputeUpgoingWave() {
    if (!(m_T1 < m_T2)) return;
    const std::size_t n = m_pDisplayV1.size();
    if (n != m_pDisplayV2.size()) return;
    const float* A = m_pDisplayV1.data();
    const float* B = m_pDisplayV2.data();
    const std::int64_t d = std::int64_t(m_T2) - m_T1;
    // R(i) = A[i] for i < d, A[i] - B[i-d] for d <= i < 2d, A[i] - B[i-d] + R(i-2d) beyond:
    // the recursion unrolled forwards, each step rounded to float32 as before. The three
    // ranges run as loops of their own; R is scratch kept for the next record.
    static thread_local std::vector<float> R;
    R.resize(n);
    m_pVup.resize(n);
    float* up = m_pVup.data();
    const std::size_t first = std::size_t(std::min<std::int64_t>(d, std::int64_t(n)));
    const std::size_t second = std::size_t(std::min<std::int64_t>(2 * d, std::int64_t(n)));
    const std::size_t lag = std::size_t(d);
    for (std::size_t k = 0; k < first; ++k) {
        R[k] = A[k];
        up[k] = A[k] - A[k];
    }
    for (std::size_t k = first; k < second; ++k) {
        const float r = A[k] - B[k - lag];
        R[k] = r;
        up[k] = A[k] - r;
    }
    for (std::size_t k = second; k < n; ++k) {
        const float r = A[k] - B[k - lag] + R[k - 2 * lag];
        R[k] = r;
        up[k] = A[k] - r;
    }
}
