// The level tools: the bucket fill, the rectangle fill, the eraser and the pick from the level.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "model/LevelTools.h"

namespace vorin {
static void PrintTo(const CellWrite& w, std::ostream* os) {
    *os << (w.layer == LevelLayer::Foreground ? "fg" : "bg") << " (" << w.cell.row << ", "
        << w.cell.col << ") " << int(w.before) << " -> " << int(w.after);
}
}  // namespace vorin

namespace vorin::testing {
namespace {

constexpr auto kFg = LevelLayer::Foreground;
constexpr auto kBg = LevelLayer::Background;

// Cells and brush positions are drawn as characters: '0'..'9' are values 0..9, 'a'..'z' are
// 10..35, and '.' in a brush is an empty position.
int ValueOf(char c) {
    if (c == '.') return -1;
    return c <= '9' ? c - '0' : c - 'a' + 10;
}
char CharOf(int value) {
    return static_cast<char>(value < 10 ? '0' + value : 'a' + value - 10);
}

using Picture = std::vector<std::string>;

class LevelTools : public ::testing::Test {
  protected:
    void SetUp() override {
        // Every cell of both layers, inside the level or beyond it, starts the same.
        level.foreground.fill(1);
        level.background.fill(1);
        ClearBrush(tools.brush);
        tools.selectedPiece = 5;
    }

    // The level's size from the picture, its cells from the top-left one.
    void Draw(LevelLayer layer, const Picture& rows) {
        level.lastRow = static_cast<std::int16_t>(rows.size() - 1);
        level.lastCol = static_cast<std::int16_t>(rows[0].size() - 1);
        for (std::size_t r = 0; r < rows.size(); ++r)
            for (std::size_t c = 0; c < rows[r].size(); ++c)
                LayerOf(level, layer)[r][c] = static_cast<std::uint8_t>(ValueOf(rows[r][c]));
    }
    void Brush(const Picture& rows) {
        ClearBrush(tools.brush);
        for (std::size_t i = 0; i < rows.size(); ++i)
            for (std::size_t j = 0; j < rows[i].size(); ++j)
                tools.brush[i][j] = static_cast<std::int16_t>(ValueOf(rows[i][j]));
    }
    // The level's cells and one row and one column beyond it.
    Picture Shown(LevelLayer layer) const {
        Picture rows(level.lastRow + 2, std::string(level.lastCol + 2, ' '));
        for (int r = 0; r <= level.lastRow + 1; ++r)
            for (int c = 0; c <= level.lastCol + 1; ++c)
                rows[r][c] = CharOf(LayerOf(level, layer)[r][c]);
        return rows;
    }

    // An undo of the edit gives back the level as it was, each cell listed once with a change.
    void ExpectUndoable(const Level& was, const FieldEdit& edit) const {
        Level undone = level;
        for (auto w = edit.written.rbegin(); w != edit.written.rend(); ++w) {
            std::uint8_t& cell = LayerOf(undone, w->layer)[w->cell.row][w->cell.col];
            EXPECT_EQ(cell, w->after);
            EXPECT_NE(w->before, w->after);
            cell = w->before;
        }
        EXPECT_TRUE(undone == was);
        EXPECT_TRUE(edit.pictures.empty());
    }

