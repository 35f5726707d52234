#pragma once
// What a record asks of the running program. The application installs one; without one
// the position click mode is off, the active view is not the analysis view and the wave
// speed drives the length. A header of its own, so that the frame implements it without
// pulling in the record and its drawing.
class PileWaveHost {
public:
    virtual ~PileWaveHost() = default;
    virtual bool PositionClickMode() const = 0;  // the frame's rotation "定位" mode
    virtual bool AnalysisViewActive() const = 0; // the main window's active view is the analysis view
    virtual bool LengthDrives() const = 0;       // the document's pile data m_LengthDrives
};

// The host in force (not owned); nullptr removes it.
PileWaveHost* GetPileWaveHost();
void SetPileWaveHost(PileWaveHost* host);
