// The per-record block that every data-file version with a saved analysis stores:
// little-endian, packed, 80 + 16 d + 8 n bytes (d defects, n samples).
#include "model/PileWave.h"
#include "model/TimeZoom.h"
#include "platform/BinaryStream.h"

#include <algorithm>
#include <cmath>

namespace {

int ClampIndex(int value, int n) { return std::clamp(value, 0, n - 1); }

}  // namespace

bool CPileWave::Write(BinaryWriter& out) const {
    const int n = m_nSamples;
    // A block that could not be read back (curves not matching n, more defects than a
    // record holds) is refused rather than written.
    if (n < 0 || m_pV1.size() != std::size_t(n) || m_pV2.size() != std::size_t(n) ||
        m_Defects.size() > std::size_t(kMaxDefects)) {
        out.setFailed();
        return false;
    }
    out.writeInt32(n);
    out.writeInt32(m_HighPass);
    out.writeInt32(m_LowPass);
    out.writeInt32(m_FilterParam);
    out.writeInt32(m_Gain);
    out.writeInt32(m_IntegrationLevel);
    out.writeInt32(m_Sketch.m_ToeShape);
    out.writeInt32(m_T1);
    out.writeInt32(m_T2);
    out.writeInt32(m_C1);
    out.writeInt32(m_C);
    out.writeFloat(m_L1);
    out.writeFloat(m_Length);
    out.writeInt32(m_Head);
    out.writeInt32(m_HeadCopy);  // the head copy sits between the head and the toe
    out.writeInt32(m_End);
    out.writeFloat(m_Dt);        // the sample interval comes after the markers
    out.writeInt32(m_GainStart);
    out.writeFloat(m_TimeZoom);
    out.writeInt32(std::int32_t(m_Defects.size()));
    if (!m_Defects.empty()) out.writeBytes(m_Defects.data(), qint64(sizeof(PileDefect) * m_Defects.size()));
    out.writeBytes(m_pV1.data(), qint64(sizeof(float)) * n);
    out.writeBytes(m_pV2.data(), qint64(sizeof(float)) * n);
    return out.ok();
}

bool CPileWave::Read(BinaryReader& in, int expectedSamples) {
    struct Fixed {
        std::int32_t n, highPass, lowPass, filterParam, gain, integrationLevel, toeShape, t1, t2, c1, c;
        float l1, length;
        std::int32_t head, headCopy, end;
        float dt;
        std::int32_t gainStart;
        float timeZoom;
        std::int32_t defects;
    } f{};
    static_assert(sizeof(Fixed) == 80, "the fixed part of the block is 80 bytes");

    auto fail = [&in] {
        in.setFailed();
        return false;
    };
    if (!in.ok() || !in.readBytes(&f, sizeof f)) return fail();
    // A block is outside input: nothing is sized from it before it agrees with the file.
    if (f.n != expectedSamples || f.n < 2) return fail();
    if (f.defects < 0 || f.defects > kMaxDefects) return fail();
    if (!std::isfinite(f.dt) || f.dt <= 0.0f) return fail();
    const qint64 rest = 16 * qint64(f.defects) + 8 * qint64(f.n);
    if (in.remaining() < rest) return fail();

    std::vector<PileDefect> defects(std::size_t(f.defects));
    std::vector<float> v1(std::size_t(f.n)), v2(std::size_t(f.n));
    if (f.defects > 0) in.readBytes(defects.data(), qint64(sizeof(PileDefect)) * f.defects);
    in.readBytes(v1.data(), qint64(sizeof(float)) * f.n);
    in.readBytes(v2.data(), qint64(sizeof(float)) * f.n);
    if (!in.ok()) return fail();

    const int n = f.n;
    m_HighPass = f.highPass;
    m_LowPass = f.lowPass;
    m_FilterParam = f.filterParam;
    m_Gain = f.gain;
    m_IntegrationLevel = f.integrationLevel;
    m_Sketch.m_ToeShape = f.toeShape > 2 ? 0 : f.toeShape;
    // Markers index the curves: keep them on a sample.
    m_T1 = ClampIndex(f.t1, n);
    m_T2 = ClampIndex(f.t2, n);
    m_C1 = f.c1;
    m_C = f.c;
    m_L1 = f.l1;
    m_Length = f.length;
    m_Head = ClampIndex(f.head, n);
    m_HeadCopy = ClampIndex(f.headCopy, n);
    m_End = ClampIndex(f.end, n);
    m_Dt = f.dt;
    m_GainStart = f.gainStart;
    m_TimeZoom = ClampTimeZoom(f.timeZoom, n);
    for (PileDefect& d : defects) d.Sample = ClampIndex(d.Sample, n);
    m_Defects.insert(m_Defects.end(), defects.begin(), defects.end());

    SetCurves(std::move(v1), std::move(v2));
    m_SecondEnd = ClampIndex(m_End + m_Head - m_T1, n);
    m_SpeedCopy1 = m_C1;
    return true;
}
