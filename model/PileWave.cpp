// Construction, curve set-up with the display copies and the exponential gain, setters and
// the geometry helpers of a record.
#include "model/PileWave.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>

namespace {

// An impossible sample count is an allocation failure, as for any other request that
// cannot be met: a negative n, or one whose byte size n x 4 does not fit 32 bits.
void CheckSampleCount(int n) {
    if (n < 0 || std::int64_t(n) * std::int64_t(sizeof(float)) > std::int64_t(0xFFFFFFFF)) throw std::bad_alloc();
}

}  // namespace

CPileWave::CPileWave() = default;

CPileWave::CPileWave(const float* pV1, const float* pV2, int n, const PileFileHeader& header) {
    m_C1 = m_C = m_SpeedCopy1 = header.WaveSpeed();
    m_Length = header.Length();
    m_L1 = 0.0f;
    m_Dt = header.Dt();
    m_Gain = header.Gain();
    SetCurves(n, pV1, pV2);
}

CPileWave::~CPileWave() {
    // The pictures serve the records drawn next (the next file's).
    CDC::RecycleBitmap(m_WaveBitmap);
    CDC::RecycleBitmap(m_AnalysisBitmap);
    CDC::RecycleBitmap(m_Sketch.m_Bitmap);
    CDC::RecycleBitmap(m_Readout1.m_Bitmap);
    CDC::RecycleBitmap(m_Readout2.m_Bitmap);
}

int CPileWave::SetCurves(int n, const float* pV1, const float* pV2) {
    CheckSampleCount(n);
    // Copied first: the sources may be this record's own arrays.
    std::vector<float> v1(std::size_t(n), 0.0f), v2(std::size_t(n), 0.0f);
    if (pV1 && n > 0) std::memcpy(v1.data(), pV1, sizeof(float) * std::size_t(n));
    if (pV2 && n > 0) std::memcpy(v2.data(), pV2, sizeof(float) * std::size_t(n));
    m_pV1.swap(v1);
    m_pV2.swap(v2);
    m_nSamples = n;
    // An up-going wave of another length would be read past its end; the next computation
    // makes a new one.
    if (m_pVup.size() != std::size_t(n)) m_pVup.clear();
    UpdateDisplayCurves();
    return 1;
}

void CPileWave::AllocateCurves() {
    CheckSampleCount(m_nSamples);
    const std::size_t n = std::size_t(m_nSamples);
    m_pV1.assign(n, 0.0f);
    m_pV2.assign(n, 0.0f);
    m_pDisplayV1.assign(n, 0.0f);
    m_pDisplayV2.assign(n, 0.0f);
    if (m_pVup.size() != n) m_pVup.clear();
}

void CPileWave::UpdateDisplayCurves() {
    m_pDisplayV1 = m_pV1;
    m_pDisplayV2 = m_pV2;
    ApplyExponentialGain(m_GainStart, m_End, int(m_pDisplayV1.size()), m_Gain, m_pDisplayV1.data());
    ApplyExponentialGain(m_GainStart, m_End, int(m_pDisplayV2.size()), m_Gain, m_pDisplayV2.data());
    ComputeUpgoingWave();
}

void CPileWave::ApplyExponentialGain(int start, int end, int n, int gain, float* x) {
    if (gain <= 1 || end <= start || start < 0 || x == nullptr) return;
    // ln(G) and k are float32 values, as are each exponent and factor.
    const float lnG = float(std::log(double(gain)));
    const float k = lnG / float(std::int64_t(end) - start + 1);
    const int rampEnd = end < n ? end : n;  // the toe may lie past the last sample
    for (int i = start; i < rampEnd; ++i) {
        const float exponent = k * float(std::int64_t(i) - start + 1);
        const float factor = float(std::exp(double(exponent)));
        x[i] = x[i] * factor;
    }
    const float g = float(gain);
    for (int i = end; i < n; ++i) x[i] = x[i] * g;
}

void CPileWave::SetWaveSpeed(int speed) {
    if (speed <= 0) return;
    m_C1 = m_C = m_SpeedCopy1 = m_SpeedCopy2 = speed;
}

void CPileWave::SetPileLength(float length) {
    if (length >= 0.1f) m_Length = length;
}

int CPileWave::SetFillMode(int mode) {
    if (mode < 0 || mode > 3) return 0;
    m_FillMode = mode;
    return 1;
}

bool CPileWave::GetHeadAndEnd(int& head, int& end) const {
    if (m_End == 1 && m_Head == 0 && m_HeadCopy == 0) return false;
    head = m_Head;
    end = m_End;
    return true;
}

bool CPileWave::IsPointInRect(int left, int top, int right, int bottom, int x, int y) {
    return left <= x && x <= right && top <= y && y <= bottom;
}

void CPileWave::GetGainBoxRects(CRect& box1, CRect& box2) const {
    box1 = m_GainBox1;
    box2 = m_GainBox2;
}

int CPileWave::SetCursorIfInPlot(int x, int y) {
    return SetCursorIfInRect(m_PlotRect, x, y);
}

int CPileWave::SetCursorIfInRect(const CRect& rect, int x, int y) {
    if (IsPointInRect(rect.left, rect.top, rect.right, rect.bottom, x, y)) {
        m_CursorX = x;
        m_CursorY = y;
    }
    return 1;
}

// The panel shows the record's cursor read-outs.
void CParaWave::FillLines() {
    if (m_pOwner) m_pOwner->UpdateCursorReadouts();
}
