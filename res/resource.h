#pragma once
// Resource identifiers: dialogs, controls, menus, commands, strings and icons.
// They are part of the language-file format: a published id never changes.
// Each group below belongs to one part of the program; add ids inside its group.

// ---- Application, menus, commands, toolbar, string table ----
// Resources of the main window: menu, toolbar, accelerators, icon, document string (128);
// the analysis template (129); the About box.
constexpr int IDR_MAINFRAME = 128;
constexpr int IDR_ANALYSIS = 129;
constexpr int IDD_ABOUTBOX = 100;
constexpr int IDC_ABOUT_PRODUCT = 1079;
constexpr int IDC_ABOUT_VERSION = 1080;
constexpr int IDC_ABOUT_CONTACT1 = 1081;
constexpr int IDC_ABOUT_CONTACT2 = 1082;
constexpr int IDC_ABOUT_LINK = 1084;
constexpr int IDC_OK_BUTTON = 1;          // the OK button of a dialog (IDOK)
constexpr int IDI_SHEET_PAGE = 133;       // icon of a settings-sheet tab
// Toolbar images (32 x 32): the V2 set and the V1 set, normal, hot, disabled.
constexpr int IDB_TOOLBAR_V2 = 181;
constexpr int IDB_TOOLBAR_V2_HOT = 183;
constexpr int IDB_TOOLBAR_V2_DISABLED = 182;
constexpr int IDB_TOOLBAR_V1 = 179;
constexpr int IDB_TOOLBAR_V1_HOT = 178;
constexpr int IDB_TOOLBAR_V1_DISABLED = 180;

// Strings.
constexpr int IDP_OLE_INIT_FAILED = 100;
constexpr int IDS_LANGUAGE_DESCRIPTION = 5051;   // prompt of a language file without a Description
constexpr int AFX_IDS_APP_TITLE = 57344;          // "ZYN-TOVAK": caption of plain message boxes
constexpr int AFX_IDS_IDLEMESSAGE = 57345;        // "就绪"
constexpr int ID_INDICATOR_CAPS = 59137;
constexpr int ID_INDICATOR_NUM = 59138;
constexpr int ID_INDICATOR_SCRL = 59139;

// Window ids.
constexpr int AFX_IDW_TOOLBAR = 0xE800;
constexpr int AFX_IDW_STATUS_BAR = 0xE801;
constexpr int AFX_IDW_PREVIEW_BAR = 0xE802;
constexpr int AFX_IDW_PANE_FIRST = 0xE900;
constexpr int AFX_IDW_DOCKBAR_LEFT = 0xE81C;
constexpr int AFX_ID_PREVIEW_CLOSE = 0xE300;
constexpr int AFX_ID_PREVIEW_PRINT = 0xE304;

// Framework commands.
constexpr int ID_FILE_NEW = 57600;
constexpr int ID_FILE_OPEN = 57601;
constexpr int ID_FILE_SAVE = 57603;
constexpr int ID_FILE_PRINT_SETUP = 57606;
constexpr int ID_FILE_PRINT = 57607;
constexpr int ID_FILE_PRINT_DIRECT = 57608;
constexpr int ID_FILE_PRINT_PREVIEW = 57609;
constexpr int ID_FILE_MRU_FILE1 = 57616;          // to ID_FILE_MRU_FILE1 + 3: four recent files
constexpr int ID_FILE_MRU_COUNT = 4;
constexpr int ID_EDIT_COPY = 57634;
constexpr int ID_EDIT_CUT = 57635;
constexpr int ID_EDIT_PASTE = 57637;
constexpr int ID_EDIT_UNDO = 57643;
constexpr int ID_APP_ABOUT = 57664;
constexpr int ID_APP_EXIT = 57665;
constexpr int ID_NEXT_PANE = 57680;
constexpr int ID_PREV_PANE = 57681;
constexpr int ID_VIEW_TOOLBAR = 59392;
constexpr int ID_VIEW_STATUS_BAR = 59393;

// Language menu: the default item and the items of the language files.
constexpr int ID_LANGUAGE_DEFAULT = 5050;
constexpr int ID_LANGUAGE_FIRST = 5051;
constexpr int ID_LANGUAGE_LAST = 5099;

