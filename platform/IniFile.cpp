/*
 * Reads, edits and writes INI files as a list of lines, so comments, blank lines and the order of
 * entries survive a save. Load decodes the bytes and has ParseLine classify each line; lookups
 * then scan the list, and the first section or key of a name wins, whatever its case. SetString
 * and RemoveKey change the list in memory only, and Save writes it back in the encoding that Load
 * found. The free functions at the end load the file anew on each call.
 */
#include "platform/IniFile.h"

#include "platform/CodePage.h"
#include "platform/WholeFile.h"

#include <QDir>
#include <QFileInfo>

namespace {

bool SameName(const CString& a, const CString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The byte order mark alone decides the encoding, so UTF-8 text without one is read as code page
// 936. The result is kept for Encode to write the same form back.
CString Decode(const QByteArray& bytes, IniFile::Encoding& encoding) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    if (n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
        encoding = IniFile::Encoding::Utf8;
        return CString::fromUtf8(bytes.constData() + 3, n - 3);
    }
    if (n >= 2 && ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF))) {
        const bool little = b[0] == 0xFF;
        encoding = little ? IniFile::Encoding::Utf16LE : IniFile::Encoding::Utf16BE;
        const qsizetype units = (n - 2) / 2;   // an odd last byte is dropped
        CString text;
        text.reserve(units);
        for (qsizetype i = 0; i < units; ++i) {
            // Named for little-endian order; in a big-endian file the first byte is the high one.
            // Both FF FE 41 00 and FE FF 00 41 give U+0041.
            const unsigned lo = b[2 + 2 * i], hi = b[3 + 2 * i];
            text.append(QChar(char16_t(little ? (hi << 8 | lo) : (lo << 8 | hi))));
        }
        return text;
    }
    encoding = IniFile::Encoding::Ansi;
    // Code page 936; a stray NUL byte is dropped instead of ending the text.
    QByteArray ansi = bytes;
    ansi.replace(QByteArray(1, '\0'), QByteArray());
    return CodePage::FromAnsi(ansi);
}

QByteArray Encode(const CString& text, IniFile::Encoding encoding) {
    switch (encoding) {
    case IniFile::Encoding::Utf8:
        return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    case IniFile::Encoding::Utf16LE:
    case IniFile::Encoding::Utf16BE: {
        const bool little = encoding == IniFile::Encoding::Utf16LE;
        QByteArray out;
        out.reserve(2 + text.size() * 2);
        // The explicit length 2 takes just the two bytes of the mark.
        out.append(little ? "\xFF\xFE" : "\xFE\xFF", 2);
        for (QChar c : text) {
            const char lo = char(c.unicode() & 0xFF), hi = char(c.unicode() >> 8);
            out.append(little ? lo : hi);
            out.append(little ? hi : lo);
        }
        return out;
    }
    case IniFile::Encoding::Ansi:
        break;
    }
    return CodePage::ToAnsi(text);
}

// Strips only spaces and tabs; other white space counts as content.
CString TrimBlanks(const CString& s) {
    qsizetype from = 0, to = s.size();
    auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (from < to && blank(s[from])) ++from;
    while (to > from && blank(s[to - 1])) --to;
    return s.mid(from, to - from);
}

}  // namespace

IniFile::IniFile(const CString& path) { Load(path); }

// Sets kind 1 for a section heading and 2 for a key; blank lines and ; comments keep only their
// text. The text is stored untrimmed, because Save writes it out as it stands.
IniFile::Line IniFile::ParseLine(const CString& text) {
    Line line;
    line.text = text;
    const CString t = TrimBlanks(text);
    if (t.isEmpty() || t.startsWith(u';')) return line;
    if (t.startsWith(u'[')) {
        const qsizetype close = t.indexOf(u']');
        line.kind = 1;
        // Text after the bracket is ignored, and a heading without one runs to the end of the
        // line. For "[ab]" close is 3, so two characters are taken.
        line.name = TrimBlanks(close < 0 ? t.mid(1) : t.mid(1, close - 1));
        return line;
    }
    line.kind = 2;
    // The first equals sign splits the line: "a=b=c" gives name a and value b=c. A line without
    // one is a key with an empty value.
    const qsizetype eq = t.indexOf(u'=');
    line.name = TrimBlanks(eq < 0 ? t : t.left(eq));
    CString value = eq < 0 ? CString() : TrimBlanks(t.mid(eq + 1));
    // One matching pair of quotes comes off, which lets a value keep outer blanks. The size check
    // leaves a lone quote character alone.
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    line.value = value;
    return line;
}

