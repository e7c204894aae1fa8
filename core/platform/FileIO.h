#pragma once
// File access at the edge of the model tier: whole files in, whole files out.

#include <QString>
#include <cstdint>
#include <expected>
#include <span>
#include <vector>

namespace vorin::platform {

// Reads the whole file. Never creates it. The error says why, in words for a person.
std::expected<std::vector<std::uint8_t>, QString> ReadWholeFile(const QString& path);

// Replaces the file's content through QSaveFile: on failure the old file is left
// as it was and no stray file remains. The error names the file and the reason.
std::expected<void, QString> WriteFileSafely(const QString& path,
                                             std::span<const std::uint8_t> bytes);

// Writes the file directly (creating or truncating it); for generated files
// such as the sprite bitmaps, where no earlier content is worth keeping.
std::expected<void, QString> WriteFilePlain(const QString& path,
                                            std::span<const std::uint8_t> bytes);

// Overwrites the first bytes of a file, creating it when missing and keeping
// whatever stands after them. Returns false when that cannot be done.
bool OverwriteFileStart(const QString& path, std::span<const std::uint8_t> bytes);

}  // namespace vorin::platform
