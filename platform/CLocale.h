#pragma once
// Number formatting and parsing in the C locale, whatever locale the process runs in
// (Qt sets the process locale from the environment, where "," can be the decimal mark).
#include "platform/WinTypes.h"
#include <string>

namespace CLocale {
// printf-style formatting with C-locale numbers.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
CString FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The standard library's atof and atoi: leading blanks skipped, as much of a number
// as the text starts with, 0 when it starts with none.
double Atof(const char* text);
int Atoi(const char* text);
}  // namespace CLocale
