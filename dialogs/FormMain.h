#pragma once
// The main input panel, docked at the left of the main window. Top to bottom: the file
// tree of the open project ("文件列表"), the project information ("工程信息"), the wave
// parameters of the current record ("波形信息") and the pile information of the open
// data file ("桩信息"). All pile and project values live in the document; the panel
// exchanges them with its controls (UpdateFormData), keeps L and C consistent with the
// records' travel times (the arithmetic is in FormMainRules) and applies the wave
// parameters to a record, the pile or the whole project.
//
// Every handler that reaches the reader or the writers catches their errors and shows
// them as the file error; nothing touches a record while the pile data holds none.
#include "dialogs/FormViewExt.h"
#include "views/PanelHost.h"

#include <QDateTime>
#include <array>
#include <functional>

class CZYN_KAPDoc;
class CPileData;
class CProjectInfo;
class CPileWave;
class CColorEdit;
class CUpDownCtrl;
class PanelFrame;
class QComboBox;
class QDateEdit;
class QDialog;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QSlider;
class QTreeWidget;
class QTreeWidgetItem;

class CFormMain : public CFormViewExt, public PanelHost {
    Q_OBJECT
public:
    explicit CFormMain(QWidget* parent = nullptr);
    ~CFormMain() override;

    // The document whose pile data and project the panel shows (taken at the first
    // initialisation; null: the panel shows nothing) and the frame it asks.
    void SetDocument(CZYN_KAPDoc* document) { m_pPendingDocument = document; }
    void SetFrame(PanelFrame* frame) { m_pFrame = frame; }
    // Modal dialogs run through this (tests answer them); by default they are shown.
    using ModalRunner = std::function<int(QDialog&)>;
    void SetModalRunner(ModalRunner runner) { m_ModalRunner = std::move(runner); }

    // The framework's initial update: the first time it builds the lists, ranges and the
    // tree; every time it translates, relabels and reformats.
    void OnInitialUpdate();
    // The document's update of all views: the tree again.
    void OnUpdate() { RefreshFileTree(); }
    // The width the panel needs so that its widest row shows whole beside the vertical
    // scroll bar (its texts as they read now: measure after the translation).
    int WidestRowWidth() const;

    // 0: data to the controls; 1: controls to data. FALSE when a value could not be read
    // (its message was shown and the data keep their previous values).
    BOOL ExchangeFormData(BOOL save);
    void FormatLengthFields();
    // Chooses a file of the tree: the item of the open file only reloads the controls.
    void OnTreeSelChanged();
    // False when the user cancelled the save question: the open file stays, changes and all.
    bool OpenSelectedFile(const CString& path);
    void OnSortChanged(int item);
    // The Enter key as the panel takes it, for the control that has the focus.
    void OnEnterKey(QWidget* focus);
    void OnApplyWaveParams();
    void ApplyWaveParamsToPile();
    void ApplyWaveParamsToProject();
    // One file of the project: read into a pile data of its own, its records take the
    // wave parameters, and it is rewritten in place only when it is analysed.
    void ApplyWaveParamsToFile(const CString& path);
    void ApplySensorDepthChange(int id);
    void OnAmpSpin(int delta);
    void OnStartSpin(int delta);
    void OnAmpSlider(int position);
    void OnStartSlider(int position);

    // ---- PanelHost ----
    int AmplificationFactor() const override { return m_nAmplification; }
    void SetAmplificationFactor(int factor) override { m_nAmplification = factor; }
    void SetFilterAndGain(int highPass, int lowPass, int gain) override;
    void StepAmplification(int step) override;
    void StepStartPosition(int step) override;
    void ApplyAmplification() override;
    void ApplySpeedChange() override;
    void ApplyLengthChange() override;
    void UpdateConclusionText() override;
    // The exchange without its result (ExchangeFormData gives it).
    void UpdateFormData(BOOL save) override { ExchangeFormData(save); }
    void HighlightLengthField() override;
    void ExchangeRecordParams(BOOL toPanel) override;
    void SetCurveMode(int mode) override;
    void MarkTreeItemAnalysed(BOOL analysed) override;
    void RefreshFileTree() override;
    void UpdatePileTypeControls() override;
    void ShowDigitalFilterDialog() override;
    void ShowExpAmplificationDialog() override;

