#pragma once
// Conversions between interface strings and the 8-bit texts of the binary files
// (ANSI, code page 936) and of the settings file (UTF-8), numbers from text, the
// executable's folder, rounding, ";" lists and the length-prefixed strings of the
// data and project files. None of them keeps state between calls.
#include "platform/BinaryStream.h"
#include "platform/WinTypes.h"

#include <cstddef>
#include <cstdint>

// atof / atoi of the text's first 19 ANSI bytes, in the C locale; always 1.
int CStringToFloat(const CString& text, float* value);
int CStringToInt(const CString& text, std::int32_t* value);

// The text with its NUL as ANSI into buffer (at most size - 1 bytes, cut at a character
// boundary); returns the byte length without the NUL.
int CStringToAnsi(char* buffer, std::size_t size, const CString& text);
// out receives the ANSI text of bytes up to its first NUL; empty when no NUL lies within
// count bytes. Returns the length in characters.
int AnsiToCString(CString& out, const char* bytes, int count);
// Exactly 25 UTF-16 units (NULs included) to ANSI, at most 49 bytes and a NUL; a text
// that does not fit gives an empty text. Returns 50.
int FixedFieldToAnsi(const char16_t* field25, char* out50);
// The text with its NUL as UTF-8 (at most size - 1 bytes, cut at a character boundary);
// returns the byte length without the NUL.
int CStringToUtf8(char* buffer, std::size_t size, const CString& text);
// out receives the decoded NUL-terminated UTF-8 text; returns its length in characters.
int Utf8ToCString(const char* utf8, CString& out);

// The folder of the running executable, ending with the path separator.
void GetAppDirectory(CString& out);

// Rounds *value half up to n decimals in float32 (negative values truncate toward zero).
void RoundToDecimals(int n, float* value);

// Splits at ";" into pieces; a trailing ";" gives an empty last piece. Returns the count.
int SplitSemicolonList(const CString& text, CStringArray& pieces);

// int32 byte count of the ANSI text including its NUL, then the bytes.
BinaryWriter& WriteLengthPrefixedString(const CString& text, BinaryWriter& out);
// Reads a length-prefixed string. A negative count, or one that runs past the end of the
// stream, raises CFileException badSeek (9) before anything is allocated.
BinaryReader& ReadLengthPrefixedString(BinaryReader& in, CString& out);
