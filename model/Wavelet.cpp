// The wavelet transform of the de-noising tool. Samples are float32; products and sums
// are formed in double and each output is stored as float32.
#include "model/Wavelet.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

const std::vector<double> kDb6Low = {0.33267055295, 0.806891509311, 0.459877502118,
                                     -0.13501102001, -0.085441273882, 0.035226291882};
const std::vector<double> kDb6High = {0.0352263, 0.08544127, -0.135011, -0.459877502118, 0.8068915, -0.33267055};
const std::vector<double> kMayerLow = {-0.002, -0.003, 0.006, 0.006, -0.013, -0.012, 0.03,  0.023,
                                       -0.078, -0.035, 0.307, 0.542, 0.307,  -0.035, -0.078, 0.023,
                                       0.03,   -0.012, -0.013, 0.006, 0.006, -0.003, -0.002};
const std::vector<double> kMayerHigh = {0.002,  -0.003, -0.006, 0.006, 0.013,  -0.012, -0.03,  0.023,
                                        0.078,  -0.035, -0.307, 0.542, -0.307, -0.035, 0.078,  0.023,
                                        -0.03,  -0.012, 0.013,  0.006, -0.006, -0.003, 0.002};
const std::vector<double> kMorletLow = {-0.00332761, 0.00569794, 0.0196637, -0.0482603, -0.0485391,
                                        0.292562,    0.564406,   0.292562,  -0.0485391, -0.0482602,
                                        -0.0196637,  0.00569794, -0.0033276};
const std::vector<double> kMorletHigh = {0.00332761, 0.00569794, -0.0196637, -0.0482603, 0.0485391,
                                         0.292562,   -0.564406,  0.292562,   0.0485391,  -0.0482602,
                                         0.0196637,  0.00569794, 0.0033276};

// Periodic index: one wrap for the usual band, as many as a short band needs.
inline int Wrap(int p, int m) {
    if (p >= 0 && p < m) return p;
    int q = p % m;
    return q < 0 ? q + m : q;
}

// Whole-sample symmetric extension over length m: p < 0 reads -p, p >= m reads
// 2m - p - 2; reflected again until the position lies inside a short band.
inline int Reflect(int p, int m) {
    if (p >= 0 && p < m) return p;
    if (m <= 1) return 0;
    const int period = 2 * m - 2;
    int q = p % period;
    if (q < 0) q += period;
    return q < m ? q : period - q;
}

// The db6 rebuild of an even band of 2b values from b approximation and detail values,
// in double: out[2k] and out[2k + 1] from a[k - q] and d[k - q], q = 0..2, periodic in b.
template <class T>
void SynthesiseDb6(const T* a, const T* d, int b, double* out) {
    const std::vector<double>& low = kDb6Low;
    const std::vector<double>& high = kDb6High;
    for (int k = 0; k < b; ++k) {
        double even = 0.0, odd = 0.0;
        for (int q = 0; q <= 2; ++q) {
            const int r = Wrap(k - q, b);
            even += low[std::size_t(2 * q)] * double(a[r]) + high[std::size_t(2 * q)] * double(d[r]);
            odd += low[std::size_t(2 * q + 1)] * double(a[r]) + high[std::size_t(2 * q + 1)] * double(d[r]);
        }
        out[2 * k] = even;
        out[2 * k + 1] = odd;
    }
}

