#pragma once
// The 86-byte header of a TI-89 single-variable file. Numbers in it are
// little-endian; character fields are fixed-length with no terminator.

#include <array>
#include <cstdint>
#include <string_view>

#include "core/platform/ByteCursor.h"

namespace vorin::levelfile {

inline constexpr std::size_t kTi89HeaderSize = 86;
inline constexpr std::uint8_t kLevelVarType = 0x1C;
inline constexpr std::int32_t kLevelDataOffset = 82;
inline constexpr std::int16_t kEntryMarker = 0x5AA5;

struct Ti89Header {
    std::array<char, 8> Signature{};
    std::int16_t HeaderMark = 0;
    std::array<char, 8> Folder{};
    std::array<char, 40> Comment{};
    std::int16_t EntryCount = 0;
    std::int32_t DataOffset = 0;
    std::array<char, 8> VarName{};
    std::uint8_t VarType = 0;
    std::uint8_t VarAttribute = 0;
    std::int16_t Reserved = 0;
    std::int32_t FileSize = 0;
    std::int16_t EntryMarker = 0;
    std::int32_t DataPrefix = 0;
};

// Reads 86 bytes; nothing is checked. Bytes past the end of the buffer read as 0.
Ti89Header ReadHeader(platform::ByteReader& in);
void WriteHeader(platform::ByteWriter& out, const Ti89Header& header);

// The header of a file that carries one variable: "**TI89**", an empty folder
// and comment, one entry at offset 82, the name NUL-padded or cut to 8 bytes.
Ti89Header MakeVariableHeader(std::string_view varName, std::uint8_t varType,
                              std::int32_t fileSize);

// VarName up to its first NUL byte.
std::string_view VarNameText(const Ti89Header& header);

}  // namespace vorin::levelfile
