#pragma once
// The few Win32 and MFC type names that the model keeps, mapped onto Qt and <cstdint>.
#include <QString>
#include <QStringList>
#include <cstdint>

using CString = QString;          // UTF-16 text, as the framework's wide strings
using CStringArray = QStringList;
using BOOL = int;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using LONG = std::int32_t;
using COLORREF = std::uint32_t;   // 0x00BBGGRR

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

// Dialog results.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
