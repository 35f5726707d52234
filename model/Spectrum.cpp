// The amplitude spectra of a record, their peaks, the reference cursor and the read-outs.
#include "model/Spectrum.h"

#include "model/PileWave.h"
#include "platform/CLocale.h"
#include "platform/DrawContext.h"
#include "platform/NumericCast.h"

#include <algorithm>
#include <cmath>

namespace {

// The loop over ten bits in FftTables and the divisor 512 in ComputeAmplitude hold only for 1024
// points, so a change of N has to reach both.
constexpr int N = kSpectrumPoints;

// The twiddles of every stage, as the recurrence w <- w x exp(-j pi / half) gives them
// (pi taken as 3.14159265, cos and sin in extended precision, w kept in float32): built
// once, so each transform only reads them. Stage with half h starts at offset h - 1.
struct FftTables {
    float wRe[N];
    float wIm[N];
    int reversed[N];
    FftTables() {
        // The stages take 512 + 256 + ... + 1 = 1023 entries, so the offset half - 1 packs them
        // without overlap: half 512 fills 511..1022 and half 1 fills entry 0.
        for (int half = N / 2; half >= 1; half /= 2) {
            const long double angle = 3.14159265L / (long double)half;
            const float stepRe = float(std::cos(angle));
            const float stepIm = float(-std::sin(angle));
            float re = 1.0f, im = 0.0f;
            for (int i = 0; i < half; ++i) {
                wRe[half - 1 + i] = re;
                wIm[half - 1 + i] = im;
                const float r = re * stepRe - im * stepIm;
                im = re * stepIm + im * stepRe;
                re = r;
            }
        }
        for (int i = 0; i < N; ++i) {
            int r = 0;
            // Moves the lowest of ten bits of i to the top, one per turn: 1 becomes 512 and 3
            // becomes 768.
            for (int b = 0, v = i; b < 10; ++b, v >>= 1) r = (r << 1) | (v & 1);
            reversed[i] = r;
        }
    }
};

const FftTables& Tables() {
    static const FftTables tables;
    return tables;
}

// cos and sin of 2 pi m / (1024 x 32) for the shifts of the refined spectra: the phase
// (2 pi / n) x i / k x j of shift i at sample j is entry (i x j mod n k) x 32 / k.
struct ShiftTables {
    static constexpr int Size = N * kMaxRefineFactor;
    std::vector<float> cosT, sinT;
    ShiftTables() : cosT(Size), sinT(Size) {
        for (int m = 0; m < Size; ++m) {
            const double g = 6.2831853 * double(m) / double(Size);
            cosT[size_t(m)] = float(std::cos(g));
            sinT[size_t(m)] = float(std::sin(g));
        }
    }
};

const ShiftTables& Shifts() {
    static const ShiftTables tables;
    return tables;
}

}  // namespace

// Powers of two keep 32 / k and 1024 / k whole, which ComputeAmplitude relies on. For 20 the loop
// stops at 16, since 32 is above 20. The early return for large values also keeps p * 2 from
// overflowing.
int ClampRefineFactor(int k) {
    if (k <= 1) return 1;
    if (k >= kMaxRefineFactor) return kMaxRefineFactor;
    int p = 1;
    while (p * 2 <= k) p *= 2;
    return p;
}