bool IniFile::Load(const CString& path) {
    m_path = path;
    m_lines.clear();
    m_encoding = Encoding::Ansi;
    m_loaded = false;
    m_unreadable = false;
    QByteArray bytes;
    const WholeFile::Result read = WholeFile::Read(path, kMaxFileSize, bytes, WholeFile::Links::Follow);
    if (!read.ok()) {
        // Something is there that could not be read: it must not be replaced by the few
        // keys a writer sets.
        m_unreadable = read.status != WholeFile::Status::Missing;
        return false;
    }
    const CString text = Decode(bytes, m_encoding);
    // Lines end at CR LF, LF or CR.
    qsizetype start = 0;
    // The loop runs one step past the end to pick up a last line without a terminator. "a\r\nb"
    // gives a and b, while "a\r\n" gives only a, since start has then reached the end.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == u'\n' || text[i] == u'\r') {
            if (i < text.size() || start < i) m_lines.append(ParseLine(text.mid(start, i - start)));
            if (i + 1 < text.size() && text[i] == u'\r' && text[i + 1] == u'\n') ++i;
            start = i + 1;
        }
    }
    m_loaded = true;
    return true;
}

int IniFile::FindSection(const CString& section) const {
    for (int i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].kind == 1 && SameName(m_lines[i].name, section)) return i;
    return -1;
}

// Takes FindSection's result directly, -1 included. The scan stops at the next heading, so keys
// under a repeated section are not found.
int IniFile::FindKey(int sectionLine, const CString& key) const {
    if (sectionLine < 0) return -1;
    for (int i = sectionLine + 1; i < m_lines.size() && m_lines[i].kind != 1; ++i)
        if (m_lines[i].kind == 2 && SameName(m_lines[i].name, key)) return i;
    return -1;
}

// bufferChars counts a terminating NUL as the Win32 call does, so 5 allows four characters; the
// default is cut too. A key that is present but empty gives an empty string, not the default.
CString IniFile::GetString(const CString& section, const CString& key, const CString& def, int bufferChars) const {
    const int line = FindKey(FindSection(section), key);
    const CString value = line < 0 ? def : m_lines[line].value;
    if (bufferChars < 1) return CString("");
    return value.size() > bufferChars - 1 ? value.left(bufferChars - 1) : value;
}

bool IniFile::HasKey(const CString& section, const CString& key) const {
    return FindKey(FindSection(section), key) >= 0;
}

int IniFile::GetInt(const CString& section, const CString& key, int def) const {
    const int line = FindKey(FindSection(section), key);
    // An empty value reads like a missing one: the string lookup returns nothing for both.
    if (line < 0 || m_lines[line].value.isEmpty()) return def;
    const CString& v = m_lines[line].value;
    qsizetype i = 0;
    bool negative = false;
    // Reading stops at the first non-digit: "12abc" gives 12, and "abc" gives 0 rather than the
    // default.
    if (i < v.size() && (v[i] == u'-' || v[i] == u'+')) negative = v[i++] == u'-';
    long long result = 0;
    for (; i < v.size() && v[i] >= u'0' && v[i] <= u'9'; ++i) {
        result = result * 10 + (v[i].unicode() - u'0');
        if (result > 0xFFFFFFFFLL) result = 0xFFFFFFFFLL;   // saturate; the value wraps as UINT below
    }
    if (negative) result = -result;
    // Values above the int range wrap: 4294967295 becomes -1.
    return int(std::uint32_t(result));
}

CStringArray IniFile::Sections() const {
    CStringArray names;
    for (const Line& l : m_lines)
        if (l.kind == 1 && FindSection(l.name) == int(&l - m_lines.constData())) names.append(l.name);
    return names;
}

