// The main panel's wave parameters (cut-offs, amplification and its start, applied to a
// record, the pile or the project) and the pile parameters tied by the dual-velocity
// geometry (H1, H2, L, C, Cv). The arithmetic lives in FormMainRules.
#include "dialogs/FormMain.h"

#include "dialogs/ColorEdit.h"
#include "dialogs/DigitalFilterDlg.h"
#include "dialogs/FormMainRules.h"
#include "dialogs/IndexEnlarge.h"
#include "dialogs/PanelFrame.h"
#include "dialogs/ResId.h"
#include "dialogs/UpDownCtrl.h"
#include "model/StringHelpers.h"
#include "model/ZYN_KAPDoc.h"
#include "platform/FileException.h"
#include "platform/PromptService.h"
#include "platform/WindowMessages.h"
#include "res/resource.h"

#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <algorithm>
#include <memory>

namespace {

// Reads the edit's own text without a form exchange, so the members keep their old values. The
// result starts at 0, which is what comes back if the conversion stores nothing.
float EditFloat(const QLineEdit* edit) {
    float value = 0.0f;
    CStringToFloat(edit->text(), &value);
    return value;
}

}  // namespace

// ---- the record's parameters ----

void CFormMain::SetFilterAndGain(int highPass, int lowPass, int gain) {
    // Sets the members only: neither the controls nor a record change until a form exchange or an
    // apply follows.
    m_nHighPass = highPass;
    m_nLowPass = lowPass;
    m_nAmplification = gain;
}

void CFormMain::SetHighlight(bool length, bool speed) {
    m_pLength->SetHighlighted(length);
    m_pSpeed->SetHighlighted(speed);
}

void CFormMain::HighlightLengthField() { SetHighlight(true, false); }

// TRUE carries the current record into the panel and FALSE carries the panel into the record,
// passing through the members and the pile data both ways. ExchangeFormData counts the other way
// round: its TRUE reads the controls and its FALSE writes them.
void CFormMain::ExchangeRecordParams(BOOL toPanel) {
    CPileWave* record = CurrentRecordOrNull();
    if (!record) return;
    CPileData& data = *m_PileData;
    if (toPanel) {
        data.m_WaveSpeed = record->m_C;
        data.m_Cv = float(record->m_C1);
        data.m_Length = record->m_Length;
        m_nAmplification = record->m_Gain;
        m_nStartPosition = record->m_GainStart;
        m_nHighPass = record->m_HighPass;
        m_nLowPass = record->m_LowPass;
        SetStartRanges(record);
        data.m_H1 = record->m_H1;
        data.m_H2 = record->m_H2;
        data.m_Spacing = record->m_Spacing;
        ExchangeFormData(FALSE);
        return;
    }
    // The controls are read again here, so a caller that has changed a member must write it with
    // ExchangeFormData(FALSE) first, or the old control text replaces it. When the read fails the
    // record stays untouched.
    if (!ExchangeFormData(TRUE)) return;
    data.m_BaseSize = EditFloat(static_cast<QLineEdit*>(GetDlgItem(IDC_FM_BASE)));
    data.m_Diameter = EditFloat(static_cast<QLineEdit*>(GetDlgItem(IDC_FM_DIAMETER)));
    record->m_H1 = data.m_H1;
    record->m_H2 = data.m_H2;
    record->m_Spacing = data.m_Spacing;
    PanelRules::ApplySpeedsToRecord(*record, data.m_Cv, data.m_WaveSpeed);
    // A length below 0.1 is not taken over; the record keeps the one it has.
    if (data.m_Length >= 0.1f) record->m_Length = data.m_Length;
    record->m_GainStart = m_nStartPosition;
    record->m_Gain = m_nAmplification;
    record->UpdateDisplayCurves();
    // The cut-offs are only stored here and no filter is started. Filtering belongs to the apply
    // paths, such as ApplyCutoffsToRecord.
    record->m_HighPass = m_nHighPass;
    record->m_LowPass = m_nLowPass;
}

void CFormMain::UpdateConclusionText() {
    if (!CurrentRecordOrNull()) return;
    // Loads the record over the panel's values first, so the text is built from what the record
    // holds and not from typing still unread.
    ExchangeRecordParams(TRUE);
    m_PileData->BuildConclusionText();
    ExchangeFormData(FALSE);
}

// ---- curve mode ----

