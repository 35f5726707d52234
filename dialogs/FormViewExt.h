#pragma once
// The base of the main input panel: a form whose edits are checked when they lose the
// focus. ValidateInput names the first failing rule; when it names the edit being left,
// the message appears in a balloon tip above it (with a beep) and the focus returns.
#include "dialogs/MessageTip.h"
#include "platform/WinTypes.h"

#include <QPointer>
#include <QWidget>

class CFormViewExt : public QWidget {
    Q_OBJECT
public:
    explicit CFormViewExt(QWidget* parent = nullptr);
    ~CFormViewExt() override;

    // The form template of the main input panel.
    int TemplateId() const { return m_nTemplateId; }

    virtual BOOL ValidateInput(int& controlId, CString& message);

    QWidget* GetDlgItem(int id) const;
    CMessageTip& Tip() { return m_Tip; }
    QWidget* EnterTarget() const { return m_pEnterTarget.data(); }

    // Starts watching the form's controls (Enter and leaving an edit); call after the
    // controls are built. Controls added later are watched when they are added.
    void WatchControls();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void childEvent(QChildEvent* event) override;
    // The edit-lost-focus routing (EN_KILLFOCUS).
    void OnEditKillFocus(QWidget* edit);

    int m_nTemplateId = 1011;
    int m_nDefaultButtonId = 1;
    int m_nCancelButtonId = 2;

private:
    CMessageTip m_Tip;
    QPointer<QWidget> m_pEnterTarget;
};
