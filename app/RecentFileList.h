#pragma once
// The recent-file list of the File menu: at most four paths, the newest first, kept
// in the section [Recent File List] (File1 .. File4) of the program's profile file.
#include "platform/WinTypes.h"

class CRecentFileList {
public:
    explicit CRecentFileList(int size = 4) : m_nSize(size) {}

    // The path moves to the front (an equal path is not listed twice).
    void Add(const CString& path);
    void Remove(int index);
    int GetSize() const { return m_nSize; }
    const CStringArray& Files() const { return m_Files; }
    CString operator[](int index) const { return index >= 0 && index < m_Files.size() ? m_Files[index] : CString(); }

    void ReadList(const CString& profilePath);
    bool WriteList(const CString& profilePath) const;

private:
    int m_nSize;
    CStringArray m_Files;
};
