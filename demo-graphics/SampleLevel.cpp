#include "demo-graphics/SampleLevel.h"

#include <algorithm>

#include "model/NewLevel.h"

namespace vorin::demo {

namespace {

// A straight stroke of one tile along a row or a column, as a drag paints it.
struct Stroke {
    int tile;
    int row, col, lastRow, lastCol;
};

// Tile numbers of the Forest set, as make-pictures.sh names them.
enum ForestTile : int {
    kEarth = 1,
    kEarthTop = 2,
    kSlopeUp = 14,
    kUnderUp = 15,
    kSlopeDown = 16,
    kUnderDown = 17,
    kLeaves = 28,
    kLeavesTop = 29,
    kLeavesTopLeft = 30,
    kLeavesTopRight = 31,
    kLeavesLeft = 32,
    kLeavesRight = 33,
    kLeavesBottom = 34,
    kLeavesBottomLeft = 35,
    kLeavesBottomRight = 36,
    kTrunk = 45,
    kKnot = 46,
    kRoots = 47,
    kCapLeft = 51,
    kCap = 52,
    kCapRight = 53,
    kStem = 54,
    kSmallMushrooms = 55,
    kStump = 57,
    kFern = 58,
    kVine = 59,
    kPlankLeft = 62,
    kPlank = 63,
    kPlankRight = 64,
};

// In the order make-pictures.sh paints them: a later stroke paints over an earlier.
constexpr Stroke kStrokes[] = {
    // The ground: a grass line with a low hill, earth below.
    {kEarthTop, 19, 0, 19, 13},
    {kEarthTop, 19, 19, 19, 31},
    {kEarthTop, 18, 15, 18, 17},
    {kSlopeUp, 18, 14, 18, 14},
    {kSlopeDown, 18, 18, 18, 18},
    {kUnderUp, 19, 14, 19, 14},
    {kUnderDown, 19, 18, 19, 18},
    {kEarth, 19, 15, 19, 17},
    {kEarth, 20, 0, 20, 31},
    {kEarth, 21, 0, 21, 31},
    {kEarth, 22, 0, 22, 31},
    {kEarth, 23, 0, 23, 31},
    // A big tree: its crown, the trunk with a knot and roots, a vine under the crown.
    {kLeavesTopLeft, 9, 2, 9, 2},
    {kLeavesTop, 9, 3, 9, 7},
    {kLeavesTopRight, 9, 8, 9, 8},
    {kLeavesLeft, 10, 2, 10, 2},
    {kLeaves, 10, 3, 10, 7},
    {kLeavesRight, 10, 8, 10, 8},
    {kLeavesBottomLeft, 11, 2, 11, 2},
    {kLeavesBottom, 11, 3, 11, 7},
    {kLeavesBottomRight, 11, 8, 11, 8},
    {kTrunk, 12, 5, 17, 5},
    {kKnot, 15, 5, 15, 5},
    {kRoots, 18, 5, 18, 5},
    {kVine, 12, 7, 14, 7},
    // A giant mushroom, a plank ledge and a few small things on the grass.
    {kCapLeft, 12, 23, 12, 23},
    {kCap, 12, 24, 12, 24},
    {kCapRight, 12, 25, 12, 25},
    {kStem, 13, 24, 18, 24},
    {kPlankLeft, 14, 11, 14, 11},
    {kPlank, 14, 12, 14, 13},
    {kPlankRight, 14, 14, 14, 14},
    {kFern, 18, 1, 18, 1},
    {kStump, 18, 9, 18, 9},
    {kSmallMushrooms, 18, 21, 18, 21},
};

// A piece as the piece palette numbers it (the first three, 0 to 2, are blank: the
// palette's blank picture and the two pieces that stand for "nothing here"), and
// where the right button places it.
struct Placed {
    int piece;
    int row, col;
};

constexpr Placed kPieces[] = {
    {14, 18, 3},  {14, 18, 11},                              // tulips
    {15, 18, 7},  {15, 18, 20},                              // daisies
    {8, 17, 28},  {9, 17, 29},  {10, 18, 28}, {11, 18, 29},  // the big tree, in four quarters
    {39, 18, 26}, {40, 18, 27},                              // fence
    {25, 4, 13},  {26, 3, 19},  {27, 3, 20},  {28, 2, 29},   // clouds, the sun, a bird
    {57, 6, 17},  {57, 7, 15},  {58, 15, 17},                // butterflies
};

}  // namespace

std::unique_ptr<Level> SampleLevel() {
    auto level = std::make_unique<Level>();
    level->lastRow = 40;  // the height and width typed under New Level
    level->lastCol = 60;
    level->tileSet = static_cast<std::uint8_t>(TileSetNumber(QStringLiteral("Forest")).value());
    for (const Stroke& s : kStrokes)
        for (int r = std::min(s.row, s.lastRow); r <= std::max(s.row, s.lastRow); ++r)
            for (int c = std::min(s.col, s.lastCol); c <= std::max(s.col, s.lastCol); ++c)
                level->foreground[r][c] = static_cast<std::uint8_t>(s.tile);
    // The editor keeps a piece's palette number less one: code 2 is the first drawn piece.
    for (const Placed& p : kPieces)
        level->background[p.row][p.col] = static_cast<std::uint8_t>(p.piece - 1);
    return level;
}

}  // namespace vorin::demo
