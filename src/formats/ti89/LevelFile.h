#pragma once
// A level as a TI-89 variable file (type 0x1C): its bytes encoded and decoded,
// and its read and save through the system edge, the same for every program.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <vector>

#include "formats/ti89/Ti89Header.h"
#include "model/Level.h"
#include "system/RegularFile.h"

namespace vorin {

inline constexpr std::size_t kLevelDataStart = kDataLengthOffset;
inline constexpr std::int32_t kFixedLevelData = 23;   // DataLength of a level without codes
inline constexpr std::int32_t kMaxLevelData = 32767;  // DataLength is a signed word
inline constexpr std::uint8_t kTileSetBytes = 10;     // tile-set bytes 1..10 name sets 0..9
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
    std::size_t codesEnd = 0;  // offset of the first byte after the background codes
};

// The bytes of a level file and the data length they count.
struct EncodedLevel {
    std::vector<std::uint8_t> bytes;
    std::int32_t encodedLength = 0;
    std::int16_t backgroundCodes = 0;  // the CodeCount before the background codes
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

// The save of a level as every program makes it: refuses a name the file
// cannot hold and levels the format cannot hold, and writes through the safe
// save (system/SafeSave.h). The error is the whole message for the designer.
// What the file may be called is the caller's to check first; a path that turns out to be
// one of inputs when the save begins is refused all the same.
std::expected<EncodedLevel, QString> SaveLevelFile(const Level& level, const QString& levelName,
                                                   const QString& path,
                                                   const QStringList& inputs = {});

// Decodes the bytes of a level file into level: cells that the file does not
// reach keep their values. Or says what is wrong and where. Pure: no file, no
// widget, no state of its own. On an error some cells of level may hold the
// file's, but its storage stays, so a caller that decodes many files, or
// decodes into a copy it keeps, allocates nothing anew.
std::expected<LevelFileFacts, QString> DecodeLevelFile(std::span<const std::uint8_t> bytes,
                                                       Level& level);

// The message of a file that cannot be loaded: "The level "<name>" was not
// loaded: <why>.", or "No level was loaded: <why>." when no name was given.
QString NotLoaded(const QString& fileName, const QString& why);

// The bytes of the level file at path, read as every program loads one: a
// regular file of at most kLevelFileReadLimit bytes. Or why not, for NotLoaded.
// With stamp, also what the file was as it was read, for a rewrite in place.
std::expected<std::vector<std::uint8_t>, QString> ReadLevelFileBytes(const QString& path,
                                                                     FileStamp* stamp = nullptr);

}  // namespace vorin
