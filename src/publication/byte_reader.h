#pragma once

// Little-endian reads over bytes held in memory. The reader is sticky: the first read
// that runs past the end sets ok() to false, and that read and every later one yield
// zeros or empty results. Callers read a whole record and check ok() once.
//
// The reader never owns the bytes; they must outlive it.

#include <QByteArray>
#include <QByteArrayView>

namespace sv {

class ByteReader {
public:
    explicit ByteReader(QByteArrayView bytes) : m_bytes(bytes) {}

    bool ok() const { return m_ok; }
    bool atEnd() const { return m_pos >= m_bytes.size(); }
    qsizetype pos() const { return m_pos; }
    qsizetype size() const { return m_bytes.size(); }
    qsizetype remaining() const { return m_bytes.size() - m_pos; }

    quint8 readU8();
    qint16 readI16Le();
    quint16 readU16Le();
    qint32 readI32Le();
    quint32 readU32Le();
    qint64 readI64Le();
    double readF64Le();

    // A view of the next n bytes, or an empty view (and ok() false) when fewer remain.
    // A negative n is a read past the end too: lengths come from the input.
    QByteArrayView readView(qsizetype n);
    QByteArray readBytes(qsizetype n) { return readView(n).toByteArray(); }
    bool skip(qsizetype n);

    // Moves to an absolute position inside the bytes; past the end fails like a read.
    bool seek(qsizetype pos);

private:
    bool take(qsizetype n, const char** data);

    QByteArrayView m_bytes;
    qsizetype m_pos = 0;
    bool m_ok = true;
};

} // namespace sv