// View keys handled by the active view (Alt+=, Alt+-, Alt+0, Alt+9, Alt+C, Alt+L).
constexpr int ID_AMPLIFY_UP = 104;
constexpr int ID_AMPLIFY_DOWN = 105;
constexpr int ID_STARTPOS_UP = 106;
constexpr int ID_STARTPOS_DOWN = 107;
constexpr int ID_USE_WAVE_SPEED = 108;
constexpr int ID_USE_PILE_LENGTH = 109;
// Record selection: Alt+F1 .. Alt+F15 select records 0 to 14, Alt+` the average record.
constexpr int ID_SELECT_RECORD_FIRST = 110;
constexpr int ID_SELECT_RECORD_LAST = 124;
constexpr int ID_SELECT_AVERAGE = 125;
constexpr int ID_POSITION_MODE_ALIAS = 211;

// Main-window commands.
constexpr int ID_VIEW_SINGLE_WAVE = 32770;
constexpr int ID_VIEW_MAIN_PANEL = 32772;
constexpr int ID_VIEW_ANALYSIS_VIEW = 32776;
constexpr int ID_VIEW_MAIN = 32777;
constexpr int ID_FILE_SAVE_AS = 32782;
constexpr int ID_VIEW_SAME_SCALE = 32790;
constexpr int ID_HEAD_START_POINT = 32796;
constexpr int ID_HEAD_PEAK = 32798;
constexpr int ID_TIMEDIFF_FIXED = 32802;
constexpr int ID_TIMEDIFF_VARIABLE = 32803;
constexpr int ID_TOOL_CONVERT_ZYN = 32804;
constexpr int ID_SET_CURVE_FORMAT = 32819;
constexpr int ID_CURVE_SHOW_V1 = 32820;
constexpr int ID_CURVE_SHOW_V2 = 32821;
constexpr int ID_CURVE_SHOW_V1V2 = 32822;
constexpr int ID_CURVE_SELECT_V1 = 32823;
constexpr int ID_CURVE_SELECT_V2 = 32824;
constexpr int ID_SET_WAVE_PARA = 32825;
constexpr int ID_SETTINGS_SHEET = 32826;
constexpr int ID_SET_AVERAGE = 32828;
constexpr int ID_REPORT_SINGLE = 32829;
constexpr int ID_REPORT_PROJECT = 32830;
constexpr int ID_SET_REFINE_DQ = 32834;      // the analysis view's refinement-index dialog (no menu item)
constexpr int ID_WAVE_SHIFT_LEFT = 32838;
constexpr int ID_WAVE_MOVE_UP = 32840;
constexpr int ID_WAVE_MOVE_DOWN = 32841;
constexpr int ID_WAVE_INVERT = 32842;
constexpr int ID_RESTORE_RECORD = 32843;
constexpr int ID_RESTORE_FILE = 32844;
constexpr int ID_WAVE_STRETCH = 32845;
constexpr int ID_WAVE_COMPRESS = 32846;
constexpr int ID_ZOOM_20 = 32847;
constexpr int ID_ZOOM_50 = 32848;
constexpr int ID_EXPORT_RECORD_BMP = 32850;
constexpr int ID_ZOOM_70 = 32855;
constexpr int ID_ZOOM_100 = 32856;
constexpr int ID_ZOOM_150 = 32857;
constexpr int ID_ZOOM_200 = 32858;
constexpr int ID_ZOOM_CUSTOM = 32861;
constexpr int ID_ZOOM_300 = 32863;
constexpr int ID_FILL_POSITIVE = 32864;
constexpr int ID_FILL_NEGATIVE = 32865;
constexpr int ID_FILL_BOTH = 32866;
constexpr int ID_FILL_NONE = 32867;
constexpr int ID_WAVELET_TOOL = 32872;
constexpr int ID_INTEGRATE = 32873;
constexpr int ID_DIFFERENTIATE = 32875;
constexpr int ID_DIGITAL_FILTER = 32876;
constexpr int ID_EXP_AMPLIFICATION = 32877;
constexpr int ID_ROTATE_POSITION = 32878;
constexpr int ID_ROTATE_UP = 32879;
constexpr int ID_ROTATE_DOWN = 32880;
constexpr int ID_VIEW_SPECTRUM_ANALYSIS = 32881;
constexpr int ID_VIEW_REGULAR_ANALYSIS = 32882;
constexpr int ID_UNDO_ALL_DEFECTS = 32885;
constexpr int ID_UNDO_DEFECT = 32886;
constexpr int ID_REPORT_MODE = 32888;
constexpr int ID_HELP_MANUAL = 32889;
constexpr int ID_AXIS_TIME = 32897;
constexpr int ID_AXIS_LENGTH = 32898;
constexpr int ID_REFINE_INDEX = 32902;
constexpr int ID_FRAME_FILE_SAVE = 32905;
constexpr int ID_ROTATE_ZERO = 32906;
constexpr int ID_CURVE_SELECT_TOGGLE = 32907;
constexpr int ID_WAVE_SHIFT_RIGHT = 32909;
constexpr int ID_OPTIONS_SHEET = 32910;
constexpr int ID_EXPORT_SPREADSHEET = 32911;
constexpr int ID_TEST_IMPORT = 32914;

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

