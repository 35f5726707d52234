/*
 * Wraps a QIODevice so that callers can move a run of fields and test for failure once at the end.
 * The typed reads and writes all pass through the two raw byte methods, which set the shared
 * failure flag. A null device sets that flag in the constructor, and this is what keeps the later
 * device calls from dereferencing it.
 */
#include "platform/BinaryStream.h"

BinaryReader::BinaryReader(QIODevice* device) : m_device(device) {
    if (!m_device || !m_device->isReadable()) m_failed = true;
    else if (!m_device->isSequential()) m_size = m_device->size();
}

qint64 BinaryReader::pos() const { return m_device ? m_device->pos() : 0; }
qint64 BinaryReader::size() const {
    if (!m_device) return 0;
    return m_size >= 0 ? m_size : m_device->size();
}
qint64 BinaryReader::remaining() const {
    if (!m_device) return 0;
    const qint64 r = size() - m_device->pos();
    return r > 0 ? r : 0;
}

bool BinaryReader::seek(qint64 offset) {
    if (m_failed) return false;
    // The upper bound matters because a QFile accepts a position past its end. Seeking exactly to
    // size() is allowed.
    if (offset < 0 || offset > size() || !m_device->seek(offset)) {
        m_failed = true;
        return false;
    }
    return true;
}

bool BinaryReader::readBytes(void* data, qint64 count) {
    // A zero count succeeds on a healthy stream; a negative one returns false but does not fail
    // the stream.
    if (count <= 0) return !m_failed && count == 0;
    if (m_failed) {
        std::memset(data, 0, size_t(count));
        return false;
    }
    const qint64 got = m_device->read(static_cast<char*>(data), count);
    if (got != count) {
        // read gives -1 on error, which counts as nothing read, so the whole buffer is zeroed.
        const qint64 done = got > 0 ? got : 0;
        std::memset(static_cast<char*>(data) + done, 0, size_t(count - done));
        m_failed = true;
        return false;
    }
    return true;
}

QByteArray BinaryReader::readBytes(qint64 count) {
    if (count <= 0 || m_failed) return QByteArray();
    // Never size a buffer beyond what the device holds: a count read from a
    // damaged file fails here instead of allocating gigabytes.
    if (count > remaining()) {
        m_failed = true;
        return QByteArray();
    }
    QByteArray bytes(count, '\0');
    readBytes(bytes.data(), count);
    return bytes;
}

BinaryWriter::BinaryWriter(QIODevice* device) : m_device(device) {
    if (!m_device || !m_device->isWritable()) m_failed = true;
}

qint64 BinaryWriter::pos() const { return m_device ? m_device->pos() : 0; }

bool BinaryWriter::seek(qint64 offset) {
    if (m_failed) return false;
    if (offset < 0 || !m_device->seek(offset)) {
        m_failed = true;
        return false;
    }
    return true;
}

bool BinaryWriter::writeBytes(const void* data, qint64 count) {
    if (m_failed) return false;
    // Nothing to write counts as success, so an empty QByteArray does not fail the stream.
    if (count <= 0) return true;
    if (m_device->write(static_cast<const char*>(data), count) != count) {
        m_failed = true;
        return false;
    }
    return true;
}

bool BinaryWriter::writeZeros(qint64 count) {
    static const char zeros[256] = {};
    while (count > 0 && !m_failed) {
        // 600 zeros go out as 256, 256 and 88. A failed chunk ends the loop through m_failed.
        const qint64 chunk = count < qint64(sizeof zeros) ? count : qint64(sizeof zeros);
        writeBytes(zeros, chunk);
        count -= chunk;
    }
    return !m_failed;
}
