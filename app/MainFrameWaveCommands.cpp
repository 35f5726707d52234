// The wave editing and display commands of the main frame: handlers and update rules.
//
// A command acts on the record whose index the active view holds (nothing when it is
// negative); with the record list active and the average record current, the average
// record is the target. Copy, paste, differentiate and the wavelet tool take the active
// view's index as it is.
#include "app/FrameDocument.h"
#include "app/MainFrame.h"
#include "app/ZYN_KAPApp.h"
#include "dialogs/AverageDlg.h"
#include "dialogs/WaveletDlg.h"
#include "model/ZYN_KAPDoc.h"
#include "platform/NumericCast.h"
#include "platform/PromptService.h"
#include "platform/WindowMessages.h"
#include "res/resource.h"
#include "views/AverageView.h"
#include "views/BaseView.h"
#include "views/PanelHost.h"
#include "views/SingleAnalysisView.h"
#include "views/SingleWaveView.h"
#include "views/ZYN_KAPView.h"

#include <QGuiApplication>
#include <algorithm>
#include <cmath>

// Holds nothing but a reference to the frame, so view, document and copied wave are looked up
// afresh on each call. A typical edit fetches its record through Target, changes it, drops the
// active view's layout, refreshes the views and marks the document modified. The rules near the
// end set the menu state from the same accessors.
class CMainFrame::WaveCommands {
public:
    explicit WaveCommands(CMainFrame& frame) : f(frame) {}

    CZYN_KAPDoc* Doc() const { return f.ModelDoc(); }
    bool Loaded() const { return f.m_pDocument && f.m_pDocument->IsLoaded(); }
    // The model document of a loaded file, or null.
    CZYN_KAPDoc* LoadedDoc() const {
        CZYN_KAPDoc* doc = Doc();
        return doc && doc->m_bLoaded ? doc : nullptr;
    }
    int Selection() const { return Doc() ? Doc()->m_CurveSelection : 0; }
    // Without a document the answer is 2, both curves, so the rules that ask for a single curve,
    // such as the length axis, stay off.
    int CurveMode() const { return f.m_pDocument ? f.m_pDocument->CurveMode() : 2; }
    CBaseView* Active() const { return f.m_pActiveView; }

    // Returns -1 without a view or a document. The average is the last record: with five records
    // it is index 4, and it replaces the view's index only when averageRule is set, the record
    // list is active and record 4 is current. An empty pile gives an average of -1 and the
    // replacement is skipped.
    int TargetIndex(bool averageRule) const {
        const CZYN_KAPDoc* doc = Doc();
        if (!Active() || !doc) return -1;
        int index = Active()->CurrentIndex();
        const int average = int(doc->m_PileData.m_Records.size()) - 1;
        if (averageRule && qobject_cast<CZYN_KAPView*>(Active()) && average >= 0 &&
            doc->m_PileData.m_CurrentRecord == average)
            index = average;
        return index;
    }
    // Null when no file is loaded or the index is negative, so a handler that tests this one
    // result has checked both.
    CPileWave* Target(bool averageRule = true) const {
        CZYN_KAPDoc* doc = LoadedDoc();
        const int index = TargetIndex(averageRule);
        return doc && index >= 0 ? doc->m_PileData.Record(index) : nullptr;
    }

    void Refresh(int code = RefreshCode::All) { f.OnRefreshViews(code); }
    void Modified() {
        if (f.m_pDocument) f.m_pDocument->SetModifiedFlag(true);
    }
    void NewLayoutOfActive(bool erase = true) {
        if (!Active()) return;
        Active()->SetLayoutValid(false);
        Active()->Invalidate(erase);
    }
    // The value of a V1/V2 pair chosen by the curve selection.
    float BySelection(float v1, float v2) const { return Selection() == 1 ? v2 : v1; }

    // ---- editing ----
    // Every command that changes samples marks the document modified, so that the save
    // prompt offers to keep the change.

