#include "platform/CodePage.h"

#include <QVector>
#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <vector>

namespace {

// The converter of one direction, opened on first use and kept for the thread's life
// (opening one loads conversion tables); it is reset to its initial state for every use.
class Converters {
public:
    ~Converters() {
        for (const Entry& e : m_entries) iconv_close(e.cd);
    }
    iconv_t Get(const char* to, const char* from) {
        for (const Entry& e : m_entries)
            if (std::strcmp(e.to, to) == 0 && std::strcmp(e.from, from) == 0) {
                iconv(e.cd, nullptr, nullptr, nullptr, nullptr);
                return e.cd;
            }
        iconv_t cd = iconv_open(to, from);
        if (cd != reinterpret_cast<iconv_t>(-1)) m_entries.push_back(Entry{to, from, cd});
        return cd;
    }

private:
    struct Entry {
        const char* to;
        const char* from;
        iconv_t cd;
    };
    std::vector<Entry> m_entries;
};

bool IsAscii(const char* bytes, size_t size) {
    for (size_t i = 0; i < size; ++i)
        if (static_cast<unsigned char>(bytes[i]) >= 0x80) return false;
    return true;
}

// One iconv conversion that replaces what it cannot convert with "?" and goes on.
// unitSize is the width of one input unit to skip on an invalid or unmappable unit.
QByteArray Convert(const char* to, const char* from, const char* in, size_t inLeft, size_t unitSize,
                   const QByteArray& replacement) {
    QByteArray out;
    thread_local Converters converters;
    iconv_t cd = converters.Get(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return out;
    out.reserve(qsizetype(inLeft * 2 + 16));
    char buffer[1024];
    char* src = const_cast<char*>(in);
    while (inLeft > 0) {
        char* dst = buffer;
        size_t outLeft = sizeof buffer;
        const size_t rc = iconv(cd, &src, &inLeft, &dst, &outLeft);
        out.append(buffer, qsizetype(dst - buffer));
        if (rc == size_t(-1)) {
            if (errno == E2BIG) continue;
            // EILSEQ (unmappable or invalid) or EINVAL (cut multibyte sequence at the end).
            out.append(replacement);
            const size_t step = unitSize < inLeft ? unitSize : inLeft;
            src += step;
            inLeft -= step;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    char* dst = buffer;
    size_t outLeft = sizeof buffer;
    iconv(cd, nullptr, nullptr, &dst, &outLeft);
    out.append(buffer, qsizetype(dst - buffer));
    return out;
}

QByteArray Ucs4Bytes(const CString& text) {
    const QList<uint> ucs4 = text.toUcs4();
    return QByteArray(reinterpret_cast<const char*>(ucs4.constData()), ucs4.size() * qsizetype(sizeof(uint)));
}

CString FromUcs4Bytes(const QByteArray& bytes) {
    return CString::fromUcs4(reinterpret_cast<const char32_t*>(bytes.constData()), bytes.size() / 4);
}

qsizetype UntilNul(const char* bytes, qsizetype size) {
    if (!bytes || size <= 0) return 0;
    const void* nul = std::memchr(bytes, 0, size_t(size));
    return nul ? static_cast<const char*>(nul) - bytes : size;
}

}  // namespace

namespace CodePage {

QByteArray ToAnsi(const CString& text) {
    // Plain ASCII is the same in GBK: most names and numbers need no converter.
    bool ascii = true;
    for (const QChar c : text)
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii) return text.toLatin1();
    const QByteArray ucs4 = Ucs4Bytes(text);
    return Convert("GBK", "UTF-32LE", ucs4.constData(), size_t(ucs4.size()), 4, "?");
}

CString FromAnsi(const char* bytes, qsizetype size) {
    const qsizetype n = UntilNul(bytes, size);
    if (n == 0) return CString();
    if (IsAscii(bytes, size_t(n))) return CString::fromLatin1(bytes, n);
    const char32_t question = U'?';
    const QByteArray rep(reinterpret_cast<const char*>(&question), 4);
    return FromUcs4Bytes(Convert("UTF-32LE", "GBK", bytes, size_t(n), 1, rep));
}

QByteArray ToUtf8(const CString& text) { return text.toUtf8(); }

CString FromUtf8(const char* bytes, qsizetype size) {
    const qsizetype n = UntilNul(bytes, size);
    if (n == 0) return CString();
    if (IsAscii(bytes, size_t(n))) return CString::fromLatin1(bytes, n);
    const char32_t question = U'?';
    const QByteArray rep(reinterpret_cast<const char*>(&question), 4);
    return FromUcs4Bytes(Convert("UTF-32LE", "UTF-8", bytes, size_t(n), 1, rep));
}

}  // namespace CodePage
