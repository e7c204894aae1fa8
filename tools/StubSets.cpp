/*
 * Supplies simple placeholder pieces and gathers the six themed sets into one list, in a fixed
 * order.
 */
#include "tools/TileSets.h"
namespace vorin::demo {
static ThemedSet Stub(const char* n) { ThemedSet t; t.tiles.name = n; Sprite s; FillRect(s,2,2,13,13,kDark); for (int i=0;i<30;++i){ s.set(i%16, i/16, kBlack); t.tiles.add(std::to_string(i), s);} return t; }
// The sprite accumulates, so piece i has i + 1 black pixels.
SpriteSet BackgroundPieces() { SpriteSet p; p.name="pieces"; Sprite s; for (int i=0;i<62;++i){ s.set(i%16, i/16, kBlack); p.add(std::to_string(i), s);} return p; }
std::vector<ThemedSet> AllTileSets() { return {CanyonSet(), IslandSet(), ForestSet(), CloudSet(), SnowSet(), CastleSet()}; }
}
