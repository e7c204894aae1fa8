#pragma once
// Graphics files for the tests of the picture sheets: sets of varied sprites in
// the form build-graphics writes, and the pictures and counts an import makes of
// a folder (Qt Gui).

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <memory>
#include <random>
#include <vector>

#include "TestSupport.h"
#include "formats/pictures/GraphicsFiles.h"
#include "render/GraphicsLoader.h"

namespace vorin::testing {

// Sets of the given counts whose words come from the seed: every shade occurs.
inline std::vector<TileSetSprites> VariedSets(const std::vector<int>& counts, unsigned seed = 1) {
    std::mt19937 random(seed);
    std::vector<TileSetSprites> sets(counts.size());
    for (std::size_t s = 0; s < counts.size(); ++s) {
        sets[s].count = static_cast<std::uint8_t>(counts[s]);
        for (int n = 0; n < counts[s]; ++n)
            for (int r = 0; r < 16; ++r) {
                sets[s].planeA[n][r] = static_cast<std::int16_t>(random());
                sets[s].planeB[n][r] = static_cast<std::int16_t>(random());
            }
    }
    return sets;
}

inline PieceSprites VariedPieces(unsigned seed = 2) {
    PieceSprites pieces;
    const auto sets = VariedSets({62}, seed);
    pieces.planeA = sets[0].planeA;
    pieces.planeB = sets[0].planeB;
    return pieces;
}

// main.vrnx.89y and backgraph.89y as build-graphics writes them.
inline void WriteBuiltForm(const QDir& dir, const std::vector<TileSetSprites>& sets,
                           const MainGraphicsNames& names = {},
                           const PieceSprites& pieces = VariedPieces()) {
    const auto main = EncodeMainGraphics(sets, names);
    ASSERT_TRUE(main.has_value()) << main.error().toStdString();
    WriteFileBytes(dir.filePath("main.vrnx.89y"), *main);
    WriteFileBytes(dir.filePath("backgraph.89y"), EncodePieces(pieces));
}

// What the editor's import makes of a folder, pictures in memory.
inline std::unique_ptr<Graphics> ImportFrom(const QString& folder) {
    auto gfx = std::make_unique<Graphics>();
    GraphicsReport report;
    ImportGraphics(*gfx, QDir(folder), report);
    return gfx;
}

// Cell n of a sheet, ten cells a row, as 32-bit RGB.
inline QImage SheetCell(const QImage& sheet, int n, int columns = 10) {
    return sheet.copy((n % columns) * 16, (n / columns) * 16, 16, 16)
        .convertToFormat(QImage::Format_RGB32);
}

// The sets (and the picture numbers in them) whose pictures or counts differ.
inline std::vector<std::pair<int, int>> PictureDifferences(const Graphics& a, const Graphics& b) {
    std::vector<std::pair<int, int>> out;
    for (int s = 0; s < kPictureSets; ++s) {
        if (a.tileCounts[s] != b.tileCounts[s]) out.push_back({s, -1});
        const int last = std::max(a.tileCounts[s], b.tileCounts[s]);
        for (int n = 0; n <= last && n < kMaxPictures; ++n)
            if (a.pictures[n][s] != b.pictures[n][s]) out.push_back({s, n});
    }
    return out;
}

}  // namespace vorin::testing
