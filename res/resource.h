#pragma once
// Resource identifiers: dialogs, controls, menus, commands, strings and icons.
// They are part of the language-file format: a published id never changes.
// Each group below belongs to one part of the program; add ids inside its group.

// ---- Application, menus, commands, toolbar, string table ----

// ---- Own message box ----
constexpr int IDD_MYMBOX = 166;
constexpr int IDC_MYMBOX_TEXT = 1212;

// ---- Input validation, small controls and analysis parameter dialogs ----
constexpr int IDS_PARSE_INT = 61712;         // "Please enter an integer."
constexpr int IDC_COMBO_EDIT = 1001;         // the edit inside a combo box
constexpr int IDC_CAPTION_GROUP = 1076;      // the group box under a gradient caption
constexpr int IDI_AVERAGE_CAPTION = 133;     // the average dialog's caption icon
// Average dialog
constexpr int IDD_AVERAGE = 139;
constexpr int IDC_AVG_WAVE1 = 1044;          // check boxes 1044 .. 1058: "波形1" .. "波形15"
constexpr int IDC_AVG_WAVE15 = 1058;
// Defect dialog
constexpr int IDD_DEFECT = 135;
constexpr int IDC_DEFECT_TYPE_GROUP = 1202;
constexpr int IDC_DEFECT_DEGREE_GROUP = 1204;
constexpr int IDC_DEFECT_HEAD_GROUP = 1206;
constexpr int IDC_DEFECT_TOE_GROUP = 1205;
constexpr int IDC_DEFECT_NECKING = 1152;     // 缩径
constexpr int IDC_DEFECT_SEGREGATION = 1153; // 离析
constexpr int IDC_DEFECT_FRACTURE = 1154;    // 断裂
constexpr int IDC_DEFECT_BULGING = 1155;     // 扩径
constexpr int IDC_DEFECT_CRACK = 1156;       // 裂纹
constexpr int IDC_DEFECT_DEFECT = 1157;      // 缺陷 (the default button)
constexpr int IDC_DEGREE_SLIGHT = 1068;
constexpr int IDC_DEGREE_NORMAL = 1069;
constexpr int IDC_DEGREE_SEVERE = 1070;
constexpr int IDC_DEFECT_HEAD = 1071;
constexpr int IDC_DEFECT_CANCEL = 1072;
constexpr int IDC_TOE_FLAT = 1073;
constexpr int IDC_TOE_POINTED = 1074;
constexpr int IDC_TOE_ENLARGED = 1075;
// Digital filter, amplification and refinement-index dialogs
constexpr int IDD_DIGITALFILTER = 163;
constexpr int IDD_INDEXENLARGE = 164;
constexpr int IDD_REFINEINDEX = 161;
constexpr int IDC_PARAM_EDIT1 = 1038;        // high-pass cut-off; amplification factor
constexpr int IDC_PARAM_EDIT2 = 1039;        // low-pass cut-off
constexpr int IDC_PARAM_LABEL1 = 1155;
constexpr int IDC_PARAM_LABEL2 = 1156;
constexpr int IDC_REFINE_EDIT = 1128;
constexpr int IDC_REFINE_NOTE = 1176;
// Curve-width picker
constexpr int IDC_PICKER_EDIT = 3000;
constexpr int ID_PICKER_V1_FIRST = 2000;     // 2000 .. 2004: V1 widths "1" .. "5"
constexpr int ID_PICKER_V2_FIRST = 2005;     // 2005 .. 2009: V2 widths "1" .. "5"

// ---- Views ----

// ---- Settings sheet and pages ----

// ---- Print, reports and export ----

// ---- Instrument-file converter ----
constexpr int IDD_ZYNINPUT = 157;
constexpr int IDC_ZYNINPUT_PATH = 1128;
constexpr int IDC_ZYNINPUT_DIAMETER = 1121;
constexpr int IDC_ZYNINPUT_UNIFY = 1044;
