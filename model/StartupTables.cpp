/*
 * Holds the constant name, colour and pen tables, plus the curve styles, which can change while
 * the program runs. A lookup tests its index against the constant that sized its table, so a
 * stored value cannot reach outside the array. Name lookups share NameAt, colour and pen lookups
 * share Guarded, and both return references into the tables instead of copies. Curve styles are
 * edited in place and become pens in MakeCurvePen.
 */
#include "model/StartupTables.h"

#include "model/StringHelpers.h"
#include "platform/Colors.h"
#include "platform/NumericCast.h"

// Defined in the order the tables are built at start-up.
const GdiPen PickerPens[kPickerPenCount] = {
    {PS_SOLID, 1, RGB(105, 105, 105)},  // the 3-D shadow colour
    {PS_SOLID, 1, RGB(255, 255, 255)},
    {PS_SOLID, 1, RGB(0, 0, 0)},
};

// The rest of Name is zero-filled, and a literal of more than 15 characters would not compile, so
// each entry keeps the NUL that ColorNameText relies on.
const ColorName ColorNameTable[kColorNameCount] = {
    {RGB(0, 0, 0), "Black"}, {RGB(128, 0, 0), "Maroon"}, {RGB(0, 128, 0), "Green"},
    {RGB(128, 128, 0), "Olive"}, {RGB(0, 0, 128), "Navy"},
};

// The position is the stored value (3 is "C30"), so inserting or reordering names would change
// what saved grades mean.
const CString ConcreteGradeNames[kConcreteGradeCount] = {
    "C15", "C20", "C25", "C30", "C35", "C40", "C45", "C50", "C55", "C60", "C65", "C70", "C75", "C80",
};
const CString IntegrityClassNames[kIntegrityClassCount] = {"I", "II", "III", "IV", "V"};
const CString LevelNames[kLevelCount] = {"低", "中", "高"};
const CString PileShapeNamesCn[kPileShapeCount] = {"圆形", "方形", "异形"};
const CString PileShapeNamesEn[kPileShapeCount] = {"Rotundity", "Squareness", "Abnormity"};
const CString ChannelNamesV1[kChannelNameCount] = {"V1-1", "V1-2", "V1-3", "V1-4", "V1-5"};
const CString ChannelNamesV2[kChannelNameCount] = {"V2-1", "V2-2", "V2-3", "V2-4", "V2-5"};

namespace {
// Kept apart from CurveFormatTable because that one is edited in place; InitCurveFormats needs an
// untouched copy to restore from.
constexpr CurveFormat kDefaultCurveFormats[kCurveFormatCount] = {
    {RGB(0, 0, 255), 1, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1},
    {0, 0, 1},              {0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1},
};
}  // namespace

// Constant-initialised with the defaults, so it is ready before any other start-up code.
CurveFormat CurveFormatTable[kCurveFormatCount] = {
    kDefaultCurveFormats[0], kDefaultCurveFormats[1], kDefaultCurveFormats[2],  kDefaultCurveFormats[3],
    kDefaultCurveFormats[4], kDefaultCurveFormats[5], kDefaultCurveFormats[6],  kDefaultCurveFormats[7],
    kDefaultCurveFormats[8], kDefaultCurveFormats[9], kDefaultCurveFormats[10], kDefaultCurveFormats[11],
};

const CString InstrumentModelNames[kInstrumentModelCount] = {"ZYN-KAP(M)", "", "", "", "", ""};
const CString TestStandardNames[kTestStandardCount] = {
    "JGJ 106-2014", "ASTM D5882-07", "TB10218-2008", "JTG/T F81-01-2004",
};

void InitCurveFormats() {
    for (int i = 0; i < kCurveFormatCount; ++i) CurveFormatTable[i] = kDefaultCurveFormats[i];
}

namespace {
template <typename T, int N>
const T& Guarded(const T (&table)[N], int index, const T& fallback) {
    return (index >= 0 && index < N) ? table[index] : fallback;
}
// The table arrives as a pointer, so its length cannot be deduced as in Guarded; count must be the
// table's own.
const CString& NameAt(const CString* table, int count, int index) {
    // Static because the function returns a reference, which must outlive the call.
    static const CString empty;
    return (index >= 0 && index < count) ? table[index] : empty;
}
}  // namespace

const CString& ConcreteGradeName(int index) { return NameAt(ConcreteGradeNames, kConcreteGradeCount, index); }
const CString& IntegrityClassName(int index) { return NameAt(IntegrityClassNames, kIntegrityClassCount, index); }
const CString& LevelName(int index) { return NameAt(LevelNames, kLevelCount, index); }
const CString& PileShapeName(int index, bool english) {
    return NameAt(english ? PileShapeNamesEn : PileShapeNamesCn, kPileShapeCount, index);
}
const CString& ChannelNameV1(int index) { return NameAt(ChannelNamesV1, kChannelNameCount, index); }
const CString& ChannelNameV2(int index) { return NameAt(ChannelNamesV2, kChannelNameCount, index); }
const CString& InstrumentModelName(int index) { return NameAt(InstrumentModelNames, kInstrumentModelCount, index); }
const CString& TestStandardName(int index) { return NameAt(TestStandardNames, kTestStandardCount, index); }

const ColorName& ColorNameEntry(int index) { return Guarded(ColorNameTable, index, ColorNameTable[0]); }

CString ColorNameText(int index) {
    CString text;
    AnsiToCString(text, ColorNameEntry(index).Name, int(sizeof(ColorName::Name)));
    return text;
}

const GdiPen& PickerPen(int index) { return Guarded(PickerPens, index, PickerPens[0]); }

// Gives the live entry, not a copy: a change made through the reference shows in pens made from
// that entry afterwards.
CurveFormat& CurveFormatAt(int index) {
    return (index >= 0 && index < kCurveFormatCount) ? CurveFormatTable[index] : CurveFormatTable[0];
}

GdiPen MakeCurvePen(const CurveFormat& format, float dpiScale) {
    GdiPen pen;
    pen.style = format.LineStyle == 1 ? PS_DASH : PS_SOLID;
    // Width 3 at scale 1.25 is 3.75 and becomes 3; width 1 at 1.5 stays 1.
    pen.width = SaturatingTrunc(float(format.Width) * dpiScale);
    pen.color = format.Color;
    return pen;
}
