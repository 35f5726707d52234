#include "model/StringHelpers.h"

#include "platform/CLocale.h"
#include "platform/CodePage.h"
#include "platform/FileException.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDevice>
#include <QFileInfo>
#include <cmath>
#include <cstring>

namespace {

// The largest prefix of text whose encoding fits in limit bytes (whole characters only).
// Every character takes at least one byte and at most two UTF-16 units, so no prefix
// longer than 2 x limit + 1 units fits; the cut is found by a binary search over those,
// which keeps a long text (a number of 300 000 digits in the settings file) linear to read.
QByteArray FitEncoded(const CString& text, std::size_t limit, QByteArray (*encode)(const CString&)) {
    if (std::size_t(text.size()) <= 2 * limit + 1) {
        QByteArray bytes = encode(text);
        if (std::size_t(bytes.size()) <= limit) return bytes;
    }
    // The prefix of k units, shortened so that it never splits a surrogate pair.
    auto prefix = [&text, encode](qsizetype k) {
        if (k > 0 && k < text.size() && text.at(k).isLowSurrogate()) --k;
        return encode(text.left(k));
    };
    // The empty prefix fits; the whole text or 2 x limit + 2 units do not.
    qsizetype fits = 0;
    qsizetype over = qsizetype(std::min<std::size_t>(std::size_t(text.size()), 2 * limit + 2));
    QByteArray best;
    while (over - fits > 1) {
        const qsizetype mid = fits + (over - fits) / 2;
        QByteArray bytes = prefix(mid);
        if (std::size_t(bytes.size()) <= limit) {
            fits = mid;
            best = std::move(bytes);
        } else {
            over = mid;
        }
    }
    return best;
}

QByteArray AnsiPrefix(const CString& text) { return FitEncoded(text, 19, CodePage::ToAnsi); }

int CopyOut(char* buffer, std::size_t size, const QByteArray& bytes) {
    // Size 0 has to be refused before size - 1, which would wrap round to a huge unsigned value.
    if (!buffer || size == 0) return 0;
    const std::size_t n = std::min<std::size_t>(std::size_t(bytes.size()), size - 1);
    std::memcpy(buffer, bytes.constData(), n);
    buffer[n] = '\0';
    return int(n);
}

}  // namespace

// The result 1 does not show that the text was a number: "abc" and "0" both store 0.
int CStringToFloat(const CString& text, float* value) {
    const QByteArray ansi = AnsiPrefix(text);
    if (value) *value = float(CLocale::Atof(ansi.constData()));
    return 1;
}

int CStringToInt(const CString& text, std::int32_t* value) {
    const QByteArray ansi = AnsiPrefix(text);
    if (value) *value = CLocale::Atoi(ansi.constData());
    return 1;
}

int CStringToAnsi(char* buffer, std::size_t size, const CString& text) {
    if (size == 0) return 0;
    return CopyOut(buffer, size, FitEncoded(text, size - 1, CodePage::ToAnsi));
}

int AnsiToCString(CString& out, const char* bytes, int count) {
    out.clear();
    if (!bytes || count <= 0) return 0;
    // A 16-byte field filled with 16 letters has no NUL and gives empty text; 15 letters and a NUL
    // are accepted.
    if (!std::memchr(bytes, 0, std::size_t(count))) return 0;
    out = CodePage::FromAnsi(bytes, count);
    return int(out.size());
}

int FixedFieldToAnsi(const char16_t* field25, char* out50) {
    if (!out50) return 50;
    // Zeroing first supplies the terminator and makes the early returns below leave an empty text.
    std::memset(out50, 0, 50);
    if (!field25) return 50;
    // The 25 units are converted whole, NULs included; what follows the first NUL is
    // padding, so the text ends there.
    qsizetype units = 0;
    while (units < 25 && field25[units] != 0) ++units;
    const QByteArray bytes = CodePage::ToAnsi(CString(reinterpret_cast<const QChar*>(field25), units));
    // 24 Chinese characters take 48 bytes and fit; 25 take 50 and are dropped whole, not
    // shortened.
    if (bytes.size() > 49) return 50;  // does not fit: empty text
    std::memcpy(out50, bytes.constData(), std::size_t(bytes.size()));
    return 50;
}

int CStringToUtf8(char* buffer, std::size_t size, const CString& text) {
    if (size == 0) return 0;
    return CopyOut(buffer, size, FitEncoded(text, size - 1, CodePage::ToUtf8));
}

int Utf8ToCString(const char* utf8, CString& out) {
    out.clear();
    if (!utf8) return 0;
    out = CodePage::FromUtf8(utf8, qsizetype(std::strlen(utf8)));
    return int(out.size());
}

void GetAppDirectory(CString& out) {
    QString dir = QCoreApplication::applicationDirPath();
    if (dir.isEmpty()) dir = QDir::currentPath();
    out = QDir::toNativeSeparators(dir);
    // A drive root already ends with the separator.
    if (!out.endsWith(QDir::separator())) out += QDir::separator();
}

// With n = 2, 1.236 becomes 123.6, then 124.6, is cut to 124 and gives 1.24. n must not exceed 9,
// or p overflows int.
void RoundToDecimals(int n, float* value) {
    if (!value) return;
    int p = 1;
    for (int i = 0; i < n; ++i) p *= 10;
    const float pf = float(p);
    float x = *value * pf;
    if (x - std::trunc(x) >= 0.5f) x = x + 1.0f;
    *value = std::trunc(x) / pf;
}

int SplitSemicolonList(const CString& text, CStringArray& pieces) {
    pieces.clear();
    CString t = text;
    while (!t.isEmpty()) {
        const qsizetype at = t.indexOf(QLatin1Char(';'));
        if (at < 0) break;
        pieces.append(t.left(at));
        t = t.mid(at + 1);
    }
    // The remainder is added even when empty, so "a;b;" gives three pieces and an empty text gives
    // one.
    pieces.append(t);
    return int(pieces.size());
}

BinaryWriter& WriteLengthPrefixedString(const CString& text, BinaryWriter& out) {
    QByteArray bytes = CodePage::ToAnsi(text);
    // The NUL is counted: "C30" is written as 4 and four bytes.
    bytes.append('\0');
    out.writeInt32(std::int32_t(bytes.size()));
    out.writeBytes(bytes);
    return out;
}

BinaryReader& ReadLengthPrefixedString(BinaryReader& in, CString& out) {
    out.clear();
    const std::int32_t count = in.readInt32();
    // A failed read of the count does not throw; the caller has to check the stream's state.
    if (!in.ok()) return in;
    // A damaged file can hold any count: check it against what is left before allocating.
    if (count < 0 || qint64(count) > in.remaining()) {
        CString name;
        if (auto* file = qobject_cast<QFileDevice*>(in.device())) name = file->fileName();
        CFileException::Throw(CFileException::badSeek, -1, name);
    }
    if (count == 0) return in;
    const QByteArray bytes = in.readBytes(count);
    out = CodePage::FromAnsi(bytes);
    return in;
}
