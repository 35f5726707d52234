/*
 * Runs the input check behind OK for dialogs derived from CDialogExt, with the parsing, message
 * and beep helpers they share. The first showing initialises the dialog once: values go into the
 * controls and an event filter starts to remember where Enter was pressed. On accept(),
 * ValidateInput may name a failing rule; if it names none, OnOK runs the data exchange twice,
 * first storing nothing, then storing, and closes. Otherwise the dialog stays open, and the Enter
 * target and the present focus decide whether the tip appears or only the focus moves.
 */
#include "dialogs/DialogExt.h"

#include "dialogs/ResId.h"
#include "platform/PromptService.h"

#include <QApplication>
#include <cmath>
#include <limits>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QShowEvent>

namespace {
BeepHook g_beepHook = nullptr;
}

void SetDialogBeepHook(BeepHook hook) { g_beepHook = hook; }
void DialogBeep() {
    if (g_beepHook)
        g_beepHook();
    else
        QApplication::beep();
}

CString IntegerPromptText() { return QStringLiteral("Please enter an integer."); }

void ReportNotAnInteger(QWidget* control) {
    Prompts().PlainMessageBox(IntegerPromptText(), AppMessageCaption(), MB_OK | MB_ICONEXCLAMATION);
    if (control) control->setFocus(Qt::OtherFocusReason);
}

// The result is written only on success, so the caller's value survives a refusal: " 12 " gives
// 12, while "1.5", an empty text or a number beyond the range of int gives false.
bool ParseDialogInt(const CString& text, int& value) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok, 10);
    if (ok) value = v;
    return ok;
}

CDialogExt::CDialogExt(int templateId, QWidget* parent) : QDialog(parent), m_nTemplateId(templateId) {
    SetResId(this, templateId);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

CDialogExt::~CDialogExt() {
    // The controls are deleted after the dialog's own parts are gone, and a field that
    // loses the focus on its way out would call a handler of a half-destroyed dialog:
    // from here on no control's signal reaches the dialog.
    for (QObject* child : findChildren<QObject*>()) QObject::disconnect(child, nullptr, this, nullptr);
}

int CDialogExt::DoModal() { return exec() == QDialog::Accepted ? IDOK : IDCANCEL; }

BOOL CDialogExt::ValidateInput(int&, CString&) { return TRUE; }

QWidget* CDialogExt::GetDlgItem(int id) const { return FindResId(this, id); }

BOOL CDialogExt::OnInitDialog() {
    UpdateData(false);
    m_pTip = std::make_unique<CMessageTip>();
    WatchControls();
    return 1;
}

void CDialogExt::EnsureInitialised() {
    if (m_bInitDone) return;
    // The flag goes up before the call, so a showing caused by OnInitDialog itself cannot start
    // the initialisation a second time.
    m_bInitDone = true;
    OnInitDialog();
}

void CDialogExt::showEvent(QShowEvent* event) {
    EnsureInitialised();
    QDialog::showEvent(event);
}

void CDialogExt::WatchControls() {
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

bool CDialogExt::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Only the window the key was sent to: a key its control ignores travels on to
        // the containers, which must not become the target.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && watched->isWidgetType() &&
            watched == QApplication::focusWidget() && ResIdOf(watched) != IDOK)
            m_pEnterTarget = static_cast<QWidget*>(watched);
    }
    return QDialog::eventFilter(watched, event);
}

bool CDialogExt::DoDataExchange(bool) { return true; }

bool CDialogExt::UpdateData(bool save) {
    const bool ok = DoDataExchange(save);
    if (!ok && save) m_bExchangeFailed = true;
    return ok;
}

bool CDialogExt::CheckData() {
    m_pRefused = nullptr;
    m_bCheckingData = true;
    const bool ok = DoDataExchange(true);
    m_bCheckingData = false;
    return ok;
}

bool CDialogExt::DDX_Int(bool save, int id, int& value) {
    auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(id));
    // An id without a line edit counts as exchanged and leaves the value alone.
    if (!edit) return true;
    if (!save) {
        edit->setText(QString::number(value));
        return true;
    }
    int read = value;
    if (!ParseDialogInt(edit->text(), read)) {
        m_pRefused = edit;
        ReportNotAnInteger(edit);
        return false;
    }
    // While CheckData runs, the text is parsed and refused as usual but the value stays as it was.
    if (!m_bCheckingData) value = read;
    return true;
}

bool CDialogExt::DDX_Float(bool save, int id, float& value) {
    auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(id));
    if (!edit) return true;
    if (!save) {
        edit->setText(QString::number(double(value), 'g', 6));
        return true;
    }
    bool ok = false;
    const double v = edit->text().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v) || std::fabs(v) > double(std::numeric_limits<float>::max())) {
        m_pRefused = edit;
        Prompts().PlainMessageBox(QStringLiteral("Please enter a number."), AppMessageCaption(),
                                  MB_OK | MB_ICONEXCLAMATION);
        edit->setFocus(Qt::OtherFocusReason);
        return false;
    }
    if (!m_bCheckingData) value = float(v);
    return true;
}

void CDialogExt::accept() {
    int id = -1;
    CString message;
    m_bExchangeFailed = false;
    // The return value is not used: the id and the message alone tell whether a rule failed.
    ValidateInput(id, message);
    if (m_bExchangeFailed) return;  // the data exchange has told the user already
    if (message.isEmpty() || id == 0) {
        OnOK();
        return;
    }
    QWidget* control = GetDlgItem(id);
    if (!control) return;  // an unknown control: stay open without a sign

    QWidget* focus = focusWidget();
    if (QApplication::focusWidget() && isAncestorOf(QApplication::focusWidget())) focus = QApplication::focusWidget();
    // The tip needs the user to be at the offending control already, or at the editable part of
    // its combo box. From another field the first OK only moves the focus there, and a second one
    // shows the message.
    bool show = focus == control;
    if (!show) {
        if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->lineEdit() && focus == combo->lineEdit())
            show = true;
    }
    // With the focus on the OK button the tip shows too, unless Enter was last noted in a
    // different control.
    if (!show && focus && ResIdOf(focus) == IDOK && (!m_pEnterTarget || m_pEnterTarget == control)) show = true;

    if (show) {
        if (!m_pTip) m_pTip = std::make_unique<CMessageTip>();
        if (!m_pTip->HasWindow() && !m_pTip->CreateTipWindow(this)) return;
        // The tip takes its rectangle in dialog coordinates: a control at (40, 60) of 100 by 20
        // gives 40, 60, 140, 80.
        const QPoint topLeft = control->mapTo(this, QPoint(0, 0));
        const CRect rc(topLeft.x(), topLeft.y(), topLeft.x() + control->width(), topLeft.y() + control->height());
        MessageBeep();
        m_pTip->ShowTip(rc, message);
    }
    // The target serves one OK only, so an old Enter does not influence the next attempt.
    m_pEnterTarget = nullptr;
    control->setFocus(Qt::OtherFocusReason);
}

void CDialogExt::OnOK() {
    // Every value is read before any is stored: one that cannot be read stores nothing.
    if (!CheckData()) {
        m_bExchangeFailed = true;
        return;
    }
    if (!UpdateData(true)) return;
    QDialog::accept();
}

void CDialogExt::done(int result) {
    if (m_pTip) m_pTip->HideTip();
    QDialog::done(result);
}

void CDialogExt::MessageBeep() { DialogBeep(); }
