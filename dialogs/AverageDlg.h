#pragma once
// Which records go into the average: check boxes 1 to 15 bound to the pile data's
// average-selection flags, written only when OK is pressed.
#include "dialogs/ColDialog.h"

class CPileData;

class CAverageDlg : public CColDialog {
    Q_OBJECT
public:
    explicit CAverageDlg(QWidget* parent = nullptr);

    // The pile data whose average-selection flags (m_Selected) the dialog edits; the
    // records beyond the file header's record count cannot be chosen.
    CPileData* m_pPileData = nullptr;

protected:
    BOOL OnInitDialog() override;
    bool DoDataExchange(bool save) override;
};
