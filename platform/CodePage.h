#pragma once
// Text conversions between the interface's UTF-16 strings and the 8-bit texts of the
// data files (the Windows ANSI code page 936, GBK) and of XML (UTF-8).
// Characters that GBK cannot hold become "?"; invalid input bytes become "?" too and
// never stop the conversion.
#include "platform/WinTypes.h"
#include <QByteArray>

namespace CodePage {
QByteArray ToAnsi(const CString& text);
// Decodes at most size bytes, stopping at the first NUL.
CString FromAnsi(const char* bytes, qsizetype size);
inline CString FromAnsi(const QByteArray& bytes) { return FromAnsi(bytes.constData(), bytes.size()); }

QByteArray ToUtf8(const CString& text);
CString FromUtf8(const char* bytes, qsizetype size);
inline CString FromUtf8(const QByteArray& bytes) { return FromUtf8(bytes.constData(), bytes.size()); }
}  // namespace CodePage
