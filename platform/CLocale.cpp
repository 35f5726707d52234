/*
 * Formats text by switching the calling thread to one shared C locale while VFormat runs, and
 * parses numbers by handing that locale straight to strtod_l and strtol_l, which leaves the
 * thread's own locale alone.
 */
#include "platform/CLocale.h"

#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace {

// Created once, on the first call from whichever thread, and never freed, so the handle outlives
// every guard that uses it.
locale_t CLocaleHandle() {
    static locale_t handle = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return handle;
}

// Switches this thread to the C locale for the lifetime of the guard.
class CLocaleScope {
public:
    CLocaleScope() : m_previous(uselocale(CLocaleHandle())) {}
    ~CLocaleScope() { uselocale(m_previous); }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t m_previous;
};

std::string VFormat(const char* format, va_list args) {
    CLocaleScope scope;
    // The first pass consumes this copy; args must stay unread for the second pass.
    va_list copy;
    va_copy(copy, args);
    char small[256];
    const int n = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (n < 0) return std::string();
    // n leaves out the terminating NUL: 255 characters still fit here, 256 need the second pass.
    if (size_t(n) < sizeof small) return std::string(small, size_t(n));
    std::string big(size_t(n) + 1, '\0');
    std::vsnprintf(big.data(), big.size(), format, args);
    // Drops the extra byte that held the NUL.
    big.resize(size_t(n));
    return big;
}

}  // namespace

namespace CLocale {

std::string Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string s = VFormat(format, args);
    va_end(args);
    return s;
}

CString FormatText(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string s = VFormat(format, args);
    va_end(args);
    return CString::fromStdString(s);
}

double Atof(const char* text) {
    if (!text) return 0.0;
    return strtod_l(text, nullptr, CLocaleHandle());
}

int Atoi(const char* text) {
    if (!text) return 0;
    // atoi is undefined on overflow; clamp like strtol does, then to int.
    const long v = strtol_l(text, nullptr, 10, CLocaleHandle());
    // Matters where long is 64 bits: 3000000000 becomes INT_MAX.
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return int(v);
}

}  // namespace CLocale
