#pragma once
// The application's single document: it owns the open project, the open pile data file,
// the print settings and the display settings for the whole run, opens data files,
// saves through the main frame, offers Save As, and keeps the settings file: read when
// the document is constructed, written when it is destroyed.
#include "model/PileData.h"
#include "model/PrintInfos.h"
#include "model/ProjectInfo.h"
#include "platform/WinTypes.h"

#include <cstdint>

class DocumentHost;

class CZYN_KAPDoc {
public:
    // The settings file where the program keeps it (SettingsFilePath()).
    CZYN_KAPDoc();
    // The settings file at the given path (an empty path reads and writes none).
    explicit CZYN_KAPDoc(const CString& settingsPath);
    // Writes the settings file.
    ~CZYN_KAPDoc();
    CZYN_KAPDoc(const CZYN_KAPDoc&) = delete;
    CZYN_KAPDoc& operator=(const CZYN_KAPDoc&) = delete;

    // Members, in order.
    CProjectInfo m_Project;
    CPileData m_PileData;              // its m_Path is stored as LastFileName
    std::int32_t m_HeadLocateMode = 0; // cached by GetHeadLocateMode: 0 start point, 1 peak
    CPrintInfos m_PrintInfos;
    std::uint8_t m_bLoaded = 0;        // 1 once a data file is open
    std::uint8_t ReportMode = 0;
    float ZoomRateDefine1 = 300.0f;    // custom amplitude factor (per cent) of V1, V2
    float ZoomRateDefine2 = 300.0f;
    float MoveScale1 = 10.0f;          // up/down shift (per cent)
    float MoveScale2 = 10.0f;
    float MovePoint1 = 10.0f;          // left/right shift (samples)
    float MovePoint2 = 10.0f;
    float m_StretchRatio = 2.0f;       // not saved
    std::int32_t RefineIndex = 1;
    std::int32_t PhaseRefineIndex = 1;
    std::int32_t GapIndex = 0;
    std::int32_t FillWave = 0;         // 0 none, 1 positive, 2 negative, 3 both
    std::int32_t ShowStyle = 1;        // 1 time, 2 length
    std::int32_t WaveWidth = 2;
    std::int32_t FontRate = 0;         // report font step, kFontRateLowest..kFontRateHighest
    static constexpr std::int32_t kFontRateLowest = -5, kFontRateHighest = 15;
    std::int32_t YiqiXinghao = 0;      // index into InstrumentModelNames
    std::int32_t JianceYiju = 0;       // index into TestStandardNames
    std::uint8_t m_bSameScale = 0;
    std::int32_t m_AnalysedCount = 0;
    std::int32_t m_CurveMode = 2;      // 0 V1, 1 V2, 2 V1+V2
    std::int32_t m_CurveSelection = 0; // 0 V1, 1 V2
    CString m_SettingsPath;

    void SetHost(DocumentHost* host) { m_Host = host; }
    DocumentHost* Host() const { return m_Host; }

    // The framework's new document: no path, not modified.
    BOOL OnNewDocument();
    // Opens a data file (File Open, recent files, the command line, a dropped file).
    // File errors are shown (the error of their cause, then "错误的文件格式或文件已损坏!")
    // and give 0.
    BOOL OnOpenDocument(const CString& path);
    // The frame's save routine, then the project file; the path is not used.
    BOOL OnSaveDocument(const CString& path);
    // Save As (ID_FILE_SAVE_AS, "另存为(&A)..."): a whole copy of the file under a name the user
    // chooses; the document's path, the open file and the project list stay as they were.
    void OnFileSaveAs();

    int GetHeadLocateMode();
    void CopyFileInfoToProject();
    void CopyProjectInfoToFile();

    void LoadSettings();
    // Writes the settings file through a temporary file; false when that failed (the
    // previous file is then left as it was).
    bool SaveSettings() const;

    CString GetPathName() const { return m_PathName; }
    void SetPathName(const CString& path);
    bool IsModified() const { return m_bModified; }
    void SetModifiedFlag(bool modified = true) { m_bModified = modified; }

private:
    DocumentHost* m_Host = nullptr;
    CString m_PathName;
    bool m_bModified = false;
};

// The framework's error box for a file exception (its cause's sentence, the program's name
// as caption).
void ReportFileException(const class CFileException& e);
