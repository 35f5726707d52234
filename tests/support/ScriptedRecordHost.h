#pragma once
// What a record asks of the running program, answered from plain fields; installed as
// the records' host for the lifetime of the object.
#include "model/PileWave.h"

struct ScriptedRecordHost : CPileWave::Host {
    bool positionMode = false;
    bool analysisView = false;
    bool lengthDrives = false;
    ScriptedRecordHost() { CPileWave::SetHost(this); }
    ~ScriptedRecordHost() override { CPileWave::SetHost(nullptr); }
    ScriptedRecordHost(const ScriptedRecordHost&) = delete;
    ScriptedRecordHost& operator=(const ScriptedRecordHost&) = delete;
    bool PositionClickMode() const override { return positionMode; }
    bool AnalysisViewActive() const override { return analysisView; }
    bool LengthDrives() const override { return lengthDrives; }
};
