#pragma once
// The single-pile report output page ("输出单桩报告"): the report language, the pile's
// elevations and sensor data, a waveform preview drawn like the report's curve part, a
// page preview, and preview, print, metafile, word-processor and curve-picture export of
// the ticked piles (one page each, in list order).
#include "print/pages/PrintDlg.h"

class CPrintSingle : public CPrintDlg {
    Q_OBJECT
public:
    CPrintSingle(CPrintInfos* infos, ReportPageHost& host, QWidget* parent = nullptr);

    void RenderWavePreview() override;
    void RenderPagePreview() override;
    void LoadSelectedPile() override;
    void SetDisplayMode(int curveMode) override;

    // Report buttons: 0 preview, 1 print, 3 metafile (through the printing host).
    void OnReport(int kind) override;
    void OnExportWord();
    void OnExportWaveBitmap();
    void OnApply() override;
    void OnLanguageChanged(int selection);
    // The style button (1020) and the curve combo (2067): the page never shows them.
    void OnStyle();
    void OnCurveChanged(int selection);

    // The analysis text carried over to a pile that has none.
    const CString& RememberedText() const { return m_RememberedText; }

    BOOL OnInitDialog() override;
    bool DoDataExchange(bool save) override;

private:
    void TakeRememberedText();

    CString m_RememberedText;
    CString m_BaseSizeText;
    CString m_SecondBaseSizeText;
};
