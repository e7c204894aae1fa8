#include "demo-graphics/TileSets.h"

namespace vorin::demo {

std::vector<ThemedSet> AllTileSets() {
    return {CanyonSet(), IslandSet(), ForestSet(), CloudSet(), SnowSet(), CastleSet()};
}

}  // namespace vorin::demo
