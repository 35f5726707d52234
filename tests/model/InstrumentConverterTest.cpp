/*
 * Converts instrument files built in memory and compares the resulting data files byte by byte,
 * together with the questions asked on the way. InstrumentFile lays out an input,
 * ConvertInstrumentFile turns it into a .KDQ file beside it, and FixedPrompt or a null pointer
 * takes the place of the diameter dialog. The conversions share the state behind ZynConversion():
 * the diameter, the apply-to-all flag and the outputs already given out. It outlives a test, so
 * each test resets it before its first conversion.
 */
#include "model/InstrumentConverter.h"
#include "support/FileErrors.h"

#include "platform/FileException.h"
#include "support/ScriptedMessageService.h"
#include "support/TempDir.h"

#include <QDateTime>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// Copies bytes because offsets such as 59 and 63 are not aligned for their types. T is written out
// in the calls, since it decides how many bytes are stored; the caller keeps offset plus size
// inside the array.
template <typename T> void Put(QByteArray& b, int offset, T v) { std::memcpy(b.data() + offset, &v, sizeof v); }
template <typename T> T Get(const QByteArray& b, int offset) {
    T v;
    std::memcpy(&v, b.constData() + offset, sizeof v);
    return v;
}

// Starts from zeros, so gaps and the ends of the texts are zero bytes. The header numbers differ
// from each other, so a field copied to the wrong place shows in the output; 0.125 and 2.5 are
// exact in binary, so a change between double and float keeps them. The samples are distinct as
// well, which reveals shifted or swapped blocks.
QByteArray InstrumentFile(const char* date, float diameterMetres) {
    QByteArray b(int(kInstrumentFileSize), '\0');
    std::memcpy(b.data() + 30, "ID-12345", 8);
    std::memcpy(b.data() + 40, date, std::strlen(date));
    Put<float>(b, 64, diameterMetres);
    Put<std::int16_t>(b, 76, 11);     // A
    Put<float>(b, 86, 2.5f);          // B
    Put<std::int16_t>(b, 94, 33);     // C
    Put<std::int16_t>(b, 128, 44);    // D
    Put<double>(b, 130, 0.125);       // E
    Put<std::int16_t>(b, 138, 66);    // F
    Put<std::int16_t>(b, 140, -7);    // G
    for (int i = 0; i < 3 * 1024; ++i) Put<float>(b, 256 + 4 * i, float(i) * 0.5f);
    return b;
}

// Answers the diameter question without a window and records what was asked.
class FixedPrompt : public DiameterPrompt {
public:
    int answer = IDOK;
    int edited = 0;
    int calls = 0;
    CString shownPath;
    int shownDiameter = 0;
    int Confirm(const CString& path, int d) override {
        ++calls;
        shownPath = path;
        shownDiameter = d;
        // The edited value goes into the shared state even when the answer is cancel, so a test
        // can show that cancelling ignores it.
        ZynConversion().Diameter = edited;
        return answer;
    }
};


}  // namespace

TEST(InstrumentConverter, WritesTheVersion3LayoutByteForByte) {
    TempDir dir;
    ScriptedMessageService prompts;
    ZynConversion() = {};
    const QByteArray input = InstrumentFile("2021-06-15", 0.8f);
    ASSERT_TRUE(dir.write("P01A.ZYN", input));
    FixedPrompt prompt;
    prompt.answer = IDCANCEL;
    // Cancelling the dialog does not cancel the conversion: it succeeds with the 800 of the file,
    // not the 0 that the prompt left in the shared state.
    ASSERT_TRUE(ConvertInstrumentFile(dir.file("P01A.ZYN"), &prompt));
    EXPECT_EQ(prompt.shownPath, dir.file("P01.KDQ"));
    EXPECT_EQ(prompt.shownDiameter, 800);
    const QByteArray out = dir.read("P01.KDQ");
    ASSERT_EQ(out.size(), 140 + 3 * 4096);

    // Bytes not set below must be zero in the output too, such as 71 to 74 between two fields.
    QByteArray want(140, '\0');
    // The length is given because the text holds zero bytes; strlen would stop after six
    // characters.
    std::memcpy(want.data(), "ZYNKAP\0\0Z\0", 10);
    Put<std::int32_t>(want, 10, 3);
    Put<std::int32_t>(want, 14, 50);
    Put<std::int32_t>(want, 18, 140);
    std::memcpy(want.data() + 50, "ID-12345", 8);
    Put<float>(want, 59, 0.125f);
    Put<std::int32_t>(want, 63, 800);  // cancelled: the diameter of the file
    Put<std::int32_t>(want, 67, 66);
    Put<std::int32_t>(want, 75, 33);
    Put<std::int32_t>(want, 79, 1);
    Put<std::int32_t>(want, 83, 11);
    Put<std::int32_t>(want, 87, 44);
    Put<std::int32_t>(want, 91, 50);
    Put<std::int32_t>(want, 95, 500);
    Put<std::int32_t>(want, 99, 300);
    Put<std::int32_t>(want, 103, 1);
    Put<float>(want, 107, -7.0f);
    Put<float>(want, 111, 2.5f);
    Put<std::int32_t>(want, 115, 3);
    Put<std::int32_t>(want, 119, 1024);
    // Local midnight of the date, so the expected number depends on the zone of the machine and is
    // computed here instead of written down.
    const qint64 seconds = QDateTime(QDate(2021, 6, 15), QTime(0, 0)).toSecsSinceEpoch();
    Put<std::int32_t>(want, 132, std::int32_t(seconds));
    Put<std::int32_t>(want, 136, 1);
    // Compared as hex so that a mismatch prints readably in spite of the zero bytes.
    EXPECT_EQ(out.left(140).toHex(), want.toHex());
    EXPECT_EQ(out.mid(140), input.mid(256));
    EXPECT_TRUE(prompts.shown().empty());
}

