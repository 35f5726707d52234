#pragma once
// The rules of the main panel that are arithmetic, not widgets: the sensor-geometry
// check of an Enter in L, L1, H1 or H2, the length / speed / sensor-depth derivations
// that keep L and C consistent with each record's travel time, and the start range of
// the exponential amplification. The panel reads its controls into the pile data, then
// calls these; tests call them on a pile data of their own.
//
// Every derivation divides by a value that comes from a file or the user (C, Cv, C1,
// L - d): when that divisor is zero, or the result is not finite, the derivation is
// skipped and the value it would have written keeps its previous value.
#include "platform/WinTypes.h"

class CPileData;
class CPileWave;

namespace PanelRules {

// ---- the sensor geometry ----
enum class Geometry { Accepted, LengthNotBeyondSensors, SensorsOutOfOrder };
// H1 >= L, H2 >= L or L - H1 < H2 refuse with the first message (the third test compares
// H2 with L - H1); else H1 >= H2, L1 <= H2 or L - H1 <= H2 with the second.
Geometry CheckGeometry(float h1, float h2, float length, float l1);
// "L必须大于H1和H2!" and "H2必须大于H1,且要小于L" (Chinese only); empty when accepted.
CString GeometryMessage(Geometry verdict);
CString GeometryCaption();  // "警告"

// ---- the derivations ----
// The sensor depth d of a curve mode: H1 in mode 0 (V1), H2 otherwise.
float SensorDepth(const CPileData& data, int curveMode);
// The travel time below the sensor, t = (L - d) x 2 / C; false when it cannot be had.
bool TravelTime(float length, float d, float speed, float& t);

// What the derivations need from before the controls were read.
struct Before {
    bool hasT = false;   // t = (L - d) x 2 / C of the pile data
    float t = 0.0f;
    bool hasDt = false;  // Δt = (H2 - H1) / Cv (the time between the sensors)
    float dt = 0.0f;
    float tBelowH2 = 0.0f;  // (L - H2) x 2 / C, with hasT2
    bool hasT2 = false;
};
Before Capture(const CPileData& data, int curveMode);

// L has become the driving value (fixed time-difference mode): L clamped to 0.1..1000,
// C (and Cv) from L and the old travel time (unless reportMode), then every record but
// the current one takes L and its own speed from its own travel time.
void LengthDrivesUpdate(CPileData& data, const Before& before, int curveMode, bool reportMode);
// C has become the driving value: C clamped to 1..10000 and L from C and the old travel
// time (unless reportMode), L at least 0.1; every record but the current one takes C
// and its length from its own travel time; Cv = C.
void SpeedDrivesUpdate(CPileData& data, const Before& before, int curveMode, bool reportMode);
// An accepted H1 (h1Changed) or H2: the pile data's C, Cv and L and every record's
// speed, length, depths and spacing follow the new depth.
void SensorDepthUpdate(CPileData& data, const Before& before, int curveMode, bool h1Changed);
// The variable time-difference mode: every record takes L and C (unless reportMode);
// Cv = C when setCv.
void VariableModeUpdate(CPileData& data, bool reportMode, bool setCv);

// ---- records ----
// The record's wave speeds from the panel: C1 = Cv truncated and C with its copies = C,
// only when both are above 0.
void ApplySpeedsToRecord(CPileWave& record, float cv, int waveSpeed);
// The start range of the amplification: lo = head, hi = end (both 0 for a record never
// marked: head 0, its copy 0, end 1), upper = lo + (hi - lo) x 4 / 5.
struct StartRange {
    int lo = 0, hi = 0, upper = 0;
};
StartRange StartRangeOf(const CPileWave& record);
// The record's start of amplification (clamped into its range) and gain, curves rebuilt.
void ApplyAmplificationToRecord(CPileWave& record, int start, int factor);
// The highest cut-off a record takes (Hz); the panel reads its cut-off fields into 0..this.
constexpr int kMaxCutoff = 49999;
// The cut-offs of the pile apply: each in 1..49999 is stored and both curves filtered.
void ApplyCutoffsToRecord(CPileWave& record, int highPass, int lowPass);

}  // namespace PanelRules
