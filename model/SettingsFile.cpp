// The settings file "ZYN_KAP(DQ).xml" of the document: read when the document is made,
// written when it is destroyed.
#include "model/Spectrum.h"
#include "model/ZYN_KAPDoc.h"

#include "model/StartupTables.h"
#include "model/XmlHelpers.h"

#include "platform/WholeFile.h"

#include <tinyxml2.h>

#include <algorithm>

namespace {

// A settings file is a few kilobytes; a larger one (or a FIFO in its place) is not read.
constexpr qint64 kMaxSettingsFileSize = 16 * 1024 * 1024;

// A settings file edited by hand can hold any index; a table lookup must stay inside.
void KeepIndexInTable(std::int32_t& index, int size) {
    // An index outside the table becomes 0 and not the nearest end: with a size of 10, both -1 and
    // 12 give 0.
    if (index < 0 || index >= size) index = 0;
}

// A remembered list of more entries' text than this is read on a worker thread.
constexpr qsizetype kEntriesReadLater = 64 * 1024;

// Where the remembered list's entries (the elements of LastFileProject from its first
// FileInfo on) lie in the settings text: [first, end). Only a text laid out as the
// program writes it is split (no comment or CDATA section outside the entries); any
// other is read whole. The worker reads a text that is not the entries alone as a whole.
bool FindRememberedEntries(const QByteArray& bytes, qsizetype& first, qsizetype& end) {
    const QByteArrayView text(bytes);
    const QByteArrayView open("<LastFileProject>"), close("</LastFileProject>");
    auto plain = [](QByteArrayView part) { return !part.contains("<!--") && !part.contains("<![CDATA["); };
    const qsizetype project = text.indexOf(open);
    end = text.lastIndexOf(close);
    if (project < 0 || end < project) return false;
    first = project;
    for (;;) {
        first = text.indexOf(QByteArrayView("<FileInfo"), first + 1);
        if (first < 0 || first >= end) return false;
        const char next = first + 9 < text.size() ? text[first + 9] : '\0';
        if (next == '>' || next == '/' || next == ' ' || next == '\t' || next == '\r' || next == '\n') break;
    }
    if (end - first < kEntriesReadLater) return false;
    return plain(text.first(first)) && plain(text.sliced(end));
}

}  // namespace

void CZYN_KAPDoc::LoadSettings() {
    if (m_SettingsPath.isEmpty()) return;
    QByteArray bytes;
    if (!WholeFile::Read(m_SettingsPath, kMaxSettingsFileSize, bytes, WholeFile::Links::Follow).ok()) return;
    // A remembered list of thousands of entries is most of the file: it is read on a
    // worker thread while the window is built and shown.
    qsizetype first = 0, end = 0;
    const bool entriesLater = FindRememberedEntries(bytes, first, end);
    const QByteArray rest = entriesLater ? bytes.left(first) + bytes.mid(end) : bytes;
    tinyxml2::XMLDocument doc;
    if (doc.Parse(rest.constData(), std::size_t(rest.size())) != tinyxml2::XML_SUCCESS) return;
    tinyxml2::XMLElement* root = doc.FirstChildElement();
    if (!root) return;

    m_PrintInfos.LoadFromXml(root);

    if (const tinyxml2::XMLElement* display = XmlFindChild(QStringLiteral("DisplaySettings"), root)) {
        XmlGetChildBool(&ReportMode, display, QStringLiteral("ReportMode"));
        XmlGetChildInt(&ShowStyle, display, QStringLiteral("ShowStyle"));
        XmlGetChildInt(&RefineIndex, display, QStringLiteral("RefineIndex"));
        // The spectrum divides by it and indexes its tables with it: a power of two in 1..32.
        RefineIndex = ClampRefineFactor(RefineIndex);
        XmlGetChildInt(&PhaseRefineIndex, display, QStringLiteral("PhaseRefineIndex"));
        XmlGetChildInt(&GapIndex, display, QStringLiteral("GapIndex"));
        XmlGetChildInt(&FillWave, display, QStringLiteral("FillWave"));
        ReadFloatElement(&ZoomRateDefine1, display, QStringLiteral("ZoomRateDefine1"), 0.0f);
        ReadFloatElement(&ZoomRateDefine2, display, QStringLiteral("ZoomRateDefine2"), 0.0f);
        ReadFloatElement(&MoveScale1, display, QStringLiteral("MoveScale1"), 0.0f);
        ReadFloatElement(&MoveScale2, display, QStringLiteral("MoveScale2"), 0.0f);
        ReadFloatElement(&MovePoint1, display, QStringLiteral("MovePoint1"), 0.0f);
        ReadFloatElement(&MovePoint2, display, QStringLiteral("MovePoint2"), 0.0f);
    }

    if (const tinyxml2::XMLElement* last = XmlFindChild(QStringLiteral("UserLastParameters"), root)) {
        CString lastProjectPath;  // written for the record; the project comes from LastFileProject
        XmlGetChildText(QStringLiteral("LastProPath"), last, lastProjectPath);
        XmlGetChildText(QStringLiteral("LastFileName"), last, m_PileData.m_Path);
        XmlGetChildInt(&WaveWidth, last, QStringLiteral("WaveWidth"));
        XmlGetChildInt(&FontRate, last, QStringLiteral("FontRate"));
        // The report's font step is added to font heights: held to the steps the page offers.
        FontRate = std::clamp(FontRate, kFontRateLowest, kFontRateHighest);
        XmlGetChildInt(&YiqiXinghao, last, QStringLiteral("YiqiXinghao"));
        XmlGetChildInt(&JianceYiju, last, QStringLiteral("JianceYiju"));
        KeepIndexInTable(YiqiXinghao, kInstrumentModelCount);
        KeepIndexInTable(JianceYiju, kTestStandardCount);
    }

    m_Project.ReadXml(root);
    if (entriesLater) m_Project.ReadXmlEntriesLater(bytes, first, end);
}

