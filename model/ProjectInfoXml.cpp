// The LastFileProject element of the settings file: the project as it was at exit.
#include "model/ProjectInfo.h"
#include "model/XmlHelpers.h"

namespace {

void AddBool(tinyxml2::XMLDocument* doc, tinyxml2::XMLElement* parent, const char* name, std::uint8_t value) {
    XmlAddBoolChild(doc, parent, QString::fromLatin1(name), &value);
}


}  // namespace

void CProjectInfo::ReadXml(tinyxml2::XMLElement* root) {
    const tinyxml2::XMLElement* project = XmlFindChild(QStringLiteral("LastFileProject"), root);
    if (!project) return;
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
    // Every element from the first FileInfo on is one entry, in the order of the file.
    for (const tinyxml2::XMLElement* info = XmlFindChild(QStringLiteral("FileInfo"), project); info;
         info = info->NextSiblingElement()) {
        PileFileEntry entry;
        XmlGetChildText(QStringLiteral("Name"), info, entry.Name);
        XmlGetChildText(QStringLiteral("Path"), info, entry.Path);
        XmlGetChildText(QStringLiteral("Date"), info, entry.Date);
        XmlGetChildText(QStringLiteral("Number"), info, entry.Number);
        XmlGetChildBool(&entry.IsAnalyzed, info, QStringLiteral("IsAnalyzed"));
        XmlGetChildBool(&entry.IsSelected, info, QStringLiteral("IsSelected"));
        XmlGetChildInt(&entry.DisplayChnn, info, QStringLiteral("DisplayChnn"));
        m_Files.push_back(entry);
    }
    m_FileCount = std::int32_t(m_Files.size());
}

void CProjectInfo::WriteXml(tinyxml2::XMLDocument* doc, tinyxml2::XMLElement* root) const {
    if (!doc || !root) return;
    tinyxml2::XMLElement* project = doc->NewElement("LastFileProject");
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
    for (const PileFileEntry& e : m_Files) {
        tinyxml2::XMLElement* info = doc->NewElement("FileInfo");
        project->InsertEndChild(info);
        XmlAddTextChild(doc, QStringLiteral("Name"), info, e.Name);
        XmlAddTextChild(doc, QStringLiteral("Path"), info, e.Path);
        XmlAddTextChild(doc, QStringLiteral("Date"), info, e.Date);
        XmlAddTextChild(doc, QStringLiteral("Number"), info, e.Number);
        AddBool(doc, info, "IsAnalyzed", e.IsAnalyzed);
        AddBool(doc, info, "IsSelected", e.IsSelected);
        XmlAddIntChild(doc, info, QStringLiteral("DisplayChnn"), &e.DisplayChnn);
    }
}
