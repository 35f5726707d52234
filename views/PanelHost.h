#pragma once
// What the views ask of the main input panel (CFormMain): stepping and applying its
// values, reloading its controls and its view of the current record. The panel
// implements it and installs itself; tests of the views install their own.
#include "platform/WinTypes.h"

class PanelHost {
public:
    virtual ~PanelHost() = default;
    // Amplification factor of the panel (edit of the exponential gain).
    virtual int AmplificationFactor() const = 0;
    virtual void SetAmplificationFactor(int factor) = 0;
    // Copies a record's cut-offs and gain into the panel's members.
    virtual void SetFilterAndGain(int highPass, int lowPass, int gain) = 0;
    // The panel's operations the views call.
    virtual void StepAmplification(int delta) = 0;
    virtual void StepStartPosition(int delta) = 0;
    virtual void ApplyAmplification() = 0;
    virtual void ApplySpeedChange() = 0;
    virtual void ApplyLengthChange() = 0;
    virtual void UpdateConclusionText() = 0;
    // save 0: the controls are reloaded from the panel's data.
    virtual void UpdateFormData(BOOL save) = 0;
    // The pile-length field highlighted and the wave-speed field not (record-list double-click).
    virtual void HighlightLengthField() = 0;
};

// The panel in force, or null (no panel: the views skip the panel steps).
PanelHost* GetPanelHost();
void SetPanelHost(PanelHost* panel);