// ---- Main panel ----
constexpr int IDD_FORMMAIN = 1011;           // the panel's template (169 x 570 dialog units)
constexpr int IDS_FORMMAIN_SECTION = 101;    // its section of the language files
constexpr int IDB_FORMMAIN_TREE = 130;       // the tree's images
constexpr int IDC_FM_SORT = 1012;
constexpr int IDC_FM_TREE = 1001;
constexpr int IDC_FM_PROJECT_NAME = 1018;
constexpr int IDC_FM_DETECT_COMPANY = 1021;
constexpr int IDC_FM_CONSTRUCT_COMPANY = 1020;
constexpr int IDC_FM_DETECT_MAN = 1049;
constexpr int IDC_FM_TEST_DATE = 1023;
constexpr int IDC_FM_BUILD_DATE = 1024;
constexpr int IDC_FM_PILE_NUMBER = 1047;
constexpr int IDC_FM_HIGHPASS = 1038;
constexpr int IDC_FM_LOWPASS = 1039;
constexpr int IDC_FM_AMP_SLIDER = 2130;
constexpr int IDC_FM_START_SLIDER = 2131;
constexpr int IDC_FM_AMP_EDIT = 1041;
constexpr int IDC_FM_AMP_SPIN = 1042;
constexpr int IDC_FM_START_EDIT = 1044;
constexpr int IDC_FM_START_SPIN = 1045;
constexpr int IDC_FM_APPLY_RECORD = 1131;    // "单个记录", "单根桩体", "整个工程"
constexpr int IDC_FM_APPLY_PILE = 1132;
constexpr int IDC_FM_APPLY_PROJECT = 1133;
constexpr int IDC_FM_APPLY = 1135;           // "应用"
constexpr int IDC_FM_SPEED = 1072;           // C
constexpr int IDC_FM_LENGTH = 1071;          // L
constexpr int IDC_FM_CLASS = 1055;
constexpr int IDC_FM_GRADE = 1056;
constexpr int IDC_FM_DESCRIPTION = 1057;
constexpr int IDC_FM_REMARKS = 1061;
constexpr int IDC_FM_SHAPE = 1138;
constexpr int IDC_FM_CALIB1 = 1013;
constexpr int IDC_FM_CALIB2 = 1014;
constexpr int IDC_FM_CALIB1_LABEL = 1095;
constexpr int IDC_FM_CALIB2_LABEL = 1096;
constexpr int IDC_FM_H1 = 1173;
constexpr int IDC_FM_H2 = 1174;
constexpr int IDC_FM_L1 = 1171;
constexpr int IDC_FM_L1_LABEL = 1170;
constexpr int IDC_FM_L2 = 1183;
constexpr int IDC_FM_L2_LABEL = 1184;
constexpr int IDC_FM_CV = 1172;
constexpr int IDC_FM_DIAMETER = 1007;
constexpr int IDC_FM_BASE = 1010;
constexpr int IDC_FM_SECOND = 1008;
constexpr int IDC_FM_SECOND_BASE = 1011;
constexpr int IDC_FM_STAR1 = 1177;
constexpr int IDC_FM_STAR2 = 1178;
// Group boxes and labels of the panel (our own ids, so that the language files reach them).
constexpr int IDC_FM_FILES_GROUP = 2400;     // "文件列表"
constexpr int IDC_FM_PROJECT_GROUP = 2401;   // "工程信息"
constexpr int IDC_FM_WAVE_GROUP = 2402;      // "波形信息"
constexpr int IDC_FM_PILE_GROUP = 2403;      // "桩信息"
constexpr int IDC_FM_APPLY_GROUP = 2404;     // "应 用 于"
constexpr int IDC_FM_PROJECT_NAME_LABEL = 2410;
constexpr int IDC_FM_DETECT_COMPANY_LABEL = 2411;
constexpr int IDC_FM_CONSTRUCT_COMPANY_LABEL = 2412;
constexpr int IDC_FM_DETECT_MAN_LABEL = 2413;
constexpr int IDC_FM_TEST_DATE_LABEL = 2414;
constexpr int IDC_FM_BUILD_DATE_LABEL = 2415;
constexpr int IDC_FM_PILE_NUMBER_LABEL = 2416;
constexpr int IDC_FM_HIGHPASS_LABEL = 2417;
constexpr int IDC_FM_LOWPASS_LABEL = 2418;
constexpr int IDC_FM_AMP_LABEL = 2419;
constexpr int IDC_FM_START_LABEL = 2420;
constexpr int IDC_FM_SPEED_LABEL = 2421;
constexpr int IDC_FM_LENGTH_LABEL = 2422;
constexpr int IDC_FM_H1_LABEL = 2423;
constexpr int IDC_FM_H2_LABEL = 2424;
constexpr int IDC_FM_CV_LABEL = 2425;
constexpr int IDC_FM_CLASS_LABEL = 2426;
constexpr int IDC_FM_GRADE_LABEL = 2427;
constexpr int IDC_FM_SHAPE_LABEL = 2428;
constexpr int IDC_FM_DIAMETER_LABEL = 2429;
constexpr int IDC_FM_BASE_LABEL = 2430;
constexpr int IDC_FM_DESCRIPTION_LABEL = 2431;
constexpr int IDC_FM_REMARKS_LABEL = 2432;

