#pragma once
// Little-endian binary streams over a QIODevice (a QFile, a QSaveFile or a QBuffer).
// Failure is sticky: once a read or write fails, every later one fails too and
// reads return zero, so a reader can check ok() once after a block of fields.
#include "platform/WinTypes.h"
#include <QByteArray>
#include <QIODevice>
#include <cstring>
#include <type_traits>

class BinaryReader {
public:
    explicit BinaryReader(QIODevice* device);

    bool ok() const { return !m_failed; }
    void setFailed() { m_failed = true; }
    qint64 pos() const;
    qint64 size() const;
    qint64 remaining() const;
    bool seek(qint64 offset);
    bool skip(qint64 count) { return seek(pos() + count); }

    // Reads exactly count bytes into data; a short read fails the stream and zero-fills the rest.
    bool readBytes(void* data, qint64 count);
    QByteArray readBytes(qint64 count);

    template <typename T> T read() {
        static_assert(std::is_trivially_copyable_v<T>);
        T value{};
        readBytes(&value, sizeof(T));  // every supported target is little-endian
        return value;
    }
    std::int8_t readInt8() { return read<std::int8_t>(); }
    std::uint8_t readUInt8() { return read<std::uint8_t>(); }
    std::int16_t readInt16() { return read<std::int16_t>(); }
    std::uint16_t readUInt16() { return read<std::uint16_t>(); }
    std::int32_t readInt32() { return read<std::int32_t>(); }
    std::uint32_t readUInt32() { return read<std::uint32_t>(); }
    std::int64_t readInt64() { return read<std::int64_t>(); }
    float readFloat() { return read<float>(); }
    double readDouble() { return read<double>(); }

    QIODevice* device() const { return m_device; }

private:
    QIODevice* m_device;
    bool m_failed = false;
    // The size of a random-access device, taken once: asking a file for it is a system
    // call. -1 for a sequential device, which is asked every time.
    qint64 m_size = -1;
};

class BinaryWriter {
public:
    explicit BinaryWriter(QIODevice* device);

    bool ok() const { return !m_failed; }
    void setFailed() { m_failed = true; }
    qint64 pos() const;
    bool seek(qint64 offset);

    bool writeBytes(const void* data, qint64 count);
    bool writeBytes(const QByteArray& bytes) { return writeBytes(bytes.constData(), bytes.size()); }
    bool writeZeros(qint64 count);

    template <typename T> bool write(const T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        return writeBytes(&value, sizeof(T));
    }
    bool writeInt8(std::int8_t v) { return write(v); }
    bool writeUInt8(std::uint8_t v) { return write(v); }
    bool writeInt16(std::int16_t v) { return write(v); }
    bool writeUInt16(std::uint16_t v) { return write(v); }
    bool writeInt32(std::int32_t v) { return write(v); }
    bool writeUInt32(std::uint32_t v) { return write(v); }
    bool writeInt64(std::int64_t v) { return write(v); }
    bool writeFloat(float v) { return write(v); }
    bool writeDouble(double v) { return write(v); }

    QIODevice* device() const { return m_device; }

private:
    QIODevice* m_device;
    bool m_failed = false;
};