TEST(InstrumentConverter, DiameterFromTheDialogOrTheSharedValue) {
    TempDir dir;
    ScriptedMessageService prompts;
    ZynConversion() = {};
    ASSERT_TRUE(dir.write("A.ZYN", InstrumentFile("2021-06-15", 1.2345f)));
    FixedPrompt prompt;
    prompt.edited = 650;
    ASSERT_TRUE(ConvertInstrumentFile(dir.file("A.ZYN"), &prompt));
    EXPECT_EQ(prompt.shownDiameter, 1234);  // truncated
    EXPECT_EQ(Get<std::int32_t>(dir.read("A.KDQ"), 63), 650);

    // With apply-to-all the shared diameter is taken without asking; the existing
    // output is replaced only after OK to the overwrite question.
    ZynConversion().ApplyToAll = 1;
    // 321 differs from both the file's 1234 and the earlier 650, so the result shows which source
    // was used.
    ZynConversion().Diameter = 321;
    prompts.Answer(IDOK);
    ASSERT_TRUE(ConvertInstrumentFile(dir.file("A.ZYN"), &prompt));
    EXPECT_EQ(prompt.calls, 1);
    EXPECT_EQ(Get<std::int32_t>(dir.read("A.KDQ"), 63), 321);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().text, dir.file("A.KDQ") + QStringLiteral("已存在，是否覆盖？"));
    // The low four bits hold the set of buttons; the mask removes the icon flags.
    EXPECT_EQ(prompts.last().flags & 0xF, MB_OKCANCEL);

    prompts.Answer(IDCANCEL);
    ZynConversion().Diameter = 999;
    // Refusing to overwrite returns false and leaves the old file with its 321.
    EXPECT_FALSE(ConvertInstrumentFile(dir.file("A.ZYN"), &prompt));
    EXPECT_EQ(Get<std::int32_t>(dir.read("A.KDQ"), 63), 321);

    // A diameter beyond the int range saturates instead of overflowing.
    ZynConversion() = {};
    ASSERT_TRUE(dir.write("B.ZYN", InstrumentFile("2021-06-15", 1e30f)));
    // Without a prompt the diameter comes from the file. The reset above matters: with
    // apply-to-all still on, the shared 999 would be taken.
    ASSERT_TRUE(ConvertInstrumentFile(dir.file("B.ZYN"), nullptr));
    EXPECT_EQ(Get<std::int32_t>(dir.read("B.KDQ"), 63), 2147483647);
}

