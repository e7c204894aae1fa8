#include "editor/EditorSteps.h"

#include <array>

#include "formats/FileIO.h"

namespace vorin {

bool LeaveScratchTrace(std::optional<std::int16_t> word, const QDir& workDir,
                       const char* scratchFile, const QString& levelPath) {
    if (!word) return true;
    const QString path = workDir.filePath(QString::fromLatin1(scratchFile));
    if (!levelPath.isEmpty() && SameFile(path, levelPath)) return true;
    const auto u = static_cast<std::uint16_t>(*word);
    const std::array<std::uint8_t, 2> bytes{static_cast<std::uint8_t>(u & 0xFF),
                                            static_cast<std::uint8_t>(u >> 8)};
    return OverwriteFileStart(path, bytes);
}

std::expected<EncodedLevel, QString> SaveLevelStep(const Level& level, const QString& levelName,
                                                   const QString& fileName, const QDir& workDir) {
    auto saved = SaveLevelFile(level, levelName, fileName, workDir);
    if (saved)
        LeaveScratchTrace(saved->lastWord, workDir, kScratchWriteFile, workDir.filePath(fileName));
    return saved;
}

std::expected<LoadedLevel, QString> LoadLevelStep(const QString& fileName, const QDir& workDir,
                                                  Level base) {
    auto loaded = LoadLevelFile(fileName, workDir, std::move(base));
    if (loaded)
        LeaveScratchTrace(loaded->lastWord, workDir, kScratchReadFile, workDir.filePath(fileName));
    return loaded;
}

}  // namespace vorin