// Solves the small dense system A x = y in place (partial pivoting); false when singular.
bool SolveDense(std::vector<double>& A, std::vector<double>& y, int size) {
    for (int col = 0; col < size; ++col) {
        int pivot = col;
        for (int r = col + 1; r < size; ++r)
            if (std::fabs(A[std::size_t(r * size + col)]) > std::fabs(A[std::size_t(pivot * size + col)])) pivot = r;
        if (std::fabs(A[std::size_t(pivot * size + col)]) < 1e-12) return false;
        if (pivot != col) {
            for (int c = 0; c < size; ++c) std::swap(A[std::size_t(col * size + c)], A[std::size_t(pivot * size + c)]);
            std::swap(y[std::size_t(col)], y[std::size_t(pivot)]);
        }
        for (int r = col + 1; r < size; ++r) {
            const double f = A[std::size_t(r * size + col)] / A[std::size_t(col * size + col)];
            if (f == 0.0) continue;
            for (int c = col; c < size; ++c) A[std::size_t(r * size + c)] -= f * A[std::size_t(col * size + c)];
            y[std::size_t(r)] -= f * y[std::size_t(col)];
        }
    }
    for (int r = size - 1; r >= 0; --r) {
        double s = y[std::size_t(r)];
        for (int c = r + 1; c < size; ++c) s -= A[std::size_t(r * size + c)] * y[std::size_t(c)];
        y[std::size_t(r)] = s / A[std::size_t(r * size + r)];
    }
    return true;
}

}  // namespace

CWavelet::CWavelet(const std::vector<float>& source) : m_n(int(source.size())), m_Source(source) { Reset(); }

void CWavelet::Reset() {
    m_Work.assign(std::size_t(m_n) * 2, 0.0f);
    std::copy(m_Source.begin(), m_Source.end(), m_Work.begin());
    m_Details.assign(std::size_t(m_n) * 2, 0.0f);
}

int CWavelet::BandLength(int level) const {
    int len = m_n;
    for (int j = 1; j <= std::clamp(level, 0, kMaxLevels); ++j) len /= 2;
    return len;
}

int CWavelet::BandOffset(int level) const {
    int offset = 0, len = m_n;
    for (int j = 1; j <= std::clamp(level, 0, kMaxLevels); ++j) {
        offset += len;
        len /= 2;
    }
    return offset;
}

void CWavelet::Run(Bank bank, int levels, Threshold mode) {
    Reset();
    Decompose(bank, levels);
    ApplyThreshold(mode, levels);
    Reconstruct(bank, levels);
}

void CWavelet::Decompose(Bank bank, int levels) {
    const int L = std::clamp(levels, 1, kMaxLevels);
    for (int j = 1; j <= L; ++j) {
        const int m = BandLength(j - 1);
        DecomposeLevel(bank, m_Work.data() + BandOffset(j - 1), m, m_Work.data() + BandOffset(j),
                       m_Details.data() + BandOffset(j));
    }
}

void CWavelet::ApplyThreshold(Threshold mode, int levels) {
    if (mode == Clear) {
        std::fill(m_Details.begin(), m_Details.end(), 0.0f);
        return;
    }
    const int L = std::clamp(levels, 1, kMaxLevels);
    for (int j = 1; j <= L; ++j) ThresholdDetails(m_Details.data() + BandOffset(j), BandLength(j), mode == Soft);
}

void CWavelet::Reconstruct(Bank bank, int levels) {
    const int L = std::clamp(levels, 1, kMaxLevels);
    for (int j = L; j >= 1; --j) {
        const int m = BandLength(j - 1);
        ReconstructLevel(bank, m_Work.data() + BandOffset(j), m_Details.data() + BandOffset(j), m,
                         m_Work.data() + BandOffset(j - 1));
    }
}

std::vector<float> CWavelet::Result() const {
    return std::vector<float>(m_Work.begin(), m_Work.begin() + m_n);
}

const std::vector<double>& CWavelet::LowPass(Bank bank) {
    return bank == Mayer ? kMayerLow : bank == Morlet ? kMorletLow : kDb6Low;
}

const std::vector<double>& CWavelet::HighPass(Bank bank) {
    return bank == Mayer ? kMayerHigh : bank == Morlet ? kMorletHigh : kDb6High;
}

// ---- Thresholds ----

int CWavelet::CompareNoiseValues(float a, float b) {
    if (a < b) return 1;
    if (a > b) return -1;
    return 0;
}

float CWavelet::EstimateNoiseLevel(const float* band, int count) {
    if (band == nullptr || count <= 0) return 0.0f;
    std::vector<float> sorted(band, band + count);
    for (float& v : sorted) v = std::fabs(v);
    std::sort(sorted.begin(), sorted.end(), [](float a, float b) { return CompareNoiseValues(a, b) < 0; });
    return sorted[std::size_t(count / 2)] / 0.677f;
}