void FftRadix2(float* re, float* im) {
    const FftTables& t = Tables();
    // Each stage splits every block into sums, which lead to its even bins, and twiddled
    // differences, which lead to its odd bins. The input is read in natural order and the results
    // come out bit-reversed.
    for (int b = N; b >= 4; b /= 2) {
        const int half = b / 2;
        const float* wr = t.wRe + (half - 1);
        const float* wi = t.wIm + (half - 1);
        for (int o = 0; o < N; o += b) {
            float* xr = re + o;
            float* xi = im + o;
            for (int i = 0; i < half; ++i) {
                const float ur = xr[i], ui = xi[i];
                const float vr = xr[i + half], vi = xi[i + half];
                xr[i] = ur + vr;
                xi[i] = ui + vi;
                const float dr = ur - vr, di = ui - vi;
                xr[i + half] = dr * wr[i] - di * wi[i];
                xi[i + half] = dr * wi[i] + di * wr[i];
            }
        }
    }
    // The last stage's only twiddle is exactly 1: sums and differences.
    for (int o = 0; o < N; o += 2) {
        const float ur = re[o], ui = im[o], vr = re[o + 1], vi = im[o + 1];
        re[o] = ur + vr;
        im[o] = ui + vi;
        re[o + 1] = ur - vr;
        im[o + 1] = ui - vi;
    }
    // Swapping only when r > i exchanges each pair once: 1 and 512 change places at i = 1, and a
    // second swap at i = 512 would undo it.
    for (int i = 0; i < N; ++i) {
        const int r = t.reversed[i];
        if (r > i) {
            std::swap(re[i], re[r]);
            std::swap(im[i], im[r]);
        }
    }
}

// ---- CBaseDraw ----

CBaseDraw::CBaseDraw(CPileWave* record) : m_pRecord(record) {
    // The transform reads exactly 1024 samples: longer records are cut, shorter padded.
    for (auto& curve : m_Curve) curve.assign(size_t(N), 0.0f);
    // Without a record the curves stay zero and m_SourceSamples stays 0, for which CSpectrum::Draw
    // draws no curve.
    if (!record) return;
    m_SourceSamples = record->m_nSamples;
    m_Dt = record->m_Dt;
    const std::vector<float>* sources[2] = {&record->m_pV1, &record->m_pV2};
    for (int c = 0; c < 2; ++c) {
        const size_t count = std::min(sources[c]->size(), size_t(N));
        std::copy_n(sources[c]->begin(), count, m_Curve[c].begin());
    }
}

CBaseDraw::~CBaseDraw() = default;

bool CBaseDraw::RenderToBitmap(CDC& dc) {
    m_Bitmap = CDC::CreateCompatibleBitmap(m_DrawRect.Width(), m_DrawRect.Height());
    if (m_Bitmap.isNull()) return false;
    CDC mem(&m_Bitmap, dc);
    Draw(mem);
    return true;
}

float CBaseDraw::MaxAbsSample(int which) const {
    float best = -100.0f;
    for (int c = 0; c < 2; ++c) {
        if ((which == 0 && c != 0) || (which == 1 && c != 1)) continue;
        for (float v : m_Curve[c]) best = std::max(best, std::fabs(v));
    }
    return best;
}

// ---- CSpectrum ----

CSpectrum::CSpectrum(CPileWave* record) : CBaseDraw(record) { InitSpectra(); }

void CSpectrum::InitSpectra() {
    m_F = 0.0f;
    m_Fmax = 0.0f;
    m_CursorPoint = CPoint();
    m_ReferenceBin = -1;
    m_RefineFactor = 1;
    m_CurveSelection = 0;
    m_bLabels = 0;
    // The time samples must be saved before the transforms below overwrite m_Curve. A call is
    // therefore only valid while m_Curve still holds samples, as it does right after the base
    // constructor.
    m_TimeV1 = m_Curve[0];
    m_TimeV2 = m_Curve[1];
    ComputeAmplitude(m_Curve[0].data(), m_n);
    ComputeAmplitude(m_Curve[1].data(), m_n);
}

void CSpectrum::SetRefineFactor(int k) {
    m_RefineFactor = k;
    m_Curve[0] = m_TimeV1;
    m_Curve[1] = m_TimeV2;
    ComputeAmplitude(m_Curve[0].data(), m_n);
    ComputeAmplitude(m_Curve[1].data(), m_n);
}

