#pragma once
// A numeric edit whose background shows whether it holds the driving value (light
// blue) or not (white). A decimal entry is kept in the two-decimal form, but only when
// the entry is committed (Enter, leaving the field, a programmatic set or a paste):
// rewriting on every keystroke would turn "12." into "12.00" under the caret and make
// the next digit land in the third decimal.
#include "platform/Colors.h"
#include "platform/WinTypes.h"

#include <QLineEdit>

class CColorEdit : public QLineEdit {
    Q_OBJECT
public:
    static constexpr COLORREF kHighlightColour = RGB(148, 170, 240);
    static constexpr COLORREF kNormalColour = RGB(255, 255, 255);

    explicit CColorEdit(QWidget* parent = nullptr);

    BYTE m_bHighlighted = 0;  // set by the owner
    void SetHighlighted(bool highlighted);
    // The background the edit is painted with now.
    COLORREF BackgroundColour() const { return m_bHighlighted ? kHighlightColour : kNormalColour; }

    // A programmatic set: the text, then its two-decimal form.
    void SetWindowText(const CString& text);
    // The two-decimal form of a text with a "." ("%.2f" of its value rounded to two
    // decimals); any other text as it is.
    static CString DecimalForm(const CString& text);
    // Rewrites the text in its decimal form when that differs (caret at the end).
    void Normalise();
    // Pastes the clipboard and commits the result.
    void Paste();

protected:
    // The paste roads (the shortcut, the context menu, the middle button) commit.
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};
