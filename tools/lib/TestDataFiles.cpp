/*
 * Builds pile data files in memory from a FileSpec and returns the bytes together with the offset
 * of each part. MakeFileSpec fills a spec with values that follow from its arguments, and
 * BuildFile picks one of three builders by version. The builders append through a Sink, note
 * positions in the FileLayout, and patch the offset table once these are known. The order of the
 * appends is the file format, so moving one shifts everything after it. The functions at the end
 * cut, patch and read finished bytes.
 */
#include "tools/lib/TestDataFiles.h"

#include "platform/CodePage.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace TestData {

namespace {

// An append-only little-endian byte buffer with patching at absolute offsets.
class Sink {
public:
    qint64 pos() const { return m_bytes.size(); }
    // The value is copied as it lies in memory, so the little-endian order of the file comes from
    // the host's own byte order.
    void i32(std::int32_t v) { raw(&v, 4); }
    void f32(float v) { raw(&v, 4); }
    void u8(std::uint8_t v) { raw(&v, 1); }
    void zeros(qint64 count) { m_bytes.append(QByteArray(count, '\0')); }
    void raw(const void* data, qint64 count) { m_bytes.append(static_cast<const char*>(data), count); }
    // The bytes cut or zero-padded to exactly size.
    void field(const QByteArray& bytes, qint64 size) {
        // A text of size bytes or more fills the field and leaves no zero at its end. "12:00:00"
        // in a field of 28 is followed by 20 zeros.
        QByteArray f = bytes.left(size);
        f.append(QByteArray(size - f.size(), '\0'));
        m_bytes.append(f);
    }
    // 25 UTF-16 units: at most 24 characters and zero padding.
    void wide25(const QString& text) {
        QByteArray f(50, '\0');
        // Units are counted, not characters, so a character outside the basic plane takes two of
        // the 24. At most 48 of the 50 bytes are copied, which leaves a final zero unit.
        const qsizetype units = std::min<qsizetype>(text.size(), 24);
        std::memcpy(f.data(), text.utf16(), size_t(units) * 2);
        m_bytes.append(f);
    }
    // int32 byte count including the NUL, then the ANSI bytes and the NUL.
    void text(const QString& t) {
        // "abc" is stored as the count 4 and four bytes; an empty text still takes five bytes, the
        // count 1 and the NUL.
        QByteArray ansi = CodePage::ToAnsi(t);
        ansi.append('\0');
        i32(std::int32_t(ansi.size()));
        m_bytes.append(ansi);
    }
    void floats(const std::vector<float>& v, int n) {
        // Exactly n values are written: a longer curve is cut and a shorter one filled up with
        // zeros, so the data agree with the count stored elsewhere.
        for (int i = 0; i < n; ++i) f32(i < int(v.size()) ? v[size_t(i)] : 0.0f);
    }
    // Patches bytes that were written earlier; PutInt32 ignores an offset outside the buffer, so
    // the place must be reserved first.
    void putI32(qint64 at, std::int32_t v) { PutInt32(m_bytes, at, v); }
    QByteArray& bytes() { return m_bytes; }

private:
    QByteArray m_bytes;
};

bool IsKnownVersion(int v) { return std::find(kAllVersions.begin(), kAllVersions.end(), v) != kAllVersions.end(); }

// The block takes 80 bytes of fixed fields, 16 per defect and 8 per sample. With 1024 samples and
// 2 defects that is 80 + 32 + 8192 = 8304 bytes.
void WriteRecordBlock(Sink& out, const RecordSpec& r) {
    out.i32(r.n);
    out.i32(r.HighPass);
    out.i32(r.LowPass);
    out.i32(r.FilterParam);
    out.i32(r.Gain);
    out.i32(r.IntegrationLevel);
    out.i32(r.ToeShape);
    out.i32(r.T1);
    out.i32(r.T2);
    out.i32(r.C1);
    out.i32(r.C);
    out.f32(r.L1);
    out.f32(r.Length);
    out.i32(r.Head);
    out.i32(r.HeadCopy);
    out.i32(r.End);
    out.f32(r.Dt);
    out.i32(r.GainStart);
    out.f32(r.TimeZoom);
    // An override of 0 or more is stored in place of the real count, while the defects that follow
    // stay the same, so the two can be made to disagree. A negative override means the real count.
    out.i32(r.DefectCountOverride >= 0 ? r.DefectCountOverride : std::int32_t(r.Defects.size()));
    for (const DefectSpec& d : r.Defects) {
        out.i32(d.Sample);
        out.i32(d.Type);
        out.i32(d.Degree);
        out.i32(d.Sequence);
    }
    // A negative n is stored as given in the first field, but no samples follow it.
    const int n = std::max(0, r.n);
    out.floats(r.V1, n);
    out.floats(r.V2, n);
}

// Version 1205 goes without the item, 1305 has it on request, and any other version that writes a
// section has it.
bool WritesItem26(const FileSpec& s) {
    if (s.Version == 1205) return false;
    if (s.Version == 1305) return s.WithItem26;
    return true;
}

// The analysis section at the current position, then the curve mode and the three modes.
void WriteSection(Sink& out, const FileSpec& s, FileLayout& layout) {
    const AnalysisSpec& a = s.Analysis;
    const qint64 start = out.pos();
    layout.sectionAt = start;
    // Three words are reserved; the second, at start + 4, gets the offset of the current record in
    // the loop below.
    out.zeros(12);
    out.text(a.PileNumber);
    out.text(QString::fromLatin1(a.BuildDate));
    out.u8(a.HasAnalysis);
    out.text(a.ProjectName);
    out.text(QString::fromLatin1(a.TestDate));
    out.text(a.ExtraText1);
    out.text(a.ExtraText2);
    out.f32(a.Length);
    out.i32(a.WaveSpeed);
    out.text(a.ClassText);
    out.i32(a.GradeIndex);
    out.i32(a.ShapeIndex);
    // AnalysisPairB comes before AnalysisPairA in the file, which stands after the three
    // AnalysisInts.
    out.f32(a.AnalysisPairB[0]);
    out.f32(a.AnalysisPairB[1]);
    for (int g = 0; g < 4; ++g) out.i32(a.FreqCounts[g]);
    // The full 4 x 25 bins are written whatever the counts say, so the part keeps its size of 400
    // bytes.
    for (int g = 0; g < 4; ++g)
        for (int k = 0; k < 25; ++k) out.i32(a.FreqBins[g][k]);
    out.i32(a.HighPass);
    out.i32(a.LowPass);
    for (int k = 0; k < 3; ++k) out.i32(a.AnalysisInts[k]);
    out.f32(a.AnalysisPairA[0]);
    out.f32(a.AnalysisPairA[1]);
    out.f32(a.H1);
    out.f32(a.H2);
    out.f32(a.Spacing);
    out.f32(a.Cv);
    for (int k = 0; k < 13; ++k) out.f32(a.MaterialValues[k]);
    out.i32(a.AnalysisCode);
    out.f32(a.Diameter);
    out.f32(a.BaseSize);
    for (int k = 0; k < 3; ++k) out.f32(a.ExtraSizes[k]);
    out.text(a.AnalysisText1);
    out.text(a.Description);
    out.text(a.Remarks);
    out.text(a.AnalysisText2);
    out.i32(a.PrintFirstSample);
    out.i32(a.PrintSampleCount);
    for (int k = 0; k < 6; ++k) out.i32(a.Spectrum[k]);
    out.i32(a.CurrentRecord);
    for (int k = 0; k < 15; ++k) out.i32(a.Selected[k]);
    out.u8(a.LengthDrives);
    // Where the item is left out, item26At keeps its initial value and the records start 12 bytes
    // earlier.
    if (WritesItem26(s)) {
        layout.item26At = out.pos();
        out.f32(a.SecondSize);
        out.f32(a.SecondBaseSize);
        out.i32(a.AnalysisTail);
    }
    layout.recordAt.clear();
    for (size_t i = 0; i < s.Records.size(); ++i) {
        layout.recordAt.push_back(out.pos());
        // The offset counts from the start of the file, not of the section. If CurrentRecord
        // matches no record, the reserved word stays zero.
        if (std::int32_t(i) == a.CurrentRecord) out.putI32(start + 4, std::int32_t(out.pos()));
        WriteRecordBlock(out, s.Records[i]);
    }
    layout.curveModeAt = out.pos();
    out.i32(a.CurveMode);
    out.i32(a.AxisMode);
    out.i32(a.HeadLocateMode);
    out.i32(a.TimeDiffMode);
}

void WriteTrailer(Sink& out, const FileSpec& s, FileLayout& layout) {
    layout.trailerAt = out.pos();
    // The trailer starts with the offset of the first record and the distance to the second.
    // Records at 5000 and 13304 give 5000 and 8304; with fewer than two records the distance is 0.
    const qint64 first = layout.recordAt.empty() ? 0 : layout.recordAt[0];
    const qint64 size = layout.recordAt.size() > 1 ? layout.recordAt[1] - layout.recordAt[0] : 0;
    out.i32(std::int32_t(first));
    out.i32(std::int32_t(size));
    // The flag is written as decimal digits with neither a length nor a closing NUL, so its width
    // varies: 7 takes one byte, 10 takes two.
    const QByteArray flag = QByteArray::number(s.InfoFlag);
    out.raw(flag.constData(), flag.size());
    out.text(s.InfoProjectName);
    out.text(s.InfoDetectCompany);
    out.text(s.InfoConstructCompany);
    out.text(s.InfoDetectMan);
}

// The numbers both header layouts hold in the same order after their leading text.
void WriteHeaderNumbers(Sink& out, const FileSpec& s) {
    out.f32(s.Length);
    out.i32(s.Diameter);
    out.i32(s.WaveSpeed);
    out.i32(s.Gain);
    out.i32(s.Carried25);
    out.i32(s.Carried29);
    out.i32(s.Carried33);
    out.f32(s.Dt);
    out.i32(s.RecordCount);
    out.i32(s.SampleCount);
}

// The header takes 528 bytes. The numbers in the Carried names are offsets in this layout: 8 + 1
// bytes and four numbers lead to Carried25, and 8 + 1 + 40 + 256 to Carried305.
void WriteZynkapHeader(Sink& out, const FileSpec& s) {
    out.field(s.LeadingText, 8);
    out.u8(0);
    WriteHeaderNumbers(out, s);
    out.field(CodePage::ToAnsi(s.Remarks), 256);
    out.i32(s.Carried305);
    out.field(s.DateText, 19);
    out.zeros(200);
}

// One channel takes 45 bytes, or 48 with fvv, because the channel flag is then a full word instead
// of a byte.
void WriteParamHalf(Sink& out, const FileSpec& s, int ch, bool fvv) {
    out.i32(0);
    out.i32(s.HighPass[ch]);
    out.i32(s.LowPass[ch]);
    out.f32(s.Amplification[ch]);
    if (fvv) out.i32(s.ChannelFlag[ch]);
    else out.u8(std::uint8_t(s.ChannelFlag[ch]));
    out.field("12:00:00", 28);
}

void WriteParams(Sink& out, const FileSpec& s, bool fvv) {
    WriteParamHalf(out, s, 0, fvv);
    WriteParamHalf(out, s, 1, fvv);
    out.f32(s.H1);
    out.f32(s.H2);
    out.f32(s.Spacing);
    // In the layout without fvv this lies at byte 102 of the block, after two halves of 45 bytes
    // and three floats; with fvv it lies at 108.
    out.i32(s.Carried102);
    out.zeros(20);
}

void WriteExtra(Sink& out, const FileSpec& s) {
    for (float f : s.ExtraF) out.f32(f);
    for (std::int32_t i : s.ExtraI) out.i32(i);
}

void WriteRawChannel(Sink& out, const std::vector<std::vector<float>>& raw, int n) {
    // The curves follow each other with no count or separator, so a reader has to know the sample
    // count from the header to split them.
    for (const std::vector<float>& curve : raw) out.floats(curve, n);
}

// The parameter block, the extra block and the two raw channels, which both families of
// layouts hold in this order after their header.
void WriteBlocksAndRawSamples(Sink& out, const FileSpec& s, FileLayout& layout, bool fvv) {
    layout.paramsAt = out.pos();
    WriteParams(out, s, fvv);
    layout.extraAt = out.pos();
    WriteExtra(out, s);
    // A negative sample count is kept in the header but writes no samples; v1At and v2At are then
    // equal.
    const int n = std::max(0, s.SampleCount);
    layout.v1At = out.pos();
    WriteRawChannel(out, s.RawV1, n);
    layout.v2At = out.pos();
    WriteRawChannel(out, s.RawV2, n);
}

BuiltFile BuildZynkapPlain(const FileSpec& s) {
    BuiltFile f;
    Sink out;
    const int v = s.Version;
    // Magic: version-1 files as the program writes them carry the first two letters at 8.
    if (v == 1) out.raw("ZYNKAP\0\0ZY", 10);
    else if (v == 1405 && s.Magic2L) out.raw("ZYNKAP2L\0\0", 10);
    else out.raw("ZYNKAP\0\0\0\0", 10);
    // Ten bytes of magic put the version at byte 10, the layout code at 14, the table at 18 to 49
    // and the header at 50.
    out.i32(v);
    // A negative LayoutCode asks for the usual value: 2 for version 1405 with the 2L magic,
    // otherwise 3.
    out.i32(s.LayoutCode >= 0 ? s.LayoutCode : (v == 1405 && s.Magic2L ? 2 : 3));
    out.zeros(32);  // offset table and the words at 38, 42, 46
    f.layout.headerAt = out.pos();
    WriteZynkapHeader(out, s);
    WriteBlocksAndRawSamples(out, s, f.layout, false);
    // These two table entries point at the parameter block and the first raw channel, unless the
    // marker branch below replaces them.
    std::int32_t entry1 = std::int32_t(f.layout.paramsAt), entry3 = std::int32_t(f.layout.v1At);
    if (v != 1) {
        WriteSection(out, s, f.layout);
        out.putI32(42, std::int32_t(f.layout.sectionAt));
        // A marker and a trailer follow the section here, and the entries at 22 and 30 are turned
        // to them. The entry at 26 still points at the extra block.
        if (v == 1205 && s.SaveAsMarker) {
            f.layout.markerAt = out.pos();
            out.raw("SAVEAS\0\0\0\0", 10);
            WriteTrailer(out, s, f.layout);
            entry1 = std::int32_t(f.layout.markerAt);
            entry3 = std::int32_t(f.layout.trailerAt);
        }
    }
    out.putI32(18, std::int32_t(f.layout.headerAt));
    out.putI32(22, entry1);
    out.putI32(26, std::int32_t(f.layout.extraAt));
    out.putI32(30, entry3);
    f.layout.end = out.pos();
    f.bytes = out.bytes();
    return f;
}

// This layout has no parameter block and no raw samples: the marker follows the header at once,
// then come the section and the trailer. The table entries from 22 on therefore point at other
// parts than in BuildZynkapPlain.
BuiltFile BuildSavedAnalysis(const FileSpec& s) {
    BuiltFile f;
    Sink out;
    if (s.Version == 1505) out.raw("ZYNKAP2L\0\0", 10);
    else out.raw("ZYNKAP\0\0\0\0", 10);
    out.i32(s.Version);
    out.i32(s.LayoutCode >= 0 ? s.LayoutCode : 2);
    out.zeros(32);
    f.layout.headerAt = out.pos();
    WriteZynkapHeader(out, s);
    f.layout.markerAt = out.pos();
    out.raw("SAVEAS\0\0\0\0", 10);
    WriteSection(out, s, f.layout);
    WriteTrailer(out, s, f.layout);
    f.layout.end = out.pos();
    out.putI32(18, std::int32_t(f.layout.headerAt));
    out.putI32(22, std::int32_t(f.layout.markerAt));
    out.putI32(26, std::int32_t(f.layout.sectionAt));
    out.putI32(30, std::int32_t(f.layout.trailerAt));
    // The words at 34 and 42 both hold the end position, which equals the length of the file.
    out.putI32(34, std::int32_t(f.layout.end));
    out.putI32(42, std::int32_t(f.layout.end));
    f.bytes = out.bytes();
    return f;
}

BuiltFile BuildFvv(const FileSpec& s) {
    BuiltFile f;
    Sink out;
    out.raw("ZYNPFDQ\0\0\0", 10);
    out.i32(s.Version);
    out.i32(s.LayoutCode >= 0 ? s.LayoutCode : 2);
    out.zeros(32);
    f.layout.headerAt = out.pos();
    out.wide25(s.FvvProjectName);
    WriteHeaderNumbers(out, s);
    out.wide25(s.FvvRemarks);
    out.i32(s.Carried305);
    out.field(s.DateText, 19);
    out.zeros(8);
    out.wide25(s.FvvPileNumber);
    out.i32(0);
    out.i32(20000);
    out.i32(0);
    out.i32(s.FvvShape);
    out.i32(s.FvvSecondSize);
    out.i32(s.FvvGrade);
    out.zeros(100);
    WriteBlocksAndRawSamples(out, s, f.layout, true);
    // Version 2000 ends after the raw samples, 2001 adds the section, and 2002 adds the section
    // and the trailer.
    if (s.Version != 2000) {
        WriteSection(out, s, f.layout);
        if (s.Version == 2002) WriteTrailer(out, s, f.layout);
    }
    f.layout.end = out.pos();
    // A negative position means that the part was not written, and its entry becomes 0. The eight
    // entries fill the reserved 32 bytes, the last one at 18 + 4 * 7 = 46, right up to the header
    // at 50.
    const std::int32_t entries[8] = {std::int32_t(f.layout.headerAt), std::int32_t(f.layout.paramsAt),
                                     std::int32_t(f.layout.extraAt), std::int32_t(f.layout.v1At),
                                     std::int32_t(f.layout.v2At), 0,
                                     std::int32_t(f.layout.sectionAt < 0 ? 0 : f.layout.sectionAt),
                                     std::int32_t(f.layout.trailerAt < 0 ? 0 : f.layout.trailerAt)};
    for (int k = 0; k < 8; ++k) out.putI32(18 + 4 * k, entries[k]);
    f.bytes = out.bytes();
    return f;
}

RecordSpec MakeRecord(int n, int index, int count, float dt, int defects, bool analysed, bool average) {
    RecordSpec r;
    r.n = n;
    r.Dt = dt;
    // The peak and seed match those of the raw curve with the same index in MakeFileSpec. For 1024
    // samples the V1 peak lies at 24 + index and the V2 peak 8 samples later.
    r.V1 = MakeCurve(n, 3 * n / 128 + index, 1.0f + 0.125f * float(index), 100 + index);
    r.V2 = MakeCurve(n, 3 * n / 128 + 8 + index, 0.75f + 0.125f * float(index), 200 + index);
    for (float& x : r.V1) x += 0.015625f;  // edited curves differ from the raw ones
    // A record that is not analysed stops here, so its markers, filters and defects keep the
    // defaults of RecordSpec.
    if (!analysed) {
        r.Gain = 1;
        r.TimeZoom = 1.0f;
        return r;
    }
    (void)count;
    // Scales a position meant for 1024 samples to n and keeps it inside the curve: at(600) is 300
    // for 512 samples. n must be at least 1, since std::clamp needs its limits in order.
    const auto at = [n](int numerator) { return std::clamp(n * numerator / 1024, 0, n - 1); };
    r.HighPass = 10 + index;
    r.LowPass = 3000 + 10 * index;
    r.FilterParam = 7 + index;
    r.Gain = 1 + index % 3;
    // The level runs through -1, 0 and 1 with the index; the average record gets 0.
    r.IntegrationLevel = average ? 0 : (index % 3) - 1;
    r.ToeShape = index % 3;
    r.T1 = at(24) + index % 4;
    r.T2 = at(32) + index % 4;
    r.C1 = 3500 + index;
    r.C = 3600 + index;
    r.Length = 9.0f + 0.25f * float(index);
    r.L1 = r.Length - 0.4f;
    r.Head = r.T2;
    r.HeadCopy = r.T2;
    r.End = std::max(r.Head, at(600) + index);
    r.GainStart = r.Head;
    r.TimeZoom = index == 0 ? 2.0f : 1.0f;
    // SetDefects spreads the defects between Head and End, so both must be set by now.
    SetDefects(r, defects);
    return r;
}

}  // namespace

