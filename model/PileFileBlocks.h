#pragma once
// The packed blocks of the pile data files. Each file block is kept as its raw bytes
// with typed accessors at the field offsets, so that the bytes the program does not
// interpret go back into the file unchanged when it is saved.
#include "platform/WinTypes.h"

#include <QByteArray>
#include <array>
#include <cstdint>
#include <cstring>
#include <type_traits>

// A fixed-size little-endian byte block with typed access at byte offsets.
template <int N>
struct PackedBlock {
    static constexpr int Size = N;
    std::array<char, N> bytes{};

    char* data() { return bytes.data(); }
    const char* data() const { return bytes.data(); }

    template <typename T> T Get(int offset) const {
        static_assert(std::is_trivially_copyable_v<T>);
        T value{};
        std::memcpy(&value, bytes.data() + offset, sizeof(T));
        return value;
    }
    template <typename T> void Set(int offset, T value) {
        static_assert(std::is_trivially_copyable_v<T>);
        std::memcpy(bytes.data() + offset, &value, sizeof(T));
    }
    std::int32_t Int(int offset) const { return Get<std::int32_t>(offset); }
    float Float(int offset) const { return Get<float>(offset); }
    void SetInt(int offset, std::int32_t v) { Set(offset, v); }
    void SetFloat(int offset, float v) { Set(offset, v); }

    QByteArray Raw(int offset, int count) const { return QByteArray(bytes.data() + offset, count); }
    // Copies at most count bytes of raw and zero-fills the rest of the field.
    void SetRaw(int offset, int count, const QByteArray& raw) {
        std::memset(bytes.data() + offset, 0, size_t(count));
        std::memcpy(bytes.data() + offset, raw.constData(), size_t(raw.size() < count ? raw.size() : count));
    }
    bool operator==(const PackedBlock& other) const { return bytes == other.bytes; }
};

// The 528-byte header of ZYNKAP files (also filled from the ZYNPFDQ header).
struct PileFileHeader : PackedBlock<528> {
    enum Offset {
        SignatureAt = 0,    // 8 bytes, "VELMARTO"
        LengthAt = 9,       // float pile length L (m)
        DiameterAt = 13,    // int pile diameter (mm)
        WaveSpeedAt = 17,   // int wave speed C (m/s)
        GainAt = 21,        // int exponential gain
        Carried25At = 25, Carried29At = 29, Carried33At = 33,
        DtAt = 37,          // float sample interval (us)
        RecordCountAt = 41, // int record count c
        SamplesAt = 45,     // int samples per record n
        RemarksAt = 49,     // 256 bytes ANSI, NUL-terminated
        RemarksSize = 256,
        Carried305At = 305,
        DateTextAt = 309,   // 19 bytes "yyyy-mm-dd hh:mm:ss", no NUL
        DateTextSize = 19,
        ReservedAt = 328,
    };
    PileFileHeader();  // the defaults of a new file

    float Length() const { return Float(LengthAt); }
    void SetLength(float v) { SetFloat(LengthAt, v); }
    std::int32_t Diameter() const { return Int(DiameterAt); }
    void SetDiameter(std::int32_t v) { SetInt(DiameterAt, v); }
    std::int32_t WaveSpeed() const { return Int(WaveSpeedAt); }
    void SetWaveSpeed(std::int32_t v) { SetInt(WaveSpeedAt, v); }
    std::int32_t Gain() const { return Int(GainAt); }
    void SetGain(std::int32_t v) { SetInt(GainAt, v); }
    float Dt() const { return Float(DtAt); }
    void SetDt(float v) { SetFloat(DtAt, v); }
    std::int32_t RecordCount() const { return Int(RecordCountAt); }
    void SetRecordCount(std::int32_t v) { SetInt(RecordCountAt, v); }
    std::int32_t SampleCount() const { return Int(SamplesAt); }
    void SetSampleCount(std::int32_t v) { SetInt(SamplesAt, v); }

    // The remarks as text (ANSI up to the first NUL; empty when the field holds none).
    CString Remarks() const;
    void SetRemarks(const CString& text);
    // The text at the very start of the header: its first 9 bytes, NUL-terminated.
    CString LeadingText() const;
    QByteArray DateText() const { return Raw(DateTextAt, DateTextSize); }
    void SetDateText(const QByteArray& text19) { SetRaw(DateTextAt, DateTextSize, text19); }
};

// The 126-byte parameter block: two channel halves of 45 bytes, then sensor depths.
struct PileParamBlock : PackedBlock<126> {
    enum Offset {
        HalfSize = 45,
        CarriedAt = 0, HighPassAt = 4, LowPassAt = 8, AmplificationAt = 12, FlagAt = 16,
        TimeTextAt = 17, TimeTextSize = 28,
        H1At = 90, H2At = 94, SpacingAt = 98, Carried102At = 102, ReservedAt = 106,
    };
    PileParamBlock();

