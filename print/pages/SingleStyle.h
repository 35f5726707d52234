#pragma once
// The style choice of the single-pile report ("样式选择"): the pile sketch, the curves
// the report draws, and the optional columns of the count-information report. A modal
// dialog bound straight to the print settings: OK reads the controls into them, Cancel
// leaves them as they were. It is not translated.
#include "dialogs/DialogExt.h"

class CPrintInfos;

class CSingleStyle : public CDialogExt {
    Q_OBJECT
public:
    explicit CSingleStyle(CPrintInfos* infos, QWidget* parent = nullptr);

protected:
    bool DoDataExchange(bool save) override;

private:
    CPrintInfos* m_pPrintInfos;
};
