/*
 * Keeps a line edit's text in two-decimal form and its background in step with the highlight flag.
 * Finished editing, SetWindowText and the paste handlers all lead to Normalise, which rewrites the
 * text through DecimalForm.
 */
#include "dialogs/ColorEdit.h"

#include "model/StringHelpers.h"
#include "platform/CLocale.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPalette>

CColorEdit::CColorEdit(QWidget* parent) : QLineEdit(parent) {
    SetHighlighted(false);
    connect(this, &QLineEdit::editingFinished, this, &CColorEdit::Normalise);
}

void CColorEdit::SetHighlighted(bool highlighted) {
    m_bHighlighted = highlighted ? 1 : 0;
    QPalette p = palette();
    p.setColor(QPalette::Base, ToQColor(BackgroundColour()));
    p.setColor(QPalette::Text, Qt::black);
    setPalette(p);
    update();
}

CString CColorEdit::DecimalForm(const CString& text) {
    // "12" stays as typed, while "12.5" becomes "12.50".
    if (text.isEmpty() || !text.contains('.')) return text;
    float value = 0.0f;
    CStringToFloat(text, &value);
    RoundToDecimals(2, &value);
    return CLocale::FormatText("%.2f", double(value));
}

void CColorEdit::Normalise() {
    const CString form = DecimalForm(text());
    // An unchanged text is left alone, because setText would move the caret and clear the undo
    // history.
    if (form == text()) return;
    setText(form);
    setCursorPosition(int(form.size()));
}

void CColorEdit::SetWindowText(const CString& text) {
    setText(text);
    Normalise();
}

void CColorEdit::Paste() {
    paste();
    Normalise();
}

void CColorEdit::keyPressEvent(QKeyEvent* event) {
    QLineEdit::keyPressEvent(event);
    if (event->matches(QKeySequence::Paste)) Normalise();
}

void CColorEdit::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu();
    // Queued, so that Normalise runs after the edit's own paste slot on the same action has
    // changed the text.
    for (QAction* a : menu->actions())
        if (a->objectName() == QLatin1String("edit-paste")) connect(a, &QAction::triggered, this, &CColorEdit::Normalise, Qt::QueuedConnection);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void CColorEdit::mouseReleaseEvent(QMouseEvent* event) {
    QLineEdit::mouseReleaseEvent(event);
    if (event->button() == Qt::MiddleButton) Normalise();
}
