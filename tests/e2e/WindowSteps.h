#pragma once
// Steps that many window tests take: the caption and the boxes that come and go,
// a small painted level, and a saved level read back.

#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <vector>

#include "E2eFixture.h"
#include "model/Level.h"

namespace vorin::e2e {

inline constexpr const char* kEditorCaption = "Vorin Pc Editor";
inline constexpr const char* kEditedCaption = "Vorin Pc Editor*";

// Waits a bounded time for the main window's name to become `want`; the name last seen.
QString WaitForCaption(const EditorWindow& editor, const QString& want);

// Waits for a visible window of that name that is none of `known`; its id, or empty.
QString WaitForNewWindow(const XServer& x, const QString& name, const QStringList& known,
                         int timeoutMs = 5000);

// Waits a bounded time until no visible window has that name.
bool WaitUntilGone(const XServer& x, const QString& name);

// Makes a 5 x 5 Forest level of that name through the boxes and New Level, and paints
// the tile at (1, 1).
bool PaintedLevel(EditorWindow& editor, const QString& name, int tile);

struct SavedLevel {
    std::string name;
    Level level;
};

// A level file's bytes decoded; none when they do not decode (or there are none).
std::optional<SavedLevel> DecodeSaved(const std::vector<std::uint8_t>& bytes);
// The level file at path, decoded; none when it is missing or does not decode.
std::optional<SavedLevel> ReadSavedLevel(const QString& path);

}  // namespace vorin::e2e