void CSpectrum::ComputeAmplitude(float* x, int n) {
    // 0 would divide by zero and above 32 would index before the array; both are clamped.
    m_RefineFactor = ClampRefineFactor(m_RefineFactor);
    const int k = m_RefineFactor;
    n = std::min(n, N);
    float re[N], im[N];
    if (k < 2) {
        std::fill(std::copy_n(x, n, re), re + N, 0.0f);
        std::fill_n(im, N, 0.0f);
        FftRadix2(re, im);
        // Dividing by N / 2 makes a sine of amplitude A that falls on a whole bin read as A; a
        // constant 1 reads as 1024 / 512 = 2 in bin 0. The upper half only mirrors the lower for
        // real input and is cleared.
        for (int i = 0; i < N; ++i) x[i] = i < N / 2 ? std::sqrt(re[i] * re[i] + im[i] * im[i]) / 512.0f : 0.0f;
        return;
    }
    const ShiftTables& t = Shifts();
    const int stride = kMaxRefineFactor / k;
    const int period = N * k;
    // x is the input of all k passes, so the results gather here and replace x only at the end.
    std::vector<float> amplitude(size_t(N), 0.0f);
    // Pass i turns the samples by a slow rotation, so that its bin m measures the frequency m + i
    // / k and belongs at index i + m x k. With k = 4, pass 1 supplies bins 0.25, 1.25 and 2.25 at
    // indices 1, 5 and 9. The k passes of 1024 / k values fill the array exactly.
    for (int i = 0; i < k; ++i) {
        // The curve shifted down by i / k bins.
        int phase = 0;
        for (int j = 0; j < N; ++j) {
            const float v = j < n ? x[j] : 0.0f;
            const int at = phase * stride;
            re[j] = v * t.cosT[size_t(at)];
            im[j] = -v * t.sinT[size_t(at)];
            phase += i;
            if (phase >= period) phase -= period;
        }
        FftRadix2(re, im);
        for (int m = 0; m < N / k; ++m)
            amplitude[size_t(i + m * k)] = std::sqrt(re[m] * re[m] + im[m] * im[m]) / 512.0f;
    }
    std::copy_n(amplitude.begin(), n, x);
}

int CSpectrum::BinUnderX(int x, int count) const {
    const int width = m_PlotRect.Width();
    if (width <= 0) return 0;
    // The plot spans count / (2 k) whole bins, so the result must be multiplied by k to index
    // m_Curve. With count 1024, k = 2 and x in the middle it is 0.5 x 1024 / 2 x 0.5 = 128.
    // Outside the plot it can be negative or too large, and the callers limit it.
    return SaturatingTrunc(float(x - m_PlotRect.left) / float(width) * float(count) / float(m_RefineFactor) * 0.5f);
}

void CSpectrum::SetCursor(CPoint point) {
    m_CursorPoint = point;
    m_ReferenceBin = std::clamp(BinUnderX(point.x, m_n), 0, m_n - 1);
}

int CSpectrum::GetCursorFrequency() const {
    // Bin 100 at 10 microseconds gives 100000000 / 10230, cut to 9775 Hz. SetCursor has to come
    // first, as the unset bin is -1.
    return SaturatingTrunc(float(m_ReferenceBin) * 1000000.0f / (float(m_n - 1) * m_Dt));
}

void CSpectrum::FindPeakFrequencies(float& f1, float& f2, int& index1, int& index2) const {
    int found[2] = {0, 0};
    for (int c = 0; c < 2; ++c) {
        float best = std::fabs(m_Curve[c][0]);
        for (int i = 1; i < m_n / 2; ++i) {
            const float v = std::fabs(m_Curve[c][size_t(i)]);
            if (v > best) {
                best = v;
                found[c] = i;
            }
        }
    }
    index1 = found[0];
    index2 = found[1];
    // Indices count steps of 1 / k bin, hence the factor: index 10 with k = 2 and 10 microseconds
    // is 10000000 / 20460, about 489 Hz.
    const float divisor = m_Dt * 1023.0f * float(m_RefineFactor);
    f1 = float(index1) * 1000000.0f / divisor;
    f2 = float(index2) * 1000000.0f / divisor;
}