bool IsFvvVersion(int version) { return version == 2000 || version == 2001 || version == 2002; }
bool HasAnalysisSection(int version) { return IsKnownVersion(version) && version != 1 && version != 2000; }
bool IsSavedAnalysisLayout(int version) { return version == 1305 || version == 1505; }

std::vector<float> MakeCurve(int n, int peak, float amplitude, int seed) {
    std::vector<float> c(size_t(std::max(0, n)));
    // The curve is a pulse at peak and a weaker inverted one 9/16 of the length later. For 1024
    // samples and a peak at 24 the second lies at 600, where MakeRecord puts End for index 0.
    const int toe = peak + (n * 9) / 16;
    for (int i = 0; i < n; ++i) {
        const float a = float(i - peak) / 6.0f;
        const float b = float(i - toe) / 9.0f;
        // The ripple depends on the seed modulo 7 and on nothing random, so the same arguments
        // give the same curve.
        const float ripple = 0.01f * std::sin(0.05f * float(i * (1 + seed % 7)));
        c[size_t(i)] = amplitude * std::exp(-a * a) - 0.3f * amplitude * std::exp(-b * b) + ripple;
    }
    return c;
}

void SetDefects(RecordSpec& r, int count) {
    r.Defects.clear();
    const int span = std::max(1, r.End - r.Head);
    for (int j = 0; j < count; ++j) {
        DefectSpec d;
        // Dividing by count + 1 keeps the defects off both ends. With Head 32, End 600 and two
        // defects, the samples are 32 + 189 = 221 and 32 + 378 = 410.
        d.Sample = r.Head + span * (j + 1) / (count + 1);
        // The type runs through 1, 3 and 5, the degree through 0, 1 and 2.
        d.Type = (j * 2 + 1) % 6;
        d.Degree = j % 3;
        d.Sequence = j + 1;
        r.Defects.push_back(d);
    }
}