    Level level;
    EditingTools tools;
};

// In fill order; the tests compare them sorted.
std::vector<CellWrite> Sorted(std::vector<CellWrite> written) {
    std::sort(written.begin(), written.end(), [](const CellWrite& a, const CellWrite& b) {
        return std::pair(a.cell.row, a.cell.col) < std::pair(b.cell.row, b.cell.col);
    });
    return written;
}

struct FillCase {
    const char* what;
    Picture cells;  // of the foreground
    Picture brush;
    LevelCell start;
    Picture after;  // with the row and column beyond the level, which hold 1
};

TEST_F(LevelTools, BucketFillOfTheForegroundTilesTheBrushOverTheRegion) {
    // The pictures keep a row to a line.
    // clang-format off
    const FillCase cases[] = {
        {"diagonal neighbours and cells beyond the level's edge stay",
         {"112111",
          "121111",
          "211222",
          "112111"},
         {"7"},
         {0, 0},
         {"7721111",
          "7211111",
          "2112221",
          "1121111",
          "1111111"}},
        {"the region reaches the level's edge and stops there",
         {"112111",
          "121111",
          "211222",
          "112111"},
         {"7"},
         {0, 4},
         {"1127771",
          "1277771",
          "2772221",
          "7721111",
          "1111111"}},
        {"a block anchored at the click repeats up and left as well",
         {"111111",
          "111111",
          "111111"},
         {"abc",
          "def"},
         {1, 1},
         {"fdefde1",
          "cabcab1",
          "fdefde1",
          "1111111"}},
        {"an empty position leaves its cell, and the fill goes on past it",
         {"1111",
          "1222"},
         {"a.",
          "bc"},
         {0, 0},
         {"a1a11",
          "b2221",
          "11111"}},
        {"a brush whose block starts past (0, 0) repeats only its block",
         {"222",
          "212",
          "111"},
         {"...",
          "..9"},
         {2, 0},
         {"2221",
          "2921",
          "9991",
          "1111"}},
        {"the region's own value in the pattern keeps the region whole",
         {"1112",
          "1112",
          "1112"},
         {"1",
          "3"},
         {2, 2},
         {"11121",
          "33321",
          "11121",
          "11111"}},
        {"the region's own value alone changes nothing",
         {"1112",
          "1112"},
         {"1"},
         {0, 0},
         {"11121",
          "11121",
          "11111"}},
    };
    // clang-format on
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Draw(kFg, c.cells);
        Brush(c.brush);
        const Level was = level;
        const FieldEdit edit = BucketFill(level, tools, kFg, c.start);
        EXPECT_EQ(Shown(kFg), c.after);
        EXPECT_TRUE(level.background == was.background);
        ExpectUndoable(was, edit);
    }
}

TEST_F(LevelTools, BucketFillListsEachChangedCellWithTheValueItHeld) {
    Draw(kFg, {"5521", "5311"});
    Brush({"7", "5"});
    const FieldEdit edit = BucketFill(level, tools, kFg, {0, 1});
    // (1, 0) took back its own 5, so only the top row changed.
    EXPECT_EQ(Sorted(edit.written),
              (std::vector<CellWrite>{{kFg, {0, 0}, 5, 7}, {kFg, {0, 1}, 5, 7}}));
}

// The cells of start's region, found a cell at a time: the fill's runs of eight cells at a
// time must stop at the same cells.
std::vector<LevelCell> RegionOf(const Level& level, LevelCell start) {
    const std::uint8_t value = level.foreground[start.row][start.col];
    std::vector<std::vector<bool>> seen(level.lastRow + 1, std::vector<bool>(level.lastCol + 1));
    std::vector<LevelCell> region{start}, next{start};
    seen[start.row][start.col] = true;
    while (!next.empty()) {
        const LevelCell at = next.back();
        next.pop_back();
        for (const LevelCell step :
             {LevelCell{-1, 0}, LevelCell{1, 0}, LevelCell{0, -1}, LevelCell{0, 1}}) {
            const LevelCell n{at.row + step.row, at.col + step.col};
            if (n.row < 0 || n.row > level.lastRow || n.col < 0 || n.col > level.lastCol ||
                seen[n.row][n.col] || level.foreground[n.row][n.col] != value)
                continue;
            seen[n.row][n.col] = true;
            region.push_back(n);
            next.push_back(n);
        }
    }
    return region;
}

TEST_F(LevelTools, BucketFillFindsTheRegionOfAWideLevelCellForCell) {
    // Mostly 2s with scattered 3s (one bit apart), the level's edge inside a word of eight cells.
    level.lastRow = 40;
    level.lastCol = 69;
    unsigned seed = 12345;
    for (int r = 0; r <= level.lastRow; ++r)
        for (int c = 0; c <= level.lastCol; ++c) {
            seed = seed * 1103515245 + 12345;
            level.foreground[r][c] = (seed >> 16) % 10 < 3 ? 3 : 2;
        }
    const std::pair<LevelCell, char> clicks[] = {{{0, 0}, '7'}, {{20, 35}, '8'}, {{40, 69}, '9'}};
    for (const auto& [start, tile] : clicks) {
        SCOPED_TRACE(::testing::Message() << "from (" << start.row << ", " << start.col << ")");
        Brush({std::string(1, tile)});
        Level expected = level;
        for (const LevelCell cell : RegionOf(level, start))
            expected.foreground[cell.row][cell.col] = static_cast<std::uint8_t>(ValueOf(tile));
        const Level was = level;
        const FieldEdit edit = BucketFill(level, tools, kFg, start);
        EXPECT_TRUE(level == expected);
        ExpectUndoable(was, edit);
    }
}

TEST_F(LevelTools, BucketFillOfTheBackgroundStoresTheSelectedPiecesCode) {
    Draw(kBg, {"441", "141", "444"});
    level.lastCol = 1;  // the column of 1s lies beyond the level
    tools.selectedPiece = 8;
    const Level was = level;
    const FieldEdit edit = BucketFill(level, tools, kBg, {2, 1});
    EXPECT_EQ(Shown(kBg), (Picture{"771", "171", "774", "111"}));
    EXPECT_TRUE(level.foreground == was.foreground);
    ExpectUndoable(was, edit);

    // Code 7 again over the 7s: the region's own value.
    EXPECT_TRUE(BucketFill(level, tools, kBg, {0, 0}).written.empty());
    EXPECT_EQ(Shown(kBg), (Picture{"771", "171", "774", "111"}));
}

TEST_F(LevelTools, BucketFillRefusesAStartOutsideTheLevelAndAnEmptyBrush) {
    Draw(kFg, {"111", "111"});
    const Level was = level;
    Brush({"7"});
    for (const LevelCell start : {LevelCell{-1, 0}, LevelCell{0, -1}, LevelCell{2, 0},
                                  LevelCell{0, 3}, LevelCell{1000, 1000}})
        EXPECT_TRUE(BucketFill(level, tools, kFg, start).written.empty());
    level.lastRow = -1;  // a level with no cells
    EXPECT_TRUE(BucketFill(level, tools, kFg, {0, 0}).written.empty());
    level.lastRow = 1;
    Brush({});
    EXPECT_TRUE(BucketFill(level, tools, kFg, {0, 0}).written.empty());
    EXPECT_TRUE(level == was);
}

struct RectangleCase {
    const char* what;
    LevelLayer layer;
    LevelCell a, b;
    Picture after;
};

TEST_F(LevelTools, FillRectangleCoversItsCellsWithinTheLevel) {
    const RectangleCase cases[] = {
        {"top-left corner first", kFg, {0, 1}, {1, 3}, {"1abc1", "1def1", "11111", "11111"}},
        {"bottom-right corner first", kFg, {1, 3}, {0, 1}, {"1abc1", "1def1", "11111", "11111"}},
        {"the other two corners", kFg, {1, 1}, {0, 3}, {"1abc1", "1def1", "11111", "11111"}},
        {"one cell", kFg, {2, 2}, {2, 2}, {"11111", "11111", "11a11", "11111"}},
        {"clipped, the pattern still anchored at the corner outside",
         kFg,
         {-1, -2},
         {9, 9},
         {"fdef1", "cabc1", "fdef1", "11111"}},
        {"wholly outside", kFg, {3, 0}, {5, 5}, {"11111", "11111", "11111", "11111"}},
        {"the background takes the piece's code",
         kBg,
         {2, 3},
         {1, 0},
         {"11111", "44441", "44441", "11111"}},
    };
    for (const RectangleCase& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Draw(kFg, {"1111", "1111", "1111"});
        Brush({"abc", "def"});
        const Level was = level;
        const FieldEdit edit = FillRectangle(level, tools, c.layer, c.a, c.b);
        EXPECT_EQ(Shown(c.layer), c.after);
        const LevelLayer other = c.layer == kFg ? kBg : kFg;
        EXPECT_TRUE(LayerOf(level, other) == LayerOf(was, other));
        ExpectUndoable(was, edit);
    }
}

TEST_F(LevelTools, FillRectangleListsItsChangesRowByRow) {
    Draw(kFg, {"123", "456"});
    Brush({"3.3", "9.9"});
    const FieldEdit edit = FillRectangle(level, tools, kFg, {1, 2}, {0, 0});
    // (0, 2) already held 3; the empty column leaves (0, 1) and (1, 1) alone.
    EXPECT_EQ(edit.written, (std::vector<CellWrite>{
                                {kFg, {0, 0}, 1, 3}, {kFg, {1, 0}, 4, 9}, {kFg, {1, 2}, 6, 9}}));
    Brush({});
    EXPECT_TRUE(FillRectangle(level, tools, kFg, {0, 0}, {1, 2}).written.empty());
}

TEST_F(LevelTools, EraseCellClearsOneLayerOfOneCell) {
    Draw(kFg, {"77", "77"});
    Draw(kBg, {"88", "80"});
    EXPECT_EQ(EraseCell(level, kFg, {0, 1}).written, (std::vector<CellWrite>{{kFg, {0, 1}, 7, 0}}));
    EXPECT_EQ(EraseCell(level, kBg, {1, 0}).written, (std::vector<CellWrite>{{kBg, {1, 0}, 8, 0}}));
    EXPECT_EQ(Shown(kFg), (Picture{"701", "771", "111"}));
    EXPECT_EQ(Shown(kBg), (Picture{"881", "001", "111"}));

    const Level was = level;
    EXPECT_TRUE(EraseCell(level, kBg, {1, 1}).written.empty());  // already 0
    EXPECT_TRUE(EraseCell(level, kFg, {2, 0}).written.empty());  // beyond the last row
    EXPECT_TRUE(EraseCell(level, kFg, {0, -1}).written.empty());
    EXPECT_TRUE(level == was);
}

struct PickCase {
    const char* what;
    LevelLayer layer;
    int value;       // of the cell picked from
    LevelCell cell;  // in a level of 2 x 2 cells
    std::optional<int> picked;
};

TEST_F(LevelTools, PickFromLevelTakesWhatThePalettesWouldOffer) {
    TileCounts counts{};
    counts[3] = 20;
    counts[kPieceSet] = kPieceCount;
    const PickCase cases[] = {
        {"a tile of the set", kFg, 12, {1, 1}, 12},
        {"the set's last tile", kFg, 20, {0, 1}, 20},
        {"blank tile 0", kFg, 0, {0, 0}, 0},
        {"a tile past the set", kFg, 21, {0, 0}, std::nullopt},
        {"a piece code gives its picture", kBg, 6, {1, 0}, 7},
        {"code 0 gives picture 1", kBg, 0, {1, 0}, 1},
        {"the last piece", kBg, kPieceCount - 1, {1, 0}, kPieceCount},
        {"a code past the pieces", kBg, kPieceCount, {1, 0}, std::nullopt},
        {"code 255 does not wrap round to picture 0", kBg, 255, {1, 0}, std::nullopt},
        {"beyond the last row", kFg, 3, {2, 0}, std::nullopt},
        {"left of the first column", kBg, 3, {0, -1}, std::nullopt},
    };
    for (const PickCase& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Draw(kFg, {"11", "11"});
        level.tileSet = 3;
        if (c.cell.row >= 0 && c.cell.col >= 0)
            LayerOf(level, c.layer)[c.cell.row][c.cell.col] = static_cast<std::uint8_t>(c.value);
        Brush({"..", ".4"});
        tools.selectedTile = 4;
        EditingTools expected = tools;
        if (c.picked && c.layer == kFg) {
            ClearBrush(expected.brush);
            expected.brush[0][0] = expected.selectedTile = static_cast<std::int16_t>(*c.picked);
        }
        if (c.picked && c.layer == kBg)
            expected.selectedPiece = static_cast<std::int16_t>(*c.picked);
        EXPECT_EQ(PickFromLevel(tools, level, counts, c.layer, c.cell), c.picked.has_value());
        EXPECT_TRUE(tools == expected);
    }
}

TEST_F(LevelTools, ARefusedPiecePickStillLeavesAPictureToPaint) {
    const TileCounts counts{};  // no pieces imported
    tools.selectedPiece = 0;
    EXPECT_FALSE(PickFromLevel(tools, level, counts, kBg, {0, 0}));
    EXPECT_EQ(tools.selectedPiece, 1);
}

}  // namespace
}  // namespace vorin::testing
