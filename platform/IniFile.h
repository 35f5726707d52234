#pragma once
// INI files (Config.ini, the language files) read and written with the rules of the
// Windows private-profile functions: section and key names compare without regard to
// case, the first matching section and the first matching key in it win, names and
// values are trimmed, a value in matching quotes loses them. A file that starts with a
// UTF-8 or UTF-16 byte-order mark is read in that encoding, any other in code page 936.
// Writing keeps the file's encoding (a new file is written in code page 936), keeps
// every other line as it was and replaces the file only when the whole text is written.
#include "platform/WinTypes.h"

#include <QHash>
#include <QList>

class IniFile {
public:
    enum class Encoding { Ansi, Utf8, Utf16LE, Utf16BE };

    IniFile() = default;
    // Reads the file; a missing or unreadable file gives an empty profile. Only a regular
    // file (or a link to one) is read, so a FIFO in its place never blocks.
    explicit IniFile(const CString& path);

    bool Load(const CString& path);
    bool IsLoaded() const { return m_loaded; }
    const CString& Path() const { return m_path; }
    Encoding FileEncoding() const { return m_encoding; }

    // GetPrivateProfileString: the value, at most bufferChars - 1 characters; def when
    // the section or key is missing.
    CString GetString(const CString& section, const CString& key, const CString& def = CString(),
                      int bufferChars = 1024) const;
    bool HasKey(const CString& section, const CString& key) const;
    // GetPrivateProfileInt: the leading decimal number of the value (a sign allowed), 0
    // when it starts with none; def when the key is missing or its value is empty.
    int GetInt(const CString& section, const CString& key, int def) const;
    // The section names and the key names of a section, in file order, first matches only.
    CStringArray Sections() const;
    CStringArray Keys(const CString& section) const;
    // Every value that GetString finds (first matching section, first matching key),
    // by section and key case-folded: one pass, for a file read once and asked often.
    using Table = QHash<CString, QHash<CString, CString>>;
    Table Entries() const;
    static CString FoldName(const CString& name) { return name.toCaseFolded(); }

    // WritePrivateProfileString in memory: replaces the first matching key, or adds it at
    // the end of the first matching section, or adds the section at the end of the file.
    void SetString(const CString& section, const CString& key, const CString& value);
    void RemoveKey(const CString& section, const CString& key);
    // Writes the text to the path it was loaded from (or to path). False on failure; the
    // file on disk is then unchanged. A file that is there but could not be read (too
    // large, unreadable, not a regular file) is never replaced.
    bool Save(const CString& path = CString());

    // Files larger than this are not read (a profile is a few kilobytes).
    static constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;

private:
    struct Line {
        CString text;       // the line as read (or as written by SetString)
        int kind = 0;       // 0 other, 1 section header, 2 entry
        CString name;       // section name or key, trimmed
        CString value;      // entry value, trimmed and unquoted
    };
    static Line ParseLine(const CString& text);
    int FindSection(const CString& section) const;   // index of the header line or -1
    int FindKey(int sectionLine, const CString& key) const;

    CString m_path;
    Encoding m_encoding = Encoding::Ansi;
    bool m_loaded = false;
    bool m_unreadable = false;  // the last Load found a file it could not read
    QList<Line> m_lines;
};

// The private-profile functions over a file path: each call reads the file again, as
// the framework's functions do, so several writers of one file never disagree.
CString GetPrivateProfileString(const CString& section, const CString& key, const CString& def,
                                const CString& path, int bufferChars = 1024);
int GetPrivateProfileInt(const CString& section, const CString& key, int def, const CString& path);
bool WritePrivateProfileString(const CString& section, const CString& key, const CString& value,
                               const CString& path);
