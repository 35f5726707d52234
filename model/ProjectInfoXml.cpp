// The LastFileProject element of the settings file: the project as it was at exit.
#include "model/ProjectInfo.h"
#include "model/XmlHelpers.h"

#include <cstring>
#include <iterator>
#include <utility>

namespace {

// The value comes in as this call's own copy, and its address serves the helper's pointer
// parameter; the Latin-1 conversion lets the caller pass a plain literal.
void AddBool(tinyxml2::XMLDocument* doc, tinyxml2::XMLElement* parent, const char* name, std::uint8_t value) {
    XmlAddBoolChild(doc, parent, QString::fromLatin1(name), &value);
}


// Every element from first on is one entry, in the order of the file. A remembered
// project holds thousands: each entry's children are looked at once, and the first child
// of each name counts, as a search by name would find it.
PileFileList ReadEntries(const tinyxml2::XMLElement* first) {
    // The enumerators index both kFieldNames and the fields array, so their order must match the
    // name table; FieldCount stays last because it sizes both.
    enum Field { Name, Path, Date, Number, IsAnalyzed, IsSelected, DisplayChnn, FieldCount };
    static const char* const kFieldNames[FieldCount] = {"Name",       "Path",       "Date",       "Number",
                                                        "IsAnalyzed", "IsSelected", "DisplayChnn"};
    PileFileList files;
    // Siblings are taken without a look at their name, so entries must be the last children of
    // their element: a setting placed after them would be read as one more entry. A null first
    // gives an empty list.
    for (const tinyxml2::XMLElement* info = first; info; info = info->NextSiblingElement()) {
        // Cleared for each entry, so a child missing here cannot be answered by the previous
        // entry's.
        const tinyxml2::XMLElement* fields[FieldCount] = {};
        for (const tinyxml2::XMLElement* child = info->FirstChildElement(); child; child = child->NextSiblingElement())
            for (int f = 0; f < FieldCount; ++f)
                if (!fields[f] && std::strcmp(child->Name(), kFieldNames[f]) == 0) {
                    // A second child of the same name finds its slot taken, matches no other name
                    // and is passed over.
                    fields[f] = child;
                    break;
                }
        PileFileEntry entry;
        XmlElementText(fields[Name], entry.Name);
        XmlElementText(fields[Path], entry.Path);
        XmlElementText(fields[Date], entry.Date);
        XmlElementText(fields[Number], entry.Number);
        XmlElementBool(&entry.IsAnalyzed, fields[IsAnalyzed]);
        XmlElementBool(&entry.IsSelected, fields[IsSelected]);
        XmlElementInt(&entry.DisplayChnn, fields[DisplayChnn]);
        files.push_back(std::move(entry));
    }
    return files;
}

}  // namespace

// Without a LastFileProject element the project stays untouched. Entries are appended to m_Files,
// not put in place of it, so a second call on the same object would list them twice. When the
// caller has cut the entries out of the text, this reads the texts alone and ReadXmlEntriesLater
// has to supply the list.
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
    PileFileList entries = ReadEntries(XmlFindChild(QStringLiteral("FileInfo"), project));
    m_Files.insert(m_Files.end(), std::make_move_iterator(entries.begin()), std::make_move_iterator(entries.end()));
    m_FileCount = std::int32_t(m_Files.size());
}

// The range must lie within settings, with first not above end. The worker holds its own
// QByteArray and touches no member, so the project can be used and changed meanwhile. Replacing or
// destroying the last handle to an unfinished read waits for that worker.
void CProjectInfo::ReadXmlEntriesLater(const QByteArray& settings, qsizetype first, qsizetype end) {
    m_PendingEntries = std::async(std::launch::async, [settings, first, end] {
                           // The entries alone, as the children of their element.
                           const QByteArray text = "<LastFileProject>" +
                                                   QByteArrayView(settings).sliced(first, end - first).toByteArray() +
                                                   "</LastFileProject>";
                           tinyxml2::XMLDocument doc;
                           if (doc.Parse(text.constData(), std::size_t(text.size())) == tinyxml2::XML_SUCCESS) {
                               const tinyxml2::XMLElement* project = doc.FirstChildElement();
                               // The wrapped text starts at the first FileInfo, so the first child
                               // is already an entry; in the whole settings below, the project's
                               // texts come before it and FileInfo is searched by name.
                               return ReadEntries(project ? project->FirstChildElement() : nullptr);
                           }
                           // Not the entries alone (a second project element in them, say):
                           // the entries of the first project of the whole settings.
                           doc.Clear();
                           // Text that does not parse either way yields an empty list, which still
                           // counts as pending until it is taken.
                           if (doc.Parse(settings.constData(), std::size_t(settings.size())) != tinyxml2::XML_SUCCESS)
                               return PileFileList();
                           const tinyxml2::XMLElement* root = doc.FirstChildElement();
                           const tinyxml2::XMLElement* project =
                               root ? XmlFindChild(QStringLiteral("LastFileProject"), root) : nullptr;
                           return ReadEntries(project ? XmlFindChild(QStringLiteral("FileInfo"), project) : nullptr);
                       }).share();
}

bool CProjectInfo::TakeRememberedEntries() {
    if (!m_PendingEntries.valid()) return false;
    // A shared_future hands out a const reference, so this is a copy, which can then be extended
    // and moved into m_Files.
    PileFileList entries = m_PendingEntries.get();
    // Dropping the future makes valid() false; otherwise WriteXml would write these entries a
    // second time, beside their copies in m_Files.
    m_PendingEntries = {};
    // Remembered entries go first: with A, B pending and C already listed, the result is A, B, C,
    // the order WriteXml also gives.
    entries.insert(entries.end(), std::make_move_iterator(m_Files.begin()), std::make_move_iterator(m_Files.end()));
    m_Files = std::move(entries);
    m_FileCount = std::int32_t(m_Files.size());
    return true;
}

// Element names must match those ReadXml looks up. The file count is not written, since ReadXml
// takes it from the list's size.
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
    // Entries not taken yet are the remembered list as it was read: written first.
    const PileFileList none;
    // May wait for the worker. The entries stay pending, because get() on a shared_future is const
    // and repeatable, so saving can happen before or after they are taken.
    const PileFileList& pending = m_PendingEntries.valid() ? m_PendingEntries.get() : none;
    for (const PileFileList* list : {&pending, &m_Files})
    for (const PileFileEntry& e : *list) {
        // Entries must remain the last children: ReadEntries takes every sibling after the first,
        // and LoadSettings cuts everything from the first FileInfo to the closing tag out of the
        // text it parses at once.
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