void CWavelet::ThresholdDetails(float* band, int count, bool soft) {
    if (band == nullptr || count <= 0) return;
    const float t = EstimateNoiseLevel(band, count);
    const float limit = t + 0.00001f;
    for (int i = 0; i < count; ++i) {
        const float v = band[i];
        if (std::fabs(v) < limit)
            band[i] = 0.0f;
        else if (soft)
            band[i] = v < 0.0f ? -(std::fabs(v) - t) : std::fabs(v) - t;
    }
}

// ---- One level ----

void CWavelet::DecomposeLevel(Bank bank, const float* x, int m, float* approx, float* detail) {
    if (m / 2 <= 0) return;   // nothing to split: the band stays as it is
    if (bank == Db6) DecomposeDb6(x, m, approx, detail);
    else DecomposeSymmetric(bank, x, m, approx, detail);
}

void CWavelet::ReconstructLevel(Bank bank, const float* approx, const float* detail, int m, float* out) {
    const int b = m / 2;
    if (b <= 0) return;
    if (bank != Db6) {
        ReconstructSymmetric(bank, approx, detail, m, out);
    } else if (m % 2 == 0) {
        ReconstructDb6Even(approx, detail, b, out);
    } else {
        ReconstructDb6Odd(approx, detail, m, out);
    }
}

void CWavelet::DecomposeDb6(const float* x, int m, float* approx, float* detail) {
    const int b = m / 2;
    for (int k = 0; k < b; ++k) {
        double a = 0.0, d = 0.0;
        for (int t = 0; t < 6; ++t) {
            const double v = double(x[Wrap(2 * k + t, m)]);
            a += kDb6Low[std::size_t(t)] * v;
            d += kDb6High[std::size_t(t)] * v;
        }
        approx[k] = float(a);
        detail[k] = float(d);
    }
}

void CWavelet::ReconstructDb6Even(const float* approx, const float* detail, int b, float* out) {
    std::vector<double> y(static_cast<std::size_t>(2 * b));
    SynthesiseDb6(approx, detail, b, y.data());
    for (int i = 0; i < 2 * b; ++i) out[i] = float(y[std::size_t(i)]);
}

