/*
 * Checks how INI profiles are read and rewritten, through an IniFile object and through the
 * profile functions that take a path. The tests put exact bytes into a temporary folder of their
 * own, load them and compare the values found. With an object, a change goes through SetString and
 * then Save, and a second object opened on the same path shows what reached the disk. The path
 * functions need no separate save: one call changes the file and the next one reads it back.
 */
#include "platform/CodePage.h"
#include "platform/IniFile.h"

#include "support/TempDir.h"
#include "support/TinyDisk.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {
// Writes the byte order mark, then each 16-bit code unit as two bytes, so a surrogate pair goes
// out as two units. 'A' (0x0041) becomes 41 00 when little and 00 41 otherwise. The mark's length
// is given because the bytes are raw data, not text.
QByteArray Utf16(const QString& text, bool little) {
    QByteArray out(little ? "\xFF\xFE" : "\xFE\xFF", 2);
    for (QChar c : text) {
        const char lo = char(c.unicode() & 0xFF), hi = char(c.unicode() >> 8);
        out.append(little ? lo : hi);
        out.append(little ? hi : lo);
    }
    return out;
}
}  // namespace

TEST(IniFile, NamesIgnoreCaseAndTheFirstMatchWins) {
    TempDir dir;
    // Besides the repeated key and section, the text mixes CRLF, LF and lone CR line ends, and has
    // a key before the first section, a comment holding an equals sign and a line without one.
    dir.write("a.ini",
              "junk=before any section\r\n"
              "[Main]\r\n"
              "  Language = 1033  \r\n"
              "language=2052\r\n"
              "; comment=1\r\n"
              "Quoted=\"  spaced  \"\r\n"
              "NoEquals\r\n"
              "[main]\r\n"
              "Other=second section\r\n"
              "[String]\n"
              "57345=Ready~now\r"
              "[Empty]\r\n");
    IniFile ini(dir.file("a.ini"));
    EXPECT_EQ(ini.GetString("MAIN", "LANGUAGE"), "1033");
    EXPECT_EQ(ini.GetInt("main", "language", 7), 1033);
    // The quotes are stripped but the blanks inside them stay, whereas the unquoted Language value
    // above loses the blanks around it.
    EXPECT_EQ(ini.GetString("Main", "Quoted"), "  spaced  ");
    EXPECT_TRUE(ini.HasKey("Main", "NoEquals"));
    EXPECT_EQ(ini.GetString("Main", "NoEquals", "x"), "");
    // Only the first [Main] is searched, as the framework does.
    EXPECT_EQ(ini.GetString("Main", "Other", "missing"), "missing");
    EXPECT_EQ(ini.GetString("Main", "; comment", "missing"), "missing");
    EXPECT_EQ(ini.GetString("Main", "junk", "missing"), "missing");
    EXPECT_EQ(ini.GetString("String", "57345"), "Ready~now");   // LF and CR line ends
    EXPECT_EQ(ini.GetInt("Empty", "k", -3), -3);
    // Repeated names are listed once, in the spelling of their first appearance, and the second
    // [main] adds neither a section nor its key.
    EXPECT_EQ(ini.Sections(), (QStringList{"Main", "String", "Empty"}));
    EXPECT_EQ(ini.Keys("main"), (QStringList{"Language", "Quoted", "NoEquals"}));
}

TEST(IniFile, IntegersAndBufferLimit) {
    TempDir dir;
    dir.write("i.ini", "[S]\nA=12abc\nB=abc\nC=-5\nD=\nE=+8\n");
    IniFile ini(dir.file("i.ini"));
    EXPECT_EQ(ini.GetInt("S", "A", 1), 12);
    // Text without leading digits counts as 0, not as the default 1; the default is for a missing
    // key or an empty value.
    EXPECT_EQ(ini.GetInt("S", "B", 1), 0);
    EXPECT_EQ(ini.GetInt("S", "C", 1), -5);
    EXPECT_EQ(ini.GetInt("S", "D", 1), 1);   // an empty value gives the default, as a missing key
    EXPECT_EQ(ini.GetInt("S", "E", 1), 8);
    EXPECT_EQ(ini.GetInt("S", "Z", 9), 9);
    ini.SetString("S", "Long", QString(3000, u'x'));
    // One place of the buffer goes to the terminator, so 1024 leaves 1023 characters and the size
    // of 10 below leaves 9.
    EXPECT_EQ(ini.GetString("S", "Long").size(), 1023);   // a 1024-character buffer
    EXPECT_EQ(ini.GetString("S", "Long", {}, 10), "xxxxxxxxx");
}

