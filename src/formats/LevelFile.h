#pragma once
// Saving and loading a level as a TI-89 variable file (type 0x1C).

#include <QDir>
#include <QString>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "formats/FileIO.h"
#include "formats/WordTransfer.h"
#include "model/Level.h"

namespace vorin {

inline constexpr std::size_t kLevelDataStart = 86;    // DataLength; the checksum sums from here
inline constexpr std::int32_t kFixedLevelData = 23;   // DataLength of a level without codes
inline constexpr std::int32_t kMaxLevelData = 32767;  // DataLength is a signed word
inline constexpr std::int32_t kChecksumSize = 2;
inline constexpr std::uint8_t kTileSetBytes = 10;  // tile-set bytes 1..10 name sets 0..9
inline constexpr std::size_t kLevelNameBytes = 8;
// What follows DataLength in every level the editor saves; a load does not check it.
inline constexpr std::uint8_t kLevelSignature[4] = {0x22, 0x7B, 0x1F, 0x02};
// The largest level file: the header, the data length, the most data it can
// count, and the checksum.
inline constexpr std::size_t kMaxLevelFileBytes =
    kLevelDataStart + 2 + kMaxLevelData + kChecksumSize;
// A load reads up to that size and this much more, so that a file with a little
// trailing matter from another writer still loads; a larger file is refused.
inline constexpr std::size_t kLevelFileReadMargin = 1024;
inline constexpr std::size_t kLevelFileReadLimit = kMaxLevelFileBytes + kLevelFileReadMargin;

// What a level file says besides its level.
struct LevelFileFacts {
    std::string name;                  // VarName up to its first NUL, Latin-1 bytes
    std::int16_t foregroundCodes = 0;  // the two CodeCounts as the file gives them
    std::int16_t backgroundCodes = 0;
    std::size_t codesEnd = 0;              // offset of the first byte after the background codes
    std::optional<std::int16_t> lastWord;  // the last big-endian word read
};

// A level file decoded whole.
struct LoadedLevel : LevelFileFacts {
    Level level;
};

// The bytes of a level file and the data length they count.
struct EncodedLevel {
    std::vector<std::uint8_t> bytes;
    std::int32_t encodedLength = 0;
    std::optional<std::int16_t> lastWord;  // the last big-endian word written
};

// The name as the file stores it: Latin-1 bytes (the file cuts it to 8); or
// why it cannot be stored, naming the first character outside Latin-1.
std::expected<QByteArray, QString> LevelNameBytes(const QString& name);

// The bytes of the level file for the level and the given level name (Latin-1,
// cut to 8 bytes), checksum included; or why it cannot be saved (the whole
// message for the designer).
std::expected<EncodedLevel, QString> EncodeLevelFile(const Level& level,
                                                     const QByteArray& levelName);

// "The level was not saved: <why>."
QString NotSaved(const QString& why);

// Why a save cannot go to that file name, as the whole message: no name was
// given, or the name is a number, which is taken for a slip.
std::optional<QString> SaveNameProblem(const QString& fileName);

// The save of a level: refuses an empty or numeric file name, a name the file
// cannot hold and levels the format cannot hold, and writes through a safe
// save. Typed names are relative to workDir. The error is the whole message
// for the designer. Every program saves a level through here.
std::expected<EncodedLevel, QString> SaveLevelFile(const Level& level, const QString& levelName,
                                                   const QString& fileName, const QDir& workDir);

// Decodes the bytes of a level file over base: cells that the file does not
// reach keep base's values. Or says what is wrong and where. Pure: no file, no
// widget, no state of its own. Pass a level whose storage can be reused.
std::expected<LoadedLevel, QString> DecodeLevelFile(std::span<const std::uint8_t> bytes,
                                                    Level base);
// The same over a level the caller keeps: on success it holds the loaded level;
// on an error some of its cells may hold the file's, but its storage stays, so a
// caller that decodes many files copies into it rather than allocating anew.
std::expected<LevelFileFacts, QString> DecodeLevelFileInto(std::span<const std::uint8_t> bytes,
                                                           Level& level);

// The message of a file that cannot be loaded: "The level "<name>" was not
// loaded: <why>."
QString NotLoaded(const QString& fileName, const QString& why);

// The bytes of the named level file (relative to workDir), read as a load reads
// them: a regular file of at most kLevelFileReadLimit bytes. Or the whole
// message of the load that cannot be. With stamp, also what the file was as it
// was read, for a rewrite in place.
std::expected<std::vector<std::uint8_t>, QString> ReadLevelFileBytes(const QString& fileName,
                                                                     const QDir& workDir,
                                                                     FileStamp* stamp = nullptr);

// Reads and decodes the named file (relative to workDir) over base. The error
// is the whole message for the designer and names the file. Every program
// loads a level through here.
std::expected<LoadedLevel, QString> LoadLevelFile(const QString& fileName, const QDir& workDir,
                                                  Level base);

}  // namespace vorin
