#pragma once
// Which records go into the average: check boxes 1 to 15 bound to the pile data's
// average-selection flags, written only when OK is pressed.
#include "dialogs/ColDialog.h"

class CPileData;

class CAverageDlg : public CColDialog {
    Q_OBJECT
public:
    explicit CAverageDlg(QWidget* parent = nullptr);

    // The flags edited (15 ints, 1 = the record goes into the average) and the number
    // of records in the file header; records beyond it cannot be chosen.
    int* m_pSelected = nullptr;
    int m_nRecordCount = 0;

protected:
    BOOL OnInitDialog() override;
    bool DoDataExchange(bool save) override;
};
