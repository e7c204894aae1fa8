#pragma once
// The 86-byte header of a TI-89 single-variable file. Numbers in it are
// little-endian; character fields are fixed-length with no terminator.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "formats/ByteCursor.h"

namespace vorin {

inline constexpr std::size_t kTi89HeaderSize = 86;
inline constexpr std::uint8_t kLevelVarType = 0x1C;
inline constexpr std::int32_t kLevelDataOffset = 82;
inline constexpr std::int16_t kEntryMarker = 0x5AA5;

struct Ti89Header {
    std::array<char, 8> signature{};
    std::int16_t headerMark = 0;
    std::array<char, 8> folder{};
    std::array<char, 40> comment{};
    std::int16_t entryCount = 0;
    std::int32_t dataOffset = 0;
    std::array<char, 8> varName{};
    std::uint8_t varType = 0;
    std::uint8_t varAttribute = 0;
    std::int16_t reserved = 0;
    std::int32_t fileSize = 0;
    std::int16_t entryMarker = 0;
    std::int32_t dataPrefix = 0;
};

// Reads 86 bytes; nothing is checked. Bytes past the end of the buffer read as 0.
Ti89Header ReadHeader(ByteReader& in);
void WriteHeader(ByteWriter& out, const Ti89Header& header);

// The header of a file that carries one variable: "**TI89**", an empty folder
// and comment, one entry at offset 82, the name NUL-padded or cut to 8 bytes.
Ti89Header MakeVariableHeader(std::string_view varName, std::uint8_t varType,
                              std::int32_t fileSize);

// VarName up to its first NUL byte.
std::string_view VarNameText(const Ti89Header& header);

// The standard checksum of a single-variable file: the sum modulo 65536 of
// the bytes from the data's length word (offset 86) to the end, which link
// software expects right after the variable's data.
std::uint16_t VariableChecksum(std::span<const std::uint8_t> bytes);

}  // namespace vorin
