#pragma once
// The mouse wheel changes a value only in the control that has the focus. Over a drop-down
// list, a spin or date box or a slider without the focus it scrolls the panel or page
// the control sits in (the nearest scroll area), and the wheel gives no focus: a panel
// taller than the screen is scrolled past its fields without changing any of them.
class QWidget;

// Applies the rule to one control; other widgets are left as they are. The builders of
// the program's dialogs, pages and panel call it for every control they make.
void TakeWheelOnlyWithFocus(QWidget* control);
