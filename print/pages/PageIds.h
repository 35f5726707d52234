#pragma once
// Control and template ids of the page-setup dialogs and the report output pages. The
// report pages repeat the page-setup controls with the same ids, and the language files
// translate every control by its id, so none of these numbers may change.
namespace PageId {
// Templates (and the language-file sections that translate them).
constexpr int kPrintSet = 140, kPrintHeader = 141, kPrintFoot = 142, kPrintStyle = 196, kProStyle = 1015;
constexpr int kSinglePage = 1012, kProjectPage = 1016, kSingleStyle = 176;

// The page-setup page.
constexpr int kTabSheet = 1068;
constexpr int kMarginLeft = 1122, kMarginUp = 1123, kMarginRight = 10750, kMarginDown = 1073;
constexpr int kStartPage = 1076, kMaxPages = 1077, kPrintPage = 1060;
constexpr int kPageFormat = 1124, kPagePosition = 1126;
constexpr int kSpinLeft = 1140, kSpinUp = 1043, kSpinRight = 1044, kSpinDown = 1045, kSpinStart = 1046,
              kSpinMax = 1047;
constexpr int kPrinterButton = 1147, kPrinterName = 1148;
// The header and footer tabs.
constexpr int kPrintHeaderCheck = 1141, kPrintFooterCheck = 1146, kContent = 1142, kHeaderFont = 1156,
              kFooterFont = 1157, kSize = 1144, kPosition = 1143, kFontButton = 1145;

// The report output pages.
constexpr int kFileList = 1004, kCheckAll = 1111;
constexpr int kSave = 1082, kExportDoc = 1025, kExportEmf = 1128, kPreview = 1022, kPrint = 1136, kCountInfo = 1028,
              kExportBitmap = 1081, kReturn = 1083, kStyle = 1020;
constexpr int kMoveTop = 1008, kMoveUp = 1027, kMoveDown = 1005, kMoveBottom = 1011;
constexpr int kApply = 1135, kPreview2 = 1032, kPrint2 = 1137;
// Labels of the project group, and the pile and report-settings groups (1096 is the
// single-pile page's elevation group and the project page's report settings; 1105 the
// single-pile page's report settings).
constexpr int kProjectNameLabel = 1099, kDetectCompanyLabel = 1070, kConstructCompanyLabel = 1085,
              kDetectManLabel = 1069, kTestDateLabel = 1071, kBuildDateLabel = 1072, kInstrumentLabel = 1113,
              kStandardLabel = 1114;
constexpr int kPileGroup = 1094, kGroup1096 = 1096, kSingleSettingsGroup = 1105, kPreviewFrame = 2054;
constexpr int kProjectGroup = 1103, kProjectName = 1018, kDetectCompany = 1021, kConstructCompany = 1026,
              kDetectMan = 1049, kTestDate = 1023, kBuildDate = 1024, kInstrument = 1066, kStandard = 1067;
constexpr int kWaveSpeed = 1009, kLength = 1012, kDescription = 1015, kClass = 1013, kGrade = 1014,
              kPileNumber = 1145, kDiameter = 1007, kShape = 1017, kSecondSize = 1030, kBaseSize = 1010,
              kSecondBaseSize = 1031, kStar1 = 1177, kStar2 = 1178;
constexpr int kAxisUnit = 1035, kFontRate = 1036, kInfoType = 1061, kWidthPicker = 1134;
constexpr int kWavePreview = 1154, kPagePreview = 1090;
constexpr int kHighPass = 1038, kLowPass = 1039;
constexpr int kCalibration1 = 1019, kCalibration2 = 1029, kCvEdit = 1079;
constexpr int kL1Label = 1170, kL2Label = 1184;
// The single-pile page.
constexpr int kReportLanguage = 1074, kCurveCombo = 2067, kReportFormat = 1062;
constexpr int kTopDesign = 1042, kToeDesign = 1048, kTopMeasured = 1050;
constexpr int kSingleH1 = 1121, kSingleH2 = 1125, kSingleL1 = 1127, kSingleL2 = 1183, kSingleSpeed = 1152;
// The single-pile style dialog.
constexpr int kStyleShowPile = 1162, kStyleV1 = 1127, kStyleV2 = 1019, kStyleV1V2 = 1128;
constexpr int kStyleTestDate = 1061, kStyleWorkDate = 1062, kStyleGrade = 1063, kStyleShape = 1064,
              kStyleArea = 1065, kStyleRemark = 1066;
// The project page.
constexpr int kProType = 1034, kRows = 1040, kColumns = 1041, kDatabase = 1125;
constexpr int kProH1 = 1121, kProH2 = 1175, kProL1 = 1129, kProL2 = 1131;
}  // namespace PageId
