#include "model/FreqLineEditor.h"

#include "model/Spectrum.h"

#include <algorithm>

int CFreqLineEditor::Tolerance(int refineIndex) { return 5 / ClampRefineFactor(refineIndex); }

bool CFreqLineEditor::HasLine(int kind, int bin) const {
    return std::any_of(m_First.begin(), m_First.end(),
                       [&](const FreqLineMark& m) { return m.kind == kind && m.bin == bin; });
}

int CFreqLineEditor::Count(int kind) const {
    return int(std::count_if(m_First.begin(), m_First.end(), [kind](const FreqLineMark& m) { return m.kind == kind; }));
}

std::vector<int> CFreqLineEditor::Bins(int kind) const {
    std::vector<int> bins;
    for (const FreqLineMark& m : m_First)
        if (m.kind == kind) bins.push_back(m.bin);
    return bins;
}

bool CFreqLineEditor::AddLine(int kind, int a, int t) {
    if (a == 0) return false;
    // The table holds 25 lines of a kind: a 26th is refused rather than lost on storing.
    if (Count(kind) >= FreqLineTable::MaxLines) return false;
    // Tests the next mark at or above a, not one below it. With t = 5 and a mark at 100, adding at
    // 97 counts as near it, while adding at 103 appends a separate mark.
    auto it = std::find_if(m_First.begin(), m_First.end(), [a](const FreqLineMark& m) { return m.bin >= a; });
    if (it == m_First.end()) {
        m_First.push_back({kind, a});
        return true;
    }
    if (a >= it->bin - t && a <= it->bin + t) {
        // Near a line of the same kind nothing is added; near one of the other kind
        // the new line joins it at its bin, unless that bin already has both kinds.
        if (it->kind == kind || HasLine(kind, it->bin)) return false;
        // The partner takes the found mark's bin, not a: with t = 5, an f' line asked for at 97
        // next to an f line at 100 lands on 100. Equal bins keep the list ascending.
        m_First.insert(it + 1, {kind, it->bin});
        return true;
    }
    m_First.insert(it, {kind, a});
    return true;
}

bool CFreqLineEditor::RemoveLine(int a, int t) {
    if (a == 0) return false;
    // Both bounds are exclusive: with t = 5 a mark at 100 goes for a = 96 to 104, but not for 95
    // or 105.
    auto inside = [a, t](const FreqLineMark& m) { return a < m.bin + t && m.bin - t < a; };
    auto it = std::find_if(m_First.begin(), m_First.end(), inside);
    if (it == m_First.end()) return false;
    it = m_First.erase(it);
    if (it != m_First.end() && inside(*it)) m_First.erase(it);
    return true;
}

bool CFreqLineEditor::MoveLine(int oldBin, int newBin, int t) {
    if (oldBin == newBin) return false;
    const std::vector<FreqLineMark> before = m_First;
    // A drag from a bin without a line removes nothing and still adds its f line.
    RemoveLine(oldBin, t);
    if (!AddFLine(newBin, t)) {
        // A move that cannot place its f line keeps the lines it would have removed.
        m_First = before;
        return false;
    }
    return true;
}

bool CFreqLineEditor::ToggleLineKindAt(int b, int t) {
    for (FreqLineMark& m : m_First) {
        // The first mark in the window decides the result: if it cannot change its kind, later
        // marks are not tried.
        if (!(b - t < m.bin && m.bin < b + t)) continue;
        const int other = 1 - m.kind;
        if (Count(other) >= FreqLineTable::MaxLines || HasLine(other, m.bin)) return false;
        m.kind = other;
        return true;
    }
    return false;
}

// Rows count marks of one kind, while the list mixes both. With f 10, f' 20, f 30, row 1 of kind 0
// is index 2.
int CFreqLineEditor::IndexOfListed(int r, int kind) const {
    if (r < 0) return -1;
    int seen = 0;
    for (size_t i = 0; i < m_First.size(); ++i) {
        if (m_First[i].kind != kind) continue;
        if (seen == r) return int(i);
        ++seen;
    }
    return -1;
}

bool CFreqLineEditor::DeleteListedLine(int r, bool fList) {
    const int at = IndexOfListed(r, fList ? 0 : 1);
    if (at < 0) return false;
    m_First.erase(m_First.begin() + at);
    return true;
}

bool CFreqLineEditor::ToggleListedLineKind(int r, bool fList) {
    const int at = IndexOfListed(r, fList ? 0 : 1);
    if (at < 0) return false;
    FreqLineMark& m = m_First[size_t(at)];
    const int other = 1 - m.kind;
    if (Count(other) >= FreqLineTable::MaxLines || HasLine(other, m.bin)) return false;
    // The bin is unchanged, so the order holds, but the line leaves this listing and row r now
    // names the next line of the old kind.
    m.kind = other;
    return true;
}

void CFreqLineEditor::ClearKind(int kind) {
    std::erase_if(m_First, [kind](const FreqLineMark& m) { return m.kind == kind; });
}

void CFreqLineEditor::Store(FreqLineTable& table) const {
    // The counts serve as write positions below, so they must start at zero.
    for (int g = 0; g < FreqLineTable::Groups; ++g) table.counts[g] = 0;
    auto put = [&table](int group, int bin) {
        std::int32_t& count = table.counts[group];
        if (count >= FreqLineTable::MaxLines) return;
        table.bins[group][count++] = bin;
    };
    for (const FreqLineMark& m : m_First) put(m.kind, m.bin);
    for (const FreqLineMark& m : m_Second) put(m.kind + 2, m.bin);
}

void CFreqLineEditor::InsertFreqLine(int bin, int group) {
    // Groups 2 and 3 map to kinds 0 and 1 of the second list, the reverse of the + 2 in Store.
    std::vector<FreqLineMark>& list = group >= 2 ? m_Second : m_First;
    const int kind = group % 2;
    // Only a second line of the same kind at a bin is dropped: an f and an f' line at
    // one bin are a coincident pair and both stay.
    for (const FreqLineMark& m : list)
        if (m.bin == bin && m.kind == kind) return;
    auto it = std::find_if(list.begin(), list.end(), [bin](const FreqLineMark& m) { return m.bin >= bin; });
    list.insert(it, {kind, bin});
}

void CFreqLineEditor::Load(const FreqLineTable& table) {
    m_First.clear();
    m_Second.clear();
    for (int g = 0; g < FreqLineTable::Groups; ++g) {
        const int count = std::clamp(int(table.counts[g]), 0, FreqLineTable::MaxLines);
        for (int i = 0; i < count; ++i) InsertFreqLine(table.bins[g][i], g);
    }
}

void CFreqLineEditor::SpreadEvenly(FreqLineTable& table, int group) {
    if (group != 0 && group != 1) return;
    const int c = std::clamp(int(table.counts[group]), 0, FreqLineTable::MaxLines);
    if (c <= 0) return;
    std::int32_t* bins = table.bins[group];
    // The ends stay fixed and the division truncates: four lines from 10 to 50 become 10, 23, 36,
    // 50. With one or two lines the loop does not run, so c - 1 is never a zero divisor.
    for (int i = 1; i < c - 1; ++i) bins[i] = bins[0] + (bins[c - 1] - bins[0]) * i / (c - 1);
    // This discards list edits that have not been stored in the table.
    Load(table);
}