    void Shift(bool left) {
        CZYN_KAPDoc* doc = LoadedDoc();
        CPileWave* r = Target();
        if (!doc || !r) return;
        const float amount = BySelection(doc->MovePoint1, doc->MovePoint2);
        // The amount is in samples, with its fraction cut off; the direction codes are 1 for left
        // and 3 for right. When the shift reports false, the defects, the views and the modified
        // flag stay as they were.
        if (!r->ShiftSamples(Selection(), left ? 1 : 3, SaturatingTrunc(amount), nullptr)) return;
        // The defects follow the curve; one pushed to n or beyond (or below 0) has no
        // sample left to mark and goes.
        const float step = left ? -amount : amount;
        auto& defects = r->m_Defects;
        // With 100 samples and a shift of 5 to the right, a defect at 40 goes to 45 and one at 97
        // to 102, which the erase below drops. To the left, a defect at 3 becomes -2 and is
        // dropped too.
        for (PileDefect& d : defects) d.Sample = SaturatingTrunc(float(d.Sample) + step);
        const int n = r->m_nSamples;
        defects.erase(std::remove_if(defects.begin(), defects.end(),
                                     [n](const PileDefect& d) { return d.Sample >= n || d.Sample < 0; }),
                      defects.end());
        NewLayoutOfActive();
        Refresh();
        if (PanelHost* panel = GetPanelHost()) panel->ExchangeRecordParams(1);
        Modified();
    }

    void Move(bool up) {
        CZYN_KAPDoc* doc = LoadedDoc();
        CPileWave* r = Target();
        if (!doc || !r) return;
        // The step is a percentage: a MoveScale1 of 5 gives OffsetCurve the fraction 0.05. The
        // codes 2 for up and 4 for down complete the 1 and 3 of Shift.
        const float fraction = BySelection(doc->MoveScale1, doc->MoveScale2) / 100.0f;
        r->OffsetCurve(fraction, nullptr, Selection(), up ? 2 : 4);
        NewLayoutOfActive();
        Refresh();
        Modified();
    }

    void Invert() {
        CZYN_KAPDoc* doc = LoadedDoc();
        if (!doc) return;
        // With Ctrl held the selected curve is inverted in the whole pile, the average record
        // included, and no target is needed. Otherwise only the target changes, and without one
        // the command ends before it refreshes or marks anything.
        if (f.IsControlKeyHeld()) {
            for (const auto& r : doc->m_PileData.m_Records) r->InvertCurve(Selection(), nullptr);
        } else if (CPileWave* r = Target()) {
            r->InvertCurve(Selection(), nullptr);
        } else {
            return;
        }
        Refresh();
        Modified();
    }

    void ZoomTime(bool stretch) {
        CZYN_KAPDoc* doc = LoadedDoc();
        // A target is required even when Ctrl spreads the zoom over the pile, because its
        // m_TimeZoom is what the pile takes over at the end.
        CPileWave* target = Target();
        if (!doc || !target) return;
        if (f.IsControlKeyHeld())
            for (const auto& r : doc->m_PileData.m_Records) r->ZoomTime(stretch, doc->m_StretchRatio, nullptr);
        else
            target->ZoomTime(stretch, doc->m_StretchRatio, nullptr);
        // This must follow the zoom, so that the pile gets the new value;
        // CModelDocument::ResetRecordsTimeZoom hands it on to the records.
        doc->m_PileData.m_TimeZoom = target->m_TimeZoom;
        Refresh();
        Modified();
    }

    // Sets the factor of the target alone and does not mark the document modified. A factor of
    // zero or below leaves the old one in place, though the views are still refreshed.
    void AmplitudeFactor(float factor, bool custom) {
        CPileWave* r = Target();
        if (!r) return;
        if (factor > 0.0f) {
            r->m_AmpFactor = factor;
            r->m_bAmpCustom = custom ? 1 : 0;
        }
        NewLayoutOfActive();
        Refresh();
    }
    void CustomAmplitudeFactor() {
        // The rate is a percentage: 250 becomes the factor 2.5. The custom flag keeps a rate of
        // 100 from marking the fixed 100 entry as well, since ZoomRule passes over custom factors.
        if (CZYN_KAPDoc* doc = LoadedDoc()) AmplitudeFactor(BySelection(doc->ZoomRateDefine1, doc->ZoomRateDefine2) / 100.0f, true);
    }

    void FillMode(int mode) {
        CZYN_KAPDoc* doc = LoadedDoc();
        if (!doc) return;
        // Both copies must change together: FillRule reads the project's one to mark the menu
        // entry.
        doc->m_Project.FillWave = mode;
        doc->FillWave = mode;
        Refresh();
    }

    void Axis(int mode) {
        CZYN_KAPDoc* doc = LoadedDoc();
        if (!doc || !Active() || Active()->CurrentIndex() < 0) return;
        doc->m_PileData.SetAxisMode(mode);
        if (mode == 1) Active()->SetLayoutValid(false);
        Refresh();
        doc->ShowStyle = mode;
    }

