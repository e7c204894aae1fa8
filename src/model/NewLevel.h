#pragma once
// The checks of the "New Level" command and the sizes they store.

#include <QString>
#include <optional>

#include "model/Level.h"

namespace vorin {

inline constexpr const char* kMsgNoName = "A level without a name is not a level";
inline constexpr const char* kMsgNoHeight = "No one dimensional Levels. You need more Height";
inline constexpr const char* kMsgNoWidth = "No one dimensional Levels. You need more Width";
inline constexpr const char* kMsgNoTileSet = "No Random Graphics. You need a TileSet";

// The tile-set names in list order; their positions are the tile-set numbers.
inline constexpr const char* kTileSetNames[] = {"Canyon", "Island", "Forest",
                                                "Clouds", "Snow",   "Castle"};

struct NewLevelInput {
    QString name;
    QString height;
    QString width;
    QString tileSet;
};

// Runs the checks in order. The first that fails returns its message; the
// sizes that passed before it stay stored (lastRow before the width check,
// and so on). On success lastRow, lastCol and tileSet hold the new level.
std::optional<QString> CheckNewLevel(Level& level, const NewLevelInput& input);

// The tile-set number of a name, by exact, case-sensitive comparison.
std::optional<std::uint8_t> TileSetNumber(const QString& text);

// Clears both layers of the level's cells, so a new level holds none of the last level's
// tiles or pieces; cells outside the level keep theirs, as no save reads them.
void ClearLevelLayers(Level& level);

// Scroll maxima for a level: lastRow - 23 and lastCol - 31, or 0 when the level fits.
int VerticalScrollMax(const Level& level);
int HorizontalScrollMax(const Level& level);

}  // namespace vorin
