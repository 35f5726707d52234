#pragma once
// The name tables, colour-picker tables and curve styles that exist before the
// application starts. Index = the stored value. Values read from files and settings
// reach the tables only through the lookups below, which never read outside an
// array: a name lookup out of range gives an empty text, a pen, colour or curve
// style lookup gives entry 0.
#include "platform/DrawContext.h"
#include "platform/WinTypes.h"

constexpr int kConcreteGradeCount = 14;
constexpr int kIntegrityClassCount = 5;
constexpr int kLevelCount = 3;
constexpr int kPileShapeCount = 3;
constexpr int kChannelNameCount = 5;
constexpr int kInstrumentModelCount = 6;
constexpr int kTestStandardCount = 4;
constexpr int kColorNameCount = 5;
constexpr int kPickerPenCount = 3;
constexpr int kCurveFormatCount = 12;

extern const CString ConcreteGradeNames[kConcreteGradeCount];    // "C15".."C80", by m_GradeIndex
extern const CString IntegrityClassNames[kIntegrityClassCount];  // "I".."V"
extern const CString LevelNames[kLevelCount];                    // "低", "中", "高"
extern const CString PileShapeNamesCn[kPileShapeCount];          // by m_ShapeIndex
extern const CString PileShapeNamesEn[kPileShapeCount];
extern const CString ChannelNamesV1[kChannelNameCount];          // V1 pen widths 1..5
extern const CString ChannelNamesV2[kChannelNameCount];          // V2 pen widths 1..5
extern const CString InstrumentModelNames[kInstrumentModelCount];  // by YiqiXinghao
extern const CString TestStandardNames[kTestStandardCount];        // by JianceYiju

// Colour-picker list entry: colour and zero-padded 16-byte ANSI name.
struct ColorName {
    COLORREF Color;
    char Name[16];
};
extern const ColorName ColorNameTable[kColorNameCount];

// Pens of the colour-picker buttons: 3-D shadow, white, black (solid, width 1).
extern const GdiPen PickerPens[kPickerPenCount];

// One curve style: colour (COLORREF), line style (0 solid, 1 dashed), width in 1/96 inch.
struct CurveFormat {
    COLORREF Color;
    int LineStyle;
    int Width;
};

// Entries of CurveFormatTable, in the order of the curve-format page.
enum CurveItem {
    CurveV1 = 0,
    CurveV2,
    CurveVelocity,
    CurveUpLine,
    CurveDownLine,
    CurvePileSketch,
    CurveUpgoingWave,
    CurvePileHead,
    CurvePileToe,
    CurveDefect,
    CurveTimeAxis,
    CurveFreqAxis,
};

// The twelve curve styles of every drawing; changed by the curve-format page and the
// report pages, not saved.
extern CurveFormat CurveFormatTable[kCurveFormatCount];
// Entry 0 blue dashed width 1; entries 1 to 11 black solid width 1.
void InitCurveFormats();

// Guarded lookups.
const CString& ConcreteGradeName(int index);
const CString& IntegrityClassName(int index);
const CString& LevelName(int index);
const CString& PileShapeName(int index, bool english);
const CString& ChannelNameV1(int index);
const CString& ChannelNameV2(int index);
const CString& InstrumentModelName(int index);
const CString& TestStandardName(int index);
const ColorName& ColorNameEntry(int index);
CString ColorNameText(int index);  // the entry's ANSI name; empty if it is not terminated
const GdiPen& PickerPen(int index);
CurveFormat& CurveFormatAt(int index);

// The pen of a curve style on a device: dashed for style 1, else solid; width =
// style width x dpiScale (DPI / 96), truncated. Every drawing makes its curve pens here.
GdiPen MakeCurvePen(const CurveFormat& format, float dpiScale);
inline GdiPen MakeCurvePen(const CurveFormat& format, const CDC& dc) { return MakeCurvePen(format, dc.ScaleX()); }
