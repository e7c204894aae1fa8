#pragma once
// The bytes of graphics files for the tests of the formats, render and the
// editor's import (Qt Core only).

#include <cstdint>
#include <memory>
#include <vector>

#include "TestSupport.h"
#include "formats/pictures/SpriteConvert.h"

namespace vorin::testing {

struct Entry {
    std::uint8_t marker;
    std::uint8_t count;
    int sprites;  // sprites actually written
    std::uint16_t word;
};

// An entry of n sprites whose every word is `word`.
inline Entry Set(int n, std::uint16_t word = 0x1234, std::uint8_t marker = 1) {
    return {marker, static_cast<std::uint8_t>(n), n, word};
}

// "main.vrnx.89y": a TI-89 header, the data length, the entries (words
// big-endian) and, unless told otherwise, a 0 marker.
inline std::vector<std::uint8_t> MainFile(const std::vector<Entry>& entries,
                                          bool endMarker = true) {
    std::vector<std::uint8_t> b = Hex("2A 2A 54 49 38 39 2A 2A");
    b.resize(86, 0);
    b.insert(b.end(), {0x12, 0x34});  // DataLength: not used
    for (const Entry& e : entries) {
        b.push_back(e.marker);
        b.push_back(e.count);
        for (int i = 0; i < e.sprites * 32; ++i) {
            b.push_back(static_cast<std::uint8_t>(e.word >> 8));
            b.push_back(static_cast<std::uint8_t>(e.word & 0xFF));
        }
    }
    if (endMarker) b.insert(b.end(), {0x00, 0x00});
    return b;
}

// The bytes less the last n.
inline std::vector<std::uint8_t> Cut(std::vector<std::uint8_t> b, std::size_t n) {
    b.resize(b.size() - n);
    return b;
}

// "backgraph.89y": every row of every piece, plane A and plane B both `word`,
// little-endian.
inline std::vector<std::uint8_t> PieceFile(std::uint16_t word = 0x00FF) {
    std::vector<std::uint8_t> b;
    for (int i = 0; i < 62 * 32; ++i) {
        b.push_back(static_cast<std::uint8_t>(word & 0xFF));
        b.push_back(static_cast<std::uint8_t>(word >> 8));
    }
    return b;
}

// Sprite 0 of a set with: row 15 black at its leftmost pixel, row 7 dark grey
// at its second pixel, row 0 light grey at its rightmost pixel; converted into
// the colour indices.
inline std::unique_ptr<PixelBufferGrid> MarkedSprite() {
    SpritePlanes a{}, b{};
    a[0][15] = static_cast<std::int16_t>(0x8000);
    b[0][15] = static_cast<std::int16_t>(0x8000);
    b[0][7] = 0x4000;
    a[0][0] = 0x0001;
    auto pixels = std::make_unique<PixelBufferGrid>();
    ConvertSprites(a, b, 1, *pixels);
    return pixels;
}

}  // namespace vorin::testing
