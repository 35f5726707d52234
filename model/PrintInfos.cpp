/*
 * Moves the print settings between a CPrintInfos object and a PrintInfos XML element, which holds
 * the language and three groups. Constant tables pair XML key names with pointers to members, and
 * one loading and one saving template walk them, so a setting needs a single table row to work in
 * both directions. Loading looks up the element and then its groups, and a group that is not found
 * leaves its members as they were. Saving builds a new element with all three groups. Flag arrays
 * travel as semicolon-separated text.
 */
#include "model/PrintInfos.h"

#include "model/StringHelpers.h"
#include "model/XmlHelpers.h"

#include <algorithm>

namespace {

// One key of a group: an int, a text or a flag list. The tables below give each group's
// keys in the order of the file; loading and saving both walk them.
struct Key {
    // Only the pointer is kept, so the name must outlive the table; the string literals used here
    // do.
    const char* name;
    // Exactly one of the four member pointers may be set, because its being non-null is what tells
    // the templates how to convert the value. They name a member, not an object, so one constant
    // table serves any instance.
    std::int32_t CPrintInfos::*integer = nullptr;
    CString CPrintInfos::*text = nullptr;
    // The array length is part of the type, so a 6-flag member cannot be bound here by mistake. It
    // must agree with the literal 16 passed to the list converters.
    std::int32_t (CPrintInfos::*flags16)[16] = nullptr;
    std::int32_t (CPrintInfos::*flags6)[6] = nullptr;
};

Key Int(const char* name, std::int32_t CPrintInfos::*m) { return Key{name, m, nullptr, nullptr, nullptr}; }
Key Text(const char* name, CString CPrintInfos::*m) { return Key{name, nullptr, m, nullptr, nullptr}; }

const Key kSingleReports[] = {
    Int("Head1", &CPrintInfos::Head1),
    Int("Head2", &CPrintInfos::Head2),
    Int("WaveGraph", &CPrintInfos::WaveGraph),
    Int("DetectResult", &CPrintInfos::DetectResult),
    Int("SingleLan", &CPrintInfos::SingleLan),
    Int("IsShowPile", &CPrintInfos::IsShowPile),
    Int("SwichSelect", &CPrintInfos::SwichSelect),
    Int("TestDate", &CPrintInfos::SingleTestDate),
    Int("WorkDate", &CPrintInfos::SingleWorkDate),
    Int("Tongdengji", &CPrintInfos::SingleTongdengji),
    Int("ZhuangXing", &CPrintInfos::SingleZhuangXing),
    Int("Area", &CPrintInfos::SingleArea),
    Int("ReportRemark", &CPrintInfos::SingleReportRemark),
    Int("WaveWidthV1", &CPrintInfos::WaveWidthV1),
    Int("WaveWidthV2", &CPrintInfos::WaveWidthV2),
};

// TestDate, WorkDate, Tongdengji and ReportRemark also occur in the single-report table but are
// bound to other members here; the enclosing group element keeps the two sets apart. The flag
// lists are written as plain Key initialisers, where the position of the non-null pointer selects
// 16 or 6 flags.
const Key kProjectReports[] = {
    Int("ProType", &CPrintInfos::ProType),
    Int("InfoType", &CPrintInfos::InfoType),
    Int("ReportTypePrint", &CPrintInfos::ReportTypePrint),
    Int("TestDate", &CPrintInfos::ProTestDate),
    Int("WorkDate", &CPrintInfos::ProWorkDate),
    Int("Tongdengji", &CPrintInfos::ProTongdengji),
    Int("KuoDi", &CPrintInfos::ProKuoDi),
    Int("ReportRemark", &CPrintInfos::ProReportRemark),
    Int("TableHead", &CPrintInfos::TableHead),
    Int("switchSelect", &CPrintInfos::switchSelect),
    Int("Scale", &CPrintInfos::Scale),
    Int("Wave", &CPrintInfos::Wave),
    Int("Spectrum", &CPrintInfos::Spectrum),
    Int("QualityAssess", &CPrintInfos::QualityAssess),
    Int("Row", &CPrintInfos::Row),
    Int("Column", &CPrintInfos::Column),
    Key{"HeadInfo", nullptr, nullptr, &CPrintInfos::HeadInfo, nullptr},
    Key{"WaveInfo", nullptr, nullptr, nullptr, &CPrintInfos::WaveInfo},
    Int("TravellingWave", &CPrintInfos::TravellingWave),
};

const Key kPageSettings[] = {
    Int("Border", &CPrintInfos::Border),
    Int("Grid", &CPrintInfos::Grid),
    Int("MarginUp", &CPrintInfos::MarginUp),
    Int("MarginLeft", &CPrintInfos::MarginLeft),
    Int("MarginDown", &CPrintInfos::MarginDown),
    Int("MarginRight", &CPrintInfos::MarginRight),
    Int("BindL", &CPrintInfos::BindL),
    Int("Gutter", &CPrintInfos::Gutter),
    Int("PrintStyle", &CPrintInfos::PrintStyle),
    Text("Pl1", &CPrintInfos::Pl1),
    Int("PagePro", &CPrintInfos::PagePro),
    Text("mchty", &CPrintInfos::mchty),
    Int("PrintPage", &CPrintInfos::PrintPage),
    Int("PagePosition", &CPrintInfos::PagePosition),
    Int("StartPage", &CPrintInfos::StartPage),
    Int("MaxPages", &CPrintInfos::MaxPages),
    Int("PageFormat", &CPrintInfos::PageFormat),
    Int("PrintHeader", &CPrintInfos::PrintHeader),
    Int("HeaderHeight", &CPrintInfos::HeaderHeight),
    Int("HeaderPosition", &CPrintInfos::HeaderPosition),
    Text("HeaderFont", &CPrintInfos::HeaderFont),
    Text("HeaderContent", &CPrintInfos::HeaderContent),
    Int("PrintFooter", &CPrintInfos::PrintFooter),
    Int("FooterHeight", &CPrintInfos::FooterHeight),
    Int("FooterPosition", &CPrintInfos::FooterPosition),
    Text("FooterFont", &CPrintInfos::FooterFont),
    Text("FooterContent", &CPrintInfos::FooterContent),
};

// Taking the table by reference to array lets N be deduced, so a new row is picked up without a
// count to maintain.
template <std::size_t N> void LoadKeys(CPrintInfos& p, const tinyxml2::XMLElement* group, const Key (&keys)[N]) {
    for (const Key& k : keys) {
        const CString name = QString::fromLatin1(k.name);
        if (k.integer) {
            XmlGetChildInt(&(p.*k.integer), group, name);
        } else if (k.text) {
            XmlGetChildText(name, group, p.*k.text);
        } else {
            // A fresh string for each key keeps one list's text from reaching the next. If it
            // yields no items, the converter returns false and the flags keep their current
            // values, which is why the result can be ignored here.
            CString list;
            XmlGetChildText(name, group, list);
            if (k.flags16) StringToBoolArray(p.*k.flags16, list, 16);
            if (k.flags6) StringToBoolArray(p.*k.flags6, list, 6);
        }
    }
}

template <std::size_t N>
void SaveKeys(const CPrintInfos& p, tinyxml2::XMLDocument* doc, tinyxml2::XMLElement* group, const Key (&keys)[N]) {
    for (const Key& k : keys) {
        const CString name = QString::fromLatin1(k.name);
        // The chain ends in a plain else that takes flags6 as given, so a new kind of key needs
        // its own branch before it.
        if (k.integer)
            XmlAddIntChild(doc, group, name, &(p.*k.integer));
        else if (k.text)
            XmlAddTextChild(doc, name, group, p.*k.text);
        else if (k.flags16)
            XmlAddTextChild(doc, name, group, BoolArrayToString(16, p.*k.flags16));
        else
            XmlAddTextChild(doc, name, group, BoolArrayToString(6, p.*k.flags6));
    }
}

// The document allocates and owns the element, so callers use the returned pointer only to fill it
// and must not delete it.
tinyxml2::XMLElement* AddGroup(tinyxml2::XMLDocument* doc, tinyxml2::XMLElement* parent, const char* name) {
    tinyxml2::XMLElement* group = doc->NewElement(name);
    parent->InsertEndChild(group);
    return group;
}

}  // namespace

