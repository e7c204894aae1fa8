#include "demo-graphics/DemoFiles.h"

#include <QString>
#include <cstdio>
#include <cstdlib>

#include "formats/pictures/GraphicsFiles.h"

namespace vorin::demo {

namespace {

void PlanesOf(const std::vector<Tile>& tiles, SpritePlanes& planeA, SpritePlanes& planeB) {
    for (std::size_t n = 0; n < tiles.size() && n < planeA.size(); ++n)
        for (int row = 0; row < kSpriteSide; ++row) {
            planeA[n][row] = static_cast<std::int16_t>(tiles[n].sprite.planeA(row));
            planeB[n][row] = static_cast<std::int16_t>(tiles[n].sprite.planeB(row));
        }
}

}  // namespace

std::vector<std::uint8_t> EncodeMainFile(const std::vector<SpriteSet>& sets) {
    std::vector<TileSetSprites> sprites(sets.size());
    for (std::size_t s = 0; s < sets.size(); ++s) {
        sprites[s].count =
            static_cast<std::uint8_t>(std::min<std::size_t>(sets[s].tiles.size(), 255));
        PlanesOf(sets[s].tiles, sprites[s].planeA, sprites[s].planeB);
    }
    auto bytes = EncodeMainGraphics(sprites);
    // The art is this program's own: a set the file cannot hold is a mistake here.
    if (!bytes) {
        std::fprintf(stderr, "demo art: %s\n", qPrintable(bytes.error()));
        std::abort();
    }
    return std::move(*bytes);
}

std::vector<std::uint8_t> EncodePieceFile(const SpriteSet& pieces) {
    PieceSprites sprites;
    PlanesOf(pieces.tiles, sprites.planeA, sprites.planeB);
    return EncodePieces(sprites);
}

}  // namespace vorin::demo