FileSpec MakeFileSpec(int version, int records, int samples, int defects, bool analysed) {
    FileSpec s;
    s.Version = version;
    s.RecordCount = records;
    s.SampleCount = samples;
    s.Remarks = QString::fromUtf8("备注 remarks");
    // The saved analysis layouts have no room for raw samples, so their spec gets none.
    if (!IsSavedAnalysisLayout(version)) {
        for (int i = 0; i < records; ++i) {
            s.RawV1.push_back(MakeCurve(samples, 3 * samples / 128 + i, 1.0f + 0.125f * float(i), 100 + i));
            s.RawV2.push_back(MakeCurve(samples, 3 * samples / 128 + 8 + i, 0.75f + 0.125f * float(i), 200 + i));
        }
    }
    if (!HasAnalysisSection(version)) return s;

    // The loop runs once more than records: the extra entry, at index records, is the average
    // record.
    for (int i = 0; i <= records; ++i)
        s.Records.push_back(MakeRecord(samples, i, records, s.Dt, defects, analysed, i == records));
    AnalysisSpec& a = s.Analysis;
    a.PileNumber = QString::fromUtf8("桩-07");
    a.ProjectName = QString::fromUtf8("工程 A");
    a.ExtraText1 = "extra one";
    a.ExtraText2 = "extra two";
    a.Length = 9.25f;
    a.WaveSpeed = 3650;
    a.HighPass = 12;
    a.LowPass = 2500;
    a.H1 = 0.35f;
    a.H2 = 0.85f;
    a.Spacing = 0.5f;
    a.Cv = 3650.0f;
    for (int k = 0; k < 13; ++k) a.MaterialValues[k] = 0.5f + float(k);
    a.Diameter = 620.0f;
    a.Remarks = QString::fromUtf8("备注");
    a.PrintSampleCount = samples;
    a.CurrentRecord = records >= 2 ? 1 : 0;
    // The first records are selected except the one at index 2. Four records give 1, 1, 0, 1 and
    // then zeros.
    for (int k = 0; k < 15; ++k) a.Selected[k] = (k < records && k != 2) ? 1 : 0;
    a.SecondSize = 480.0f;
    a.SecondBaseSize = 700.0f;
    a.AnalysisTail = 77;
    if (analysed) {
        a.HasAnalysis = 1;
        a.ClassText = "II";
        a.GradeIndex = 5;
        a.ShapeIndex = 1;
        a.AnalysisPairB[0] = 0.125f;
        a.AnalysisPairB[1] = 0.31f;
        // The counts must agree with the bins set below: three in group 0, one in group 1, none in
        // group 2 and two in group 3.
        a.FreqCounts[0] = 3;
        a.FreqCounts[1] = 1;
        a.FreqCounts[3] = 2;
        a.FreqBins[0][0] = 4;
        a.FreqBins[0][1] = 9;
        a.FreqBins[0][2] = 14;
        a.FreqBins[1][0] = 6;
        a.FreqBins[3][0] = 20;
        a.FreqBins[3][1] = 24;
        a.AnalysisInts[0] = 400;
        a.AnalysisInts[1] = 1;
        a.AnalysisInts[2] = 2;
        a.AnalysisPairA[0] = 1.5f;
        a.AnalysisPairA[1] = 2.5f;
        a.AnalysisCode = 3;
        a.BaseSize = 800.0f;
        a.ExtraSizes[0] = 10.5f;
        a.ExtraSizes[1] = 1.25f;
        a.ExtraSizes[2] = 10.75f;
        a.AnalysisText1 = "analysis one";
        a.Description = QString::fromUtf8("桩身完整");
        a.AnalysisText2 = "analysis two";
        a.PrintFirstSample = 16;
        a.Spectrum[0] = 1;
        a.Spectrum[5] = 6;
        a.LengthDrives = 0;
        a.CurveMode = 2;
        a.AxisMode = 2;
        a.HeadLocateMode = 0;
        a.TimeDiffMode = 0;
    } else {
        a.HasAnalysis = 0;
        a.AnalysisPairB[1] = 0.3f;
        // Replaces the index chosen above; Records holds one entry more than records, so this
        // index is valid.
        a.CurrentRecord = records;  // the average record
    }
    return s;
}

