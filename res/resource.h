#pragma once
// Resource identifiers: dialogs, controls, menus, commands, strings and icons.
// They are part of the language-file format: a published id never changes.
// Each group below belongs to one part of the program; add ids inside its group.

// ---- Application, menus, commands, toolbar, string table ----

// ---- Own message box ----
constexpr int IDD_MYMBOX = 166;
constexpr int IDC_MYMBOX_TEXT = 1212;

// ---- Input validation, small controls and analysis parameter dialogs ----

// ---- Views ----

// ---- Settings sheet and pages ----

// ---- Print, reports and export ----

// ---- Instrument-file converter ----
constexpr int IDD_ZYNINPUT = 157;
constexpr int IDC_ZYNINPUT_PATH = 1128;
constexpr int IDC_ZYNINPUT_DIAMETER = 1121;
constexpr int IDC_ZYNINPUT_UNIFY = 1044;
