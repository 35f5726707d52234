#pragma once
// Wavelet de-noising of one curve: a discrete wavelet transform over one to four levels
// with one of three filter banks, the detail bands thresholded (soft, hard) or cleared,
// and the curve rebuilt. No window is involved: the dialog and the tools drive it.
//
// Band layout (n samples, L levels): len(0) = n, len(j) = len(j - 1) / 2, offsets
// C(0) = 0, C(j) = len(0) + ... + len(j - 1). Work holds the signal in [0, n) and the
// approximation of level j at C(j); details hold the detail band of level j at C(j).
// Both buffers are 2n long and sized from the curve.
#include <array>
#include <cstdint>
#include <vector>

class CWavelet {
public:
    enum Bank { Db6 = 0, Mayer = 1, Morlet = 2 };
    enum Threshold { Soft = 0, Hard = 1, Clear = 2 };
    static constexpr int kMaxLevels = 4;

    explicit CWavelet(const std::vector<float>& source);

    int SampleCount() const { return m_n; }
    // Work := the source followed by n zeros; details := zeros.
    void Reset();
    // Reset, decompose over levels (1..4), threshold, rebuild: what "开始变换" does.
    void Run(Bank bank, int levels, Threshold mode);
    // The steps apart (a decomposition rebuilt without thresholding gives the curve back).
    void Decompose(Bank bank, int levels);
    void ApplyThreshold(Threshold mode, int levels);
    void Reconstruct(Bank bank, int levels);

    // work[0, n): the rebuilt curve (the source until a transform ran).
    std::vector<float> Result() const;
    const std::vector<float>& Work() const { return m_Work; }
    const std::vector<float>& Details() const { return m_Details; }
    std::vector<float>& Details() { return m_Details; }
    // len(j) and C(j) for the levels (clamped to 0..4).
    int BandLength(int level) const;
    int BandOffset(int level) const;

    // Soft or hard thresholding of count detail values at band: values whose magnitude is
    // below the noise level + 0.00001 become 0; soft moves the others toward 0 by it.
    static void ThresholdDetails(float* band, int count, bool soft);
    // The median magnitude of the band (sorted descending, the element at count / 2)
    // divided by 0.677; 0 for an empty band.
    static float EstimateNoiseLevel(const float* band, int count);
    // The descending order of the noise estimate: 1 when a is smaller, -1 when larger.
    static int CompareNoiseValues(float a, float b);

    // The filter banks as stored (float64).
    static const std::vector<double>& LowPass(Bank bank);
    static const std::vector<double>& HighPass(Bank bank);

    // One level of a bank: m input values x into b = m / 2 approximation and detail values.
    static void DecomposeLevel(Bank bank, const float* x, int m, float* approx, float* detail);
    // The inverse: writes out[0, m) ("db6" leaves out[m - 1] of an odd m, which keeps the
    // level's input); out must not overlap approx or detail.
    static void ReconstructLevel(Bank bank, const float* approx, const float* detail, int m, float* out);

private:
    static void DecomposeDb6(const float* x, int m, float* approx, float* detail);
    static void ReconstructDb6Even(const float* approx, const float* detail, int b, float* out);
    static void ReconstructDb6Odd(const float* approx, const float* detail, int m, float* out);
    static void DecomposeSymmetric(Bank bank, const float* x, int m, float* approx, float* detail);
    static void ReconstructSymmetric(Bank bank, const float* approx, const float* detail, int m, float* out);

    int m_n = 0;
    std::vector<float> m_Source;
    std::vector<float> m_Work;
    std::vector<float> m_Details;
};
