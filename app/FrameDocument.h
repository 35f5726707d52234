#pragma once
// What the main frame and the application ask of the document: the loaded file, the
// modified flag, the current record, the open road and the save prompt's writes.
// The application creates the one document through a factory; tests give their own.
#include "platform/WinTypes.h"

class CZYN_KAPDoc;

class FrameDocument {
public:
    virtual ~FrameDocument() = default;
    // m_bLoaded: a data file is loaded.
    virtual bool IsLoaded() const = 0;
    virtual CString GetPathName() const = 0;
    virtual bool IsModified() const = 0;
    virtual void SetModifiedFlag(bool modified) = 0;
    // The pile data's m_CurrentRecord (-1 none) and its number of records (the average last).
    virtual int CurrentRecord() const = 0;
    virtual int RecordCount() const = 0;
    // The document's m_CurveMode: 0 V1, 1 V2, 2 V1+V2.
    virtual int CurveMode() const = 0;
    // Opens a data file; the document reports its own errors. False when it failed.
    virtual bool OnOpenDocument(const CString& path) = 0;
    // The main-view command: the document's curve mode becomes the pile data's, applied again.
    virtual void ReapplyCurveModeFromPileData() = 0;
    // The save prompt: every record gets the pile data's time zoom before the save.
    virtual void ResetRecordsTimeZoom() = 0;
    // The frame's save: rewrites the analysis of the file and the project file.
    virtual void SaveAnalysis() = 0;
    // The model's document the views show (null until the model has one).
    virtual CZYN_KAPDoc* ModelDocument() { return nullptr; }
};
