/*
 * Holds the main window's menu, accelerator and toolbar tables. Each table is a function-local
 * static, built on the first call and returned by reference, so callers share one copy that lasts
 * until the program ends. The small helpers above the tables turn menu rows into MenuResItem
 * values, with popups nesting their children.
 */
#include "res/ResourceTables.h"

#include "res/resource.h"

namespace {
// A u8 literal has type char8_t in C++20, which does not convert to const char*; the cast lets
// fromUtf8 read the same bytes.
CString Utf8(const char8_t* s) { return CString::fromUtf8(reinterpret_cast<const char*>(s)); }
MenuResItem Cmd(int id, const char8_t* text) { return {MenuResItem::Command, id, Utf8(text), {}}; }
MenuResItem Sep() { return {MenuResItem::Separator, 0, CString(), {}}; }
// The children are taken by value and moved in, which spares a second deep copy of a nested menu.
MenuResItem Popup(const char8_t* text, std::vector<MenuResItem> children) {
    return {MenuResItem::Popup, 0, Utf8(text), std::move(children)};
}
}  // namespace

const std::vector<MenuResItem>& MainMenuResource() {
    // The included data is the body of this initializer list, so it must consist of
    // comma-separated items that use names visible here.
    static const std::vector<MenuResItem> menu = {
#include "res/MainMenuData.inc"
    };
    return menu;
}

const std::vector<AcceleratorRes>& MainAccelerators() {
    // The lambda lets the table be filled by a loop as well as a list and still be const
    // afterwards. One command may have several keys, as paste does, but a key sequence should
    // appear only once, since Qt treats a shortcut claimed twice as ambiguous.
    static const std::vector<AcceleratorRes> table = [] {
        std::vector<AcceleratorRes> t = {
            {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), ID_EDIT_COPY},
            {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V), ID_EDIT_PASTE},
            {QKeySequence(Qt::SHIFT | Qt::Key_Insert), ID_EDIT_PASTE},
            {QKeySequence(Qt::CTRL | Qt::Key_X), ID_EDIT_CUT},
            {QKeySequence(Qt::SHIFT | Qt::Key_Delete), ID_EDIT_CUT},
            {QKeySequence(Qt::CTRL | Qt::Key_Z), ID_EDIT_UNDO},
            {QKeySequence(Qt::ALT | Qt::Key_Backspace), ID_EDIT_UNDO},
            {QKeySequence(Qt::CTRL | Qt::Key_O), ID_FILE_OPEN},
            {QKeySequence(Qt::CTRL | Qt::Key_S), ID_FILE_SAVE},
            {QKeySequence(Qt::CTRL | Qt::Key_N), ID_FILE_NEW},
            {QKeySequence(Qt::CTRL | Qt::Key_P), ID_FILE_PRINT},
            {QKeySequence(Qt::Key_F6), ID_NEXT_PANE},
            {QKeySequence(Qt::SHIFT | Qt::Key_F6), ID_PREV_PANE},
            {QKeySequence(Qt::CTRL | Qt::Key_R), ID_REFINE_INDEX},
            {QKeySequence(Qt::ALT | Qt::Key_Equal), ID_AMPLIFY_UP},
            {QKeySequence(Qt::ALT | Qt::Key_Minus), ID_AMPLIFY_DOWN},
            {QKeySequence(Qt::ALT | Qt::Key_0), ID_STARTPOS_UP},
            {QKeySequence(Qt::ALT | Qt::Key_9), ID_STARTPOS_DOWN},
            {QKeySequence(Qt::ALT | Qt::Key_C), ID_USE_WAVE_SPEED},
            {QKeySequence(Qt::ALT | Qt::Key_L), ID_USE_PILE_LENGTH},
            {QKeySequence(Qt::ALT | Qt::Key_5), ID_ROTATE_POSITION},
            {QKeySequence(Qt::ALT | Qt::Key_6), ID_ROTATE_UP},
            {QKeySequence(Qt::ALT | Qt::Key_7), ID_ROTATE_DOWN},
            {QKeySequence(Qt::ALT | Qt::Key_QuoteLeft), ID_SELECT_AVERAGE},
        };
        // Alt+F1 gives ID_SELECT_RECORD_FIRST (110) and Alt+F15, at k = 14, gives 124, which is
        // ID_SELECT_RECORD_LAST. This relies on both the Qt function keys and the command ids
        // being consecutive.
        for (int k = 0; k < 15; ++k)
            t.push_back({QKeySequence(Qt::ALT | Qt::Key(Qt::Key_F1 + k)), ID_SELECT_RECORD_FIRST + k});
        return t;
    }();
    return table;
}

const std::vector<int>& MainToolbarButtons() {
    static const std::vector<int> buttons = {
        ID_FILE_OPEN, ID_FRAME_FILE_SAVE, 0,
        ID_WAVE_STRETCH, ID_WAVE_COMPRESS, 0,
        ID_CURVE_SELECT_TOGGLE, ID_WAVE_MOVE_UP, ID_WAVE_MOVE_DOWN, ID_WAVE_SHIFT_LEFT, ID_WAVE_SHIFT_RIGHT,
        ID_WAVE_INVERT, ID_ROTATE_ZERO, ID_ROTATE_POSITION, ID_ROTATE_UP, ID_ROTATE_DOWN, 0,
        ID_RESTORE_RECORD, ID_RESTORE_FILE, 0,
        ID_VIEW_REGULAR_ANALYSIS, 0,
        ID_VIEW_SPECTRUM_ANALYSIS, 0,
        ID_UNDO_DEFECT, ID_UNDO_ALL_DEFECTS, ID_REFINE_INDEX, ID_REPORT_SINGLE, ID_REPORT_PROJECT, ID_SET_AVERAGE,
    };
    return buttons;
}
