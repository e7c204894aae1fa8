#include "demo-graphics/DemoFiles.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "formats/Ti89Header.h"
#include "formats/WordTransfer.h"

namespace vorin::demo {

std::vector<std::uint8_t> EncodeMainFile(const std::vector<SpriteSet>& sets) {
    std::size_t dataLength = 2;  // the closing marker and its count byte
    for (const SpriteSet& set : sets) dataLength += 2 + 64 * set.tiles.size();
    // The editor holds at most 100 sprites a set, and reads the length as a signed word.
    for (const SpriteSet& set : sets)
        if (set.tiles.empty() || set.tiles.size() > 100) {
            std::fprintf(stderr, "demo art: set %s has %zu sprites\n", set.name.c_str(),
                         set.tiles.size());
            std::abort();
        }
    if (dataLength > 32767) {
        std::fprintf(stderr, "demo art: %zu bytes of tile sets\n", dataLength);
        std::abort();
    }
    const std::size_t fileSize = kTi89HeaderSize + 2 + dataLength + 2;

    // Named as the calculator lists it: variable "vrnx" in folder "main".
    Ti89Header header = MakeVariableHeader(
        "vrnx", kLevelVarType, static_cast<std::int32_t>(fileSize));
    std::memcpy(header.folder.data(), "main", 4);

    ByteWriter out;
    out.reserve(fileSize);
    WriteHeader(out, header);
    ScratchTrace unused;  // the generator leaves no scratch files
    WriteWordBE(out, static_cast<std::int16_t>(dataLength), unused);
    for (const SpriteSet& set : sets) {
        out.u8(kSetMarker);
        out.u8(static_cast<std::uint8_t>(set.tiles.size()));
        for (const Tile& t : set.tiles)
            for (int row = 0; row < kSpriteSide; ++row) {
                WriteWordBE(out, static_cast<std::int16_t>(t.sprite.planeA(row)),
                                       unused);
                WriteWordBE(out, static_cast<std::int16_t>(t.sprite.planeB(row)),
                                       unused);
            }
    }
    out.u8(0);
    out.u8(0);
    // The standard checksum: the sum of the bytes from the data length on.
    std::uint32_t sum = 0;
    for (std::size_t i = kTi89HeaderSize; i < out.size(); ++i) sum += out.bytes()[i];
    out.le16(static_cast<std::int16_t>(static_cast<std::uint16_t>(sum & 0xFFFF)));
    return out.take();
}

std::vector<std::uint8_t> EncodePieceFile(const SpriteSet& pieces) {
    ByteWriter out;
    for (const Tile& t : pieces.tiles)
        for (int row = 0; row < kSpriteSide; ++row) {
            out.le16(static_cast<std::int16_t>(t.sprite.planeA(row)));
            out.le16(static_cast<std::int16_t>(t.sprite.planeB(row)));
        }
    return out.take();
}

}  // namespace vorin::demo
