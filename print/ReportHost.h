#pragma once
// What a report builder asks of the running program: the document with its project and
// print settings, the reading of data files, the save dialog and the shell's "open", the
// work folder for pictures and the metafile canvas. The application implements it; tests
// and tools give their own. Every call but Document() has a default that fits a program
// without windows.
#include "platform/WinTypes.h"

#include <memory>

class CZYN_KAPDoc;
class CPileData;
class CPrintInfos;
class MetafileCanvas;

class ReportHost {
public:
    virtual ~ReportHost() = default;

    virtual CZYN_KAPDoc& Document() = 0;
    // The print settings the reports follow: the document's.
    virtual CPrintInfos& Settings();
    // Reads a data file into pile data; raises CFileException naming the file.
    virtual void LoadPileFile(CPileData& data, const CString& path);
    // The save dialog of an export (hide read-only, ask before overwriting) proposing a
    // file name; the chosen path, or empty when cancelled. Default: cancelled.
    virtual CString AskSavePath(const CString& proposedName, const CString& defaultExtension,
                                const CString& filter);
    // The shell's "open" of a file just written. Default: nothing.
    virtual void OpenWithShell(const CString& path);
    // The folder of the report pictures, with a trailing separator ("Temp" of the program).
    virtual CString WorkFolder();
    // The folder of the word-processor templates, with a trailing separator: the
    // executable's folder.
    virtual CString TemplateFolder();
    // A new metafile canvas for a picture export (the program's enhanced-metafile canvas).
    virtual std::unique_ptr<MetafileCanvas> NewMetafileCanvas();
    // The application's title with its version, as the bottom line of a coded project
    // report shows it. Default: the program's name.
    virtual CString ApplicationTitle();
};
