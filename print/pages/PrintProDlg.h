#pragma once
// The project report output page ("输出工程报告"): the report type (dynamic Chinese or
// English, layout A; static English, layout B), the number of pile blocks per page with
// its limits, the project style dialog, a waveform preview drawn like a pile block, a
// page preview, and preview, print and metafile export of the project report of the
// ticked piles in list order.
#include "print/pages/PrintDlg.h"

class CPrintProDlg : public CPrintDlg {
    Q_OBJECT
public:
    CPrintProDlg(CPrintInfos* infos, ReportPageHost& host, QWidget* parent = nullptr);

    void RenderWavePreview() override;
    void RenderPagePreview() override;
    void SetDisplayMode(int curveMode) override;

    // Report buttons: 0 preview, 1 print, 2 word processor, 3 metafile.
    void OnReport(int kind) override;
    void OnApply() override;
    void OnReportTypeChanged(int selection);
    // Rows or columns changed: false (the rows choice put back) for a refused layout.
    bool ValidateLayout();
    void OnStyle();
    void OnExportPileBitmap();

    BOOL OnInitDialog() override;
    bool DoDataExchange(bool save) override;

private:
    // Row and Column from the combos (a combo without a selection counts as its first entry).
    void StoreLayout();
    bool LayoutA() const;
};
