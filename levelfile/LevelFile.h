#pragma once
// Saving and loading a level as a TI-89 variable file (type 0x1C).

#include <QString>
#include <array>
#include <cstdint>
#include <expected>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/EditorState.h"
#include "levelfile/WordTransfer.h"

namespace vorin::levelfile {

inline constexpr std::size_t kLevelDataStart = 86;    // DataLength; the checksum sums from here
inline constexpr std::int32_t kFixedLevelData = 23;   // DataLength of a level without codes
inline constexpr std::int32_t kMaxLevelData = 32767;  // DataLength is a signed word
inline constexpr std::uint8_t kTileSetBytes = 10;     // tile-set bytes 1..10 name sets 0..9

// Everything a level file holds besides its two layers.
struct LevelFields {
    std::string name;  // VarName up to its first NUL, Latin-1 bytes
    std::array<std::int16_t, 2> headerWords{};
    std::uint8_t headerByte1 = 0;
    std::uint8_t headerByte2 = 0;
    std::uint8_t headerByte3 = 0;
    std::uint8_t tileSet = 0;  // CurrentTileSet: the file's byte less 1
    std::int16_t lastRow = 0;
    std::int16_t lastCol = 0;
};

// A level decoded whole. The layers start as copies of the editor's layers, so
// cells outside the loaded level keep what they held.
struct LoadedLevel {
    LevelFields fields;
    std::unique_ptr<Layer> foreground;
    std::unique_ptr<Layer> background;

    LoadedLevel() = default;
    LoadedLevel(LoadedLevel&&) noexcept = default;
    LoadedLevel& operator=(LoadedLevel&&) noexcept = default;
    // Hands the layers back to be filled by the next decode: two fresh 1 MB
    // layers cost more in page faults than the whole decoding.
    ~LoadedLevel();
};

// The bytes of the level file for the editor's level and the given level name
// (Latin-1, cut to 8 bytes), checksum included; or why it cannot be saved.
// Sets st.EncodedLength as the save does.
std::expected<std::vector<std::uint8_t>, QString> EncodeLevelFile(EditorState& st,
                                                                  const QByteArray& levelName);

// The same, passing every big-endian word written through the trace.
std::expected<std::vector<std::uint8_t>, QString> EncodeLevelFile(EditorState& st,
                                                                  const QByteArray& levelName,
                                                                  ScratchTrace& trace);

// SaveLevel_Click below the window: refuses an empty or numeric file name and
// levels the format cannot hold, writes through a safe save, leaves the trace
// in "hae.hae". The error is the whole message for the designer.
std::expected<void, QString> SaveLevel(EditorState& st, const QString& levelName,
                                       const QString& fileName);

// Decodes the bytes of a level file into a copy of the given layers; or says
// what is wrong and where. Pure: no file, no widget.
std::expected<LoadedLevel, QString> DecodeLevelFile(std::span<const std::uint8_t> bytes,
                                                    const Layer& foreground,
                                                    const Layer& background);

// The same, passing every big-endian word read through the trace.
std::expected<LoadedLevel, QString> DecodeLevelFile(std::span<const std::uint8_t> bytes,
                                                    const Layer& foreground,
                                                    const Layer& background, ScratchTrace& trace);

// Reads and decodes the named file and leaves the trace in "dumm.ddd". Changes
// nothing in the editor. The error is the whole message for the designer and
// names the file.
std::expected<LoadedLevel, QString> load_level(const QString& fileName, const EditorState& st);

// Puts a decoded level into the editor's state: kept values, tile set, size and
// both layers. The name is for the window to show.
void ApplyLoadedLevel(EditorState& st, LoadedLevel&& level);

}  // namespace vorin::levelfile
