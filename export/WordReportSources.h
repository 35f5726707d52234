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

// One pile of the project report as its word-processor block shows it.
struct WordProjectPile {
    CString projectName;                   // the page heading's project
    std::array<CString, 16> label, value;  // information items 0 to 15 in the report language
    CString assessment;                    // the integrity assessment text
    // The coded block's texts and values.
    CString instrumentModel, pileNumber, testDate, company, title;
    float diameter = 0, length = 0, waveSpeed = 0;
    int lowPass = 0, highPass = 0, gain = 0;
};

// The project report: its piles in report order, the grid of blocks and the drawing of a
// pile's curves.
class WordProjectSource {
public:
    virtual ~WordProjectSource() = default;
    virtual int RecordCount() const = 0;
    // The page's blocks, rows x columns, in the ranges the report takes.
    virtual void Grid(int& rows, int& columns) const = 0;
    virtual void Pile(int index, WordProjectPile& pile) const = 0;
    // Draws the pile's curves into rect of dc with labels in font; raises CFileException
    // when its file can no longer be read.
    virtual void DrawCurves(int index, CDC& dc, const CRect& rect, const GdiFont& font) = 0;
    // The label font of a pile picture, height pixels high before the vertical scale
    // factor.
    virtual GdiFont PictureFont(float sy, int height) const = 0;
    virtual void DesktopScale(float& sx, float& sy) const {
        sx = 1.0f;
        sy = 1.0f;
    }
};
