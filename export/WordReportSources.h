#pragma once
// What the word-processor writers ask of the reports above them: the piles in report
// order with their texts, and the drawing of a pile's curves into a picture. The report
// builders (print/) implement these; tests give their own.
#include "platform/DrawContext.h"
#include "platform/Geometry.h"
#include "platform/WinTypes.h"

#include <array>
#include <vector>

// The single-pile report: one page per pile.
class WordSinglePileSource {
public:
    virtual ~WordSinglePileSource() = default;
    virtual int PileCount() const = 0;
    // Loads pile index (from 0) and fills its 23 report texts in the report's numbering
    // (0 project name ... 22 conclusion); raises CFileException when the file cannot be read.
    virtual void LoadPile(int index, std::array<CString, 23>& texts) = 0;
    // Draws the loaded pile's curves, sketch and labels into rect of dc with labels in font.
    virtual void DrawCurves(CDC& dc, const CRect& rect, const GdiFont& font) = 0;
    // The desktop's scale factors (1 and 1 without scaling).
    virtual void DesktopScale(float& sx, float& sy) const {
        sx = 1.0f;
        sy = 1.0f;
    }
};

// One row of the count-information table: 12 texts, of which the writer puts 1 to 11
// into the table's columns.
using WordCountInfoRow = std::array<CString, 12>;

// The count-information report: its rows and the project's name.
class WordCountInfoSource {
public:
    virtual ~WordCountInfoSource() = default;
    virtual std::vector<WordCountInfoRow> Rows() = 0;
    virtual CString ProjectName() const = 0;
};
