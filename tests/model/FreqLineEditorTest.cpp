// The editing rules of the frequency-difference lines as tables: tolerance by
// refinement, adding near lines of either kind, coincident pairs, removal, moves,
// toggles, the 25-line limit, spreading, and the exchange with the stored table.
#include "model/FreqLineEditor.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// "f100 d100 f130": the first list as text (f an f line, d an f' line).
std::string Marks(const std::vector<FreqLineMark>& list) {
    std::string s;
    for (const FreqLineMark& m : list) s += (s.empty() ? "" : " ") + std::string(m.kind ? "d" : "f") + std::to_string(m.bin);
    return s;
}

CFreqLineEditor Editor(std::vector<FreqLineMark> first) {
    CFreqLineEditor e;
    e.m_First = std::move(first);
    return e;
}

}  // namespace

TEST(FreqLines, ToleranceByRefinement) {
    const struct { int refine, t; } cases[] = {{1, 5}, {2, 2}, {3, 2}, {4, 1}, {5, 1}, {8, 0}, {32, 0}, {0, 5}, {64, 0}};
    for (const auto& c : cases) EXPECT_EQ(CFreqLineEditor::Tolerance(c.refine), c.t) << c.refine;
}

TEST(FreqLines, AddingTable) {
    const struct {
        const char* name;
        std::vector<FreqLineMark> before;
        int kind, bin, t;
        bool added;
        const char* after;
    } cases[] = {
        {"empty list", {}, 0, 100, 5, true, "f100"},
        {"bin 0 is never a line", {}, 0, 0, 5, false, ""},
        {"3 below an f line: the next line is within the tolerance", {{0, 100}}, 0, 97, 5, false, "f100"},
        {"3 above an f line: appended", {{0, 100}}, 0, 103, 5, true, "f100 f103"},
        {"outside the tolerance: before the next line", {{0, 100}}, 0, 90, 5, true, "f90 f100"},
        {"near an f' line: a coincident f line at its bin", {{1, 100}}, 0, 98, 5, true, "d100 f100"},
        {"f' near an f line: coincident f' after it", {{0, 100}}, 1, 98, 5, true, "f100 d100"},
        {"f' above the last line: appended", {{0, 100}}, 1, 102, 5, true, "f100 d102"},
        {"f' near an f' line: nothing", {{1, 100}}, 1, 99, 5, false, "d100"},
        {"a pair already at the bin gets no second f line", {{1, 100}, {0, 100}}, 0, 99, 5, false, "d100 f100"},
        {"a pair already at the bin gets no second f' line", {{0, 100}, {1, 100}}, 1, 99, 5, false, "f100 d100"},
        {"tolerance 0 at the same bin of an f' line: pair", {{1, 100}}, 0, 100, 0, true, "d100 f100"},
        {"tolerance 0, one bin below", {{0, 100}}, 0, 99, 0, true, "f99 f100"},
    };
    for (const auto& c : cases) {
        CFreqLineEditor e = Editor(c.before);
        EXPECT_EQ(e.AddLine(c.kind, c.bin, c.t), c.added) << c.name;
        EXPECT_EQ(Marks(e.m_First), c.after) << c.name;
    }
}

TEST(FreqLines, RemovalTable) {
    const struct {
        const char* name;
        std::vector<FreqLineMark> before;
        int bin, t;
        const char* after;
    } cases[] = {
        {"strictly inside the tolerance", {{0, 100}, {0, 200}}, 104, 5, "f200"},
        {"on the tolerance's edge: kept", {{0, 100}}, 105, 5, "f100"},
        {"a coincident pair goes at once", {{1, 100}, {0, 100}, {0, 300}}, 101, 5, "f300"},
        {"the next line goes too when it also is inside", {{0, 100}, {0, 106}, {0, 120}}, 103, 5, "f120"},
        {"bin 0 removes nothing", {{0, 2}}, 0, 5, "f2"},
        {"tolerance 0 never removes", {{0, 100}}, 100, 0, "f100"},
    };
    for (const auto& c : cases) {
        CFreqLineEditor e = Editor(c.before);
        e.RemoveLine(c.bin, c.t);
        EXPECT_EQ(Marks(e.m_First), c.after) << c.name;
    }
}