    void SetAverage() {
        CZYN_KAPDoc* doc = LoadedDoc();
        if (!doc) return;
        CAverageDlg dlg(&f);
        dlg.m_pPileData = &doc->m_PileData;
        if (f.m_pApp->RunModal(dlg) != IDOK) return;
        doc->m_PileData.UpdateAverageRecord();
        Refresh();
        Modified();
    }

    // Toggles one common scale for the pile. Switching on takes the largest scale found: a
    // positive m_FixedScale counts as it is, otherwise the highest absolute value of both display
    // curves. Peaks of 0.4, 0.9 and 0.6 thus give all three records 0.9. Switching off writes -1,
    // which the test below reads as no scale, to be measured from the curves.
    void SameScale() {
        CZYN_KAPDoc* doc = Doc();
        if (!doc) return;
        doc->m_bSameScale = doc->m_bSameScale ? 0 : 1;
        auto& records = doc->m_PileData.m_Records;
        if (doc->m_bSameScale) {
            float common = 0.0f;
            for (const auto& r : records) {
                float scale = r->m_FixedScale;
                // The negated comparison also catches NaN, which a test for <= 0 would let
                // through.
                if (!(scale > 0.0f)) {
                    scale = 0.0f;
                    for (float v : r->m_pDisplayV1) scale = std::max(scale, std::fabs(v));
                    for (float v : r->m_pDisplayV2) scale = std::max(scale, std::fabs(v));
                }
                common = std::max(common, scale);
            }
            for (const auto& r : records) r->m_FixedScale = common;
        } else {
            for (const auto& r : records) r->m_FixedScale = -1.0f;
        }
        Refresh();
    }

    void HeadLocate(int mode) {
        CZYN_KAPDoc* doc = LoadedDoc();
        if (!doc) return;
        doc->m_HeadLocateMode = mode;
        doc->m_PileData.AutoLocateHeads(mode);
        Refresh();
    }

    void TimeDifference(int mode) {
        CZYN_KAPDoc* doc = LoadedDoc();
        if (!doc) return;
        CPileData& pd = doc->m_PileData;
        pd.m_TimeDiffMode = mode;
        // A fixed difference (mode 0) locates the heads with mode 2 whatever the head choice is; a
        // variable one (mode 1) uses the head mode the pile holds. Accordingly the two head
        // entries are enabled only for the variable one.
        pd.AutoLocateHeads(mode == 0 ? 2 : pd.m_HeadLocateMode);
        Refresh();
    }

    // Modes 0 and 1 show V1 or V2 alone, 2 shows both. The mode goes to the document, which the
    // menu rules read, and to the pile; then the settings that do not go with it are changed.
    void CurveShow(int mode) {
        CZYN_KAPDoc* doc = LoadedDoc();
        if (!doc) return;
        doc->m_CurveMode = mode;
        doc->m_PileData.SetCurveMode(mode);
        // Edits act on the selected curve, so a curve that is no longer shown must not stay
        // selected. With both shown either choice holds.
        if (mode == 0 && doc->m_CurveSelection == 1) f.SetCurveSelection(0);
        if (mode == 1 && doc->m_CurveSelection == 0) f.SetCurveSelection(1);
        if (mode == 2) {
            // The dual-velocity display measures with a fixed time difference on the time axis.
            if (doc->m_PileData.m_TimeDiffMode == 1) {
                doc->m_PileData.m_TimeDiffMode = 0;
                doc->m_PileData.AutoLocateHeads(2);
            }
            // The length axis is not offered while both curves are shown, so a pile that uses it
            // is sent back to time.
            if (doc->m_PileData.m_AxisMode == 2) Axis(1);
        }
        f.SyncPanelWithCurveMode(0);
        Refresh();
    }

    void CurveSelect(int curve) {
        if (!LoadedDoc()) return;
        if (Selection() != curve) f.SetCurveSelection(curve);
    }

    void Integrate(bool integrate) {
        CPileWave* r = Target(integrate);
        if (!r) return;
        r->IntegrateOrDifferentiate(integrate ? 1 : 0);
        NewLayoutOfActive();
        Modified();
    }

    // ---- click modes and rotation ----

