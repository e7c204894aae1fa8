#pragma once
// The tools, the level and the imported tile counts that a palette pick meets,
// and what a tile pick must leave behind.

#include <gtest/gtest.h>

#include <optional>

#include "model/Dimensions.h"
#include "model/EditingTools.h"
#include "model/Level.h"

namespace vorin::testing {

class PaletteTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Two imported tile sets of 30 and 5 tiles, and the 62 pieces; set 2 was never imported.
        counts[0] = 30;
        counts[1] = 5;
        counts[kPieceSet] = kPieceCount;
        ClearBrush(tools.brush);
        tools.selectedTile = 0;
        tools.selectedPiece = 1;
    }

    // Set 0 with this many tiles, a tile picked before and a copied brush that
    // an accepted pick must clear.
    void BeforeTilePick(int tileCount) {
        counts[0] = static_cast<std::uint8_t>(tileCount);
        level.tileSet = 0;
        tools.selectedTile = 55;
        ClearBrush(tools.brush);
        tools.brush[3][4] = 7;
    }
    // The pick made the selected tile the one-cell brush, or (nothing) changed nothing.
    void ExpectTilePick(std::optional<int> selected) const {
        if (!selected) {
            EXPECT_EQ(tools.selectedTile, 55);
            EXPECT_EQ(tools.brush[3][4], 7);
            EXPECT_EQ(tools.brush[0][0], -1);
            return;
        }
        EXPECT_EQ(tools.selectedTile, *selected);
        EXPECT_EQ(tools.brush[0][0], *selected);
        int others = 0;
        for (int r = 0; r < kBrushDim; ++r)
            for (int k = 0; k < kBrushDim; ++k)
                if ((r != 0 || k != 0) && tools.brush[r][k] != -1) ++others;
        EXPECT_EQ(others, 0);
    }

    EditingTools tools;
    Level level;
    TileCounts counts{};
};

}  // namespace vorin::testing
