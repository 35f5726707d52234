/*
 * Checks the fixed tables of names, colours, pens and curve formats, together with the lookups
 * that guard their indices. Text lookups mostly answer a bad index with an empty string, while
 * those that return a colour entry, pen or format fall back to entry 0. CurveFormatTable is global
 * and can be changed, so tests that need its defaults call InitCurveFormats first. MakeCurvePen
 * turns one of its entries into a pen for the resolution of the device.
 */
#include "model/StartupTables.h"

#include <QImage>
#include <climits>
#include <gtest/gtest.h>

TEST(StartupTables, NameTablesHoldTheirTexts) {
    EXPECT_EQ(ConcreteGradeNames[0], QString("C15"));
    EXPECT_EQ(ConcreteGradeNames[13], QString("C80"));
    // Grades rise in steps of 5 from C15, so index 13 gives 15 + 65 = 80.
    for (int i = 0; i < kConcreteGradeCount; ++i) EXPECT_EQ(ConcreteGradeNames[i], QString("C%1").arg(15 + 5 * i));
    EXPECT_EQ(QStringList(std::begin(IntegrityClassNames), std::end(IntegrityClassNames)),
              QStringList({"I", "II", "III", "IV", "V"}));
    EXPECT_EQ(LevelNames[2], QString::fromUtf8("高"));
    // The second argument picks the language: false gives the Chinese name, true the English one.
    EXPECT_EQ(PileShapeName(1, false), QString::fromUtf8("方形"));
    EXPECT_EQ(PileShapeName(2, true), QString("Abnormity"));
    // The index counts from 0 but the number in the text from 1, so index 4 reads V2-5.
    EXPECT_EQ(ChannelNameV1(0), QString("V1-1"));
    EXPECT_EQ(ChannelNameV2(4), QString("V2-5"));
    EXPECT_EQ(TestStandardName(0), QString("JGJ 106-2014"));
    EXPECT_EQ(TestStandardName(3), QString("JTG/T F81-01-2004"));
    // YiqiXinghao 0 selects the model; 1 to 5 show an empty model.
    EXPECT_EQ(InstrumentModelName(0), QString("ZYN-KAP(M)"));
    for (int i = 1; i < kInstrumentModelCount; ++i) EXPECT_TRUE(InstrumentModelName(i).isEmpty()) << i;
}

TEST(StartupTables, LookupsOutsideATableGiveEmptyTextOrEntryZero) {
    // 14 is the first index past the concrete grades. INT_MIN and INT_MAX would expose a range
    // check that does arithmetic on the index and overflows.
    for (int bad : {-1, 14, 100, INT_MIN, INT_MAX}) {
        EXPECT_TRUE(ConcreteGradeName(bad).isEmpty()) << bad;
        EXPECT_TRUE(InstrumentModelName(bad).isEmpty()) << bad;
        EXPECT_TRUE(PileShapeName(bad, true).isEmpty()) << bad;
        EXPECT_EQ(ColorNameEntry(bad).Color, RGB(0, 0, 0)) << bad;
        // Unlike the other text lookups, this one goes through the entry fallback and so names
        // entry 0 instead of returning nothing.
        EXPECT_EQ(ColorNameText(bad), QString("Black")) << bad;
        EXPECT_EQ(PickerPen(bad).color, RGB(105, 105, 105)) << bad;
        // Comparing addresses proves that the caller gets the table entry itself and not a copy
        // with equal values.
        EXPECT_EQ(&CurveFormatAt(bad), &CurveFormatTable[0]) << bad;
    }
    // Tests both sides of the limit: the count itself is refused, the index one below it is valid.
    EXPECT_TRUE(ConcreteGradeName(kConcreteGradeCount).isEmpty());
    EXPECT_FALSE(ConcreteGradeName(kConcreteGradeCount - 1).isEmpty());
    EXPECT_TRUE(TestStandardName(kTestStandardCount).isEmpty());
    EXPECT_TRUE(IntegrityClassName(kIntegrityClassCount).isEmpty());
    EXPECT_TRUE(LevelName(-1).isEmpty());
    EXPECT_TRUE(ChannelNameV1(5).isEmpty());
    EXPECT_TRUE(PileShapeName(3, false).isEmpty());
}

