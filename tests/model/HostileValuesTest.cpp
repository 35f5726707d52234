// Data files with hostile values (lengths, depths, speeds and intervals that are huge,
// negative or not numbers): every one loads or is refused with a file error, its markers
// stay samples of the record in every curve mode, and every record draws as the wave
// pane and as the analysis set in bounded time.
#include "model/PileData.h"
#include "model/PileWave.h"
#include "platform/FileException.h"
#include "tools/lib/RenderRecord.h"
#include "tools/lib/TestDataFiles.h"

#include "support/ScriptedMessageService.h"
#include "support/TempDir.h"

#include <QElapsedTimer>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

using namespace TestData;

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
// Comparisons with NaN are false, so a range test that looks for values too small or too large
// lets it pass; it needs a case of its own beside infinity.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// One way to spoil a file: set overwrites fields of an otherwise ordinary spec of the given
// version, and what names the case in a failure.
struct HostileCase {
    const char* what;
    int version;
    std::function<void(FileSpec&)> set;
};

}  // namespace

TEST(HostileValues, LoadAndDrawEveryRecordInEveryCurveMode) {
    const HostileCase cases[] = {
        {"v1 length 1e30", 1, [](FileSpec& s) { s.Length = 1e30f; }},
        {"v1 length -1e30", 1, [](FileSpec& s) { s.Length = -1e30f; }},
        {"v1 length inf", 1, [](FileSpec& s) { s.Length = kInf; }},
        {"v1 length NaN", 1, [](FileSpec& s) { s.Length = kNaN; }},
        {"v2000 length 1e30", 2000, [](FileSpec& s) { s.Length = 1e30f; }},
        {"v1 interval 1e-30", 1, [](FileSpec& s) { s.Dt = 1e-30f; }},
        {"v1 interval 1e30", 1, [](FileSpec& s) { s.Dt = 1e30f; }},
        {"v1 speed 1", 1, [](FileSpec& s) { s.WaveSpeed = 1; }},
        {"v1 speed INT_MAX", 1, [](FileSpec& s) { s.WaveSpeed = std::numeric_limits<std::int32_t>::max(); }},
        {"1205 H1 1e9", 1205, [](FileSpec& s) { s.H1 = 1e9f; s.Analysis.H1 = 1e9f; }},
        {"1205 H1 -1e30", 1205, [](FileSpec& s) { s.H1 = -1e30f; s.Analysis.H1 = -1e30f; }},
        {"1205 H2 1e9", 1205, [](FileSpec& s) { s.H2 = 1e9f; s.Analysis.H2 = 1e9f; }},
        {"1205 spacing 1e30", 1205, [](FileSpec& s) { s.Spacing = 1e30f; s.Analysis.Spacing = 1e30f; }},
        {"1505 record length 1e30, speed INT_MAX", 1505,
         [](FileSpec& s) {
             for (RecordSpec& r : s.Records) {
                 r.Length = 1e30f;
                 r.C = r.C1 = std::numeric_limits<std::int32_t>::max();
             }
         }},
        {"1505 record markers at the int limits", 1505,
         [](FileSpec& s) {
             // With these limits T2 - T1 would be 4294967295, which does not fit an int, so marker
             // arithmetic has to limit the values before it subtracts them.
             for (RecordSpec& r : s.Records) {
                 r.T1 = std::numeric_limits<std::int32_t>::min();
                 r.T2 = r.Head = r.HeadCopy = r.End = r.GainStart = std::numeric_limits<std::int32_t>::max();
                 r.TimeZoom = 1e30f;
             }
         }},
    };
    ScriptedMessageService prompts;
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        // The spec is complete before the case changes it, so a failure comes from the values
        // under test and not from a malformed layout.
        FileSpec spec = MakeFileSpec(c.version, 2, 256, 1);
        c.set(spec);
        const QString path = dir.file("p.KDQ");
        ASSERT_TRUE(WriteFile(path, spec));
        CPileData data;
        try {
            data.LoadFile(path);
        } catch (const CFileException&) {
            // Just the file error counts as a refusal; an exception of another type leaves the
            // test and fails it.
            continue;  // refused with a file error: sound too
        }
        // The modes are switched on the same loaded data, so the markers are checked after each
        // change of curve and not merely after loading.
        for (int mode : {0, 1, 2}) {
            data.SetCurveMode(mode);
            // The upper bound is inclusive: with a record count of n, the indices 0 to n must all
            // give a wave.
            for (int i = 0; i <= data.RecordCount(); ++i) {
                CPileWave* w = data.Record(i);
                ASSERT_NE(w, nullptr) << i;
                // A record without samples would give last = -1, and no marker can then meet both
                // bounds, so such a record fails here too.
                const int last = w->m_nSamples - 1;
                for (int marker : {w->m_Head, w->m_End, w->m_T1, w->m_T2, w->m_SecondEnd}) {
                    EXPECT_GE(marker, 0) << "mode " << mode << " record " << i;
                    EXPECT_LE(marker, last) << "mode " << mode << " record " << i;
                }
                // The clock starts again for each record and mode and covers both drawings
                // together. A huge length or a tiny interval must not turn into a loop over as
                // many steps.
                QElapsedTimer timer;
                timer.start();
                EXPECT_FALSE(RenderRecord::RenderWavePane(*w, 500, 200).isNull());
                EXPECT_FALSE(RenderRecord::RenderAnalysisSet(*w, 500, 200).isNull());
                EXPECT_LT(timer.elapsed(), 5000) << "mode " << mode << " record " << i;
            }
        }
    }
}
