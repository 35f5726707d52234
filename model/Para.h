#pragma once
// Read-out panels: a column of text lines drawn into their own bitmap beside a plot.
// CParaWave takes its lines from a record's cursor read-outs, CParaSpectrum from a spectrum.
#include "platform/DrawContext.h"
#include "platform/Geometry.h"
#include "platform/WinTypes.h"

#include <QImage>
#include <cstdint>

class CPileWave;
class CSpectrum;

class CPara {
public:
    CPara() = default;
    virtual ~CPara() = default;
    CPara(const CPara&) = default;
    CPara& operator=(const CPara&) = default;

    // Fills m_Lines just before the panel is drawn.
    virtual void FillLines() = 0;

    QImage m_Bitmap;
    CRect m_Rect;               // the panel rectangle
    std::uint8_t m_bGrey = 0;   // background 0xDEDEDE instead of white
    CStringArray m_Lines;       // the text lines, top to bottom

    // ---- Drawing ----
    // Stores the grey flag and draws the lines into the panel's own bitmap. Nothing
    // without a context. Returns 0. The bitmap is kept while its size holds, and a panel
    // whose lines, background and resolution are those already drawn is not drawn again
    // (every paint of a record renders its panel).
    int Render(CDC* dc, BOOL grey);
    // Background, FillLines, then the lines one pitch apart, each underlined.
    void DrawLines(CDC& dc);

private:
    // The background and the lines as they stand (FillLines has run).
    void DrawFilledLines(CDC& dc);
    // What the bitmap shows.
    CStringArray m_DrawnLines;
    std::uint8_t m_DrawnGrey = 0;
    int m_DrawnDpi = 0;
};

class CParaWave : public CPara {
public:
    explicit CParaWave(CPileWave* owner = nullptr) : m_pOwner(owner) {}
    void FillLines() override;

    CPileWave* m_pOwner = nullptr;  // set by the record's constructor

    // ---- Drawing ----
};

class CParaSpectrum : public CPara {
public:
    explicit CParaSpectrum(CSpectrum* owner = nullptr) : m_pOwner(owner) {}
    // Defined with the spectrum's read-out builder.
    void FillLines() override;

    CSpectrum* m_pOwner = nullptr;  // set by the spectrum's constructor

    // ---- Drawing ----
};