    void ToggleZeroRotation() {
        // The two click modes exclude each other: turning one on turns the other off, while
        // turning one off leaves both off.
        f.m_bZeroRotationMode = !f.m_bZeroRotationMode;
        if (f.m_bZeroRotationMode) f.m_bPositionMode = false;
    }
    void TogglePosition() {
        // Position mode needs a record. The test also covers the alias command, which is
        // registered without an update rule.
        if (!Target()) return;
        f.m_bPositionMode = !f.m_bPositionMode;
        if (f.m_bPositionMode) f.m_bZeroRotationMode = false;
    }
    void Rotate(bool up) {
        CZYN_KAPDoc* doc = LoadedDoc();
        if (!doc) return;
        // Unlike the edits above, this takes the pile's current record, not the active view's
        // index.
        CPileWave* r = doc->m_PileData.Record(doc->m_PileData.m_CurrentRecord);
        if (!r) return;
        r->RotateFromPivot(Selection(), up);
        Refresh();
        Modified();
    }

    // ---- record keys ----

    void SelectRecord(int id) {
        CZYN_KAPDoc* doc = LoadedDoc();
        if (!doc || !Active()) return;
        CPileData& pd = doc->m_PileData;
        const int count = int(pd.m_Records.size());
        // Numbered keys count from the first id, but the last record is the average. With five
        // records the offsets 0 to 3 select a record, higher ones do nothing, and index 4 is
        // reached through the average's own id. That id gives -1 on an empty pile, and the command
        // ends.
        int k = id - ID_SELECT_RECORD_FIRST;
        if (id == ID_SELECT_AVERAGE) k = count - 1;
        else if (k >= count - 1) return;
        if (k < 0) return;
        // Outside the main set the selection is done by hand: the old record loses its mark before
        // m_CurrentRecord moves on, as it is found through that index. In the main set the average
        // view or the list does the selecting.
        if (!f.IsMainSetShown()) {
            if (CPileWave* previous = pd.Record(pd.m_CurrentRecord)) previous->m_bSelected = 0;
            Active()->SetCurrentIndex(k);
            pd.m_CurrentRecord = k;
            if (CPileWave* r = pd.Record(k)) r->m_bSelected = 1;
            if (CZYN_KAPView* list = f.GetRecordListView()) list->OnUpdate();
            Refresh();
        } else if (id == ID_SELECT_AVERAGE) {
            if (CAverageView* average = f.GetAverageView()) average->SelectAverageWave();
        } else if (CZYN_KAPView* list = f.GetRecordListView()) {
            list->SelectPile(k);
            list->ScrollToCurrentPile();
        }
    }

    // ---- clipboard ----

    void Copy() {
        CZYN_KAPDoc* doc = LoadedDoc();
        if (!doc) return;
        // The old copy goes before the new record is checked, so a failed copy leaves nothing
        // behind and Paste then does nothing.
        f.m_ClipV1.clear();
        f.m_ClipV2.clear();
        f.m_nClipCount = 0;
        const CPileWave* r = Target(false);
        // Paste hands both curves over as raw pointers with a single count, so each must hold
        // exactly m_nSamples values.
        if (!r || r->m_pV1.size() != std::size_t(r->m_nSamples) || r->m_pV2.size() != std::size_t(r->m_nSamples)) return;
        f.m_ClipV1 = r->m_pV1;
        f.m_ClipV2 = r->m_pV2;
        f.m_nClipCount = r->m_nSamples;
    }

    void Paste() {
        CPileWave* r = Target(false);
        // Nothing copied yet: a record is never given zero samples.
        if (!r || f.m_nClipCount <= 0) return;
        if (f.m_nClipCount != r->m_nSamples) {
            // Every record of a file has the file's sample count; a wave of another file
            // with another count would not fit it.
            ShowOwnBox(QStringLiteral("复制的波形点数与当前波形不同，不能粘贴!"), QStringLiteral("提示"),
                       "The copied wave has another number of samples and cannot be pasted!", "Tips");
            return;
        }
        r->SetCurves(f.m_nClipCount, f.m_ClipV1.data(), f.m_ClipV2.data());
        NewLayoutOfActive(false);
        Modified();
    }

    // ---- restore ----

    // The restored data bring back the curves they were saved with.
    static void ShowRestoredCurveMode(CZYN_KAPDoc& doc) {
        // The document's copy has to be set as well, because the frame's CurveMode and the menu
        // rules read that one. CModelDocument::ReapplyCurveModeFromPileData takes the same two
        // steps.
        doc.m_CurveMode = doc.m_PileData.m_CurveMode;
        doc.m_PileData.SetCurveMode(doc.m_CurveMode);
    }

