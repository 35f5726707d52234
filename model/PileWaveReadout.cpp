// The cursor read-outs of a record: six lines beside the plot (time, V1, V2, depth, wave
// speed, length below the sensor) and, in the analysis display, the up-going wave's value.
#include "model/PileWave.h"

#include "platform/CLocale.h"
#include "platform/NumericCast.h"

#include <algorithm>

namespace {

// The sample's value of a curve; 0 when the curve is not present.
float ValueAt(const std::vector<float>& curve, int s) {
    if (curve.empty()) return 0.0f;
    return curve[std::size_t(std::clamp<int>(s, 0, int(curve.size()) - 1))];
}

}  // namespace

CString CPileWave::PadReadoutText(const CString& line, int width) {
    CString text = line.trimmed();
    const int missing = width - int(text.size());
    // Two blanks per missing character and one per '-' line up the panel's proportional font.
    if (missing > 0) text += CString(2 * missing, u' ');
    text += CString(text.count(u'-'), u' ');
    return text;
}

void CPileWave::UpdateCursorReadouts() {
    // The analysis view marks the sample under the cursor; the other views the next one.
    const bool analysisView = GetHost() != nullptr && GetHost()->AnalysisViewActive();
    const int s = SaturatingTrunc(float(SampleIndexFromX(m_CursorX, !analysisView)) / m_TimeZoom);
    switch (m_CurveMode) {
    case 0: BuildReadoutsV1(s); break;
    case 1: BuildReadoutsV2(s); break;
    case 2: BuildReadoutsBoth(s); break;
    default: break;
    }
    if (!m_bOverview && !m_bNoAnalysis) {
        m_Readout2.m_Lines.clear();
        if (!m_pVup.empty()) m_Readout2.m_Lines.append(CLocale::FormatText("Vup: %12.2E", double(ValueAt(m_pVup, s))));
    }
}

void CPileWave::BuildReadoutsV1(int s) { BuildReadoutLines(s, 0); }
void CPileWave::BuildReadoutsV2(int s) { BuildReadoutLines(s, 1); }
void CPileWave::BuildReadoutsBoth(int s) { BuildReadoutLines(s, 2); }

CString CPileWave::ReadoutDepthText(int s) const {
    const bool dualGeometry = m_CurveMode == 2 && !m_bOverview && !m_bNoAnalysis;
    if (!dualGeometry) {
        const float depth = float(s - m_Head) * m_Dt * float(m_C) * 0.5f / 1000000.0f;
        return CLocale::FormatText("%-8.2f", double(depth));
    }
    if (s < m_T1 || s > m_SecondEnd) return CString();
    float depth;
    if (s <= m_Head)
        depth = float(s - m_T1) * m_Dt * float(m_C1) / 1000000.0f;  // between the sensors
    else if (s < m_End)
        depth = float(s - m_Head) * m_Dt * float(m_C) * 0.5f / 1000000.0f + m_Spacing;
    else
        depth = m_Spacing - float(s - m_End) * m_Dt * float(m_C1) / 1000000.0f;  // toe to second end
    return CLocale::FormatText("%-.2fm", double(depth));
}

int CPileWave::ReadoutImpliedSpeed(int s) const {
    if (GetHost() == nullptr || !GetHost()->LengthDrives()) return m_C;
    // The wave speed that would put the toe at the cursor.
    const float h = m_CurveMode == 0 ? m_H1 : m_H2;
    const int a = s > m_HeadCopy ? s - m_HeadCopy : m_End - s;
    const float time = float(a) * m_Dt;
    const float speed = (m_Length - h) * 1000000.0f * 2.0f / time;
    if (time == 0.0f || !std::isfinite(speed)) return m_C;
    return SaturatingTrunc(speed);
}

void CPileWave::BuildReadoutLines(int s, int mode) {
    CStringArray& lines = m_Readout1.m_Lines;
    lines.clear();
    const float time = float(s - m_Head) * m_Dt;
    lines.append(PadReadoutText(CLocale::FormatText("T:%-.0f", double(time)) + "us", 14));
    if (mode == 1)
        lines.append("V1:");
    else
        lines.append(PadReadoutText(CLocale::FormatText("V1: %-12.2E", double(ValueAt(m_pV1, s))), 18));
    if (mode == 0)
        lines.append("V2:");
    else
        lines.append(PadReadoutText(CLocale::FormatText("V2: %-12.2E", double(ValueAt(m_pV2, s))), 18));
    lines.append(PadReadoutText("dL:" + ReadoutDepthText(s), 14));
    lines.append(CLocale::FormatText("C:%-.0dm/s[%-.0d]", m_C, ReadoutImpliedSpeed(s)));
    if (mode == 0)
        lines.append(CLocale::FormatText("L1:%-.2fm", double(m_Length - m_H1)));
    else
        lines.append(CLocale::FormatText("L2:%-.2fm", double(m_Length - m_H2)));
}
