#pragma once

// The compression classes of page content. A compressed page is a run of chunks, each an
// int32 header and its data: a header h >= 0 is a packed chunk of h bytes (one complete
// zlib stream), h < 0 a stored chunk of -h bytes. Every chunk covers at most 64 KiB of the
// unpacked document.
//
// Streams are byte arrays held in memory. Source and target may be the same object: the
// result is then built aside and replaces the source at the end. Failures come back as
// values; on failure the target is left untouched.

#include "publication/expected.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace sv {

// The chunk size of the format: no chunk's data and no chunk's unpacked bytes exceed it.
constexpr qint32 kZipChunkSize = 65536;

enum class AlgoErrorKind {
    CannotUncompress, // a packed chunk is not a complete zlib stream of at most one chunk
    Truncated,        // a header or data runs past the bytes given
    InvalidChunk,     // a chunk claims more than the chunk size
    TooLarge,         // the unpacked document would exceed our memory cap
    CannotCompress,   // the compressor could not be set up
};

struct AlgoError {
    AlgoErrorKind kind;
    QString message;
};

// Bytes written to the target.
using AlgoResult = Expected<qint64, AlgoError>;

// Called with the algorithm's identity and a percentage from 0 to 100.
using ProgressHandler = std::function<void(qint32 identity, int percent)>;

class ChunkCodec {
public:
    explicit ChunkCodec(qint32 identity) : m_identity(identity) {}
    virtual ~ChunkCodec() = default;
    ChunkCodec(const ChunkCodec&) = delete;
    ChunkCodec& operator=(const ChunkCodec&) = delete;

    // Transforms the first byteCount bytes of source into target.
    virtual AlgoResult encode(const QByteArray& source, QByteArray& target, qint64 byteCount) = 0;
    virtual AlgoResult decode(const QByteArray& source, QByteArray& target, qint64 byteCount) = 0;

    qint32 identity() const { return m_identity; }
    void setEncodeProgressHandler(ProgressHandler handler) { m_onEncode = std::move(handler); }
    void setDecodeProgressHandler(ProgressHandler handler) { m_onDecode = std::move(handler); }

    // The base keeps no level.
    virtual void setLevel(int level) { Q_UNUSED(level); }
    virtual int level() const { return 1; }

    // done / total as a rounded percentage; 0 when total is 0.
    static int progressPercent(qint64 total, qint64 done);

protected:
    void reportEncodeProgress(qint64 total, qint64 done) const;
    void reportDecodeProgress(qint64 total, qint64 done) const;

private:
    qint32 m_identity;
    ProgressHandler m_onEncode;
    ProgressHandler m_onDecode;
};

class ZlibChunkCodec : public ChunkCodec {
public:
    explicit ZlibChunkCodec(qint32 identity);

    AlgoResult encode(const QByteArray& source, QByteArray& target, qint64 byteCount) override;
    AlgoResult decode(const QByteArray& source, QByteArray& target, qint64 byteCount) override;

    // The level is kept as a byte, as the writing tools keep it.
    void setLevel(int level) override { m_level = quint8(level); }
    int level() const override { return m_level; }

    // Our level to a zlib compression level: 0 -> 9, 1 -> default (6), 2 -> 5, 3 -> 1,
    // anything else -> default.
    static int zlibLevel(int level);

private:
    quint8 m_level = 1;
    qint32 m_chunkSize = kZipChunkSize;
};

} // namespace sv