TEST(InstrumentConverter, DatesThatDoNotFitAndBadInputs) {
    TempDir dir;
    ScriptedMessageService prompts;
    ZynConversion() = {};
    struct Case { const char* date; bool zero; };
    // 2100-01-01 is about 4.1 billion seconds after 1970, above the 2147483647 that the 32-bit
    // field can hold, so 0 is stored.
    const Case cases[] = {{"1970-01-01", true}, {"2100-01-01", true}, {"1971-01-01", false}};
    for (const Case& c : cases) {
        ASSERT_TRUE(dir.write("D.ZYN", InstrumentFile(c.date, 0.5f)));
        // From the second date on D.KDQ already exists, and the conversion needs an OK to replace
        // it.
        prompts.Answer(IDOK);
        ASSERT_TRUE(ConvertInstrumentFile(dir.file("D.ZYN"), nullptr)) << c.date;
        const std::int32_t seconds = Get<std::int32_t>(dir.read("D.KDQ"), 132);
        EXPECT_EQ(seconds == 0, c.zero) << c.date;
    }

    // A single missing byte is enough for refusal, and no output may appear under the name the cut
    // would give, shor.KDQ.
    ASSERT_TRUE(dir.write("short.ZYN", InstrumentFile("2021-06-15", 0.5f).left(int(kInstrumentFileSize) - 1)));
    EXPECT_EQ(FileErrorCause([&] { ConvertInstrumentFile(dir.file("short.ZYN"), nullptr); }), CFileException::invalidFile);
    EXPECT_FALSE(QFile::exists(dir.file("shor.KDQ")));
    ASSERT_TRUE(dir.write("nodate.ZYN", InstrumentFile("not a date", 0.5f)));
    EXPECT_EQ(FileErrorCause([&] { ConvertInstrumentFile(dir.file("nodate.ZYN"), nullptr); }), CFileException::invalidFile);
    EXPECT_EQ(FileErrorCause([&] { ConvertInstrumentFile(dir.file("missing.ZYN"), nullptr); }), CFileException::fileNotFound);
}

TEST(InstrumentConverter, OutputDropsTheTestLetterUnlessTwoInputsWouldShareAName) {
    struct Case { const char* input; QSet<CString> taken; const char* output; };
    // The cut counts characters and does not look for an extension: noextension loses its last
    // five and becomes noexte, while noext would be left empty and keeps its whole name. The dot
    // in the folder b.c must not be taken for the start of an extension.
    const Case cases[] = {
        {"/a/b.c/P01A.ZYN", {}, "/a/b.c/P01.KDQ"},                   // five characters go
        {"/a/b.c/P01B.ZYN", {"/a/b.c/P01.KDQ"}, "/a/b.c/P01B.KDQ"},  // P01A took P01.KDQ
        {"/a/b.c/P1.ZYN", {}, "/a/b.c/P.KDQ"},
        {"/a/b.c/X.ZYN", {}, "/a/b.c/X.KDQ"},                        // the cut leaves no name
        {"/a/b.c/A.ZYN", {"/a/b.c/A.KDQ"}, "/a/b.c/A.KDQ"},          // the whole stem in any case
        {"/a/b.c/noext", {}, "/a/b.c/noext.KDQ"},
        {"/a/b.c/noextension", {}, "/a/b.c/noexte.KDQ"},
    };
    for (const Case& c : cases) EXPECT_EQ(InstrumentOutputPath(c.input, c.taken), c.output) << c.input;

    // One folder conversion: each input gets its own output and no question is asked.
    TempDir dir;
    ScriptedMessageService prompts;
    ZynConversion() = {};
    const QByteArray a = InstrumentFile("2021-06-15", 0.5f), b = InstrumentFile("2021-06-16", 0.6f);
    ASSERT_TRUE(dir.write("P01A.ZYN", a));
    ASSERT_TRUE(dir.write("P01B.ZYN", b));
    ASSERT_TRUE(dir.write("P02A.ZYN", a));
    for (const char* input : {"P01A.ZYN", "P01B.ZYN", "P02A.ZYN"}) ASSERT_TRUE(ConvertInstrumentFile(dir.file(input), nullptr));
    EXPECT_TRUE(prompts.shown().empty());
    // Only the header from the identifier onwards is compared, as the samples are the same in both
    // inputs; a and b differ in date and diameter.
    EXPECT_EQ(dir.read("P01.KDQ").mid(50, 90), dir.read("P02.KDQ").mid(50, 90));
    EXPECT_NE(dir.read("P01.KDQ").mid(50, 90), dir.read("P01B.KDQ").mid(50, 90));
    EXPECT_FALSE(QFile::exists(dir.file("P01A.KDQ")));
    // The next folder starts afresh: P01B.ZYN alone gives P01.KDQ, which exists; the
    // confirmed diameter stays for the run.
    ZynConversion().ApplyToAll = 1;
    ZynConversion().Diameter = 444;
    // Clears the flag and the list of outputs but keeps the diameter. P01.KDQ then no longer
    // counts as taken, so P01B.ZYN gets that name and meets the file left by P01A.ZYN.
    BeginFolderConversion();
    EXPECT_EQ(ZynConversion().ApplyToAll, 0);
    EXPECT_EQ(ZynConversion().Diameter, 444);
    EXPECT_TRUE(ZynConversion().Outputs.isEmpty());
    prompts.Answer(IDCANCEL);
    EXPECT_FALSE(ConvertInstrumentFile(dir.file("P01B.ZYN"), nullptr));
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().text, dir.file("P01.KDQ") + QStringLiteral("已存在，是否覆盖？"));
}
