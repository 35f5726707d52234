// Construction, curve set-up with the display copies and the exponential gain, setters and
// the geometry helpers of a record.
#include "model/PileWave.h"

#include <algorithm>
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
    return SetCurves(std::move(v1), std::move(v2));
}

int CPileWave::SetCurves(std::vector<float>&& v1, std::vector<float>&& v2) {
    const int n = int(std::min(v1.size(), v2.size()));
    CheckSampleCount(n);
    v1.resize(std::size_t(n));
    v2.resize(std::size_t(n));
    m_pV1 = std::move(v1);
    m_pV2 = std::move(v2);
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

namespace {

// The gain factor of sample i of a ramp of slope k from start: ln(G) and k are float32
// values, as are each exponent and factor.
inline float GainFactor(float k, int i, int start) {
    const float exponent = k * float(std::int64_t(i) - start + 1);
    return float(std::exp(double(exponent)));
}

// The ramp's slope, or false when the gain leaves the curve as it is.
bool GainSlope(int start, int end, int gain, float& k) {
    if (gain <= 1 || end <= start || start < 0) return false;
    const float lnG = float(std::log(double(gain)));
    k = lnG / float(std::int64_t(end) - start + 1);
    return true;
}

// The factors GainFactor(k, i, start) of the count samples from `from` on: the same floats
// at a fraction of the cost of one std::exp each. Ramp sample m (= i - start + 1) has the
// exponent e = k m rounded to float, so exp(e) = exp(k m0) exp(k j) exp(r) for m = m0 + j
// with r = e - k m below 2^-18: exp(k m0) is taken once a run of samples, exp(k j) from a
// table of the run's length made by products, exp(r) as 1 + r + r^2 / 2; together within
// 2^-43 of exp(e). A factor is kept when every double that close rounds to the same float,
// for then std::exp's own result (as close) rounds to it too; a run with any other factor
// is computed by std::exp itself.
[[gnu::target_clones("avx2", "default")]] void GainFactors(float k, int start, int from, int count, float* out) {
    constexpr int kRun = 256;
    constexpr double kMargin = 0x1p-38;
    const double kd = double(k);
    // The table's products drift by about an ulp each: kRun of them stay far inside the margin.
    double table[kRun];
    table[0] = 1.0;
    const double step = std::exp(kd);
    for (int j = 1; j < kRun; ++j) table[j] = table[j - 1] * step;
    double scaled[kRun];
    for (int done = 0; done < count; done += kRun) {
        const int length = std::min(kRun, count - done);
        const int m0 = from + done - start + 1;  // the ramp's sample number of the run's first
        const double head = std::exp(kd * double(m0));
        for (int j = 0; j < length; ++j) scaled[j] = head * table[j];
        float* run = out + done;
        int doubtful = 0;
        for (int j = 0; j < length; ++j) {
            const int m = m0 + j;
            const float exponent = k * float(m);  // as GainFactor computes it
            const double r = double(exponent) - kd * double(m);
            const double e = scaled[j] * (1.0 + r * (1.0 + r * 0.5));
            const float lo = float(e * (1.0 - kMargin));
            const float hi = float(e * (1.0 + kMargin));
            run[j] = lo;
            doubtful |= int(lo != hi);
        }
        if (doubtful)
            for (int j = 0; j < length; ++j) run[j] = GainFactor(k, from + done + j, start);
    }
}

}  // namespace

void CPileWave::UpdateDisplayCurves() {
    float k = 0.0f;
    const std::size_t n = m_pV1.size();
    if (n != m_pV2.size() || !GainSlope(m_GainStart, m_End, m_Gain, k)) {
        m_pDisplayV1.assign(m_pV1.begin(), m_pV1.end());
        m_pDisplayV2.assign(m_pV2.begin(), m_pV2.end());
        ApplyExponentialGain(m_GainStart, m_End, int(m_pDisplayV1.size()), m_Gain, m_pDisplayV1.data());
        ApplyExponentialGain(m_GainStart, m_End, int(m_pDisplayV2.size()), m_Gain, m_pDisplayV2.data());
        ComputeUpgoingWave();
        return;
    }
    // The display copies written in one pass over the curves, both taking the same factor
    // of each sample (computed once for the pair): unchanged before the gain start, the
    // ramp up to the toe, G beyond.
    m_pDisplayV1.resize(n);
    m_pDisplayV2.resize(n);
    const float* v1 = m_pV1.data();
    const float* v2 = m_pV2.data();
    float* x1 = m_pDisplayV1.data();
    float* x2 = m_pDisplayV2.data();
    const std::size_t start = std::min(std::size_t(m_GainStart), n);
    const std::size_t rampEnd = std::min(std::size_t(m_End), n);  // the toe may lie past the last sample
    std::copy(v1, v1 + start, x1);
    std::copy(v2, v2 + start, x2);
    // The factors go into x1 first, then scale both curves.
    if (start < rampEnd) GainFactors(k, m_GainStart, int(start), int(rampEnd - start), x1 + start);
    for (std::size_t i = start; i < rampEnd; ++i) {
        const float factor = x1[i];
        x1[i] = v1[i] * factor;
        x2[i] = v2[i] * factor;
    }
    const float g = float(m_Gain);
    for (std::size_t i = rampEnd; i < n; ++i) {
        x1[i] = v1[i] * g;
        x2[i] = v2[i] * g;
    }
    ComputeUpgoingWave();
}

void CPileWave::ApplyExponentialGain(int start, int end, int n, int gain, float* x) {
    float k = 0.0f;
    if (x == nullptr || !GainSlope(start, end, gain, k)) return;
    const int rampEnd = end < n ? end : n;  // the toe may lie past the last sample
    constexpr int kBatch = 1024;
    float factors[kBatch];
    for (int i = start; i < rampEnd; i += kBatch) {
        const int count = std::min(kBatch, rampEnd - i);
        GainFactors(k, start, i, count, factors);
        for (int j = 0; j < count; ++j) x[i + j] = x[i + j] * factors[j];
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
