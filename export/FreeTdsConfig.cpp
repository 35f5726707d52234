/*
 * Turns an encrypted login into a FreeTDS configuration section and keeps that section in force
 * for as long as a guard object lives. SectionText gives the whole text, or nothing when the
 * reader would alter one of its values. FreeTdsConfigFile::Use writes a text to disk and points
 * the process environment at it, and the destructor puts the environment back, so the connection
 * has to be opened between the two.
 */
#include "export/FreeTdsConfig.h"

#include "platform/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdlib>

namespace FreeTdsConfig {

namespace {
constexpr int kMaxLineBytes = 255;  // the reader's line buffer holds 256 bytes with the NUL

// Whether the reader gives the value back unchanged on a line "\t<key> = <value>".
bool ReadsBackAsWritten(const CString& key, const CString& value) {
    if (value.isEmpty() || value.front() == ' ' || value.back() == ' ') return false;
    QChar previous;
    for (QChar c : value) {
        if (c == ';' || c == '#' || c.category() == QChar::Other_Control || c.unicode() == 0x7F) return false;
        // Any other blank than a single space is folded into one.
        if (c.isSpace() && (c != ' ' || previous == ' ')) return false;
        previous = c;
    }
    // The limit counts UTF-8 bytes of the whole line: for "host" the tab, key, " = " and newline
    // take 9, which leaves 246 for the value.
    return ("\t" + key + " = " + value + "\n").toUtf8().size() <= kMaxLineBytes;
}
}  // namespace

CString SectionText(const OdbcConnectionString::SqlServerLogin& login, CString* refused) {
    const CString caFile = login.CaFile.isEmpty() ? CString("system") : login.CaFile;
    const struct {
        const char* attribute;  // the login's attribute, as a refusal names it
        const char* key;
        CString value;
    } lines[] = {{"Server", "host", login.Server},
                 {"Port", "port", QString::number(login.Port)},
                 {"Encryption", "encryption", "require"},
                 {"CaFile", "ca file", caFile},
                 {"Encryption", "check certificate hostname", "yes"}};
    CString text = "# The encrypted database login of ZYN_KAP, written again at every upload.\n[" +
                   CString(kSection) + "]\n";
    for (const auto& line : lines) {
        if (!ReadsBackAsWritten(line.key, line.value)) {
            // One bad value drops the whole text, so a section lacking its certificate lines is
            // never handed out.
            if (refused) *refused = line.attribute;
            return CString();
        }
        text += "\t" + CString(line.key) + " = " + line.value + "\n";
    }
    return text;
}

}  // namespace FreeTdsConfig

FreeTdsConfigFile::~FreeTdsConfigFile() {
    if (!m_bSet) return;
    if (m_bHadPrevious) ::setenv("FREETDSCONF", m_Previous.constData(), 1);
    else ::unsetenv("FREETDSCONF");
}

bool FreeTdsConfigFile::Use(const CString& path, const CString& text) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!WholeFile::Write(path, text.toUtf8(), WholeFile::Links::Refuse).ok()) return false;
    // Only the first successful call saves the earlier value; a second would otherwise save this
    // object's own path and restore that. The value is copied because setenv may invalidate what
    // getenv returned.
    if (!m_bSet) {
        const char* previous = std::getenv("FREETDSCONF");
        m_bHadPrevious = previous != nullptr;
        if (previous) m_Previous = previous;
        m_bSet = true;
    }
    ::setenv("FREETDSCONF", QFile::encodeName(QFileInfo(path).absoluteFilePath()).constData(), 1);
    return true;
}