// A version that matches neither test, known or not, gets the plain layout.
BuiltFile BuildFile(const FileSpec& spec) {
    if (IsFvvVersion(spec.Version)) return BuildFvv(spec);
    if (IsSavedAnalysisLayout(spec.Version)) return BuildSavedAnalysis(spec);
    return BuildZynkapPlain(spec);
}

bool WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // The file counts as written only if the number of bytes taken equals the size; an existing
    // file is replaced.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

bool WriteFile(const QString& path, const FileSpec& spec) { return WriteBytes(path, BuildFile(spec).bytes); }

// A negative size gives an empty array, and one beyond the end gives the bytes unchanged.
QByteArray Cut(const QByteArray& bytes, qint64 size) { return bytes.left(qsizetype(std::max<qint64>(0, size))); }

void PutInt32(QByteArray& bytes, qint64 offset, std::int32_t value) {
    // The four bytes must fit as a whole, so the last valid offset is size - 4. Outside that range
    // the bytes stay as they are and the caller is not told.
    if (offset < 0 || offset + 4 > bytes.size()) return;
    std::memcpy(bytes.data() + offset, &value, 4);
}

void PutFloat(QByteArray& bytes, qint64 offset, float value) {
    if (offset < 0 || offset + 4 > bytes.size()) return;
    std::memcpy(bytes.data() + offset, &value, 4);
}

void FlipBits(QByteArray& bytes, qint64 offset, std::uint8_t mask) {
    if (offset < 0 || offset >= bytes.size()) return;
    // Flipping with the same mask a second time restores the byte.
    bytes[qsizetype(offset)] = char(std::uint8_t(bytes[qsizetype(offset)]) ^ mask);
}

std::int32_t GetInt32(const QByteArray& bytes, qint64 offset) {
    std::int32_t v = 0;
    // memcpy reads at any offset, aligned or not. Outside the bytes the result is 0, which looks
    // the same as a stored zero.
    if (offset >= 0 && offset + 4 <= bytes.size()) std::memcpy(&v, bytes.constData() + offset, 4);
    return v;
}

float GetFloat(const QByteArray& bytes, qint64 offset) {
    float v = 0;
    if (offset >= 0 && offset + 4 <= bytes.size()) std::memcpy(&v, bytes.constData() + offset, 4);
    return v;
}

}  // namespace TestData