TEST(FreqLines, MovesTogglesAndListedLines) {
    // A dragged f' line becomes an f line at the new bin.
    CFreqLineEditor e = Editor({{0, 50}, {1, 100}});
    EXPECT_TRUE(e.MoveLine(101, 150, 5));
    EXPECT_EQ(Marks(e.m_First), "f50 f150");
    EXPECT_FALSE(e.MoveLine(150, 150, 5));  // the same bin changes nothing
    // A drag from a bin without a line adds an f line at the release bin.
    EXPECT_TRUE(e.MoveLine(300, 400, 5));
    EXPECT_EQ(Marks(e.m_First), "f50 f150 f400");
    EXPECT_FALSE(e.MoveLine(300, 398, 5));  // refused below the f line at 400: nothing changes
    EXPECT_EQ(Marks(e.m_First), "f50 f150 f400");

    // Toggling at a point changes the first line strictly inside the tolerance.
    e = Editor({{0, 50}, {0, 52}});
    EXPECT_TRUE(e.ToggleLineKindAt(51, 5));
    EXPECT_EQ(Marks(e.m_First), "d50 f52");
    EXPECT_FALSE(e.ToggleLineKindAt(51, 0));

    // Listed lines count within their kind in ascending bin.
    e = Editor({{0, 10}, {1, 20}, {0, 30}, {1, 40}});
    EXPECT_TRUE(e.DeleteListedLine(1, true));
    EXPECT_EQ(Marks(e.m_First), "f10 d20 d40");
    EXPECT_FALSE(e.DeleteListedLine(5, false));
    EXPECT_TRUE(e.ToggleListedLineKind(1, false));
    EXPECT_EQ(Marks(e.m_First), "f10 d20 f40");
    // A toggle that would put two lines of one kind at a bin is refused.
    e = Editor({{0, 10}, {1, 10}});
    EXPECT_FALSE(e.ToggleListedLineKind(0, true));
    e.ClearKind(0);
    EXPECT_EQ(Marks(e.m_First), "d10");
}

TEST(FreqLines, NoMoreThanTwentyFiveOfAKind) {
    CFreqLineEditor e;
    for (int i = 1; i <= 25; ++i) ASSERT_TRUE(e.AddFLine(i * 20, 5));
    EXPECT_FALSE(e.AddFLine(1000, 5));  // the 26th is refused, not dropped on storing
    EXPECT_TRUE(e.AddDfLine(1000, 5));
    EXPECT_FALSE(e.ToggleLineKindAt(1000, 1));  // would make 26 f lines
    // A move whose f line cannot be placed keeps what it would have removed.
    const auto before = e.m_First;
    EXPECT_FALSE(e.MoveLine(1000, 1010, 1));
    EXPECT_EQ(e.m_First, before);
    FreqLineTable table;
    e.Store(table);
    EXPECT_EQ(table.counts[0], 25);
    EXPECT_EQ(table.counts[1], 1);
}

TEST(FreqLines, StoreAndLoadTheTable) {
    FreqLineTable table;
    table.counts[0] = 3;
    table.bins[0][0] = 100, table.bins[0][1] = 300, table.bins[0][2] = 100;  // a duplicate f line
    table.counts[1] = 2;
    table.bins[1][0] = 100, table.bins[1][1] = 200;  // f' at 100 coincides with an f line
    table.counts[2] = 1;
    table.bins[2][0] = 77;
    table.counts[3] = 40;  // outside 0..25: limited
    for (int i = 0; i < 25; ++i) table.bins[3][i] = 500 + i;

    CFreqLineEditor e;
    e.Load(table);
    // The coincident pair keeps both lines; only the second f line at 100 is dropped.
    EXPECT_EQ(Marks(e.m_First), "d100 f100 d200 f300");
    EXPECT_EQ(e.m_Second.size(), 26u);
    FreqLineTable out;
    e.Store(out);
    EXPECT_EQ(out.counts[0], 2);
    EXPECT_EQ(out.bins[0][0], 100);
    EXPECT_EQ(out.bins[0][1], 300);
    EXPECT_EQ(out.counts[1], 2);
    EXPECT_EQ(out.counts[2], 1);
    EXPECT_EQ(out.bins[2][0], 77);
    EXPECT_EQ(out.counts[3], 25);
    EXPECT_EQ(out.bins[3][24], 524);
    // Loading what was stored gives the same lists again.
    CFreqLineEditor again;
    again.Load(out);
    EXPECT_EQ(again.m_First, e.m_First);
}

TEST(FreqLines, SpreadEvenly) {
    const struct { int group; std::vector<int> bins; std::vector<int> spread; } cases[] = {
        {0, {100, 130, 300}, {100, 200, 300}},
        {1, {10, 11, 12, 40}, {10, 20, 30, 40}},
        {0, {50}, {50}},
        {0, {}, {}},
    };
    for (const auto& c : cases) {
        FreqLineTable table;
        table.counts[c.group] = int(c.bins.size());
        for (size_t i = 0; i < c.bins.size(); ++i) table.bins[c.group][i] = c.bins[i];
        CFreqLineEditor e;
        e.SpreadEvenly(table, c.group);
        EXPECT_EQ(e.Bins(c.group), c.spread);
    }
}
