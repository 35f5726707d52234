#pragma once
// The frame's view of the program's document (CZYN_KAPDoc): the one document of the
// run, created before the main frame and destroyed after it (it writes the settings
// file when it goes).
#include "app/FrameDocument.h"
#include "model/ZYN_KAPDoc.h"

class CModelDocument : public FrameDocument {
public:
    CModelDocument() = default;
    explicit CModelDocument(const CString& settingsPath) : m_Doc(settingsPath) {}

    bool IsLoaded() const override { return m_Doc.m_bLoaded != 0; }
    CString GetPathName() const override { return m_Doc.GetPathName(); }
    bool IsModified() const override { return m_Doc.IsModified(); }
    void SetModifiedFlag(bool modified) override { m_Doc.SetModifiedFlag(modified); }
    int CurrentRecord() const override { return m_Doc.m_PileData.m_CurrentRecord; }
    int RecordCount() const override { return int(m_Doc.m_PileData.m_Records.size()); }
    int CurveMode() const override { return m_Doc.m_CurveMode; }
    bool OnOpenDocument(const CString& path) override { return m_Doc.OnOpenDocument(path) != FALSE; }
    void ReapplyCurveModeFromPileData() override;
    void ResetRecordsTimeZoom() override;
    void SaveAnalysis() override { m_Doc.OnSaveDocument(m_Doc.GetPathName()); }
    CZYN_KAPDoc* ModelDocument() override { return &m_Doc; }

private:
    CZYN_KAPDoc m_Doc;
};
