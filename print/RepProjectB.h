#pragma once
// The project report of the static English type: the pages, records, grid, exports and
// previews of layout A, but every pile block in a fixed arrangement: four information
// cells on top, a column of six coded legend items beside the curves, and a bottom line
// with the testing company and the program's title, all in a fixed-pitch font.
#include "print/RepProjectA.h"

class CRepProjectB : public CRepProjectA {
public:
    CRepProjectB(ReportHost& host, const ReportFileList* files);
    ~CRepProjectB() override;

    void LayoutPage(CRect block, CDC& dc) override;
    bool IsCoded() const override { return true; }

    // The legend font: character height 5 in the preview form, 13 into a bitmap or
    // metafile, else 13 x the printing resolution / 100.
    GdiFont LegendFont(const CDC& dc) const;
    // The six coded legend texts of a pile.
    static std::array<CString, 6> LegendTexts(const ProjectPileRecord& record);

protected:
    void DrawBlock(CDC& dc, const ProjectPileRecord& record, bool fitFonts) override;
};
