#pragma once
// The built-in resources of the main window: the Chinese string table, menu 128, the
// accelerator table and the toolbar with its images. Ids are those of res/resource.h.
#include "platform/WinTypes.h"

#include <QIcon>
#include <QImage>
#include <QKeySequence>
#include <vector>

// The string resource of an id (at most 1023 characters), or a null string when the
// table has none.
CString LoadResString(unsigned id);

// One item of a menu template.
struct MenuResItem {
    enum Kind { Command, Separator, Popup };
    Kind kind = Command;
    int id = 0;                           // command id; 0 for separators and popups
    CString text;                         // may hold "\t" and an accelerator text
    std::vector<MenuResItem> children;    // the items of a popup
};
// Menu 128: the top-level popups in order.
const std::vector<MenuResItem>& MainMenuResource();

// Accelerator table 128.
struct AcceleratorRes {
    QKeySequence key;
    int id;
};
const std::vector<AcceleratorRes>& MainAccelerators();

// Toolbar 128: the command ids of its buttons in order, 0 for a separator.
const std::vector<int>& MainToolbarButtons();
// The 32 x 32 image of a toolbar button from one of the image sets IDB_TOOLBAR_V1.. /
// IDB_TOOLBAR_V2.. (normal, hot, disabled); drawn by the program, transparent outside
// the glyph. A null image for an unknown set or command.
QImage ToolbarImage(int bitmapId, int commandId);
// The icon of a toolbar button with the images of three sets for the Normal, Active and
// Disabled modes (Selected shows the normal image). An image is drawn when the icon is
// first shown in its mode and then kept: a button shows one mode at a time, most of them
// never, and drawing them all held up the program's start.
QIcon ToolbarIcon(int normalSet, int hotSet, int disabledSet, int commandId);
