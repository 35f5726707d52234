/*
 * Turns a file error's cause code into a sentence naming the file, in English or Chinese, and
 * carries it as a C++ exception. The constructor and WithDetail both build the English sentence
 * through GetErrorMessage and keep its UTF-8 bytes, which what() hands out. GetErrorMessage reads
 * the fields afresh on each call, so after a direct change to a public field it reflects the
 * change while what() still gives the stored sentence.
 */
#include "platform/FileException.h"

CFileException::CFileException(int cause, long osError, const CString& fileName)
    : m_cause(cause), m_lOsError(osError), m_strFileName(fileName) {
    m_what = GetErrorMessage(true).toUtf8();
}

CString CFileException::GetErrorMessage(bool english) const {
    struct Text { int cause; const char* en; const char* cn; };
    static const Text texts[] = {
        {none, "No error occurred.", "没有错误。"},
        {genericException, "An unspecified error occurred while accessing %1.", "访问 %1 时发生未知错误。"},
        {fileNotFound, "%1 was not found.", "未找到 %1。"},
        {badPath, "%1 contains an invalid path.", "%1 包含无效的路径。"},
        {tooManyOpenFiles, "%1 could not be opened because there are too many open files.", "打开的文件太多，无法打开 %1。"},
        {accessDenied, "Access to %1 was denied.", "拒绝访问 %1。"},
        {invalidFile, "An invalid file handle was associated with %1.", "%1 的文件格式无效。"},
        {removeCurrentDir, "%1 could not be removed because it is the current directory.", "%1 是当前目录，无法删除。"},
        {directoryFull, "%1 could not be created because the directory is full.", "目录已满，无法创建 %1。"},
        {badSeek, "Seek failed on %1.", "在 %1 中定位失败。"},
        {hardIO, "A hardware I/O error was reported while accessing %1.", "访问 %1 时发生硬件 I/O 错误。"},
        {sharingViolation, "A sharing violation occurred while accessing %1.", "访问 %1 时发生共享冲突。"},
        {lockViolation, "A locking violation occurred while accessing %1.", "访问 %1 时发生锁定冲突。"},
        {diskFull, "Disk full while accessing %1.", "访问 %1 时磁盘已满。"},
        {endOfFile, "An attempt was made to access %1 past its end.", "试图越过 %1 的结尾进行访问。"},
    };
    const CString detail = english ? m_strDetailEn : m_strDetailCn;
    // Joined on after the name is filled in, so a %1 inside the detail stays literal. Only English
    // needs the space between the sentences.
    const CString tail = detail.isEmpty() ? CString() : (english ? CString(" ") : CString()) + detail;
    const CString name = m_strFileName.isEmpty() ? (english ? CString("an unnamed file") : CString("未命名文件")) : m_strFileName;
    for (const Text& t : texts) {
        if (t.cause != m_cause) continue;
        const CString text = CString::fromUtf8(english ? t.en : t.cn);
        // The sentence for none has no placeholder, and arg() warns when there is nothing to
        // replace.
        return (text.contains(QLatin1String("%1")) ? text.arg(name) : text) + tail;
    }
    // A cause outside the table gets the sentence at index 1, so genericException must stay the
    // second entry.
    return CString::fromUtf8(english ? texts[1].en : texts[1].cn).arg(name) + tail;
}

// The pointer leads into m_what, so it is valid only while this exception lives and WithDetail is
// not called.
const char* CFileException::what() const noexcept { return m_what.constData(); }

CFileException& CFileException::WithDetail(const CString& english, const CString& chinese) {
    m_strDetailEn = english;
    m_strDetailCn = chinese;
    m_what = GetErrorMessage(true).toUtf8();
    return *this;
}

void CFileException::Throw(int cause, long osError, const CString& fileName) {
    throw CFileException(cause, osError, fileName);
}
