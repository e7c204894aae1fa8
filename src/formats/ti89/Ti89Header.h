#pragma once
// The 86-byte header of a TI-89 single-variable file. Numbers in it are
// little-endian; character fields are fixed-length with no terminator.

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "formats/ti89/ByteCursor.h"

namespace vorin {

inline constexpr char kTi89Signature[] = "**TI89**";  // the first 8 bytes
inline constexpr std::size_t kTi89SignatureSize = 8;
inline constexpr std::array<char, kTi89SignatureSize> kTi89SignatureField = {'*', '*', 'T', 'I',
                                                                             '8', '9', '*', '*'};
inline constexpr std::size_t kTi89HeaderSize = 86;
inline constexpr std::uint8_t kLevelVarType = 0x1C;
inline constexpr std::int32_t kLevelDataOffset = 82;
inline constexpr std::int16_t kEntryMarker = 0x5AA5;
// The variable's data follow the header, led by their length word; the checksum sums from it.
inline constexpr std::size_t kDataLengthOffset = kTi89HeaderSize;
inline constexpr std::size_t kChecksumSize = 2;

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

// Whether the bytes begin with "**TI89**", as every TI-89 file does.
bool HasTi89Signature(std::span<const std::uint8_t> bytes);

// A character field up to its first NUL byte, as a reader of the field sees it.
std::string_view TextToFirstNul(std::span<const char> field);
// VarName up to its first NUL byte.
std::string_view VarNameText(const Ti89Header& header);
// The Latin-1 bytes of a name as text.
QString Latin1Text(std::string_view bytes);

// The standard checksum of a variable: the sum modulo 65536 of its data, from
// their length word (offset 86 of its single-variable file) on, which link
// software expects right after the data.
std::uint16_t VariableChecksum(std::span<const std::uint8_t> data);
// The bytes of a single-variable file from the data's length word on.
std::span<const std::uint8_t> VariableData(std::span<const std::uint8_t> file);

// What stands after a single-variable file's data and what its header says:
// whether link software reads the file whole, as the one variable of a level.
struct FileShape {
    enum class Checksum {
        Matching,  // two bytes after the data, and they are the sum
        Wrong,     // two bytes after the data that are not the sum
        Cut,       // a single byte after the data
        Missing,   // the file ends with the data, as older editors saved levels
    };
    Checksum checksum = Checksum::Missing;
    std::uint16_t computed = 0;  // the sum of the bytes from DataLength to the last of the data
    std::uint16_t stored = 0;    // Matching and Wrong only
    std::size_t fileSize = 0;
    std::size_t dataEnd = 0;           // the first byte after the data (a level's codes)
    std::int64_t sizeField = 0;        // FileSize, header offset 76
    std::int32_t dataLengthField = 0;  // DataLength, offset 86
    std::size_t trailing = 0;          // bytes after the checksum
    std::array<char, 8> signature{};   // offset 0
    std::int16_t entryCount = 0;       // offset 58
    std::int32_t dataOffset = 0;       // offset 60
    std::uint8_t varType = 0;          // offset 72
    std::size_t wholeSize() const { return dataEnd + kChecksumSize; }
    std::int32_t dataLength() const {  // what DataLength should say
        return static_cast<std::int32_t>(dataEnd - kDataLengthOffset - 2);
    }
    bool sizeFieldCounts() const { return sizeField == static_cast<std::int64_t>(wholeSize()); }
    bool dataLengthCounts() const { return dataLengthField == dataLength(); }
    // The checksum matches and the two length fields count the data: TI link
    // software reads the variable whole and finds the checksum where it looks.
    bool whole() const {
        return checksum == Checksum::Matching && sizeFieldCounts() && dataLengthCounts();
    }
};

// The shape of a file whose data end at dataEnd, which lies past DataLength and
// within the file (a decoded level's codesEnd).
FileShape InspectShape(std::span<const std::uint8_t> bytes, std::size_t dataEnd);

// Everything the link software checks that is off, each with its own reason, in
// this order: the signature, the entry count, the data offset, the type (a
// level's), DataLength, the checksum, the size field. Empty for a sound file.
QStringList HeaderFaults(const FileShape& shape);

// "the checksum is missing", "the checksum is 0x1234, but the data sums to
// 0x012B": the fault of the checksum, or an empty text when it matches.
QString ChecksumFault(const FileShape& shape);

}  // namespace vorin