// Any non-zero flag is written as 1, so a value such as 2 comes back as 1 after a reload. For
// example, the six flags 0,0,0,0,0,1 become "0;0;0;0;0;1", with no trailing separator.
CString BoolArrayToString(int n, const std::int32_t* flags) {
    CString text;
    if (!flags) return text;
    for (int i = 0; i < n; ++i) {
        if (i > 0) text += QLatin1Char(';');
        text += flags[i] ? QLatin1Char('1') : QLatin1Char('0');
    }
    return text;
}

bool StringToBoolArray(std::int32_t* flags, const CString& text, int n) {
    if (!flags) return false;
    CStringArray items;
    if (SplitSemicolonList(text, items) <= 0) return false;
    // A short list changes only the leading flags: "1;0" with n = 6 sets flag 0 to 1 and flag 1 to
    // 0, while flags 2 to 5 keep their values. Surplus items are ignored, so n must not exceed the
    // array's real length.
    const int count = std::min(int(items.size()), n);
    for (int i = 0; i < count; ++i) flags[i] = items[i] != QLatin1String("0") ? 1 : 0;
    return true;
}

bool CPrintInfos::LoadFromXml(tinyxml2::XMLElement* root) {
    const tinyxml2::XMLElement* element = XmlFindChild(QStringLiteral("PrintInfos"), root);
    if (!element) return false;
    XmlGetChildInt(&Language, element, QStringLiteral("Language"));
    // Groups are optional and independent: a missing one is skipped and the result is still true,
    // since success depends only on the PrintInfos element.
    if (const auto* g = XmlFindChild(QStringLiteral("SingleReports"), element)) LoadSingleReports(g);
    if (const auto* g = XmlFindChild(QStringLiteral("ProjectReports"), element)) LoadProjectReports(g);
    if (const auto* g = XmlFindChild(QStringLiteral("SetupPageSettings"), element)) LoadPageSettings(g);
    return true;
}