TEST(IniFile, ReadsEveryEncodingByItsMark) {
    const QString text = QString::fromUtf8("[语言]\r\n描述=英文界面\r\n");
    // The last case has no mark, so ANSI is what remains when none is recognised. Each name also
    // serves as the file name.
    struct Case { const char* name; QByteArray bytes; IniFile::Encoding enc; } cases[] = {
        {"utf8", QByteArray("\xEF\xBB\xBF") + text.toUtf8(), IniFile::Encoding::Utf8},
        {"le", Utf16(text, true), IniFile::Encoding::Utf16LE},
        {"be", Utf16(text, false), IniFile::Encoding::Utf16BE},
        {"ansi", CodePage::ToAnsi(text), IniFile::Encoding::Ansi},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(dir.write(c.name, c.bytes));
        IniFile ini(dir.file(c.name));
        EXPECT_EQ(ini.FileEncoding(), c.enc);
        EXPECT_EQ(ini.GetString(QString::fromUtf8("语言"), QString::fromUtf8("描述")), QString::fromUtf8("英文界面"));
        // A rewrite keeps the encoding, so the file stays readable by the same rules.
        ini.SetString(QString::fromUtf8("语言"), "Added", QString::fromUtf8("新"));
        ASSERT_TRUE(ini.Save());
        IniFile again(dir.file(c.name));
        EXPECT_EQ(again.FileEncoding(), c.enc);
        EXPECT_EQ(again.GetString(QString::fromUtf8("语言"), "added"), QString::fromUtf8("新"));
        EXPECT_EQ(again.GetString(QString::fromUtf8("语言"), QString::fromUtf8("描述")), QString::fromUtf8("英文界面"));
    }
}

TEST(IniFile, WritingReplacesAddsAndKeepsOtherLines) {
    TempDir dir;
    dir.write("w.ini", "; my notes\r\n[Main]\r\nLanguage=2052\r\nlanguage=1\r\n\r\n[Other]\r\nX=1\r\n");
    const QString path = dir.file("w.ini");
    ASSERT_TRUE(WritePrivateProfileString("MAIN", "LANGUAGE", "1033", path));
    ASSERT_TRUE(WritePrivateProfileString("Main", "New", "v", path));
    ASSERT_TRUE(WritePrivateProfileString("Third", "K", "3", path));
    // The first Language line is replaced where it stands and takes the caller's spelling; its
    // duplicate stays. New goes after the section's last key, ahead of the blank line, and the
    // unknown section is appended after a blank line of its own.
    EXPECT_EQ(dir.read("w.ini"),
              QByteArray("; my notes\r\n[Main]\r\nLANGUAGE=1033\r\nlanguage=1\r\nNew=v\r\n\r\n[Other]\r\nX=1\r\n"
                         "\r\n[Third]\r\nK=3\r\n"));
    EXPECT_EQ(GetPrivateProfileInt("main", "language", 0, path), 1033);

    // A missing file (and folder) is created in code page 936.
    const QString fresh = dir.file("sub/Config.ini");
    ASSERT_TRUE(WritePrivateProfileString("Main", "Language", "0", fresh));
    EXPECT_EQ(dir.read("sub/Config.ini"), QByteArray("[Main]\r\nLanguage=0\r\n"));
    EXPECT_EQ(GetPrivateProfileString("Main", "Language", "d", dir.file("none.ini")), "d");
}