    void RestoreRecord() {
        CZYN_KAPDoc* doc = LoadedDoc();
        if (!doc) return;
        const int answer = ShowOwnBox(QStringLiteral("确定恢复当前通道么?"), QStringLiteral("警告"),
                                      "Are you sure to reset current wave form to original data set?", "Warning", true);
        if (answer == IDCANCEL) return;
        // The target is looked up after the box has closed, so the index is the one valid at the
        // moment of restoring.
        const int index = TargetIndex(true);
        if (index < 0) return;
        doc->m_PileData.RestoreRecord(index);
        ShowRestoredCurveMode(*doc);
        Refresh();
        Refresh(RefreshCode::PanelAndCaption);
        Modified();
    }

    void RestoreFile() {
        CZYN_KAPDoc* doc = LoadedDoc();
        if (!doc) return;
        const int answer = ShowOwnBox(QStringLiteral("确定恢复所有通道么?"), QStringLiteral("警告"),
                                      "Are you sure to reset all waveforms to original data set?", "Warning", true);
        if (answer == IDCANCEL) return;
        doc->m_PileData.RevertFile();
        ShowRestoredCurveMode(*doc);
        // The panel comes after ShowRestoredCurveMode, or it would receive the curve mode from
        // before the restore.
        if (PanelHost* panel = GetPanelHost()) {
            panel->MarkTreeItemAnalysed(0);
            panel->ExchangeRecordParams(1);
            panel->SetCurveMode(doc->m_CurveMode);
        }
        f.SwitchView(&CZYN_KAPView::staticMetaObject);
        Refresh();
        Refresh(RefreshCode::PanelAndCaption);
    }

    // ---- wavelet tool ----

    void Wavelet() {
        CPileWave* r = Target(false);
        if (!r) return;
        CWaveletDlg dlg(r, &f);
        // The dialog ends with IDOK only when its result became the record's V1.
        const bool applied = f.m_pApp->RunModal(dlg) == IDOK;
        // The layout is renewed after Cancel too; only the modified flag depends on the result.
        NewLayoutOfActive();
        if (applied) Modified();
    }

    // ---- update rules ----

    bool InMainSet() const { return Active() && f.IsMainSetShown(); }

    // The entry is marked when the record's factor lies within a millionth of its own and was not
    // set through the custom entry.
    void ZoomRule(CCmdUI& ui, float factor) const {
        ui.Enable(Loaded());
        const CPileWave* r = Target();
        ui.SetRadio(r && std::fabs(r->m_AmpFactor - factor) < 1e-6f && !r->m_bAmpCustom);
    }
    void FillRule(CCmdUI& ui, int mode) const {
        const bool on = Loaded() && (mode == 0 || CurveMode() != 2);
        ui.Enable(on);
        // The lobe modes are marked only while they can be chosen; "不填充" always.
        ui.SetRadio((on || mode == 0) && Doc() && Doc()->m_Project.FillWave == mode);
    }
    // Asks the active view's own document, not the frame's, and needs a record in that view. The
    // check mark shows the mode even while the entry is disabled.
    void ClickModeRule(CCmdUI& ui, bool mode) const {
        ui.Enable(Active() && Active()->GetDocument() && Active()->GetDocument()->m_bLoaded && Active()->CurrentIndex() >= 0);
        ui.SetCheck(mode);
    }
    void RotateRule(CCmdUI& ui) const {
        CBaseView* v = Active();
        if (qobject_cast<CSingleWaveView*>(v)) return;   // nothing decided: stays enabled
        bool on = f.m_bPositionMode && Loaded() && v;
        if (on && qobject_cast<CAverageView*>(v)) on = v->RecordCountInList() >= 1;
        else if (on) on = v->CurrentIndex() >= 0;
        ui.Enable(on);
    }

    CMainFrame& f;
};

bool CMainFrame::IsControlKeyHeld() const {
    // A query set on the frame takes the place of the keyboard. Without one,
    // queryKeyboardModifiers reads the keys as they are now, not as they were at the last event.
    if (m_ControlKeyQuery) return m_ControlKeyQuery();
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
}