CStringArray IniFile::Keys(const CString& section) const {
    CStringArray names;
    const int s = FindSection(section);
    if (s < 0) return names;
    for (int i = s + 1; i < m_lines.size() && m_lines[i].kind != 1; ++i)
        if (m_lines[i].kind == 2 && FindKey(s, m_lines[i].name) == i) names.append(m_lines[i].name);
    return names;
}

// Gathers everything in one pass under folded names, so lookups in the table must fold theirs too.
// It follows the first-wins rule of FindSection and FindKey.
IniFile::Table IniFile::Entries() const {
    Table table;
    CString current;
    bool open = false;   // false before any section and in a repeated one
    for (const Line& l : m_lines) {
        if (l.kind == 1) {
            current = FoldName(l.name);
            open = !table.contains(current);
            if (open) table.insert(current, {});
        } else if (l.kind == 2 && open) {
            QHash<CString, CString>& section = table[current];
            const CString key = FoldName(l.name);
            if (!section.contains(key)) section.insert(key, l.value);
        }
    }
    return table;
}

void IniFile::SetString(const CString& section, const CString& key, const CString& value) {
    // Parsed for its kind and name; the value is then set apart.
    Line entry = ParseLine(key + u'=' + value);
    entry.text = key + u'=' + value;
    entry.value = value;   // stored as given, even with quotes or blanks around it
    const int s = FindSection(section);
    if (s < 0) {
        // Sets a new section off with a blank line unless the file is empty or already ends in
        // one.
        if (!m_lines.isEmpty() && !TrimBlanks(m_lines.back().text).isEmpty()) m_lines.append(ParseLine(CString()));
        m_lines.append(ParseLine(u'[' + section + u']'));
        m_lines.append(entry);
        return;
    }
    const int k = FindKey(s, key);
    if (k >= 0) {
        m_lines[k] = entry;
        return;
    }
    // After the section's last non-blank line, so blank lines before the next section stay.
    int insertAt = s + 1;
    // With [A], x=1, a blank line and [B], insertAt ends at 2, directly after x=1.
    for (int i = s + 1; i < m_lines.size() && m_lines[i].kind != 1; ++i)
        if (!TrimBlanks(m_lines[i].text).isEmpty()) insertAt = i + 1;
    m_lines.insert(insertAt, entry);
}

// Removes the first match only, so a later duplicate in the section becomes the one found.
void IniFile::RemoveKey(const CString& section, const CString& key) {
    const int k = FindKey(FindSection(section), key);
    if (k >= 0) m_lines.removeAt(k);
}

bool IniFile::Save(const CString& path) {
    const CString target = path.isEmpty() ? m_path : path;
    if (target.isEmpty()) return false;
    // Only the unreadable file itself is refused; saving to another path is allowed.
    if (m_unreadable && QFileInfo(target).absoluteFilePath() == QFileInfo(m_path).absoluteFilePath()) return false;
    CString text;
    for (const Line& l : m_lines) {
        text += l.text;
        // Each line gets CR LF, whatever ending it had when loaded.
        text += QStringLiteral("\r\n");
    }
    QDir().mkpath(QFileInfo(target).absolutePath());
    if (!WholeFile::Write(target, Encode(text, m_encoding), WholeFile::Links::Follow).ok()) return false;
    // Reached only after a successful write, so a failed save keeps the old path and the
    // unreadable mark.
    m_path = target;
    m_unreadable = false;
    m_loaded = true;
    return true;
}

// A file that cannot be loaded leaves no lines, so the default comes back.
CString GetPrivateProfileString(const CString& section, const CString& key, const CString& def, const CString& path,
                                int bufferChars) {
    return IniFile(path).GetString(section, key, def, bufferChars);
}

int GetPrivateProfileInt(const CString& section, const CString& key, int def, const CString& path) {
    return IniFile(path).GetInt(section, key, def);
}

// Load's result is not needed here: a missing file starts empty and is created, and an unreadable
// one makes Save return false. To set several keys, one IniFile saves rereading and rewriting the
// file each time.
bool WritePrivateProfileString(const CString& section, const CString& key, const CString& value, const CString& path) {
    IniFile ini(path);
    ini.SetString(section, key, value);
    return ini.Save(path);
}
