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

    // What the frame's commands ask of the panel; a host without them does nothing.
    // toPanel 1: the current record's parameters into the panel; 0: the panel's into it.
    virtual void ExchangeRecordParams(BOOL /*toPanel*/) {}
    // Lays the panel out for a curve mode (0 V1, 1 V2, 2 V1+V2).
    virtual void SetCurveMode(int /*mode*/) {}
    // The open file's tree item gains (1) or loses (0) its analysed mark "*".
    virtual void MarkTreeItemAnalysed(BOOL /*analysed*/) {}
    // The project's file tree built again from the project list.
    virtual void RefreshFileTree() {}
    // The size fields enabled and shown for the pile type.
    virtual void UpdatePileTypeControls() {}
    // The digital-filter and exponential-amplification dialogs on the panel's values.
    virtual void ShowDigitalFilterDialog() {}
    virtual void ShowExpAmplificationDialog() {}
};

// The panel in force, or null (no panel: the views skip the panel steps).
PanelHost* GetPanelHost();
void SetPanelHost(PanelHost* panel);
