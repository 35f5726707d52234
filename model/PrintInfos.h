#pragma once
// The one record of print and report settings: the parts and items the single-pile,
// project and count-information reports show, the report language, the project page
// grid, margins, page numbers, header and footer. The document holds it by value and
// writes it as the PrintInfos element of the settings file; report pages, page-setup
// dialogs and report builders change it in place. It lives in the model (not in print/)
// because the document owns it and the model depends on nothing above it.
#include "platform/WinTypes.h"

#include <cstdint>

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
}  // namespace tinyxml2

class CPrintInfos {
public:
    CPrintInfos() = default;

    // Not saved: 1 while a single-pile report is produced; the project report page sets
    // its report type + 2.
    std::int32_t m_ReportMode = 0;
    // Language of the report texts now produced: 0 Chinese, 1 English.
    std::int32_t Language = 0;

    // SingleReports
    std::int32_t Head1 = 1;
    std::int32_t Head2 = 1;
    std::int32_t WaveGraph = 1;
    std::int32_t DetectResult = 1;
    std::int32_t IsShowPile = 1;
    std::int32_t SwichSelect = 2;  // 0 V1, 1 V2, 2 V1+V2
    // Count-information columns chosen on the single-pile page
    std::int32_t SingleTestDate = 1;
    std::int32_t SingleWorkDate = 0;
    std::int32_t SingleTongdengji = 0;
    std::int32_t SingleZhuangXing = 0;
    std::int32_t SingleArea = 0;
    std::int32_t SingleReportRemark = 0;

    // ProjectReports: count-information columns chosen on the project page
    std::int32_t ProTestDate = 0;
    std::int32_t ProWorkDate = 0;
    std::int32_t ProKuoDi = 0;
    std::int32_t ProTongdengji = 1;
    std::int32_t ProReportRemark = 0;
    std::int32_t TableHead = 1;
    std::int32_t HeadInfo[16] = {0, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0};
    std::int32_t WaveInfo[6] = {0, 0, 0, 0, 0, 1};
    std::int32_t switchSelect = 2;
    std::int32_t Scale = 1;
    std::int32_t Wave = 1;
    std::int32_t Spectrum = 0;
    std::int32_t QualityAssess = 1;
    std::int32_t Row = 5;
    std::int32_t Column = 1;

    // SetupPageSettings, in the order of the file
    std::int32_t Border = 0;
    std::int32_t Grid = 0;
    std::int32_t MarginUp = 20;
    std::int32_t MarginLeft = 20;
    std::int32_t MarginDown = 15;
    std::int32_t MarginRight = 15;
    std::int32_t BindL = 0;
    std::int32_t Gutter = 0;
    std::int32_t PrintStyle = 0;
    CString Pl1;
    std::int32_t PagePro = 0;
    CString mchty;
    std::int32_t PrintPage = 0;
    std::int32_t PagePosition = 1;  // 0 left, 1 centre, 2 right
    std::int32_t StartPage = 1;
    std::int32_t MaxPages = 0;
    std::int32_t PageFormat = 0;  // 0 "1", 1 ".1.", 2 "-1-", 3 "第1页", 4 "第1页 共1页"
    std::int32_t PrintHeader = 0;
    std::int32_t HeaderHeight = 11;
    std::int32_t HeaderPosition = 0;
    CString HeaderFont = QStringLiteral("宋体");
    CString HeaderContent;
    std::int32_t PrintFooter = 0;
    std::int32_t FooterHeight = 11;
    std::int32_t FooterPosition = 0;
    CString FooterFont = QStringLiteral("宋体");
    CString FooterContent;

    std::int32_t ProType = 0;  // 0 dynamic Chinese, 1 dynamic English, 2 static English
    std::int32_t InfoType = 0;
    std::int32_t ReportTypePrint = 0;
    std::int32_t SingleLan = 0;
    std::int32_t WaveWidthV1 = 3;
    std::int32_t WaveWidthV2 = 2;
    std::int32_t TravellingWave = 0;

    // False (and nothing changed) when root has no PrintInfos child.
    bool LoadFromXml(tinyxml2::XMLElement* root);
    // Appends a new PrintInfos element as the last child of root.
    bool SaveToXml(tinyxml2::XMLDocument* doc, tinyxml2::XMLElement* root) const;

private:
    void LoadSingleReports(const tinyxml2::XMLElement* group);
    void LoadProjectReports(const tinyxml2::XMLElement* group);
    void LoadPageSettings(const tinyxml2::XMLElement* group);
    void SaveSingleReports(tinyxml2::XMLDocument* doc, tinyxml2::XMLElement* group) const;
    void SaveProjectReports(tinyxml2::XMLDocument* doc, tinyxml2::XMLElement* group) const;
    void SavePageSettings(tinyxml2::XMLDocument* doc, tinyxml2::XMLElement* group) const;
};

// "1"/"0" for the first n flags joined by ";"; empty for an absent array.
CString BoolArrayToString(int n, const std::int32_t* flags);
// Sets flag i from item i of the ";" list (anything but exactly "0" sets it) for the
// items there are, at most n; false for an absent array or a list without items.
bool StringToBoolArray(std::int32_t* flags, const CString& text, int n);