// ---- Views ----
// Wavelet de-noising dialog "小波分析"
constexpr int IDD_WAVELET = 162;
constexpr int IDC_WAVELET_SOURCE_PANEL = 1136;      // upper curve (the source)
constexpr int IDC_WAVELET_RESULT_PANEL = 1137;      // lower curve (the result)
constexpr int IDC_WAVELET_START = 1138;             // "开始变换"
constexpr int IDC_WAVELET_BANK = 1139;              // db6, mayer, morlet
constexpr int IDC_WAVELET_THRESHOLD = 1140;         // soft, hard, clear
constexpr int IDC_WAVELET_LEVELS = 1141;            // 1 to 4 levels
constexpr int IDC_WAVELET_SOURCE_AMPLITUDE = 1160;  // amplitude labels left of the panels
constexpr int IDC_WAVELET_RESULT_AMPLITUDE = 1161;
constexpr int IDC_WAVELET_SOURCE_TIME = 1159;       // time axes under the panels
constexpr int IDC_WAVELET_RESULT_TIME = 1158;

// ---- Settings sheet and pages ----
// Labels of the wave-operation edits (V1 group, V2 group) and of the refinement index.
constexpr int IDC_WAVE_LABEL_V1_FIRST = 2544;  // 2544 .. 2547: amplification, shift points, shift percent, stretch
constexpr int IDC_WAVE_LABEL_V2_FIRST = 2548;  // 2548 .. 2551
constexpr int IDC_REFINE_INDEX_LABEL = 2552;   // "细化指数(频谱分析)"
// The display page: its two groups and their colour labels.
constexpr int IDC_DISPLAY_WAVE_GROUP = 2540;       // "波形"
constexpr int IDC_DISPLAY_CENTRE_GROUP = 2541;     // "中心线"
constexpr int IDC_DISPLAY_WAVE_COLOUR_LABEL = 2542;
constexpr int IDC_DISPLAY_CENTRE_COLOUR_LABEL = 2543;

