/*
 * Gives the packed file blocks their default values and converts their text fields to and from
 * CString. The constructors write over storage that starts as zeros, so the bytes they skip stay
 * zero. The ZYNKAP header keeps its remarks as ANSI bytes, while the ZYNPFDQ header has 25-unit
 * UTF-16 fields that are copied whole.
 */
#include "model/PileFileBlocks.h"

#include "model/StringHelpers.h"

namespace {
const QByteArray kSignature = "VELMARTO";
// Exactly 19 characters, so it fills the date field of either header and leaves no room for a NUL;
// read it by length.
const QByteArray kDefaultDate = "2011-12-02 12:00:00";
const QByteArray kDefaultTime = "12:00:00";
}  // namespace

PileFileHeader::PileFileHeader() {
    SetRaw(SignatureAt, 8, kSignature);
    SetLength(5.0f);
    SetDiameter(500);
    SetWaveSpeed(3000);
    SetGain(1);
    SetInt(Carried25At, 1);
    SetInt(Carried29At, 1);
    SetInt(Carried33At, 0);
    SetDt(20.0f);
    SetRecordCount(6);
    SetSampleCount(1024);
    SetRaw(RemarksAt, RemarksSize, "NONE");
    SetInt(Carried305At, 1);
    SetDateText(kDefaultDate);
}

CString PileFileHeader::Remarks() const {
    CString text;
    AnsiToCString(text, data() + RemarksAt, RemarksSize);
    return text;
}

void PileFileHeader::SetRemarks(const CString& text) {
    CStringToAnsi(data() + RemarksAt, RemarksSize, text);
}

CString PileFileHeader::LeadingText() const {
    // Nine bytes go into ten zeroed ones, so the text ends even when all nine are non-zero.
    char first[10] = {};
    std::memcpy(first, data(), 9);
    CString text;
    AnsiToCString(text, first, 10);
    return text;
}

PileParamBlock::PileParamBlock() {
    for (int ch = 0; ch < 2; ++ch) {
        // Channel 1 starts at 45, and its time text ends at 45 + 17 + 28 = 90, where H1 begins.
        const int at = ch * HalfSize;
        SetInt(at + CarriedAt, 0);
        SetHighPass(ch, 0);
        SetLowPass(ch, 20000);
        SetAmplification(ch, 1.0f);
        SetFlag(ch, 1);
        SetRaw(at + TimeTextAt, TimeTextSize, kDefaultTime);
    }
    SetH1(0.5f);
    SetH2(1.0f);
    SetSpacing(0.5f);
    SetInt(Carried102At, 1);
}

PileHeader2000::PileHeader2000() {
    SetRaw(ProjectNameAt, 9, kSignature);  // the eight letters and a zero byte, as bytes
    SetFloat(LengthAt, 5.0f);
    SetInt(DiameterAt, 500);
    SetInt(WaveSpeedAt, 3000);
    SetInt(GainAt, 1);
    SetInt(Carried66At, 1);
    SetInt(Carried70At, 1);
    SetInt(Carried74At, 0);
    SetFloat(DtAt, 20.0f);
    SetInt(RecordCountAt, 6);
    SetInt(SamplesAt, 1024);
    SetInt(Carried140At, 1);
    SetRaw(DateTextAt, DateTextSize, kDefaultDate);
    SetInt(Carried221At, 0);
    SetInt(Carried225At, 20000);
    SetInt(Carried229At, 0);
    SetInt(ShapeAt, 0);
    SetInt(SecondSizeAt, 0);
    SetInt(GradeAt, 30);
}

// The offset is not checked: 50 bytes are copied, so it may be at most 345 - 50 = 295.
std::array<char16_t, 25> PileHeader2000::Field(int offset) const {
    std::array<char16_t, 25> field{};
    std::memcpy(field.data(), data() + offset, sizeof field);
    return field;
}

void PileHeader2000::SetField(int offset, const CString& text) {
    std::array<char16_t, 25> field{};
    const qsizetype units = text.size() < 24 ? text.size() : 24;  // keep a terminating zero
    std::memcpy(field.data(), text.utf16(), size_t(units) * 2);
    // All 50 bytes are replaced, so a shorter text leaves nothing of the old one behind; a 30-unit
    // text is cut to 24.
    std::memcpy(data() + offset, field.data(), sizeof field);
}

CString PileHeader2000::FieldText(int offset) const {
    const std::array<char16_t, 25> field = Field(offset);
    char ansi[50];
    FixedFieldToAnsi(field.data(), ansi);
    CString text;
    AnsiToCString(text, ansi, 50);
    return text;
}

PileParamBlock2000::PileParamBlock2000() {
    for (int ch = 0; ch < 2; ++ch) {
        const int at = ch * HalfSize;
        SetInt(at + CarriedAt, 0);
        SetInt(at + HighPassAt, 0);
        SetInt(at + LowPassAt, 20000);
        SetFloat(at + AmplificationAt, 1.0f);
        // A four-byte int here that starts at 0, where PileParamBlock has a single byte starting
        // at 1.
        SetInt(at + FlagAt, 0);
        SetRaw(at + TimeTextAt, TimeTextSize, kDefaultTime);
    }
    SetFloat(H1At, 0.5f);
    SetFloat(H2At, 1.0f);
    SetFloat(SpacingAt, 0.5f);
    SetInt(Carried108At, 1);
}
