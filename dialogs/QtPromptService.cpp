#include "dialogs/QtPromptService.h"

#include "dialogs/MyMBox.h"
#include "platform/Colors.h"
#include "platform/UiLanguage.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QUrl>
#include <QColorDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace {

// The window a question belongs to: the modal dialog in front, else the active window,
// else the window holding the focus, else the frontmost visible window of the program (a
// page or dialog shown over its hidden or inactive main window before the main window).
// Without a window manager no window may be active; a box without a parent would then
// be a top-level window of its own, and closing it could end the program.
QWidget* AskingWindow() {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    if (QWidget* active = QApplication::activeWindow()) return active;
    if (QWidget* focus = QApplication::focusWidget()) return focus->window();
    QWidget* found = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || w->isMinimized()) continue;
        const Qt::WindowType type = w->windowType();
        if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen || type == Qt::Desktop) continue;
        // A window shown over another of the program comes before the one it belongs to.
        if (!found || (w->parentWidget() && !found->parentWidget())) found = w;
    }
    return found;
}

}  // namespace

int QtPromptService::OwnMessageBox(const CString& text, const CString& caption, bool showCancel) {
    CMyMBox box(text, caption, showCancel ? 1 : 0, AskingWindow());
    return box.DoModal();
}

int QtPromptService::PlainMessageBox(const CString& text, const CString& caption, unsigned flags) {
    QMessageBox box(AskingWindow());
    box.setWindowTitle(caption);
    box.setTextFormat(Qt::PlainText);   // messages carry paths and texts from files: never markup
    box.setText(text);
    switch (flags & 0xF0) {
    case MB_ICONSTOP: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
    }
    // The buttons in the interface language, as the system's own box shows them.
    const bool english = UiLanguage::IsEnglish();
    struct Button { QMessageBox::StandardButton button; int id; const char* en; const char* cn; };
    const Button ok{QMessageBox::Ok, IDOK, "OK", "确定"};
    const Button cancel{QMessageBox::Cancel, IDCANCEL, "Cancel", "取消"};
    const Button yes{QMessageBox::Yes, IDYES, "&Yes", "是(&Y)"};
    const Button no{QMessageBox::No, IDNO, "&No", "否(&N)"};
    std::vector<Button> buttons;
    switch (flags & 0xF) {
    case MB_OKCANCEL: buttons = {ok, cancel}; break;
    case MB_YESNOCANCEL: buttons = {yes, no, cancel}; break;
    case MB_YESNO: buttons = {yes, no}; break;
    default: buttons = {ok}; break;
    }
    for (const Button& b : buttons) {
        QPushButton* pb = box.addButton(b.button);
        pb->setText(english ? QString(b.en) : QString::fromUtf8(b.cn));
    }
    box.setDefaultButton(buttons.front().button);
    // Escape and the close box answer Cancel where there is one; a box without Cancel
    // answers with its last button (OK, or No for a Yes/No question).
    box.setEscapeButton(buttons.back().button);
    box.exec();
    const QAbstractButton* clicked = box.clickedButton();
    for (const Button& b : buttons)
        if (clicked && clicked == box.button(b.button)) return b.id;
    return buttons.back().id;
}

CString QtPromptService::GetSaveFileName(const CString& proposedName, const CString& defaultExtension,
                                         const CString& filter) {
    QFileDialog dialog(AskingWindow(), QString(), proposedName, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(defaultExtension);
    dialog.setOption(QFileDialog::ReadOnly, false);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return CString();
    return dialog.selectedFiles().front();
}

CString QtPromptService::GetOpenFileName(const CString& filter) {
    QFileDialog dialog(AskingWindow(), QString(), QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return CString();
    return dialog.selectedFiles().front();
}

bool QtPromptService::ShellOpen(const CString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }

CString QtPromptService::BrowseForFolder(const CString& title) {
    return QFileDialog::getExistingDirectory(AskingWindow(), title, QString(),
                                             QFileDialog::ShowDirsOnly);
}

bool QtPromptService::ChooseColor(COLORREF& colour) {
    const QColor chosen = QColorDialog::getColor(QColor(), AskingWindow());
    if (!chosen.isValid()) return false;
    colour = FromQColor(chosen);
    return true;
}

bool QtPromptService::GetPassword(const CString& caption, const CString& label, CString& password) {
    bool ok = false;
    const QString typed =
        QInputDialog::getText(AskingWindow(), caption, label, QLineEdit::Password, QString(), &ok);
    if (!ok) return false;
    password = typed;
    return true;
}
