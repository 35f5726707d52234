#pragma once
// File errors as the framework raised them: a cause, the OS error and the file's path.
#include "platform/WinTypes.h"
#include <exception>

class CFileException : public std::exception {
public:
    enum Cause {
        none = 0,
        genericException = 1,
        fileNotFound = 2,
        badPath = 3,
        tooManyOpenFiles = 4,
        accessDenied = 5,
        invalidFile = 6,
        removeCurrentDir = 7,
        directoryFull = 8,
        badSeek = 9,
        hardIO = 10,
        sharingViolation = 11,
        lockViolation = 12,
        diskFull = 13,
        endOfFile = 14,
    };

    explicit CFileException(int cause = genericException, long osError = -1, const CString& fileName = CString());

    int m_cause;
    long m_lOsError;
    CString m_strFileName;
    // Why the file could not be used, said after the cause's sentence (empty when the
    // cause says it all), in English and in Chinese.
    CString m_strDetailEn;
    CString m_strDetailCn;

    // A sentence for the cause, in English or Chinese, naming the file when it is known.
    CString GetErrorMessage(bool english = true) const;
    const char* what() const noexcept override;

    [[noreturn]] static void Throw(int cause, long osError = -1, const CString& fileName = CString());
    // The same exception with a detail; what() follows it.
    CFileException& WithDetail(const CString& english, const CString& chinese);

private:
    QByteArray m_what;
};