void CFormMain::SetCurveMode(int mode) {
    // On a change of mode the members are written to the controls before the read further down, so
    // that read returns the known values and unread typing is dropped. With the mode unchanged,
    // the read takes in what was typed.
    if (mode != m_nCurveMode) {
        if (mode == 0 || mode == 1) {
            // With one sensor the length starts as the driving value; the flag and the highlight
            // must agree, because SensorDepthUpdate decides by the flag which value to keep.
            if (m_PileData) m_PileData->m_LengthDrives = 1;
            SetHighlight(true, false);
        } else {
            SetHighlight(false, false);
        }
        ExchangeFormData(FALSE);
    }
    m_nCurveMode = mode;
    ExchangeFormData(TRUE);
    // Must follow the read and the new m_nCurveMode, since the depth is picked by mode from the H1
    // and H2 just read.
    if (m_PileData) m_SensorDepth = PanelRules::SensorDepth(*m_PileData, m_nCurveMode);
    LayoutForCurveMode();
}

void CFormMain::LayoutForCurveMode() {
    const int mode = m_nCurveMode;
    const bool l2 = mode == 1;
    m_pL1Label->setVisible(!l2);
    m_pL1->setVisible(!l2);
    m_pL2Label->setVisible(l2);
    m_pL2->setVisible(l2);
    // H1, H2, L1/L2 (two edits), L, C, Cv.
    const bool both = mode == 2;
    // The order must match edits[] below. Mode 0 gives {1,0,0,0,1,1,0}: H1, L and C can be edited.
    // Mode 1 swaps H1 for H2. Mode 2 opens H1, H2, L1 and L2 and locks L and C, which then follow
    // from the depths. Cv is a derived value and stays locked in each mode.
    m_EditEnabled = {mode != 1, mode != 0, both, both, !both, !both, 0};
    QWidget* edits[7] = {m_pH1, m_pH2, m_pL1, m_pL2, m_pLength, m_pSpeed, m_pCv};
    for (int i = 0; i < 7; ++i) edits[i]->setEnabled(m_EditEnabled[size_t(i)] != 0);
    ExchangeFormData(FALSE);
}

// ---- Enter ----

void CFormMain::OnEnterKey(QWidget* focus) {
    const int id = ResIdOf(focus);
    if (id == IDC_FM_LENGTH || id == IDC_FM_L1 || id == IDC_FM_H1 || id == IDC_FM_H2) {
        // The check works on the raw edit texts, before any form exchange. The pile data therefore
        // still holds the accepted values, which a refusal can write back and from which the apply
        // methods take the old travel time.
        const PanelRules::Geometry verdict =
            PanelRules::CheckGeometry(EditFloat(m_pH1), EditFloat(m_pH2), EditFloat(m_pLength), EditFloat(m_pL1));
        if (verdict != PanelRules::Geometry::Accepted) {
            Prompts().PlainMessageBox(PanelRules::GeometryMessage(verdict), PanelRules::GeometryCaption(), MB_OK);
            // The first refusal discards what was typed; the second leaves it to be mended.
            if (verdict == PanelRules::Geometry::LengthNotBeyondSensors) ExchangeFormData(FALSE);
            return;
        }
        if (id == IDC_FM_LENGTH) {
            ApplyLengthChange();
        } else if (id == IDC_FM_H1 || id == IDC_FM_H2) {
            m_bSensorDepthFlag = 1;
            ApplySensorDepthChange(id);
        }
        return;
    }
    if (id == IDC_FM_SPEED) {
        ApplySpeedChange();
        return;
    }
    if (m_pDocument) m_pDocument->SetModifiedFlag(true);
    if (id == IDC_FM_HIGHPASS || id == IDC_FM_LOWPASS) {
        ExchangeFormData(TRUE);
        // In report mode, or with nothing loaded, new cut-offs reach the members but are not
        // applied.
        if (ReportMode() || !IsLoaded()) return;
        OnApplyWaveParams();
    }
    if (m_bAmpEditFlag) AmplificationEntry();
    else if (m_bStartEditFlag) StartPositionEntry();
    else ExchangeFormData(TRUE);
}

// ---- amplification and start position ----

void CFormMain::AmplificationEntry() {
    // The exchange overwrites the member, so the old value is kept to be put back. Typing 150 over
    // 20 fails the 1 to 100 test, and 20 returns to the edit.
    const int old = m_nAmplification;
    if (!ExchangeFormData(TRUE)) return;
    if (m_nAmplification < 1 || m_nAmplification > 100) {
        m_nAmplification = old;
        ExchangeFormData(FALSE);
        return;
    }
    ExchangeFormData(FALSE);
    ApplyAmplification();
}

