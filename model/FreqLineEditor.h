#pragma once
// The editing rules of the frequency-difference lines of the spectrum page, without a
// window: the two ordered mark lists (groups 0 and 1 of the page, groups 2 and 3 carried
// unchanged), adding, removing, moving, toggling, clearing and spreading lines, and their
// exchange with the pile data's FreqLineTable. The analysis view owns one and turns mouse
// points into bins; everything else happens here.
#include "model/PileFileBlocks.h"

#include <vector>

// One line: kind 0 an f line, 1 an f' line; bin in units of 1 / (1024 x dt).
struct FreqLineMark {
    int kind = 0;
    int bin = 0;
    bool operator==(const FreqLineMark&) const = default;
};

class CFreqLineEditor {
public:
    // The tolerance of adding and removing: 5 / refinement index in integer arithmetic
    // (5 bins at 1, 2 at 2, 1 at 4, 0 from 8 on), on the clamped index.
    static int Tolerance(int refineIndex);

    // Adds a line of kind 0 (AddFLine) or 1 (AddDfLine) at bin a to the first list. A line
    // of the other kind within the tolerance of the next line at or above a gets a
    // partner at its bin (a coincident pair). False when nothing was added: bin 0, a line
    // of the same kind already there, or 25 lines of that kind.
    bool AddFLine(int a, int t) { return AddLine(0, a, t); }
    bool AddDfLine(int a, int t) { return AddLine(1, a, t); }
    bool AddLine(int kind, int a, int t);
    // Removes the first line strictly within the tolerance of a, and the next one too
    // when it also is (a coincident pair goes at once). False when none went.
    bool RemoveLine(int a, int t);
    // The line at the old bin, if any, goes and an f line is added at the new bin; nothing
    // when the bins are equal, and nothing changes when the f line cannot be added.
    bool MoveLine(int oldBin, int newBin, int t);
    // The first mark with b - t < bin < b + t changes its kind (never beyond 25 of a kind).
    bool ToggleLineKindAt(int b, int t);
    // The r-th line (ascending bin, from 0) of kind 0 (fList) or 1.
    bool DeleteListedLine(int r, bool fList);
    bool ToggleListedLineKind(int r, bool fList);
    // Every line of a kind removed.
    void ClearKind(int kind);
    int Count(int kind) const;
    // The bins of the first list's lines of a kind, ascending.
    std::vector<int> Bins(int kind) const;

    // Both lists into the table (groups 0, 1 from the first list, 2, 3 from the second).
    void Store(FreqLineTable& table) const;
    // Both lists rebuilt from the table; counts outside 0..25 are limited and a
    // second line of the same kind at a bin is dropped.
    void Load(const FreqLineTable& table);
    // Inserts a stored bin of a group before the first mark at or above it.
    void InsertFreqLine(int bin, int group);
    // Group 0 or 1 of the table spread evenly between its first and last line, then
    // the lists reloaded from it.
    void SpreadEvenly(FreqLineTable& table, int group);

    std::vector<FreqLineMark> m_First;   // groups 0 and 1, ascending by bin
    std::vector<FreqLineMark> m_Second;  // groups 2 and 3

private:
    bool HasLine(int kind, int bin) const;
    // Index in m_First of the r-th line of a kind, or -1.
    int IndexOfListed(int r, int kind) const;
};
