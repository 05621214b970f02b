/*
 * Reads numbers and byte runs in sequence, with take() as the one place that checks bounds and
 * advances. The typed readers turn its failure into zero, and seek() fails in the same sticky way.
 */
#include "publication/byte_reader.h"

#include <QtEndian>

#include <cstring>

namespace sv {

bool ByteReader::take(qsizetype n, const char** data) {
    // Comparing n with remaining() avoids the overflow that m_pos + n could have with a huge
    // length.
    if (!m_ok || n < 0 || n > remaining()) {
        m_ok = false;
        // Jumping to the end makes atEnd() true, so a loop that runs until atEnd() stops after a
        // failure.
        m_pos = m_bytes.size();
        *data = nullptr;
        return false;
    }
    *data = m_bytes.data() + m_pos;
    m_pos += n;
    return true;
}

quint8 ByteReader::readU8() {
    const char* p;
    return take(1, &p) ? quint8(*p) : 0;
}

qint16 ByteReader::readI16Le() {
    return qint16(readU16Le());
}

quint16 ByteReader::readU16Le() {
    const char* p;
    return take(2, &p) ? qFromLittleEndian<quint16>(p) : 0;
}

qint32 ByteReader::readI32Le() {
    return qint32(readU32Le());
}

quint32 ByteReader::readU32Le() {
    const char* p;
    return take(4, &p) ? qFromLittleEndian<quint32>(p) : 0;
}

qint64 ByteReader::readI64Le() {
    const char* p;
    return take(8, &p) ? qFromLittleEndian<qint64>(p) : 0;
}

double ByteReader::readF64Le() {
    const quint64 bits = quint64(readI64Le());
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

QByteArrayView ByteReader::readView(qsizetype n) {
    const char* p;
    if (!take(n, &p)) {
        return {};
    }
    return QByteArrayView(p, n);
}

bool ByteReader::skip(qsizetype n) {
    const char* p;
    return take(n, &p);
}

bool ByteReader::seek(qsizetype pos) {
    // A position equal to the size is allowed and leaves nothing to read; after a failure no seek
    // revives the reader.
    if (!m_ok || pos < 0 || pos > m_bytes.size()) {
        m_ok = false;
        m_pos = m_bytes.size();
        return false;
    }
    m_pos = pos;
    return true;
}

} // namespace sv
