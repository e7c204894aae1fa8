#pragma once
// Reading what the commands work on: level files, decoded as the editor's load
// decodes them, and the game's graphics, imported as the editor imports them.
// Neither leaves a file behind: no trace in "dumm.ddd", no "Graphs" folder.

#include <QString>
#include <cstdint>
#include <expected>
#include <memory>
#include <vector>

#include "formats/LevelFile.h"
#include "render/Graphics.h"

namespace vorin::cli {

struct LevelFile {
    std::vector<std::uint8_t> bytes;
    LoadedLevel loaded;
};

// The file's bytes and its level, or the editor's own message for a file it
// would refuse ("The level "<fileName>" was not loaded: ...").
std::expected<LevelFile, QString> ReadLevelFile(const QString& fileName);

// What stands after the codes and what the header's size field says: whether the
// link software reads the file whole.
struct FileShape {
    enum class Checksum {
        Matching,  // two bytes after the codes, and they are the sum
        Wrong,     // two bytes after the codes that are not the sum
        Cut,       // a single byte after the codes
        Missing,   // the file ends with the codes, as older editors saved it
    };
    Checksum checksum = Checksum::Missing;
    std::uint16_t computed = 0;  // the sum of the bytes from DataLength to the last code
    std::uint16_t stored = 0;    // Matching and Wrong only
    std::size_t fileSize = 0;
    std::size_t codesEnd = 0;
    std::int64_t sizeField = 0;        // FileSize, header offset 76
    std::int32_t dataLengthField = 0;  // DataLength, offset 86
    std::size_t trailing = 0;          // bytes after the checksum
    std::size_t wholeSize() const { return codesEnd + kChecksumSize; }
    std::int32_t dataLength() const {  // what DataLength should say
        return static_cast<std::int32_t>(codesEnd - kLevelDataStart - 2);
    }
    bool sizeFieldCounts() const { return sizeField == static_cast<std::int64_t>(wholeSize()); }
    // The checksum matches and the size field counts it: TI link software
    // reads the variable whole and finds the checksum where it looks.
    bool whole() const { return checksum == Checksum::Matching && sizeFieldCounts(); }
};

FileShape InspectShape(const LevelFile& file);

// A checksum as "0x012B".
QString Hex16(std::uint16_t value);

// "the checksum is missing", "the checksum is 0x1234, but the data sums to
// 0x012B", ...: why a file is not whole, or an empty text for a whole one.
QString WhyNotWhole(const FileShape& shape);

// The name of tile set 0..9 as the editor lists it ("Forest"), or "Tile set 7"
// for the sets the editor's list does not name.
QString TileSetName(int tileSet);

// The graphics of the folder, pictures built in memory. The import's problems
// are printed once on stderr as warnings: a missing file is not fatal, its
// cells draw as the "unknown" marker, as in the editor. A folder that does not
// exist is refused.
std::expected<std::unique_ptr<Graphics>, QString> LoadGraphics(const QString& folder);

}  // namespace vorin::cli
