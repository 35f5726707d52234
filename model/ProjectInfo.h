#pragma once
// The open project: a folder of pile data files (.KDQ) with its descriptive texts, the
// list of its files, the binary project file (.KDQP, named after the folder) and the
// LastFileProject element of the settings file.
#include "platform/WinTypes.h"

#include <QDateTime>
#include <QByteArray>
#include <cstdint>
#include <future>
#include <vector>

namespace WholeFile {
class WindowedReader;
enum class Listed;
}  // namespace WholeFile

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
}  // namespace tinyxml2

// One pile data file of the project, as the folder scan found it.
struct PileFileEntry {
    CString Name;    // file name with extension
    CString Path;    // full path
    CString Number;  // pile number
    CString Date;    // test date as text
    std::uint8_t IsAnalyzed = 0;
    std::uint8_t IsSelected = 1;
    std::int32_t DisplayChnn = 2;  // the file's curve mode

    // Fills Number, Date, IsAnalyzed, IsSelected and DisplayChnn from the file's header.
    // False when the file cannot be opened, is damaged or has a version not listed; a
    // damaged file never raises here, so a scan can pass over it.
    bool ReadHeader();
    // The same through a reader the caller reuses for many files, with what a folder
    // listing has just seen at Path.
    bool ReadHeader(WholeFile::WindowedReader& reader, WholeFile::Listed listed);
};

using PileFileList = std::vector<PileFileEntry>;

class CProjectInfo {
public:
    CProjectInfo() = default;

    CString ProjectName;
    CString Contract;
    CString DetectCompany;
    CString TestAddress;
    CString DetectMan;
    CString ConstructCompany;
    CString MachineType;
    CString m_Note;  // a text the project carries in memory only; never saved
    CString MachineNum;
    std::int32_t GeneralAssess = 3;
    std::int32_t FillWave = 0;
    PileFileList m_Files;
    std::int32_t m_FileCount = 0;
    std::int32_t m_Flag = 1;
    CString m_ProjectPath;  // the .KDQP file

    void Reset();
    // Makes the folder the project: a fresh scan, sorted by name, saved as its .KDQP.
    void OpenFolder(const CString& folder);
    // Scans the project file's folder again, sorts by name and saves.
    void Rescan();
    // Reads the texts of a .KDQP file; the list is always rebuilt from the folder.
    // Failures are shown in the message box and leave the project as it was.
    void ReadProjectFile(const CString& path);
    // Writes the project file; an empty path raises CFileException badPath.
    void Save();
    // Writes the .KDQP layout through a temporary file; a file that cannot be written
    // raises CFileException diskFull and leaves any previous file as it was.
    void WriteProjectFile(const CString& path) const;
    // Appends the folder's data files (extension exactly ".KDQ") that can be sniffed.
    void ScanFolder(const CString& folder);
    // ReadHeader for the entry of that name, or for every entry when name is empty.
    void RefreshEntries(const CString& name = CString());
    // 0 Name, 1 Number, 2 Date; any other column leaves the list as it is.
    void SortFiles(int column);
    CString GetPathByName(const CString& name) const;
    CString GetProjectPath() const { return m_ProjectPath; }

    void ReadXml(tinyxml2::XMLElement* root);
    void WriteXml(tinyxml2::XMLDocument* doc, tinyxml2::XMLElement* root) const;

    // The remembered list's entries, read on a worker thread from the settings file's
    // text of them (its elements from the first FileInfo on, at [first, end) of the
    // settings), so that the window shows before a list of thousands is read. Until they
    // are taken they are written with the settings as they were read.
    void ReadXmlEntriesLater(const QByteArray& settings, qsizetype first, qsizetype end);
    // Puts the entries read later in front of the list, waiting for the worker when it
    // has not finished; false when none were pending.
    bool TakeRememberedEntries();
    bool HasRememberedEntriesPending() const { return m_PendingEntries.valid(); }

private:
    std::shared_future<PileFileList> m_PendingEntries;
};

// The project file of a folder: folder + separator + the folder's own name + ".KDQP".
CString ProjectFileOfFolder(const CString& folder);
// The folder part of a path (up to its last separator, without it).
CString FolderOfPath(const CString& path);

bool IsBinaryProjectFile(const CString& path);
void RereadFileHeaders(PileFileList& list);
bool HasFilePath(const PileFileList& list, const CString& path);
CString FindPathByName(const PileFileList& list, const CString& name);
// The entry with that Path; a new default entry with that Path is appended when none.
PileFileEntry& FindOrAddFileEntry(PileFileList& list, const CString& path);

// The order of the Name and Number columns: digit runs by value, other runs as text.
// A strict weak ordering for every pair of texts, empty texts included.
bool NaturalLess(const CString& a, const CString& b);

// A date text as the files and lists hold it ("2024-05-01", "2024-05-01 12:00:00"; the
// user's short date format is accepted too), as local time; invalid when none fits.
QDateTime ParseDateText(const CString& text);
