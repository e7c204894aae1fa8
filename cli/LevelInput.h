#pragma once
// Reading what the commands work on: level files, decoded as the editor's load
// decodes them, and the game's graphics, imported as the editor imports them.
// Neither leaves a file behind: no trace in "dumm.ddd", no "Graphs" folder.

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <expected>
#include <memory>
#include <vector>

#include "formats/DisplayText.h"
#include "formats/FileIO.h"
#include "formats/LevelFile.h"
#include "render/Graphics.h"

namespace vorin::cli {

struct LevelFile {
    std::vector<std::uint8_t> bytes;
    LoadedLevel loaded;
    FileStamp stamp;  // what the file was as it was read, for a rewrite in place
};

// The file's bytes and its level, or the editor's own message for a file it
// would refuse ("The level "<fileName>" was not loaded: ...").
std::expected<LevelFile, QString> ReadLevelFile(const QString& fileName);

// What stands after the codes and what the header says: whether the link software
// reads the file whole, as the one variable of a level.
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
    std::array<char, 8> signature{};   // offset 0
    std::int16_t entryCount = 0;       // offset 58
    std::int32_t dataOffset = 0;       // offset 60
    std::uint8_t varType = 0;          // offset 72
    std::size_t wholeSize() const { return codesEnd + kChecksumSize; }
    std::int32_t dataLength() const {  // what DataLength should say
        return static_cast<std::int32_t>(codesEnd - kLevelDataStart - 2);
    }
    bool sizeFieldCounts() const { return sizeField == static_cast<std::int64_t>(wholeSize()); }
    bool dataLengthCounts() const { return dataLengthField == dataLength(); }
    // The checksum matches and the two length fields count the data: TI link
    // software reads the variable whole and finds the checksum where it looks.
    bool whole() const {
        return checksum == Checksum::Matching && sizeFieldCounts() && dataLengthCounts();
    }
};

FileShape InspectShape(const LevelFile& file);

// Everything the link software checks that is off, each with its own reason, in
// the order of the file: the signature, the entry count, the data offset, the
// type, DataLength, the size field, the checksum. Empty for a sound file.
QStringList HeaderFaults(const FileShape& shape);

// "the checksum is missing", "the checksum is 0x1234, but the data sums to
// 0x012B": the fault of the checksum, or an empty text when it matches.
QString ChecksumFault(const FileShape& shape);

// The name of tile set 0..9 as the editor lists it ("Forest"), or "Tile set 7"
// for the sets the editor's list does not name.
QString TileSetName(int tileSet);

// The graphics of the folder, pictures built in memory. The import's problems
// are printed once on stderr as warnings: a missing file is not fatal, its
// cells draw as the "unknown" marker, as in the editor. A folder that does not
// exist is refused.
std::expected<std::unique_ptr<Graphics>, QString> LoadGraphics(const QString& folder);

}  // namespace vorin::cli