// ---- Print, reports and export ----
// Page-setup page: its groups and labels (our own ids).
constexpr int IDC_PS_MARGIN_GROUP = 2500;    // "页边距(mm)"
constexpr int IDC_PS_PAGENO_GROUP = 2501;    // "页码设置"
constexpr int IDC_PS_HEADFOOT_GROUP = 2502;  // "页眉/页脚设置"
constexpr int IDC_PS_LEFT_LABEL = 2503;
constexpr int IDC_PS_UP_LABEL = 2504;
constexpr int IDC_PS_RIGHT_LABEL = 2505;
constexpr int IDC_PS_DOWN_LABEL = 2506;
constexpr int IDC_PS_START_LABEL = 2507;
constexpr int IDC_PS_MAX_LABEL = 2508;
constexpr int IDC_PS_FORMAT_LABEL = 2509;
constexpr int IDC_PS_POSITION_LABEL = 2510;
constexpr int IDC_PS_PRINTER_LABEL = 2511;
// Header and footer tabs: their labels. The report pages translate the tabs' controls
// from their own section too, so these ids appear in no page section.
constexpr int IDC_PT_TITLE_LABEL = 2520;     // "标题"
constexpr int IDC_PT_SIZE_LABEL = 2521;      // "大小"
constexpr int IDC_PT_POSITION_LABEL = 2522;  // "标题位置"
// Report-style pages: their two groups.
constexpr int IDC_STYLE_PROJECT_GROUP = 2530;  // "工程报告样式选择"
constexpr int IDC_STYLE_COUNT_GROUP = 2531;    // "信息统计报告样式选择"
// Report output pages: labels of the pile and report-settings controls.
constexpr int IDC_RP_LOWPASS_LABEL = 2450;
constexpr int IDC_RP_HIGHPASS_LABEL = 2451;
constexpr int IDC_RP_PILE_NUMBER_LABEL = 2452;
constexpr int IDC_RP_SHAPE_LABEL = 2453;
constexpr int IDC_RP_DIAMETER_LABEL = 2454;
constexpr int IDC_RP_BASE_LABEL = 2455;
constexpr int IDC_RP_LENGTH_LABEL = 2456;
constexpr int IDC_RP_CLASS_LABEL = 2457;
constexpr int IDC_RP_GRADE_LABEL = 2458;
constexpr int IDC_RP_DESCRIPTION_LABEL = 2459;
constexpr int IDC_RP_H1_LABEL = 2460;
constexpr int IDC_RP_H2_LABEL = 2461;
constexpr int IDC_RP_SPEED_LABEL = 2462;     // "C(m/s)"
constexpr int IDC_RP_CV_LABEL = 2463;        // "Cv(m/s)"
constexpr int IDC_RP_CALIB1_LABEL = 2464;
constexpr int IDC_RP_CALIB2_LABEL = 2465;
constexpr int IDC_RP_WIDTH_LABEL = 2466;     // "波形粗细"
constexpr int IDC_RP_AXIS_LABEL = 2467;      // "标尺单位"
constexpr int IDC_RP_INFO_LABEL = 2468;      // the count-information format
constexpr int IDC_RP_FONTRATE_LABEL = 2469;  // "字体系数"
constexpr int IDC_RP_PROTYPE_LABEL = 2470;   // "工程报告格式"
constexpr int IDC_RP_ROWS_LABEL = 2471;
constexpr int IDC_RP_COLUMNS_LABEL = 2472;
constexpr int IDC_RP_LANGUAGE_LABEL = 2473;  // "报告语言"
constexpr int IDC_RP_FORMAT_LABEL = 2474;    // "报告格式"
constexpr int IDC_RP_CURVE_LABEL = 2475;     // "曲线选择"
constexpr int IDC_RP_TOP_DESIGN_LABEL = 2476;
constexpr int IDC_RP_TOE_DESIGN_LABEL = 2477;
constexpr int IDC_RP_TOP_MEASURED_LABEL = 2478;
// Commission dialog of the database upload "工程信息输入"
constexpr int IDD_LINK_CODE_INPUT = 154;
constexpr int IDC_LINK_WTDBH = 1121;    // commission number
constexpr int IDC_LINK_SYR1 = 1022;     // first tester
constexpr int IDC_LINK_SYR2 = 1123;     // second tester
constexpr int IDC_LINK_SBMCBH1 = 1124;  // device number 1
constexpr int IDC_LINK_SBMCBH2 = 1125;  // device number 2
constexpr int IDC_LINK_JLYJY = 1126;    // conclusion and suggestions
constexpr int IDC_LINK_LAN = 1127;      // user type: LAN user
constexpr int IDC_LINK_PUBLIC = 1019;   // user type: public-network user

// ---- Instrument-file converter ----
constexpr int IDD_ZYNINPUT = 157;
constexpr int IDC_ZYNINPUT_PATH = 1128;
constexpr int IDC_ZYNINPUT_DIAMETER = 1121;
constexpr int IDC_ZYNINPUT_UNIFY = 1044;