// Builds the complete document in memory and writes it in one go at the end. The result is false
// both when there is no settings path and when the write fails; no exception is raised here for
// either.
bool CZYN_KAPDoc::SaveSettings() const {
    if (m_SettingsPath.isEmpty()) return false;
    tinyxml2::XMLDocument doc;
    // The XML declaration has to be the first node of the document.
    doc.InsertFirstChild(doc.NewDeclaration());
    tinyxml2::XMLElement* root = doc.NewElement("Settings");
    doc.InsertEndChild(root);

    m_PrintInfos.SaveToXml(&doc, root);

    tinyxml2::XMLElement* display = doc.NewElement("DisplaySettings");
    root->InsertEndChild(display);
    // The element names here and below must equal those LoadSettings looks for, since a value
    // under another name would not be found on the next start.
    XmlAddBoolChild(&doc, display, QStringLiteral("ReportMode"), &ReportMode);
    XmlAddIntChild(&doc, display, QStringLiteral("ShowStyle"), &ShowStyle);
    XmlAddIntChild(&doc, display, QStringLiteral("RefineIndex"), &RefineIndex);
    XmlAddIntChild(&doc, display, QStringLiteral("PhaseRefineIndex"), &PhaseRefineIndex);
    XmlAddIntChild(&doc, display, QStringLiteral("GapIndex"), &GapIndex);
    XmlAddIntChild(&doc, display, QStringLiteral("FillWave"), &FillWave);
    WriteFloatElement(&doc, display, QStringLiteral("ZoomRateDefine1"), &ZoomRateDefine1);
    WriteFloatElement(&doc, display, QStringLiteral("ZoomRateDefine2"), &ZoomRateDefine2);
    WriteFloatElement(&doc, display, QStringLiteral("MoveScale1"), &MoveScale1);
    WriteFloatElement(&doc, display, QStringLiteral("MoveScale2"), &MoveScale2);
    WriteFloatElement(&doc, display, QStringLiteral("MovePoint1"), &MovePoint1);
    WriteFloatElement(&doc, display, QStringLiteral("MovePoint2"), &MovePoint2);

    tinyxml2::XMLElement* last = doc.NewElement("UserLastParameters");
    root->InsertEndChild(last);
    // The same path is written again as FileName by WriteXml, and that copy is the one restored.
    XmlAddTextChild(&doc, QStringLiteral("LastProPath"), last, m_Project.GetProjectPath());
    XmlAddTextChild(&doc, QStringLiteral("LastFileName"), last, m_PileData.m_Path);
    XmlAddIntChild(&doc, last, QStringLiteral("WaveWidth"), &WaveWidth);
    XmlAddIntChild(&doc, last, QStringLiteral("FontRate"), &FontRate);
    XmlAddIntChild(&doc, last, QStringLiteral("YiqiXinghao"), &YiqiXinghao);
    XmlAddIntChild(&doc, last, QStringLiteral("JianceYiju"), &JianceYiju);

    // Goes last, as the project can hold thousands of entries and the short sections then stay at
    // the top of the file.
    m_Project.WriteXml(&doc, root);

    tinyxml2::XMLPrinter printer;
    doc.Print(&printer);
    // CStrSize counts the terminator: a text of 500 bytes reports 501, and writing that many would
    // put a zero byte at the end of the XML.
    const qint64 size = printer.CStrSize() - 1;  // without the terminating NUL
    // A link in place of the settings file is followed, in contrast to the project file, where it
    // is refused.
    return WholeFile::Write(m_SettingsPath, QByteArray(printer.CStr(), size), WholeFile::Links::Follow).ok();
}