void CFormMain::StartPositionEntry() {
    const int old = m_nStartPosition;
    if (!ExchangeFormData(TRUE)) return;
    // The limits come from the slider and not from constants. A start outside them is replaced by
    // the old one and nothing is applied.
    if (m_nStartPosition >= m_pStartSlider->minimum() && m_nStartPosition <= m_pStartSlider->maximum()) {
        ExchangeFormData(FALSE);
        // Follows the form write because it reads the controls back before storing into the
        // record.
        ExchangeRecordParams(FALSE);
        ApplyAmplification();
    } else {
        m_nStartPosition = old;
        ExchangeFormData(FALSE);
    }
}

void CFormMain::OnAmpSpin(int delta) {
    // Reading first saves whatever is typed in the other fields, which the write below would
    // otherwise replace with old member values. The step is then limited to 1 to 100: 98 plus 5
    // gives 100.
    ExchangeFormData(TRUE);
    m_nAmplification = std::clamp(m_nAmplification + delta, 1, 100);
    ExchangeFormData(FALSE);
    ApplyAmplification();
}

void CFormMain::OnStartSpin(int delta) { StepStartPosition(delta); }

void CFormMain::OnAmpSlider(int position) {
    ExchangeFormData(TRUE);
    // Assigned after the read, which would otherwise put the edit's older value back into the
    // member.
    m_nAmplification = position;
    ExchangeFormData(FALSE);
    ApplyAmplification();
}

void CFormMain::OnStartSlider(int position) {
    ExchangeFormData(TRUE);
    if (position == m_nStartPosition) return;   // an unchanged start does not apply again
    m_nStartPosition = position;
    ExchangeFormData(FALSE);
    ExchangeRecordParams(FALSE);
    ApplyAmplification();
}

// Steps from the member without reading the controls first, so unread typing is overwritten by the
// form write. The apply runs inside Guarded, unlike in the spin and slider handlers.
void CFormMain::StepAmplification(int step) {
    m_nAmplification += step;
    if (m_nAmplification >= 100) m_nAmplification = 100;
    if (m_nAmplification <= 1) m_nAmplification = 1;
    ExchangeFormData(FALSE);
    Guarded([&] { ApplyAmplification(); });
}

void CFormMain::StepStartPosition(int step) {
    ExchangeFormData(TRUE);
    // std::clamp needs its lower limit not above its upper one, which a QSlider guarantees for its
    // minimum and maximum.
    m_nStartPosition = std::clamp(m_nStartPosition + step, m_pStartSlider->minimum(), m_pStartSlider->maximum());
    ExchangeFormData(FALSE);
    ExchangeRecordParams(FALSE);
    ApplyAmplification();
}

void CFormMain::ApplyAmplificationToPile(bool wholePile) {
    // The gain and its start are kept in the file; a repaint of the slider applies them
    // again unchanged, which must not mark the file changed.
    bool changed = false;
    // Compares after the rule has run, because the rule clamps the start into the record's own
    // range. With an upper limit of 80 and 80 already stored, a panel start of 90 ends as 80 again
    // and counts as no change.
    auto apply = [&](CPileWave& record) {
        const int gain = record.m_Gain, start = record.m_GainStart;
        PanelRules::ApplyAmplificationToRecord(record, m_nStartPosition, m_nAmplification);
        changed = changed || record.m_Gain != gain || record.m_GainStart != start;
    };
    if (wholePile) {
        for (const auto& r : m_PileData->m_Records)
            if (r) apply(*r);
    } else if (CPileWave* record = CurrentRecordOrNull()) {
        apply(*record);
    }
    if (changed && m_pDocument) m_pDocument->SetModifiedFlag(true);
}

void CFormMain::ApplyAmplification() {
    if (!IsLoaded()) return;
    // The project is changed only through the apply button.
    if (m_nApplyTo == 2) return;
    ApplyAmplificationToPile(m_nApplyTo == 1);
    Refresh(RefreshCode::All);
}

// ---- applying the wave parameters ----

