/*
 * Works out how pile length, wave speed and sensor depth follow one another when one of them is
 * edited. The rule behind it is that the travel time t = (L - d) x 2 / C belongs to the
 * measurement and stays fixed while L, C or d changes. Capture must therefore run while the pile
 * data still hold the old values; the new value is then stored and the matching update function
 * called with that snapshot. Records do not share the pile's time: each update derives theirs from
 * their own length and speed before overwriting them. The remaining functions check the sensor
 * geometry and write speeds, gain and cutoffs to a single record.
 */
#include "dialogs/FormMainRules.h"

#include "model/PileData.h"
#include "model/StringHelpers.h"
#include "platform/NumericCast.h"

#include <algorithm>
#include <cmath>

namespace PanelRules {

namespace {

// a / b when b is not zero and the quotient is finite.
bool Divide(float a, float b, float& out) {
    // On failure out keeps its value, so callers must test the result before they use it.
    if (b == 0.0f) return false;
    // A tiny divisor can overflow the quotient to infinity, which must not reach a length or
    // speed.
    const float q = a / b;
    if (!std::isfinite(q)) return false;
    out = q;
    return true;
}

// C x t x 0.5 + d: the constant 0.5 is a double, so the product is worked out in double.
float LengthFrom(float speed, float t, float d) { return float(double(speed * t) * 0.5 + double(d)); }

// (L - d) x 2 / t rounded to a whole number, at least 1.
bool SpeedFrom(float length, float d, float t, int& speed) {
    float c = 0.0f;
    if (!Divide((length - d) * 2.0f, t, c)) return false;
    RoundToDecimals(0, &c);
    // The floor also catches a length at or above the sensor depth's far side, where L - d is zero
    // or negative.
    speed = c <= 1.0f ? 1 : SaturatingTrunc(c);
    return true;
}

}  // namespace

// The order of the tests decides the message. With H1 = 1 and H2 = 3, L = 3.5 gives
// LengthNotBeyondSensors because 2.5 < 3, while L = 4 passes the first test and fails the second,
// where equality is refused too.
Geometry CheckGeometry(float h1, float h2, float length, float l1) {
    if (h1 >= length || h2 >= length || length - h1 < h2) return Geometry::LengthNotBeyondSensors;
    if (h1 >= h2 || l1 <= h2 || length - h1 <= h2) return Geometry::SensorsOutOfOrder;
    return Geometry::Accepted;
}

CString GeometryMessage(Geometry verdict) {
    switch (verdict) {
    case Geometry::LengthNotBeyondSensors: return CString::fromUtf8("L必须大于H1和H2!");
    case Geometry::SensorsOutOfOrder: return CString::fromUtf8("H2必须大于H1,且要小于L");
    default: return CString();
    }
}

CString GeometryCaption() { return CString::fromUtf8("警告"); }

// Only mode 0 measures from H1; SensorDepthUpdate relies on the same choice when it picks a
// record's old depth.
float SensorDepth(const CPileData& data, int curveMode) { return curveMode == 0 ? data.m_H1 : data.m_H2; }

bool TravelTime(float length, float d, float speed, float& t) { return Divide((length - d) * 2.0f, speed, t); }

// The has flags record which times could be computed. A zero speed clears them, and the updates
// then leave the dependent value alone.
Before Capture(const CPileData& data, int curveMode) {
    Before b;
    b.hasT = TravelTime(data.m_Length, SensorDepth(data, curveMode), float(data.m_WaveSpeed), b.t);
    b.hasDt = Divide(data.m_H2 - data.m_H1, data.m_Cv, b.dt);
    b.hasT2 = TravelTime(data.m_Length, data.m_H2, float(data.m_WaveSpeed), b.tBelowH2);
    return b;
}

// Expects the new length already in data. With d = 0, L = 10 and C = 4000, t is 0.005; a new
// length of 12 gives C = 24 / 0.005, about 4800. Report mode changes lengths but no speeds.
void LengthDrivesUpdate(CPileData& data, const Before& before, int curveMode, bool reportMode) {
    const float d = SensorDepth(data, curveMode);
    data.m_Length = std::clamp(data.m_Length, 0.1f, 1000.0f);
    const float length = data.m_Length;
    int speed = 0;
    if (!reportMode && before.hasT && SpeedFrom(length, d, before.t, speed)) {
        data.m_WaveSpeed = speed;
        data.m_Cv = float(speed);
    }
    for (size_t i = 0; i < data.m_Records.size(); ++i) {
        CPileWave* r = data.m_Records[i].get();
        // The current record is not written here.
        if (int(i) == data.m_CurrentRecord || !r) continue;
        float ti = 0.0f;
        // Must precede SetPileLength, since the time depends on the record's old length.
        const bool hasTi = TravelTime(r->m_Length, d, float(r->m_C), ti);
        r->SetPileLength(length);
        int ci = 0;
        if (hasTi && SpeedFrom(length, d, ti, ci) && !reportMode) r->SetWaveSpeed(ci);
    }
}

// Mirror of LengthDrivesUpdate. With d = 1, L = 10 and C = 3600, t is 0.005; a new speed of 4000
// gives L = 4000 x 0.005 x 0.5 + 1, about 11. Report mode keeps lengths, apart from the pile's
// lower limit of 0.1, but still passes the speed on.
void SpeedDrivesUpdate(CPileData& data, const Before& before, int curveMode, bool reportMode) {
    const float d = SensorDepth(data, curveMode);
    if (!reportMode) {
        data.m_WaveSpeed = std::clamp(data.m_WaveSpeed, 1, 10000);
        if (before.hasT) {
            const float length = LengthFrom(float(data.m_WaveSpeed), before.t, d);
            if (std::isfinite(length)) data.m_Length = length;
        }
    }
    if (data.m_Length < 0.1f) data.m_Length = 0.1f;
    const int speed = data.m_WaveSpeed;
    for (size_t i = 0; i < data.m_Records.size(); ++i) {
        CPileWave* r = data.m_Records[i].get();
        if (int(i) == data.m_CurrentRecord || !r) continue;
        float ti = 0.0f;
        const bool hasTi = TravelTime(r->m_Length, d, float(r->m_C), ti);
        // In report mode the speed was not clamped, so it can still be zero or negative here.
        if (speed > 0) r->SetWaveSpeed(speed);
        if (!hasTi) continue;
        float li = LengthFrom(float(speed), ti, d);
        if (!std::isfinite(li)) continue;
        if (li < 0.0f) li = 0.0f;
        if (!reportMode) r->SetPileLength(li);
    }
    data.m_Cv = float(speed);
}

// Expects the new depth in data and the old one in the records, and includes the current record.
// h1Changed matters only in mode 2.
void SensorDepthUpdate(CPileData& data, const Before& before, int curveMode, bool h1Changed) {
    if (curveMode == 2) {
        // Both sensors: the speed between them follows the new spacing over the old time.
        const float h1 = data.m_H1, h2 = data.m_H2;
        float cv = 0.0f;
        // With H1 = 1, H2 = 3 and Cv = 4000, dt is 0.0005; moving H2 to 4 gives about 6000. A
        // spacing that is zero or negative leaves speed and length unchanged.
        if (before.hasDt && Divide(h2 - h1, before.dt, cv) && SaturatingTrunc(cv) > 0) {
            data.m_Cv = cv;
            data.m_WaveSpeed = SaturatingTrunc(cv);
            if (before.hasT2) {
                const float length = LengthFrom(float(data.m_WaveSpeed), before.tBelowH2, h2);
                if (std::isfinite(length)) data.m_Length = length;
            }
        }
        for (const auto& rp : data.m_Records) {
            CPileWave* r = rp.get();
            if (!r) continue;
            float dti = 0.0f, taui = 0.0f;
            const bool hasDti = Divide(r->m_H2 - r->m_H1, float(r->m_C1), dti);
            const bool hasTaui = TravelTime(r->m_Length, r->m_H2, float(r->m_C), taui);
            float b = 0.0f;
            // Combines the one new depth with the record's own other depth, so records may differ
            // in spacing.
            const bool hasB = hasDti && Divide(h1Changed ? r->m_H2 - h1 : h2 - r->m_H1, dti, b);
            const int speed = hasB ? SaturatingTrunc(b) : 0;
            if (h1Changed) {
                // A failed time leaves taui at 0; the result is then discarded by the flags below.
                const float length = LengthFrom(float(speed), taui, 0.0f) + r->m_H2;
                if (speed > 0) r->SetWaveSpeed(speed);
                if (hasB && hasTaui && std::isfinite(length) && length >= 0.1f) r->m_Length = length;
                r->m_Spacing = r->m_H2 - h1;
                r->m_H1 = h1;
            } else {
                const float length = LengthFrom(float(speed), taui, h2);
                if (speed > 0) r->SetWaveSpeed(speed);
                if (hasB && hasTaui && std::isfinite(length) && length >= 0.1f) r->m_Length = length;
                // The depth is replaced last because the times above need the old one.
                r->m_Spacing = h2 - r->m_H1;
                r->m_H2 = h2;
            }
        }
        return;
    }

    // One sensor: the driving value stays, the other follows the new depth.
    const float d = SensorDepth(data, curveMode);
    const bool lengthDrives = data.m_LengthDrives == 1;
    if (before.hasT) {
        if (lengthDrives) {
            float c = 0.0f;
            if (Divide((data.m_Length - d) * 2.0f, before.t, c) && SaturatingTrunc(c) > 0) {
                data.m_WaveSpeed = SaturatingTrunc(c);
                data.m_Cv = float(data.m_WaveSpeed);
            }
        } else {
            const float length = LengthFrom(float(data.m_WaveSpeed), before.t, d);
            if (std::isfinite(length)) data.m_Length = length;
        }
    }
    for (const auto& rp : data.m_Records) {
        CPileWave* r = rp.get();
        if (!r) continue;
        // The record's old depth; the new d would give the wrong travel time.
        const float si = curveMode == 1 ? r->m_H2 : r->m_H1;
        float tau = 0.0f;
        if (TravelTime(r->m_Length, si, float(r->m_C), tau)) {
            if (lengthDrives) {
                float c = 0.0f;
                if (Divide((r->m_Length - d) * 2.0f, tau, c) && SaturatingTrunc(c) > 0) r->SetWaveSpeed(SaturatingTrunc(c));
            } else {
                const float length = LengthFrom(float(r->m_C), tau, 0.0f) + d;
                if (std::isfinite(length) && length >= 0.1f) r->m_Length = length;
            }
        }
        // Depth and spacing are updated even when no travel time could be computed.
        if (curveMode == 1) {
            r->m_H2 = d;
            r->m_Spacing = d - r->m_H1;
        } else {
            r->m_H1 = d;
            r->m_Spacing = r->m_H2 - d;
        }
    }
}

// Gives the records the pile's length and speed outright, without keeping their travel times.
void VariableModeUpdate(CPileData& data, bool reportMode, bool setCv) {
    if (!reportMode)
        for (const auto& r : data.m_Records)
            if (r) r->SetLengthAndSpeed(data.m_Length, data.m_WaveSpeed);
    if (setCv) data.m_Cv = float(data.m_WaveSpeed);
}

void ApplySpeedsToRecord(CPileWave& record, float cv, int waveSpeed) {
    const int c1 = SaturatingTrunc(cv);
    // Both speeds are written or neither; a cv of 0.8 truncates to 0 and changes nothing.
    if (c1 <= 0 || waveSpeed <= 0) return;
    record.m_C1 = c1;
    record.m_C = record.m_SpeedCopy1 = record.m_SpeedCopy2 = waveSpeed;
}

StartRange StartRangeOf(const CPileWave& record) {
    StartRange r;
    // A record in this state keeps the default limits of StartRange.
    const bool untouched = record.m_Head == 0 && record.m_HeadCopy == 0 && record.m_End == 1;
    if (!untouched) {
        r.lo = record.m_Head;
        r.hi = record.m_End;
    }
    // The start may reach four fifths of the span: 100 to 1100 gives 900. The 64-bit sum avoids
    // overflow in the product.
    r.upper = int(std::int64_t(r.lo) + (std::int64_t(r.hi) - r.lo) * 4 / 5);
    return r;
}

void ApplyAmplificationToRecord(CPileWave& record, int start, int factor) {
    const StartRange range = StartRangeOf(record);
    // If the end lies before the head, upper falls below lo; min and max keep the bounds ordered,
    // as std::clamp requires.
    record.m_GainStart = std::clamp(start, std::min(range.lo, range.upper), std::max(range.lo, range.upper));
    record.m_Gain = factor;
    record.UpdateDisplayCurves();
}

void ApplyCutoffsToRecord(CPileWave& record, int highPass, int lowPass) {
    // Each cutoff is judged on its own, so an out-of-range value skips its filter and leaves the
    // stored one in place.
    if (highPass >= 1 && highPass <= kMaxCutoff) {
        record.m_HighPass = highPass;
        record.ApplyDigitalFilter(0, false);
        record.ApplyDigitalFilter(1, false);
        record.UpdateDisplayCurves();
    }
    if (lowPass >= 1 && lowPass <= kMaxCutoff) {
        record.m_LowPass = lowPass;
        record.ApplyDigitalFilter(0, true);
        record.ApplyDigitalFilter(1, true);
        record.UpdateDisplayCurves();
    }
}

}  // namespace PanelRules
