#pragma once
// The texts of one single-pile report, shared by the printed page and the word-processor
// report: 23 entries in a fixed order, the pile's current record and its print window.
#include "platform/WinTypes.h"

#include <array>

class CPileData;
class CPileWave;
class CReportBuilder;
struct ReportPaintParams;

struct SingleReportTexts {
    enum Entry {
        ProjectName = 0, Company, TestDate, TestStandard, PileNumber, Tester, Verifier, Grade,
        BuildDate, Instrument, PileShape, PileClass, Height1, Height2, HeightDifference, Grade2,
        Diameter, DesignTop, DesignToe, MeasuredTop, Length, WaveSpeed, Conclusion,
        kCount
    };
    std::array<CString, kCount> text;
    const CPileWave* record = nullptr;
    int firstSample = 0;
    int sampleCount = 0;
};

// The texts of the pile's report in the builder's report language. Name-table indices
// out of range give empty texts.
void FillSingleReportTexts(const CReportBuilder& builder, const CPileData& pile, SingleReportTexts& texts);
// The record state a single-pile drawing takes from the pile and the settings (curve
// mode, display style, lobe fill), on top of the print settings' flags.
ReportPaintParams SingleReportPaint(const CReportBuilder& builder, const CPileData& pile);
// The record a single-pile report draws: the current one, record 0 when there is none.
const CPileWave* SingleReportRecord(const CPileData& pile);
// "-" for an elevation of (about) zero, else "%.2f " with its trailing blank.
CString ElevationText(float value);
// The pile's diameter: "%.0f" round, "%.0f*%.0f" square, empty for another shape.
CString DiameterText(const CPileData& pile, bool trailingBlank);