    // channel 0 or 1
    std::int32_t HighPass(int channel) const { return Int(channel * HalfSize + HighPassAt); }
    void SetHighPass(int channel, std::int32_t v) { SetInt(channel * HalfSize + HighPassAt, v); }
    std::int32_t LowPass(int channel) const { return Int(channel * HalfSize + LowPassAt); }
    void SetLowPass(int channel, std::int32_t v) { SetInt(channel * HalfSize + LowPassAt, v); }
    float Amplification(int channel) const { return Float(channel * HalfSize + AmplificationAt); }
    void SetAmplification(int channel, float v) { SetFloat(channel * HalfSize + AmplificationAt, v); }
    std::uint8_t Flag(int channel) const { return Get<std::uint8_t>(channel * HalfSize + FlagAt); }
    void SetFlag(int channel, std::uint8_t v) { Set(channel * HalfSize + FlagAt, v); }
    float H1() const { return Float(H1At); }
    void SetH1(float v) { SetFloat(H1At, v); }
    float H2() const { return Float(H2At); }
    void SetH2(float v) { SetFloat(H2At, v); }
    float Spacing() const { return Float(SpacingAt); }
    void SetSpacing(float v) { SetFloat(SpacingAt, v); }
};

// The 60-byte block carried with the file: seven floats f1..f7, then eight ints.
struct PileExtraBlock : PackedBlock<60> {
    // k = 1..7
    float F(int k) const { return Float((k - 1) * 4); }
    void SetF(int k, float v) { SetFloat((k - 1) * 4, v); }
    // k = 0..7
    std::int32_t I(int k) const { return Int(28 + k * 4); }
    void SetI(int k, std::int32_t v) { SetInt(28 + k * 4, v); }
};

// In-memory block whose floats seed analysis values; never read from or written to a file.
struct PileMaterialBlock {
    std::int32_t Value = 0;
    float F[6] = {1.0f, 2.0f, 2.0f, 1.0f, 1.0f, 1.0f};  // f1..f6 at F[0]..F[5]
    char Reserved[20] = {};
};

// The 345-byte header of ZYNPFDQ files.
struct PileHeader2000 : PackedBlock<345> {
    enum Offset {
        ProjectNameAt = 0,   // 25 UTF-16 units
        LengthAt = 50, DiameterAt = 54, WaveSpeedAt = 58, GainAt = 62,
        Carried66At = 66, Carried70At = 70, Carried74At = 74,
        DtAt = 78, RecordCountAt = 82, SamplesAt = 86,
        RemarksAt = 90,      // 25 UTF-16 units
        Carried140At = 140,
        DateTextAt = 144, DateTextSize = 19,
        PileNumberAt = 171,  // 25 UTF-16 units
        Carried221At = 221, Carried225At = 225, Carried229At = 229,
        ShapeAt = 233, SecondSizeAt = 237, GradeAt = 241, ReservedAt = 245,
        FieldUnits = 25,
    };
    PileHeader2000();

    float Length() const { return Float(LengthAt); }
    std::int32_t Diameter() const { return Int(DiameterAt); }
    std::int32_t WaveSpeed() const { return Int(WaveSpeedAt); }
    std::int32_t Gain() const { return Int(GainAt); }
    float Dt() const { return Float(DtAt); }
    std::int32_t RecordCount() const { return Int(RecordCountAt); }
    std::int32_t SampleCount() const { return Int(SamplesAt); }
    std::int32_t ShapeIndex() const { return Int(ShapeAt); }
    std::int32_t SecondSize() const { return Int(SecondSizeAt); }
    std::int32_t GradeValue() const { return Int(GradeAt); }

    // A 25-unit UTF-16 field copied out (the offsets are not aligned for char16_t).
    std::array<char16_t, 25> Field(int offset) const;
    void SetField(int offset, const CString& text);
    // The field's text the way the files' readers take it: to ANSI, then back to text.
    CString FieldText(int offset) const;
    QByteArray DateText() const { return Raw(DateTextAt, DateTextSize); }
};

// The 132-byte ZYNPFDQ parameter block: the fields of PileParamBlock on 4-byte boundaries.
struct PileParamBlock2000 : PackedBlock<132> {
    enum Offset {
        HalfSize = 48,
        CarriedAt = 0, HighPassAt = 4, LowPassAt = 8, AmplificationAt = 12, FlagAt = 16,
        TimeTextAt = 20, TimeTextSize = 28,
        H1At = 96, H2At = 100, SpacingAt = 104, Carried108At = 108, ReservedAt = 112,
    };
    PileParamBlock2000();
};

// Project information carried by the file (the trailer of the saved-analysis layout).
struct PileInfoBlock {
    std::int32_t Flag = 0;  // 1 = present
    CString ProjectName;
    CString DetectCompany;
    CString ConstructCompany;
    CString DetectMan;
    void Clear() { *this = PileInfoBlock(); }
};

// Frequency-difference lines: four groups of at most 25 bins with their counts.
struct FreqLineTable {
    static constexpr int Groups = 4;
    static constexpr int MaxLines = 25;
    static constexpr int MaxBin = 1023;  // bins lie in 0..MaxBin
    std::int32_t counts[Groups] = {};
    std::int32_t bins[Groups][MaxLines] = {};
    void Clear() { *this = FreqLineTable(); }
};

// How a loaded data file is written back and how a record is restored (an int as stored).
using PileFileKind = int;
constexpr PileFileKind PileKindPlain = 0;          // version 1, 1205 without the marker, 1405
constexpr PileFileKind PileKindSavedAnalysis = 1;  // 1205 with the "SAVEAS" marker, 1305, 1505
constexpr PileFileKind PileKindFvv = 2;            // ZYNPFDQ 2000 and 2001
constexpr PileFileKind PileKindFvv2002 = 3;        // ZYNPFDQ 2002