    // Members, in order (the control objects are found by id).
    CZYN_KAPDoc* m_pDocument = nullptr;
    CPileData* m_PileData = nullptr;
    CProjectInfo* m_Project = nullptr;
    int m_nHighPass = 0;
    int m_nLowPass = 20000;
    int m_nAmplification = 1;
    int m_nStartPosition = 1;
    BYTE m_bFirstInit = 1;
    struct ProjectApplyMemory {
        BYTE flag = 0;
        int highPass = 0, lowPass = 0, amplification = 0, startPosition = 0;
    } m_ProjectApply;
    int m_nApplyTo = 0;                    // 0 single record, 1 whole pile, 2 whole project
    std::array<CString, 4> m_SizeTexts;    // edits 1007, 1010, 1008, 1011
    QTreeWidgetItem* m_pCurrentTreeItem = nullptr;
    int m_nCurveMode = 2;                  // the curve mode the panel is laid out for
    float m_SensorDepth = 0.0f;            // d: H1 in mode 0, else H2
    std::array<int, 7> m_EditEnabled{};    // H1, H2, L1/L2, L, C, Cv (as SetCurveMode left them)
    CString m_SavedH1, m_SavedH2;
    BYTE m_bSensorDepthFlag = 0;
    BYTE m_bAmpEditFlag = 0;               // while 1041 has the focus
    BYTE m_bStartEditFlag = 0;             // while 1044 has the focus

    // Controls the tests and the frame reach.
    QTreeWidget* Tree() const { return m_pTree; }
    CColorEdit* LengthEdit() const { return m_pLength; }
    CColorEdit* SpeedEdit() const { return m_pSpeed; }
    QSlider* AmpSlider() const { return m_pAmpSlider; }
    QSlider* StartSlider() const { return m_pStartSlider; }
    CUpDownCtrl* AmpSpin() const { return m_pAmpSpin; }
    CUpDownCtrl* StartSpin() const { return m_pStartSpin; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    // A file is loaded and holds records (after a failed open it holds none).
    bool IsLoaded() const;
    CPileWave* CurrentRecordOrNull() const;
    bool ReportMode() const;
    // A stored field changed by the user (not while the panel writes its controls).
    void MarkChangedByUser();
    void Refresh(int code);
    void SetStartRanges(const CPileWave* record);
    void SetHighlight(bool length, bool speed);
    void LayoutForCurveMode();
    // L (length) or C becomes the driving value and the other follows the travel time.
    void ApplyDrivingValue(bool length);
    void AfterLengthOrSpeed();
    void VariableModeUpdate();
    void AmplificationEntry();
    void StartPositionEntry();
    void ApplyAmplificationToPile(bool wholePile);
    int RunModal(QDialog& dialog);
    // Runs a handler; the reader's and writers' errors become the file error.
    void Guarded(const std::function<void()>& handler);

    CZYN_KAPDoc* m_pPendingDocument = nullptr;
    PanelFrame* m_pFrame = nullptr;
    ModalRunner m_ModalRunner;
    bool m_bLoading = false;  // controls being written: their change signals are not the user's
    bool m_bTreeChoicePending = false;  // a tree choice waits to be handled

    QComboBox* m_pSortList = nullptr;
    QTreeWidget* m_pTree = nullptr;
    QLineEdit* m_pProjectName = nullptr;
    QLineEdit* m_pDetectCompany = nullptr;
    QLineEdit* m_pConstructCompany = nullptr;
    QLineEdit* m_pDetectMan = nullptr;
    QDateEdit* m_pTestDate = nullptr;
    QDateEdit* m_pBuildDate = nullptr;
    QLineEdit* m_pPileNumber = nullptr;
    QLineEdit* m_pHighPass = nullptr;
    QLineEdit* m_pLowPass = nullptr;
    QSlider* m_pAmpSlider = nullptr;
    QSlider* m_pStartSlider = nullptr;
    QLineEdit* m_pAmpEdit = nullptr;
    QLineEdit* m_pStartEdit = nullptr;
    CUpDownCtrl* m_pAmpSpin = nullptr;
    CUpDownCtrl* m_pStartSpin = nullptr;
    std::array<QRadioButton*, 3> m_pApplyTo{};
    CColorEdit* m_pSpeed = nullptr;
    CColorEdit* m_pLength = nullptr;
    QComboBox* m_pClass = nullptr;
    QComboBox* m_pGrade = nullptr;
    QPlainTextEdit* m_pDescription = nullptr;
    QPlainTextEdit* m_pRemarks = nullptr;
    QComboBox* m_pShape = nullptr;
    QLineEdit* m_pCalib1 = nullptr;
    QLineEdit* m_pCalib2 = nullptr;
    QLabel* m_pCalib1Label = nullptr;
    QLabel* m_pCalib2Label = nullptr;
    QLineEdit* m_pH1 = nullptr;
    QLineEdit* m_pH2 = nullptr;
    QLineEdit* m_pL1 = nullptr;
    QLineEdit* m_pL2 = nullptr;
    QLabel* m_pL1Label = nullptr;
    QLabel* m_pL2Label = nullptr;
    QLineEdit* m_pCv = nullptr;
    std::array<QLineEdit*, 4> m_pSizes{};  // 1007, 1010, 1008, 1011
    QLabel* m_pStar1 = nullptr;
    QLabel* m_pStar2 = nullptr;
};
