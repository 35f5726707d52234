/*
 * Keeps the recent paths unique and newest first in memory and mirrors them to numbered keys of
 * the profile file.
 */
#include "app/RecentFileList.h"

#include "platform/IniFile.h"

#include <QFileInfo>

namespace {
const char* const kSection = "Recent File List";
}

void CRecentFileList::Add(const CString& path) {
    if (path.isEmpty()) return;
    const CString full = QFileInfo(path).absoluteFilePath();
    // With A, B, C listed, adding C first takes it out and then gives C, A, B.
    m_Files.removeAll(full);
    m_Files.prepend(full);
    while (m_Files.size() > m_nSize) m_Files.removeLast();
}

void CRecentFileList::Remove(int index) {
    if (index >= 0 && index < m_Files.size()) m_Files.removeAt(index);
}

void CRecentFileList::ReadList(const CString& profilePath) {
    m_Files.clear();
    const IniFile ini(profilePath);
    for (int i = 1; i <= m_nSize; ++i) {
        const CString file = ini.GetString(kSection, QStringLiteral("File%1").arg(i));
        if (!file.isEmpty() && !m_Files.contains(file)) m_Files.append(file);
    }
}

bool CRecentFileList::WriteList(const CString& profilePath) const {
    IniFile ini(profilePath);
    for (int i = 1; i <= m_nSize; ++i) {
        const CString key = QStringLiteral("File%1").arg(i);
        // Surplus keys are removed: with two files left of four, File3 and File4 go, or ReadList
        // would bring the dropped paths back.
        if (i <= m_Files.size()) ini.SetString(kSection, key, m_Files[i - 1]);
        else ini.RemoveKey(kSection, key);
    }
    return ini.Save(profilePath);
}
