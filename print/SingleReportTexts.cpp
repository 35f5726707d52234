/*
 * Collects what a single-pile report shows, from the project, the pile and name tables, into
 * ready-made strings, and picks the record and drawing modes that go with them.
 * FillSingleReportTexts formats the values first and then blanks out heights that the curve mode
 * makes meaningless. SingleReportPaint starts from the print settings and lets valid pile and
 * project values override them.
 */
#include "print/SingleReportTexts.h"

#include "model/PileData.h"
#include "model/PrintInfos.h"
#include "model/ReportPaint.h"
#include "model/StartupTables.h"
#include "model/ZYN_KAPDoc.h"
#include "print/ReportBuilder.h"

#include <cmath>

namespace {
CString Fixed2(float v) { return QString::asprintf("%.2f", double(v)); }
const CString kDash = QStringLiteral("—");
}  // namespace

CString ElevationText(float value) {
    // Compared with a tolerance because the value is a float. A small elevation outside it still
    // prints as a number: 0.004 gives "0.00 ".
    if (value > -0.000001f && value < 0.000001f) return QStringLiteral("-");
    return QString::asprintf("%.2f ", double(value));
}

CString DiameterText(const CPileData& pile, bool trailingBlank) {
    switch (pile.m_ShapeIndex) {
    // Only this shape honours trailingBlank: 800 gives "800 " or "800", while shape 1 gives
    // "400*600" either way.
    case 0: return QString::asprintf(trailingBlank ? "%.0f " : "%.0f", double(pile.m_Diameter));
    case 1: return QString::asprintf("%.0f*%.0f", double(pile.m_Diameter), double(pile.m_SecondSize));
    default: return CString();
    }
}

const CPileWave* SingleReportRecord(const CPileData& pile) {
    if (const CPileWave* r = pile.Record(pile.m_CurrentRecord)) return r;
    // This can be null as well, so users of the record must test it.
    return pile.Record(0);
}

// Assigns every entry, so a structure filled for one pile can be reused for the next without old
// texts remaining.
void FillSingleReportTexts(const CReportBuilder& builder, const CPileData& pile, SingleReportTexts& t) {
    const CZYN_KAPDoc& doc = builder.Document();
    // Used only for the pile shape's name; the other table lookups take no language.
    const bool english = builder.Settings().Language == 1;
    auto& x = t.text;
    x[SingleReportTexts::ProjectName] = doc.m_Project.ProjectName;
    x[SingleReportTexts::Company] = doc.m_Project.DetectCompany;
    x[SingleReportTexts::TestDate] = pile.m_TestDate.toString("yyyy-MM-dd");
    x[SingleReportTexts::TestStandard] = TestStandardName(doc.JianceYiju);
    x[SingleReportTexts::PileNumber] = pile.m_PileNumber;
    x[SingleReportTexts::Tester] = doc.m_Project.DetectMan;
    // Left empty on purpose of the layout: the entry keeps its place in the fixed order.
    x[SingleReportTexts::Verifier] = CString();
    x[SingleReportTexts::Grade] = ConcreteGradeName(pile.m_GradeIndex);
    x[SingleReportTexts::BuildDate] = pile.m_BuildDate.toString("yyyy-MM-dd");
    x[SingleReportTexts::Instrument] = InstrumentModelName(doc.YiqiXinghao);
    x[SingleReportTexts::PileShape] = PileShapeName(pile.m_ShapeIndex, english);
    x[SingleReportTexts::PileClass] = pile.m_ClassText;
    x[SingleReportTexts::Height1] = Fixed2(pile.m_H1);
    x[SingleReportTexts::Height2] = Fixed2(pile.m_H2);
    x[SingleReportTexts::HeightDifference] = Fixed2(pile.m_Spacing);
    x[SingleReportTexts::Grade2] = ConcreteGradeName(pile.m_GradeIndex);
    x[SingleReportTexts::Diameter] = DiameterText(pile, false);
    x[SingleReportTexts::DesignTop] = ElevationText(pile.m_ExtraSizes[0]);
    x[SingleReportTexts::DesignToe] = ElevationText(pile.m_ExtraSizes[1]);
    x[SingleReportTexts::MeasuredTop] = ElevationText(pile.m_ExtraSizes[2]);
    x[SingleReportTexts::Length] = Fixed2(pile.m_Length);
    x[SingleReportTexts::WaveSpeed] = QString::number(pile.m_WaveSpeed);
    x[SingleReportTexts::Conclusion] = pile.m_Description;
    // One velocity curve: the other sensor's height and the difference mean nothing.
    if (pile.m_CurveMode == 0) {
        // These replace numbers written above, so they must come after them. Mode 0 keeps Height1,
        // mode 1 keeps Height2, and any other mode keeps both heights and their difference.
        x[SingleReportTexts::Height2] = kDash;
        x[SingleReportTexts::HeightDifference] = kDash;
    } else if (pile.m_CurveMode == 1) {
        x[SingleReportTexts::Height1] = kDash;
        x[SingleReportTexts::HeightDifference] = kDash;
    }
    // A plain pointer that the texts do not own; the record must stay alive while they are in use.
    t.record = SingleReportRecord(pile);
    t.firstSample = pile.m_PrintFirstSample;
    t.sampleCount = pile.m_PrintSampleCount;
}

ReportPaintParams SingleReportPaint(const CReportBuilder& builder, const CPileData& pile) {
    ReportPaintParams p = ReportPaintParams::FromSettings(builder.Settings());
    const CZYN_KAPDoc& doc = builder.Document();
    // A value outside 0 to 2 leaves the mode that came from the settings.
    if (pile.m_CurveMode >= 0 && pile.m_CurveMode <= 2) p.curveMode = pile.m_CurveMode;
    // A ShowStyle of 0 is no override here, unlike 0 for the curve mode and the fill, which are
    // valid choices.
    if (doc.ShowStyle == 1 || doc.ShowStyle == 2) p.axisMode = doc.ShowStyle;
    if (doc.m_Project.FillWave >= 0 && doc.m_Project.FillWave <= 3) p.fillMode = doc.m_Project.FillWave;
    return p;
}
