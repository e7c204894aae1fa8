#include "editor/LevelFileTraces.h"

#include <array>

#include "model/SaveName.h"
#include "system/RegularFile.h"

namespace vorin {

std::expected<void, QString> LeaveScratchTrace(std::optional<std::int16_t> word,
                                               const QDir& workDir, const char* scratchFile,
                                               const QString& levelPath) {
    if (!word) return {};
    const QString path = workDir.filePath(QString::fromLatin1(scratchFile));
    if (!levelPath.isEmpty() && SameFile(path, levelPath)) return {};
    const auto u = static_cast<std::uint16_t>(*word);
    const std::array<std::uint8_t, 2> bytes{static_cast<std::uint8_t>(u & 0xFF),
                                            static_cast<std::uint8_t>(u >> 8)};
    return OverwriteFileStart(path, bytes);
}

std::expected<EncodedLevel, QString> SaveLevelAndTrace(const Level& level, const QString& levelName,
                                                       const QString& fileName,
                                                       const QDir& workDir) {
    if (const auto slip = SaveNameSlip(fileName)) return std::unexpected(NotSaved(*slip));
    const QString path = workDir.filePath(fileName);
    auto saved = SaveLevelFile(level, levelName, path);
    // The last word a save writes, and a load reads, is the background's CodeCount.
    if (saved) (void)LeaveScratchTrace(saved->backgroundCodes, workDir, kScratchWriteFile, path);
    return saved;
}

std::expected<LevelFileFacts, QString> LoadLevelAndTrace(const QString& fileName,
                                                         const QDir& workDir, Level& level) {
    // An empty name stays empty: the working folder itself is no level file.
    const QString path = fileName.isEmpty() ? QString() : workDir.filePath(fileName);
    const auto bytes = ReadLevelFileBytes(path);
    if (!bytes) return std::unexpected(NotLoaded(fileName, bytes.error()));
    auto loaded = DecodeLevelFile(*bytes, level);
    if (!loaded) return std::unexpected(NotLoaded(fileName, loaded.error()));
    (void)LeaveScratchTrace(loaded->backgroundCodes, workDir, kScratchReadFile, path);
    return loaded;
}

}  // namespace vorin
