// The LastFileProject element of the settings file: the project as it was at exit.
#include "model/ProjectInfo.h"
#include "model/XmlHelpers.h"

#include <cstring>
#include <utility>

namespace {

// The helper takes the address of the value, so the parameter gives it a local to point to during
// the call.
void AddBool(tinyxml2::XMLDocument* doc, tinyxml2::XMLElement* parent, const char* name, std::uint8_t value) {
    XmlAddBoolChild(doc, parent, QString::fromLatin1(name), &value);
}


}  // namespace

// Restores the project from the settings alone: no folder is scanned and no data file opened, so
// the entries show the state at exit until a rescan. Without a LastFileProject element nothing
// changes. Entries are appended to m_Files, so the caller should start with an empty list.
void CProjectInfo::ReadXml(tinyxml2::XMLElement* root) {
    const tinyxml2::XMLElement* project = XmlFindChild(QStringLiteral("LastFileProject"), root);
    if (!project) return;
    // Despite its name, the FileName element holds the full path of the project file.
    XmlGetChildText(QStringLiteral("FileName"), project, m_ProjectPath);
    XmlGetChildText(QStringLiteral("ProjectName"), project, ProjectName);
    XmlGetChildText(QStringLiteral("TestAddress"), project, TestAddress);
    XmlGetChildText(QStringLiteral("Contract"), project, Contract);
    XmlGetChildText(QStringLiteral("DetectCompany"), project, DetectCompany);
    XmlGetChildText(QStringLiteral("DetectMan"), project, DetectMan);
    XmlGetChildText(QStringLiteral("ConstructCompany"), project, ConstructCompany);
    XmlGetChildText(QStringLiteral("MachineType"), project, MachineType);
    XmlGetChildText(QStringLiteral("MachineNum"), project, MachineNum);
    XmlGetChildInt(&GeneralAssess, project, QStringLiteral("GeneralAssess"));
    XmlGetChildInt(&FillWave, project, QStringLiteral("FillWave"));
    // Every element from the first FileInfo on is one entry, in the order of the file. A
    // remembered project holds thousands: each entry's children are looked at once, and
    // the first child of each name counts, as a search by name would find it.
    enum Field { Name, Path, Date, Number, IsAnalyzed, IsSelected, DisplayChnn, FieldCount };
    // The order must match the enum above, as the index found here selects the slot in fields.
    static const char* const kFieldNames[FieldCount] = {"Name",       "Path",       "Date",       "Number",
                                                        "IsAnalyzed", "IsSelected", "DisplayChnn"};
    // The step to the next sibling does not check its name, so anything placed behind the first
    // FileInfo is read as an entry too. WriteXml therefore puts the single values first.
    for (const tinyxml2::XMLElement* info = XmlFindChild(QStringLiteral("FileInfo"), project); info;
         info = info->NextSiblingElement()) {
        // Cleared for each entry, so a field missing in one FileInfo cannot pick up the element of
        // the previous one.
        const tinyxml2::XMLElement* fields[FieldCount] = {};
        for (const tinyxml2::XMLElement* child = info->FirstChildElement(); child; child = child->NextSiblingElement())
            for (int f = 0; f < FieldCount; ++f)
                if (!fields[f] && std::strcmp(child->Name(), kFieldNames[f]) == 0) {
                    fields[f] = child;
                    // A child matches at most one name, so the remaining names need no comparison.
                    break;
                }
        // A new entry per element starts from the defaults of the struct, with IsSelected 1 and
        // DisplayChnn 2.
        PileFileEntry entry;
        XmlElementText(fields[Name], entry.Name);
        XmlElementText(fields[Path], entry.Path);
        XmlElementText(fields[Date], entry.Date);
        XmlElementText(fields[Number], entry.Number);
        XmlElementBool(&entry.IsAnalyzed, fields[IsAnalyzed]);
        XmlElementBool(&entry.IsSelected, fields[IsSelected]);
        XmlElementInt(&entry.DisplayChnn, fields[DisplayChnn]);
        m_Files.push_back(std::move(entry));
    }
    // Counted from the list itself; the settings file stores no count that could disagree.
    m_FileCount = std::int32_t(m_Files.size());
}

// Mirrors ReadXml, so an element renamed here must be renamed there as well. The project is not
// changed.
void CProjectInfo::WriteXml(tinyxml2::XMLDocument* doc, tinyxml2::XMLElement* root) const {
    if (!doc || !root) return;
    tinyxml2::XMLElement* project = doc->NewElement("LastFileProject");
    // Attached before it is filled; the document owns the nodes, so nothing is deleted here.
    root->InsertEndChild(project);
    XmlAddTextChild(doc, QStringLiteral("FileName"), project, m_ProjectPath);
    XmlAddTextChild(doc, QStringLiteral("ProjectName"), project, ProjectName);
    XmlAddTextChild(doc, QStringLiteral("TestAddress"), project, TestAddress);
    XmlAddTextChild(doc, QStringLiteral("Contract"), project, Contract);
    XmlAddTextChild(doc, QStringLiteral("DetectCompany"), project, DetectCompany);
    XmlAddTextChild(doc, QStringLiteral("DetectMan"), project, DetectMan);
    XmlAddTextChild(doc, QStringLiteral("ConstructCompany"), project, ConstructCompany);
    XmlAddTextChild(doc, QStringLiteral("MachineType"), project, MachineType);
    XmlAddTextChild(doc, QStringLiteral("MachineNum"), project, MachineNum);
    XmlAddIntChild(doc, project, QStringLiteral("GeneralAssess"), &GeneralAssess);
    XmlAddIntChild(doc, project, QStringLiteral("FillWave"), &FillWave);
    // These must remain the last children of the project element, because ReadXml treats all
    // siblings after the first FileInfo as entries.
    for (const PileFileEntry& e : m_Files) {
        tinyxml2::XMLElement* info = doc->NewElement("FileInfo");
        project->InsertEndChild(info);
        XmlAddTextChild(doc, QStringLiteral("Name"), info, e.Name);
        XmlAddTextChild(doc, QStringLiteral("Path"), info, e.Path);
        XmlAddTextChild(doc, QStringLiteral("Date"), info, e.Date);
        XmlAddTextChild(doc, QStringLiteral("Number"), info, e.Number);
        AddBool(doc, info, "IsAnalyzed", e.IsAnalyzed);
        AddBool(doc, info, "IsSelected", e.IsSelected);
        // The curve mode is kept here although the binary project file leaves it out, since
        // ReadXml does not open the data files to find it again.
        XmlAddIntChild(doc, info, QStringLiteral("DisplayChnn"), &e.DisplayChnn);
    }
}
