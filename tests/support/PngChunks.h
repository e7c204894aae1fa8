#pragma once
// A PNG file taken apart at its image data and put together again, for tests that give a
// reader image data of their own: a pixel past the palette, data past the last row.

#include <zlib.h>

#include <QByteArray>

namespace vorin::testing {

struct PngParts {
    QByteArray head;  // the signature and the chunks before the image data
    QByteArray data;  // the image data, the IDAT chunks' contents joined
    QByteArray tail;  // the chunks after them
};

inline std::uint32_t PngWord(const QByteArray& b, qsizetype at) {
    return static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at])) << 24 |
           static_cast<std::uint8_t>(b[at + 1]) << 16 | static_cast<std::uint8_t>(b[at + 2]) << 8 |
           static_cast<std::uint8_t>(b[at + 3]);
}

inline PngParts SplitPng(const QByteArray& png) {
    PngParts parts{png.left(8), {}, {}};
    for (qsizetype at = 8; at + 12 <= png.size();) {
        const qsizetype length = PngWord(png, at);
        const QByteArray chunk = png.mid(at, length + 12);
        if (png.mid(at + 4, 4) == "IDAT")
            parts.data += png.mid(at + 8, length);
        else
            (parts.data.isEmpty() ? parts.head : parts.tail) += chunk;
        at += length + 12;
    }
    return parts;
}

inline QByteArray PngChunk(const char* type, const QByteArray& data) {
    QByteArray chunk;
    for (int shift = 24; shift >= 0; shift -= 8) chunk += static_cast<char>(data.size() >> shift);
    const QByteArray body = QByteArray(type, 4) + data;
    const uLong crc =
        crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
    chunk += body;
    for (int shift = 24; shift >= 0; shift -= 8) chunk += static_cast<char>(crc >> shift);
    return chunk;
}

// The parts as a file again, the image data in IDAT chunks of a megabyte.
inline QByteArray JoinPng(const PngParts& parts) {
    QByteArray png = parts.head;
    for (qsizetype at = 0; at < parts.data.size(); at += 1 << 20)
        png += PngChunk("IDAT", parts.data.mid(at, 1 << 20));
    return png + parts.tail;
}

// The rows the image data inflate to: a filter byte, then the row's bytes.
inline QByteArray PngRows(const PngParts& parts) {
    QByteArray rows(static_cast<qsizetype>(64u << 20), 0);
    uLongf length = static_cast<uLongf>(rows.size());
    uncompress(reinterpret_cast<Bytef*>(rows.data()), &length,
               reinterpret_cast<const Bytef*>(parts.data.data()),
               static_cast<uLong>(parts.data.size()));
    rows.truncate(static_cast<qsizetype>(length));
    return rows;
}

inline QByteArray Zlib(const QByteArray& raw) {
    QByteArray packed(static_cast<qsizetype>(compressBound(static_cast<uLong>(raw.size()))), 0);
    uLongf length = static_cast<uLongf>(packed.size());
    compress2(reinterpret_cast<Bytef*>(packed.data()), &length,
              reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()), 9);
    packed.truncate(static_cast<qsizetype>(length));
    return packed;
}

}  // namespace vorin::testing