int CSpectrum::PeakIndex() const {
    float best = 0.0f;
    int index = -1;
    for (int i = 0; i < m_n / 2; ++i) {
        if (m_Curve[0][size_t(i)] > best) {
            best = m_Curve[0][size_t(i)];
            index = i;
        }
    }
    return index;
}

CStringArray CSpectrum::ReadoutLines(float fmax, float f, float fa, float dfre, float dlen) {
    CStringArray lines;
    lines.append(CPileWave::PadReadoutText(CLocale::FormatText("Fmax: %-12.0f", double(fmax)), 14));
    lines.append(CPileWave::PadReadoutText(CLocale::FormatText("F: %-12.0f", double(f)), 14));
    lines.append(CPileWave::PadReadoutText(CLocale::FormatText("FA: %-12.2E", double(fa)), 18));
    lines.append(CPileWave::PadReadoutText(CLocale::FormatText("dFre: %-8.0f", double(dfre)), 14));
    lines.append(CPileWave::PadReadoutText(CLocale::FormatText("dLen:%-8.2f", double(dlen)), 14));
    return lines;
}

void CSpectrum::UpdateReadouts() {
    const float n = float(m_n);
    const float k = float(m_RefineFactor);
    int p = PeakIndex();
    if (p == 0) p = 1;
    // A positive Fmax is kept by later calls, even after a change of k, until InitSpectra sets it
    // back to 0.
    if (m_Fmax < 0.000001f) m_Fmax = float(p) * 1000000.0f / (n * m_Dt * k);

    int g = BinUnderX(m_MousePoint.x, m_n - 1);
    if (g < 0) g = 0;
    if (g >= m_n) g = m_n - 1;
    m_F = float(g) * 1000000.0f / ((n - 1.0f) * m_Dt);
    m_Span = n * 1000000.0f / ((n - 1.0f) * 2.0f * k * m_Dt);
    // Right of the plot g x k would lie past the array; the last amplitude is read instead.
    m_FA = m_Curve[0][size_t(std::min(g * m_RefineFactor, m_n - 1))];
    m_dFre = m_ReferenceBin == -1 ? 0.0f : float(std::abs(m_ReferenceBin - g)) * 1000000.0f / ((n - 1.0f) * m_Dt);
    float u = std::fabs(m_dFre);
    if (u < 1.0f) u = 1.0f;
    const int c1 = m_pRecord ? m_pRecord->m_C1 : 0;
    // Half of c1 / u, rounded to two decimals: c1 = 4000 and u = 400 give 500.5, cut to 500, so
    // 5.00.
    m_dLen = float(SaturatingTrunc(float(c1) * 50.0f / u + 0.5f)) / 100.0f;
    m_Readout.m_Lines = ReadoutLines(m_Fmax, m_F, m_FA, m_dFre, m_dLen);
}

void CSpectrum::SetLayout(int left, int top, int right, int bottom, bool noPanel) {
    m_DrawRect = CRect(left, top, right, bottom);
    m_PlotRect = CRect(left + m_LeftMargin, top + m_TopMargin, noPanel ? right : right - 120, bottom - m_BottomMargin);
    // Uses right itself, so without a panel the left edge passes the right one and Paint skips the
    // empty rectangle. With a panel and the default margins, 0..800 gives the plot 1..680 and the
    // panel 680..798.
    m_Readout.m_Rect = CRect(m_PlotRect.right, top + m_TopMargin, right - m_PanelMargin, bottom - m_BottomMargin);
    m_DrawRect.right = m_PlotRect.right;
}

void CSpectrum::SetFreqLines(const FreqLineTable& table) {
    for (int g = 0; g < FreqLineTable::Groups; ++g) {
        m_LineBins[size_t(g)].fill(0);
        const int count = std::clamp(int(table.counts[g]), 0, FreqLineTable::MaxLines);
        m_LineCounts[size_t(g)] = count;
        for (int i = 0; i < count; ++i) m_LineBins[size_t(g)][size_t(i)] = table.bins[g][i];
    }
}

void CParaSpectrum::FillLines() {
    if (m_pOwner) m_pOwner->UpdateReadouts();
}
