#pragma once
// The window's save and load: the level file's own, and around them the trace
// the editor leaves of each, the last word that passed, in "hae.hae" (save) and
// "dumm.ddd" (load; the import leaves its own there too, see GraphsFolder.h).
// Only the editor leaves these files; every other program calls the formats.

#include <QDir>
#include <QString>
#include <cstdint>
#include <expected>
#include <optional>

#include "formats/ti89/LevelFile.h"

namespace vorin {

inline constexpr const char* kScratchReadFile = "dumm.ddd";
inline constexpr const char* kScratchWriteFile = "hae.hae";

// Writes the word, least significant byte first, over the first two bytes of
// the scratch file of workDir; the rest of an older file stays. Nothing happens
// when no word passed, or when the scratch file is the level file itself,
// which the trace must never overwrite. Only a trace: its error says why it
// was not written, and never fails the operation it traces.
std::expected<void, QString> LeaveScratchTrace(std::optional<std::int16_t> word,
                                               const QDir& workDir, const char* scratchFile,
                                               const QString& levelPath = {});

// The window's save: fileName is the name typed, relative to workDir, held to
// the editor's rule on save names (model/SaveName.h) before the level file's
// own save; a save that succeeded leaves its trace in "hae.hae".
std::expected<EncodedLevel, QString> SaveLevelAndTrace(const Level& level, const QString& levelName,
                                                       const QString& fileName,
                                                       const QDir& workDir);

// The window's load of the name typed (relative to workDir) into level, which
// the window passes as a copy of its own; a load that succeeded leaves its
// trace in "dumm.ddd". The error is the whole message and names the file.
std::expected<LevelFileFacts, QString> LoadLevelAndTrace(const QString& fileName,
                                                         const QDir& workDir, Level& level);

}  // namespace vorin