// An odd band m = 2b + 1 is analysed periodically in m, while the even rebuild is periodic
// in 2b: used alone it gets the samples at the start wrong. The analysis differs from the
// 2b-periodic one only where 2k + t wraps; that difference is a linear function of a few
// samples at the start (and of the last one, which the level keeps). Those samples are
// solved for exactly, then the coefficients are corrected and rebuilt.
void CWavelet::ReconstructDb6Odd(const float* approx, const float* detail, int m, float* out) {
    const int b = m / 2;
    const int N = 2 * b;
    const double last = double(out[m - 1]);   // the level's input, kept

    // The wrapped terms: coefficient k of filter tap t reads x[ia] where the periodic
    // analysis of 2b values reads y[ie].
    struct Term { int k, t, ia, ie; };
    std::vector<Term> terms;
    std::vector<int> unknown;   // indices of y the difference depends on
    auto note = [&unknown](int i) {
        if (std::find(unknown.begin(), unknown.end(), i) == unknown.end()) unknown.push_back(i);
    };
    for (int k = 0; k < b; ++k)
        for (int t = 0; t < 6; ++t) {
            const int p = 2 * k + t;
            const int ia = Wrap(p, m), ie = Wrap(p, N);
            if (ia == ie) continue;
            terms.push_back({k, t, ia, ie});
            if (ia < N) note(ia);
            note(ie);
        }
    std::sort(unknown.begin(), unknown.end());
    const int u = int(unknown.size());

    // The rebuild of the coefficient difference caused by y = e_s (or by the last sample).
    auto differenceColumn = [&](int s, double lastValue, std::vector<double>& column) {
        std::vector<double> da(std::size_t(b), 0.0), dd(std::size_t(b), 0.0);
        for (const Term& term : terms) {
            const double xa = term.ia < N ? (term.ia == s ? 1.0 : 0.0) : lastValue;
            const double ye = term.ie == s ? 1.0 : 0.0;
            da[std::size_t(term.k)] += kDb6Low[std::size_t(term.t)] * (xa - ye);
            dd[std::size_t(term.k)] += kDb6High[std::size_t(term.t)] * (xa - ye);
        }
        column.assign(std::size_t(N), 0.0);
        SynthesiseDb6(da.data(), dd.data(), b, column.data());
    };

    std::vector<double> z(static_cast<std::size_t>(N));
    SynthesiseDb6(approx, detail, b, z.data());
    std::vector<std::vector<double>> columns(static_cast<std::size_t>(u));
    for (int j = 0; j < u; ++j) differenceColumn(unknown[std::size_t(j)], 0.0, columns[std::size_t(j)]);
    std::vector<double> lastColumn;
    differenceColumn(-1, 1.0, lastColumn);

    // y_S = z_S - sum_j y_j column_j[S] - last x lastColumn[S]
    std::vector<double> A(static_cast<std::size_t>(u * u), 0.0), rhs(static_cast<std::size_t>(u));
    for (int r = 0; r < u; ++r) {
        const std::size_t row = std::size_t(unknown[std::size_t(r)]);
        rhs[std::size_t(r)] = z[row] - last * lastColumn[row];
        for (int c = 0; c < u; ++c)
            A[std::size_t(r * u + c)] = (r == c ? 1.0 : 0.0) + columns[std::size_t(c)][row];
    }
    if (u > 0 && SolveDense(A, rhs, u)) {
        for (int i = 0; i < N; ++i) {
            double v = z[std::size_t(i)] - last * lastColumn[std::size_t(i)];
            for (int j = 0; j < u; ++j) v -= rhs[std::size_t(j)] * columns[std::size_t(j)][std::size_t(i)];
            z[std::size_t(i)] = v;
        }
    }
    for (int i = 0; i < N; ++i) out[i] = float(z[std::size_t(i)]);
}

void CWavelet::DecomposeSymmetric(Bank bank, const float* x, int m, float* approx, float* detail) {
    const std::vector<double>& low = LowPass(bank);
    const std::vector<double>& high = HighPass(bank);
    const int F = int(low.size());
    const int c = (F - 1) / 2;
    const int b = m / 2;
    for (int k = 0; k < b; ++k) {
        const int i = 2 * k;
        double a = 0.0, d = 0.0;
        for (int t = 0; t < F; ++t) {
            a += low[std::size_t(t)] * double(x[Reflect(i - c + t, m)]);
            d += high[std::size_t(t)] * double(x[Reflect(i + 1 - c + t, m)]);
        }
        approx[k] = float(a);
        detail[k] = float(d);
    }
}

void CWavelet::ReconstructSymmetric(Bank bank, const float* approx, const float* detail, int m, float* out) {
    const std::vector<double>& low = LowPass(bank);
    const std::vector<double>& high = HighPass(bank);
    const int F = int(low.size());
    const int c = (F - 1) / 2;
    const int b = m / 2;
    // Up-sampled bands: value k at 2k, zero between; position m - 1 of an odd band is 0.
    std::vector<double> upA(std::size_t(m), 0.0), upD(std::size_t(m), 0.0);
    for (int k = 0; k < b; ++k) {
        upA[std::size_t(2 * k)] = double(approx[k]);
        upD[std::size_t(2 * k)] = double(detail[k]);
    }
    for (int i = 0; i < m; ++i) {
        double a = 0.0, d = 0.0;
        for (int t = 0; t < F; ++t) {
            a += low[std::size_t(t)] * upA[std::size_t(Reflect(i - c + t, m))];
            d += high[std::size_t(t)] * upD[std::size_t(Reflect(i - 1 - c + t, m))];
        }
        const float approxSum = float(a);
        out[i] = float(2.0 * (double(approxSum) + d));
    }
}