TEST(StartupTables, ColoursAndPickerPens) {
    const struct { COLORREF color; const char* name; } expected[] = {
        {RGB(0, 0, 0), "Black"}, {RGB(128, 0, 0), "Maroon"}, {RGB(0, 128, 0), "Green"},
        {RGB(128, 128, 0), "Olive"}, {RGB(0, 0, 128), "Navy"},
    };
    for (int i = 0; i < kColorNameCount; ++i) {
        EXPECT_EQ(ColorNameTable[i].Color, expected[i].color) << i;
        EXPECT_EQ(ColorNameText(i), QString(expected[i].name)) << i;
        EXPECT_EQ(ColorNameTable[i].Name[15], '\0') << i;  // zero-padded
    }
    EXPECT_EQ(ColorNameTable[1].Color, 0x000080u);  // red in the low byte
    EXPECT_EQ(PickerPens[0].color, 0x696969u);
    EXPECT_EQ(PickerPens[1].color, RGB(255, 255, 255));
    EXPECT_EQ(PickerPens[2].color, RGB(0, 0, 0));
    for (const GdiPen& p : PickerPens) {
        EXPECT_EQ(p.style, PS_SOLID);
        EXPECT_EQ(p.width, 1);
    }
}

TEST(StartupTables, CurveFormatDefaultsAndInit) {
    InitCurveFormats();
    EXPECT_EQ(CurveFormatTable[CurveV1].Color, RGB(0, 0, 255));
    EXPECT_EQ(CurveFormatTable[CurveV1].LineStyle, 1);
    EXPECT_EQ(CurveFormatTable[CurveV1].Width, 1);
    // Starts at 1 because entry 0 is CurveV1, the only one with a colour and line style of its
    // own.
    for (int i = 1; i < kCurveFormatCount; ++i) {
        EXPECT_EQ(CurveFormatTable[i].Color, 0u) << i;
        EXPECT_EQ(CurveFormatTable[i].LineStyle, 0) << i;
        EXPECT_EQ(CurveFormatTable[i].Width, 1) << i;
    }
    EXPECT_EQ(CurveFreqAxis, kCurveFormatCount - 1);
    // Spoils two entries so that the second call must restore them; an initialisation that ran
    // only once would fail. It also leaves the defaults behind for later tests.
    CurveFormatTable[CurveV2] = {RGB(1, 2, 3), 1, 4};
    CurveFormatTable[CurveV1].Width = 5;
    InitCurveFormats();
    EXPECT_EQ(CurveFormatTable[CurveV2].Color, 0u);
    EXPECT_EQ(CurveFormatTable[CurveV2].Width, 1);
    EXPECT_EQ(CurveFormatTable[CurveV1].Width, 1);
}

TEST(StartupTables, CurvePenScalesWidthByDpiAndMapsTheStyle) {
    struct Case { CurveFormat f; float scale; int style; int width; } cases[] = {
        {{RGB(0, 0, 255), 1, 1}, 1.0f, PS_DASH, 1},
        {{RGB(0, 0, 255), 1, 2}, 600.0f / 96.0f, PS_DASH, 12},  // 12.5 truncates
        {{0, 0, 3}, 300.0f / 96.0f, PS_SOLID, 9},                // 9.375
        {{0, 0, 1}, 0.5f, PS_SOLID, 0},                          // GDI draws width 0 one pixel wide
    };
    for (const Case& c : cases) {
        const GdiPen pen = MakeCurvePen(c.f, c.scale);
        EXPECT_EQ(pen.style, c.style);
        EXPECT_EQ(pen.width, c.width) << c.f.Width << " x " << c.scale;
        EXPECT_EQ(pen.color, c.f.Color);
    }
    QImage image = CDC::CreateCompatibleBitmap(8, 8);
    // The scale comes from the context's resolution relative to 96 dpi: 192 / 96 = 2, so width 3
    // becomes 6.
    CDC dc(&image, 192, 192);
    EXPECT_EQ(MakeCurvePen({0, 0, 3}, dc).width, 6);
}