void CMainFrame::RegisterWaveCommands() {
    // Each handler that captures w shares ownership, so the object lives as long as one of them
    // does. It refers to the frame, though, so none may run once the frame is gone.
    auto w = std::make_shared<WaveCommands>(*this);
    // The rule for commands that ask for nothing but a loaded file. It does not look for a record,
    // so a handler such as Move still checks its target.
    auto loaded = [w](CCmdUI& ui) { ui.Enable(w->Loaded()); };

    AddCommand(ID_RESTORE_RECORD, [w] { w->RestoreRecord(); }, loaded);
    AddCommand(ID_RESTORE_FILE, [w] { w->RestoreFile(); }, loaded);
    AddCommand(ID_EDIT_COPY, [w] { w->Copy(); }, loaded);
    AddCommand(ID_EDIT_PASTE, [w] { w->Paste(); }, loaded);
    AddCommand(ID_WAVE_SHIFT_LEFT, [w] { w->Shift(true); }, loaded);
    AddCommand(ID_WAVE_SHIFT_RIGHT, [w] { w->Shift(false); }, loaded);
    AddCommand(ID_WAVE_MOVE_UP, [w] { w->Move(true); }, loaded);
    AddCommand(ID_WAVE_MOVE_DOWN, [w] { w->Move(false); }, loaded);
    AddCommand(ID_WAVE_INVERT, [w] { w->Invert(); }, loaded);
    AddCommand(ID_WAVE_STRETCH, [w] { w->ZoomTime(true); }, loaded);
    AddCommand(ID_WAVE_COMPRESS, [w] { w->ZoomTime(false); }, loaded);

    const std::pair<int, float> factors[] = {{ID_ZOOM_20, 0.2f},  {ID_ZOOM_50, 0.5f},  {ID_ZOOM_70, 0.7f},
                                             {ID_ZOOM_100, 1.0f}, {ID_ZOOM_150, 1.5f}, {ID_ZOOM_200, 2.0f},
                                             {ID_ZOOM_300, 3.0f}};
    for (const auto& [id, factor] : factors)
        AddCommand(id, [w, factor] { w->AmplitudeFactor(factor, false); },
                   [w, factor](CCmdUI& ui) { w->ZoomRule(ui, factor); });
    AddCommand(ID_ZOOM_CUSTOM, [w] { w->CustomAmplitudeFactor(); }, [w](CCmdUI& ui) {
        ui.Enable(w->Loaded());
        const CPileWave* r = w->Target();
        ui.SetRadio(r && r->m_bAmpCustom);
    });

    const std::pair<int, int> fills[] = {{ID_FILL_POSITIVE, 1}, {ID_FILL_NEGATIVE, 2}, {ID_FILL_BOTH, 3}, {ID_FILL_NONE, 0}};
    for (const auto& [id, mode] : fills)
        AddCommand(id, [w, mode] { w->FillMode(mode); }, [w, mode](CCmdUI& ui) { w->FillRule(ui, mode); });

    AddCommand(ID_AXIS_TIME, [w] { w->Axis(1); }, [w](CCmdUI& ui) {
        ui.Enable(w->Loaded());
        const CPileWave* r = w->Target();
        ui.SetRadio(r && r->m_AxisMode == 1);
    });
    AddCommand(ID_AXIS_LENGTH, [w] { w->Axis(2); }, [w](CCmdUI& ui) {
        const bool on = w->Loaded() && w->CurveMode() != 2;
        const CPileWave* r = w->Target();
        ui.Enable(on);
        ui.SetRadio(on && r && r->m_AxisMode == 2);
    });

    AddCommand(ID_SET_AVERAGE, [w] { w->SetAverage(); }, loaded);
    AddCommand(ID_VIEW_SAME_SCALE, [w] { w->SameScale(); },
               [w](CCmdUI& ui) { ui.SetCheck(w->Doc() && w->Doc()->m_bSameScale); });

    // Without a document this gives 0, the same as a fixed difference, so the rules test Doc
    // before they mark an entry.
    auto timeDiff = [w] { return w->Doc() ? w->Doc()->m_PileData.m_TimeDiffMode : 0; };
    auto headMode = [w] { return w->Doc() ? w->Doc()->m_PileData.m_HeadLocateMode : 0; };
    AddCommand(ID_HEAD_PEAK, [w] { w->HeadLocate(1); }, [w, timeDiff, headMode](CCmdUI& ui) {
        ui.Enable(w->Loaded() && timeDiff() == 1);
        ui.SetRadio(w->Doc() && headMode() != 0);
    });
    AddCommand(ID_HEAD_START_POINT, [w] { w->HeadLocate(0); }, [w, timeDiff, headMode](CCmdUI& ui) {
        ui.Enable(w->Loaded() && timeDiff() == 1);
        ui.SetRadio(w->Doc() && headMode() == 0);
    });
    AddCommand(ID_TIMEDIFF_FIXED, [w] { w->TimeDifference(0); }, [w, timeDiff](CCmdUI& ui) {
        ui.Enable(w->Loaded());
        ui.SetRadio(w->Doc() && timeDiff() == 0);
    });
    AddCommand(ID_TIMEDIFF_VARIABLE, [w] { w->TimeDifference(1); }, [w, timeDiff](CCmdUI& ui) {
        ui.Enable(w->Loaded() && w->CurveMode() != 2);
        ui.SetRadio(w->Doc() && timeDiff() == 1);
    });

    // The ids of the V1 and V2 entries must be consecutive, as the mode is added to the first.
    // Either entry needs the main set and an active view, whereas showing both needs only a loaded
    // file.
    for (int mode : {0, 1})
        AddCommand(ID_CURVE_SHOW_V1 + mode, [w, mode] { w->CurveShow(mode); }, [w, mode](CCmdUI& ui) {
            const bool on = w->Loaded() && w->InMainSet();
            ui.Enable(on);
            ui.SetRadio(on && w->CurveMode() == mode);
        });
    AddCommand(ID_CURVE_SHOW_V1V2, [w] { w->CurveShow(2); }, [w](CCmdUI& ui) {
        ui.Enable(w->Loaded());
        ui.SetRadio(w->CurveMode() == 2);
    });
    AddCommand(ID_CURVE_SELECT_V1, [w] { w->CurveSelect(0); }, [w](CCmdUI& ui) {
        // V1 cannot be chosen while V2 alone is shown, and the next entry holds the reverse;
        // CurveShow moves the selection to match.
        ui.Enable(w->Loaded() && w->CurveMode() != 1);
        ui.SetRadio(w->Doc() && w->Selection() == 0);
    });
    AddCommand(ID_CURVE_SELECT_V2, [w] { w->CurveSelect(1); }, [w](CCmdUI& ui) {
        ui.Enable(w->Loaded() && w->CurveMode() != 0);
        ui.SetRadio(w->Doc() && w->Selection() == 1);
    });
    // The toolbar's V1/V2 toggle (32907) is registered with the frame's own commands.

    AddCommand(ID_INTEGRATE, [w] { w->Integrate(true); }, loaded);
    AddCommand(ID_DIFFERENTIATE, [w] { w->Integrate(false); }, loaded);
    AddCommand(ID_DIGITAL_FILTER, [] {
        if (PanelHost* panel = GetPanelHost()) panel->ShowDigitalFilterDialog();
    }, loaded);
    AddCommand(ID_EXP_AMPLIFICATION, [] {
        if (PanelHost* panel = GetPanelHost()) panel->ShowExpAmplificationDialog();
    }, loaded);

    AddCommand(ID_ROTATE_ZERO, [w] { w->ToggleZeroRotation(); },
               [this, w](CCmdUI& ui) { w->ClickModeRule(ui, m_bZeroRotationMode); });
    AddCommand(ID_ROTATE_POSITION, [w] { w->TogglePosition(); },
               [this, w](CCmdUI& ui) { w->ClickModeRule(ui, m_bPositionMode); });
    AddCommand(ID_POSITION_MODE_ALIAS, [w] { w->TogglePosition(); });
    AddCommand(ID_ROTATE_UP, [w] { w->Rotate(true); }, [w](CCmdUI& ui) { w->RotateRule(ui); });
    AddCommand(ID_ROTATE_DOWN, [w] { w->Rotate(false); }, [w](CCmdUI& ui) { w->RotateRule(ui); });

    // Registers the numbered keys and the average key in one run, so ID_SELECT_AVERAGE must stay
    // the last id of the range. SelectRecord works the record out from the id.
    for (int id = ID_SELECT_RECORD_FIRST; id <= ID_SELECT_AVERAGE; ++id) AddCommand(id, [w, id] { w->SelectRecord(id); });

    AddCommand(ID_WAVELET_TOOL, [w] { w->Wavelet(); }, loaded);
}
