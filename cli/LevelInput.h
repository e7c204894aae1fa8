#pragma once
// Reading what the commands work on: level files, decoded as the editor's load
// decodes them, and the game's graphics, imported as the editor imports them.
// Neither leaves a file behind: no trace in "dumm.ddd", no "Graphs" folder.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <vector>

#include "formats/ti89/LevelFile.h"
#include "formats/ti89/Ti89Header.h"
#include "render/Graphics.h"
#include "system/RegularFile.h"

namespace vorin::cli {

// Why a file of no bytes is refused, as a level and as a group.
inline const QString kEmptyFile = QStringLiteral("the file is empty");

// A level file a command was given: its bytes, what it says, and its level.
struct InputLevel {
    std::vector<std::uint8_t> bytes;
    LevelFileFacts facts;
    Level level;
    FileStamp stamp;  // what the file was as it was read, for a rewrite in place
};

// The file's bytes and its level, read and decoded as the editor loads a level,
// or the editor's own message for a file it would refuse ("The level
// "<fileName>" was not loaded: ...").
std::expected<InputLevel, QString> ReadInputLevel(const QString& fileName);
// The same for bytes already read from the file of that name (at most kLevelFileReadLimit,
// as ReadInputLevel reads), without its stamp.
std::expected<InputLevel, QString> DecodeInputLevel(const QString& fileName,
                                                    std::vector<std::uint8_t> bytes);

// The shape of the file as link software sees it (formats/ti89/Ti89Header.h).
FileShape InspectShape(const InputLevel& file);

// The name of tile set 0..9 as the editor lists it ("Forest"), or "Tile set 7"
// for the sets the editor's list does not name.
QString TileSetName(int tileSet);

// What is wrong with the folder given for the graphics: "does not exist" or "is not a
// folder", for a message that names it ("the graphics folder "g" does not exist"); nothing
// when it is a folder.
std::optional<QString> GraphicsFolderFault(const QString& folder);

// The graphics of the folder, pictures built in memory. The import's problems
// are printed once on stderr as warnings: a missing file is not fatal, its
// cells draw as the "unknown" marker, as in the editor. A folder that does not
// exist is refused.
std::expected<std::unique_ptr<Graphics>, QString> LoadGraphics(const QString& folder);

// The files of the folder that LoadGraphics reads: inputs that no output may replace.
QStringList GraphicsInputs(const QString& folder);

}  // namespace vorin::cli
