#pragma once
// The base of the program's dialogs that check their input: on OK (or Enter, which
// presses the default button) it asks ValidateInput for the first rule that fails and,
// instead of closing, shows the message in a balloon tip above the offending control,
// beeps and gives that control the focus.
//
// Controls are found by their resource id (the "resId" property). Derived dialogs build
// their controls in the constructor, read and write them in DoDataExchange, and may
// extend OnInitDialog (called once, before the dialog is first shown).
#include "dialogs/MessageTip.h"
#include "platform/WinTypes.h"

#include <QDialog>
#include <QPointer>
#include <memory>

class QLineEdit;

class CDialogExt : public QDialog {
    Q_OBJECT
public:
    explicit CDialogExt(int templateId, QWidget* parent = nullptr);
    ~CDialogExt() override;

    int TemplateId() const { return m_nTemplateId; }

    // Shows the dialog modally: IDOK or IDCANCEL.
    int DoModal();

    // Reports the first failing rule: controlId (in -1) and message (in empty).
    // No error when the message stays empty or the id is 0. The default reports nothing.
    virtual BOOL ValidateInput(int& controlId, CString& message);

    // The control carrying a resource id (GetDlgItem), or nullptr.
    QWidget* GetDlgItem(int id) const;
    CMessageTip* Tip() const { return m_pTip.get(); }
    QWidget* EnterTarget() const { return m_pEnterTarget.data(); }

    // Reads (save = true) or writes the controls. False when a value could not be read;
    // the message has been shown and the control has the focus.
    bool UpdateData(bool save = true);
    // Reads the controls as UpdateData(true) does, but stores nothing: false when a value
    // could not be read (its message shown, RefusedControl the edit that holds it), so
    // that a sheet or OK can refuse before anything of the dialog is stored.
    bool CheckData();
    QWidget* RefusedControl() const { return m_pRefused.data(); }

    // Creates the dialog's window contents once: OnInitDialog runs the first time, as at
    // the first showing (a sheet creates its pages when they are first chosen).
    void EnsureInitialised();
    bool IsInitialised() const { return m_bInitDone; }
    // Sets the texts of the language chosen (control captions, list items that differ by
    // language) and touches no data: initialisation runs it, and a sheet runs it on each
    // page before it measures them, so that a page is sized by the texts it will show.
    // Running it again changes nothing. The default has no texts to set.
    virtual void TranslateTexts() {}

    // The OK routing (what the default button and Enter reach).
    void accept() override;
    // Ending the dialog hides its tip (the tip object goes with the dialog).
    void done(int result) override;

protected:
    // Initialisation: creates the tip object (not its window) and watches the controls
    // for Enter. Derived dialogs call it first. Returns 1.
    virtual BOOL OnInitDialog();
    // What a valid OK does: read the controls and close with IDOK.
    virtual void OnOK();
    virtual bool DoDataExchange(bool save);

    // Data exchange of an integer edit: on save, text that is not an integer is refused
    // with "Please enter an integer." and the edit gets the focus.
    bool DDX_Int(bool save, int id, int& value);
    // Data exchange of a float edit, shown with six significant digits: on save, text that
    // is not a number is refused with "Please enter a number." and the edit gets the focus.
    bool DDX_Float(bool save, int id, float& value);
    // Keeps the dialog open after a value that could not be read was reported.
    void MarkExchangeFailed() { m_bExchangeFailed = true; }
    // True while CheckData runs DoDataExchange: the exchange reads the controls but must
    // write nothing outside the DDX helpers (which then store nothing either).
    bool IsCheckingData() const { return m_bCheckingData; }

    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Beeps; replaceable so tests can count.
    static void MessageBeep();

private:
    void WatchControls();

    int m_nTemplateId;
    std::unique_ptr<CMessageTip> m_pTip;
    QPointer<QWidget> m_pEnterTarget;
    bool m_bInitDone = false;
    bool m_bExchangeFailed = false;
    bool m_bCheckingData = false;
    QPointer<QWidget> m_pRefused;
};

// The message of an integer edit that holds no integer (string 61712).
CString IntegerPromptText();
// Shows it in a plain box and gives the control the focus.
void ReportNotAnInteger(QWidget* control);
// Parses a decimal integer (surrounding blanks allowed); false when the text is none.
bool ParseDialogInt(const CString& text, int& value);

// The dialogs' beep; tests install a counter.
using BeepHook = void (*)();
void SetDialogBeepHook(BeepHook hook);
void DialogBeep();