void CFormMain::OnApplyWaveParams() {
    // m_nApplyTo picks the target: 0 the current record, 1 the open pile, anything else the
    // project. The single record takes gain and cut-offs only, while the pile path also hands out
    // the amplification start and the speeds.
    if (!ExchangeFormData(TRUE) || !IsLoaded()) return;
    if (m_nApplyTo == 0) {
        CPileWave* record = CurrentRecordOrNull();
        if (!record) return;
        record->m_Gain = m_nAmplification;
        record->UpdateDisplayCurves();
        // A cut-off of 0 or less is skipped, so the record keeps its present one.
        if (m_nHighPass > 0) record->SetHighPassCutoff(m_nHighPass);
        if (m_nLowPass > 0) record->SetLowPassCutoff(m_nLowPass);
        // The record's cut-offs and gain are kept in the file: the change is offered for saving.
        if (m_pDocument) m_pDocument->SetModifiedFlag(true);
        Refresh(RefreshCode::All);
    } else if (m_nApplyTo == 1) {
        ApplyWaveParamsToPile();
    } else {
        ApplyWaveParamsToProject();
    }
}

void CFormMain::ApplyWaveParamsToPile() {
    if (!IsLoaded()) return;
    // Empty record slots are skipped. The shared start is clamped per record, so it can land on
    // different positions, and the speeds are left alone when C or the truncated Cv is not above
    // 0.
    for (const auto& r : m_PileData->m_Records) {
        if (!r) continue;
        PanelRules::ApplyCutoffsToRecord(*r, m_nHighPass, m_nLowPass);
        PanelRules::ApplyAmplificationToRecord(*r, m_nStartPosition, m_nAmplification);
        PanelRules::ApplySpeedsToRecord(*r, m_PileData->m_Cv, m_PileData->m_WaveSpeed);
    }
    if (m_pDocument) m_pDocument->SetModifiedFlag(true);
    Refresh(RefreshCode::All);
}

void CFormMain::ApplyWaveParamsToProject() {
    if (!IsLoaded() || !m_Project) return;
    // Only an explicit cancel stops the run; it happens before any file is read or any setting is
    // noted.
    if (ShowOwnBox(QString::fromUtf8("确认应用到整个工程?"), QString::fromUtf8("警告:该操作会改变所有工程中文件数据!"),
                   "Do you want to apply this command to all piles in the project?", "Waring!", true) == IDCANCEL)
        return;
    m_ProjectApply = {1, m_nHighPass, m_nLowPass, m_nAmplification, m_nStartPosition};
    // One file after the other: a file that cannot be read ends the run there, leaving it
    // and the files after it as they were.
    try {
        for (const PileFileEntry& entry : m_Project->m_Files) ApplyWaveParamsToFile(entry.Path);
    } catch (const CFileException& e) {
        // The run ends at the file that failed; the open file and the tree stay as they are.
        ReportFileException(e);
        return;
    }
    // The open pile comes last, so it is changed only after the loop has gone through the whole
    // file list.
    ApplyWaveParamsToPile();
    RefreshFileTree();
}

void CFormMain::ApplyWaveParamsToFile(const CString& path) {
    const CPileData& open = *m_PileData;
    {
        auto pile = std::make_unique<CPileData>();
        // A CFileException raised while loading passes through to ApplyWaveParamsToProject and
        // ends its loop; the unique_ptr frees the half-loaded pile on the way.
        pile->LoadFile(path);
        for (const auto& r : pile->m_Records) {
            if (!r) continue;
            PanelRules::ApplyCutoffsToRecord(*r, m_nHighPass, m_nLowPass);
            // The speeds come from the open pile, not from the one just loaded, so m_PileData must
            // exist; the caller checks IsLoaded before the loop.
            PanelRules::ApplySpeedsToRecord(*r, open.m_Cv, open.m_WaveSpeed);
            PanelRules::ApplyAmplificationToRecord(*r, m_nStartPosition, m_nAmplification);
        }
        if (pile->m_HasAnalysis) {
            pile->m_ShapeIndex = open.m_ShapeIndex;
            pile->m_GradeIndex = open.m_GradeIndex;
            if (open.m_WaveSpeed > 0) pile->m_WaveSpeed = open.m_WaveSpeed;
            pile->UpdateAnalysisInPlace();
        }
    }
}

