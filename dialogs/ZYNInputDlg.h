#pragma once
// The parameter dialog of the instrument-file conversion: shows the file being written
// and lets the user confirm its pile diameter, optionally for every further file.
// Edit and check box are bound to the values shared by all conversions (ZynConversion()).
#include "model/InstrumentConverter.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;

class CZYNInputDlg : public QDialog {
    Q_OBJECT
public:
    // Stores the path for the path label and sets the shared diameter to diameterMm.
    CZYNInputDlg(const CString& outputPath, int diameterMm, QWidget* parent = nullptr);

    // Controls from the shared values (false) or the shared values from the controls
    // (true); false when an edit holds no integer in its range (the box has told why).
    bool UpdateData(bool saveAndValidate);
    // OK: ends the dialog when the exchange succeeds; otherwise the shared diameter gets
    // back its previous value, the controls are refreshed and the dialog stays open.
    void OnOK();

    QLineEdit* DiameterEdit() const { return m_Diameter; }
    QCheckBox* ApplyToAllCheck() const { return m_ApplyToAll; }

private:
    CString m_OutputPath;
    QLabel* m_Path = nullptr;
    QLineEdit* m_Diameter = nullptr;
    QCheckBox* m_ApplyToAll = nullptr;
};

// The prompt that the conversion command hands to ConvertInstrumentFile.
// The dialog runs through the runner when one is given (the application's modal runner).
class ZYNInputDlgPrompt : public DiameterPrompt {
public:
    using Runner = std::function<int(QDialog&)>;
    explicit ZYNInputDlgPrompt(QWidget* parent = nullptr, Runner runner = {})
        : m_Parent(parent), m_Runner(std::move(runner)) {}
    int Confirm(const CString& outputPath, int diameterMm) override;

private:
    QWidget* m_Parent;
    Runner m_Runner;
};