bool CPrintInfos::SaveToXml(tinyxml2::XMLDocument* doc, tinyxml2::XMLElement* root) const {
    // With a null document or root nothing is written, and the result is still true.
    if (!doc || !root) return true;
    // No earlier element is searched for or replaced, so saving twice into the same root leaves
    // two PrintInfos elements there.
    tinyxml2::XMLElement* element = AddGroup(doc, root, "PrintInfos");
    XmlAddIntChild(doc, element, QStringLiteral("Language"), &Language);
    SaveSingleReports(doc, AddGroup(doc, element, "SingleReports"));
    SaveProjectReports(doc, AddGroup(doc, element, "ProjectReports"));
    SavePageSettings(doc, AddGroup(doc, element, "SetupPageSettings"));
    return true;
}

void CPrintInfos::LoadSingleReports(const tinyxml2::XMLElement* group) { LoadKeys(*this, group, kSingleReports); }
void CPrintInfos::LoadProjectReports(const tinyxml2::XMLElement* group) { LoadKeys(*this, group, kProjectReports); }
void CPrintInfos::LoadPageSettings(const tinyxml2::XMLElement* group) { LoadKeys(*this, group, kPageSettings); }

// Each group must be saved with the same table that loads it, or its keys would not be found
// again.
void CPrintInfos::SaveSingleReports(tinyxml2::XMLDocument* doc, tinyxml2::XMLElement* group) const {
    SaveKeys(*this, doc, group, kSingleReports);
}
void CPrintInfos::SaveProjectReports(tinyxml2::XMLDocument* doc, tinyxml2::XMLElement* group) const {
    SaveKeys(*this, doc, group, kProjectReports);
}
void CPrintInfos::SavePageSettings(tinyxml2::XMLDocument* doc, tinyxml2::XMLElement* group) const {
    SaveKeys(*this, doc, group, kPageSettings);
}