void CFormMain::ShowDigitalFilterDialog() {
    if (!IsLoaded()) return;
    // The panel is read first so that the dialog opens with the cut-offs as typed. After a cancel
    // the members still hold these values, and the last line writes them back.
    if (!ExchangeFormData(TRUE)) return;
    CDigitalFilterDlg dlg(this);
    dlg.m_nHighPass = m_nHighPass;
    dlg.m_nLowPass = m_nLowPass;
    if (RunModal(dlg) == IDOK) {
        m_nHighPass = dlg.m_nHighPass;
        m_nLowPass = dlg.m_nLowPass;
        // With the pile or the project chosen the values wait for the apply button.
        if (m_nApplyTo == 0) {
            if (CPileWave* record = CurrentRecordOrNull()) {
                if (m_nHighPass > 0) record->SetHighPassCutoff(m_nHighPass);
                if (m_nLowPass > 0) record->SetLowPassCutoff(m_nLowPass);
                if (m_pDocument) m_pDocument->SetModifiedFlag(true);
                Refresh(RefreshCode::All);
            }
        }
    }
    ExchangeFormData(FALSE);
}

void CFormMain::ShowExpAmplificationDialog() {
    if (!ExchangeFormData(TRUE)) return;
    CIndexEnlarge dlg(this);
    dlg.m_nFactor = m_nAmplification;
    if (RunModal(dlg) != IDOK) return;
    m_nAmplification = dlg.m_nFactor;
    ExchangeFormData(FALSE);
    // With the project chosen this returns at once, and the new factor waits in the panel for the
    // apply button.
    ApplyAmplification();
}

// ---- length and speed ----

void CFormMain::AfterLengthOrSpeed() {
    ExchangeFormData(FALSE);
    ExchangeRecordParams(FALSE);
    m_PileData->BuildConclusionText();
    Refresh(RefreshCode::All);
    LayoutForCurveMode();
}

void CFormMain::VariableModeUpdate() {
    if (!ExchangeFormData(TRUE)) return;
    const bool setCv = m_pFrame && (m_pFrame->GetAnalysisMode() == 0 || m_pFrame->AnalysisModeToEnter() == 2);
    PanelRules::VariableModeUpdate(*m_PileData, ReportMode(), setCv);
    ExchangeFormData(FALSE);
    ExchangeRecordParams(FALSE);
    // Runs once the record has its new length, against which the defects are judged.
    if (CPileWave* record = CurrentRecordOrNull()) record->DropDefectsOutsidePile();
    m_PileData->BuildConclusionText();
    Refresh(RefreshCode::All);
    // Written once more because the conclusion text was rebuilt after the first write.
    ExchangeFormData(FALSE);
}

void CFormMain::ApplyLengthChange() { ApplyDrivingValue(true); }

void CFormMain::ApplySpeedChange() { ApplyDrivingValue(false); }

void CFormMain::ApplyDrivingValue(bool length) {
    // With both sensors in use L and C are results of the depths, so neither can drive.
    if (!IsLoaded() || m_PileData->m_CurveMode == 2) return;
    SetHighlight(length, !length);
    m_PileData->m_LengthDrives = length ? 1 : 0;
    // In this mode no travel time is preserved: L and C go to the records as they stand, so there
    // is nothing to capture.
    if (m_PileData->m_TimeDiffMode == 1) {
        VariableModeUpdate();
        return;
    }
    // The travel time of the values before the change, then the new value.
    const PanelRules::Before before = PanelRules::Capture(*m_PileData, m_nCurveMode);
    if (!ExchangeFormData(TRUE)) return;
    if (length) PanelRules::LengthDrivesUpdate(*m_PileData, before, m_nCurveMode, ReportMode());
    else PanelRules::SpeedDrivesUpdate(*m_PileData, before, m_nCurveMode, ReportMode());
    AfterLengthOrSpeed();
}

void CFormMain::ApplySensorDepthChange(int id) {
    if (!IsLoaded()) return;
    // Taken before the read for the same reason as in ApplyDrivingValue: the times must belong to
    // the old depths.
    const PanelRules::Before before = PanelRules::Capture(*m_PileData, m_nCurveMode);
    if (!ExchangeFormData(TRUE)) return;
    m_SensorDepth = PanelRules::SensorDepth(*m_PileData, m_nCurveMode);
    // This rule also updates the current record, whose old depths are still needed, so
    // ExchangeRecordParams may store the panel's new ones only afterwards.
    PanelRules::SensorDepthUpdate(*m_PileData, before, m_nCurveMode, id == IDC_FM_H1);
    ExchangeFormData(FALSE);
    ExchangeRecordParams(FALSE);
    m_PileData->BuildConclusionText();
    Refresh(RefreshCode::All);
    ExchangeFormData(FALSE);
}