TEST(IniFile, MalformedFilesNeverCrash) {
    TempDir dir;
    // A fixed seed gives the same damaged inputs on every run, so a failure can be repeated.
    QRandomGenerator rng(0x1234);
    QByteArray good = QByteArray("\xFF\xFE", 2) + Utf16("[Language]\r\nLanguage=1033\r\n[128]\r\n|2|7=Lang\r\n", true).mid(2);
    // These include marks cut short, half a UTF-16 unit after a mark, and a lone high surrogate
    // (D800). Explicit lengths keep the zero bytes that a C string would end at.
    QList<QByteArray> inputs = {QByteArray(), QByteArray("\xFF"), QByteArray("\xFF\xFE\x41"), QByteArray("\xEF\xBB"),
                                QByteArray("[[[]]]==\r\n=\r\n[\r\n]\r\n", 20), QByteArray(100000, '['),
                                QByteArray(5000, '\0'), QByteArray("\xFE\xFF\xD8\x00", 4)};
    for (int i = 0; i < 200; ++i) {
        QByteArray b = good;
        const int flips = 1 + int(rng.bounded(8));
        for (int f = 0; f < flips; ++f) b[int(rng.bounded(b.size()))] = char(rng.bounded(256));
        // The bound is size + 1 so that the cut can give anything from an empty file to the whole
        // one.
        inputs.append(b.left(int(rng.bounded(b.size() + 1))));
        QByteArray noise(int(rng.bounded(400)), '\0');
        for (char& c : noise) c = char(rng.bounded(256));
        inputs.append(noise);
    }
    for (const QByteArray& in : inputs) {
        ASSERT_TRUE(dir.write("m.lng", in));
        IniFile ini(dir.file("m.lng"));
        for (const QString& s : ini.Sections())
            for (const QString& k : ini.Keys(s)) (void)ini.GetString(s, k);
        (void)ini.GetInt("Language", "Language", 0);
        ini.SetString("Language", "Language", "1");
        ASSERT_TRUE(ini.Save());
        // Whatever the damage, a key set afterwards must survive the save and be found on
        // reloading.
        EXPECT_EQ(IniFile(dir.file("m.lng")).GetInt("Language", "Language", 0), 1);
    }
}

// A profile that is there but cannot be read is never replaced by the few keys a writer
// sets: its other keys would be lost.
TEST(IniFile, AFileThatCannotBeReadIsNeverRewritten) {
    TempDir dir;
    const QByteArray text = "[Main]\r\nLanguage=2052\r\nOther=1\r\n";
    // Over the size limit (sparse: the disk holds only the text).
    {
        QFile big(dir.file("big.ini"));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        ASSERT_EQ(big.write(text), text.size());
        // One byte past the limit is the smallest size that must be refused; growing the file
        // leaves the text at its start.
        ASSERT_TRUE(big.resize(IniFile::kMaxFileSize + 1));
    }
    EXPECT_FALSE(WritePrivateProfileString("Main", "Language", "1033", dir.file("big.ini")));
    EXPECT_EQ(QFileInfo(dir.file("big.ini")).size(), IniFile::kMaxFileSize + 1);
    EXPECT_TRUE(dir.read("big.ini").startsWith(text));
    // Writable but not readable by the user.
    ASSERT_TRUE(dir.write("locked.ini", text));
    ::chmod(QFile::encodeName(dir.file("locked.ini")).constData(), 0222);
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    {
        // Root ignores permission bits, so the refusal only shows under another user. The block
        // must end before the file is compared below, since mode 0222 lets no ordinary user read
        // it.
        AsUnprivilegedUser user;
        ASSERT_TRUE(user.ok());
        // A reader gets its default, just as for a missing file, so only the failed write tells
        // the two apart.
        EXPECT_EQ(GetPrivateProfileInt("Main", "Language", -1, dir.file("locked.ini")), -1);
        EXPECT_FALSE(WritePrivateProfileString("Main", "Language", "1033", dir.file("locked.ini")));
    }
    EXPECT_EQ(dir.read("locked.ini"), text);
    // A missing file is created.
    EXPECT_TRUE(WritePrivateProfileString("Main", "Language", "1033", dir.file("new.ini")));
    EXPECT_EQ(GetPrivateProfileInt("Main", "Language", -1, dir.file("new.ini")), 1033);
}

// A value of two quotes is an empty value, not the default and not the quotes.
TEST(IniFile, AnEmptyQuotedValueReadsAsEmpty) {
    TempDir dir;
    ASSERT_TRUE(dir.write("q.ini", "[S]\r\nk=\"\"\r\nn=''\r\nm=\"\r\n"));
    const IniFile ini(dir.file("q.ini"));
    EXPECT_EQ(ini.GetString("S", "k", "default"), QString(""));
    EXPECT_TRUE(ini.HasKey("S", "k"));
    EXPECT_EQ(ini.GetString("S", "n", "default"), QString(""));
    EXPECT_EQ(ini.GetString("S", "m", "default"), QString("\""));  // one quote is no pair
    // Once the quotes are gone nothing is left to convert, so the number falls back to the default
    // 7 although the key exists.
    EXPECT_EQ(ini.GetInt("S", "k", 7), 7);
}
