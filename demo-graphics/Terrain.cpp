#include "demo-graphics/Terrain.h"

#include <algorithm>
#include <string>

namespace vorin::demo {

namespace {

// Far enough for every band; a run this long counts as "no air that way".
constexpr int kFar = 24;

int Distance(const TerrainMask& solid, int x, int y, int dx, int dy) {
    for (int k = 1; k <= kFar; ++k)
        if (!solid(x + k * dx, y + k * dy)) return k - 1;
    return kFar;
}

}  // namespace

Sprite RenderTerrain(const TerrainStyle& st, const TerrainMask& solid) {
    return Generate([&](int x, int y) -> std::uint8_t {
        if (!solid(x, y)) return kWhite;
        const int up = Distance(solid, x, y, 0, -1);
        const int down = Distance(solid, x, y, 0, 1);
        const int left = Distance(solid, x, y, -1, 0);
        const int right = Distance(solid, x, y, 1, 0);
        const int side = std::min(left, right);
        // An outer corner has air on two sides and on the diagonal between them;
        // a slope's surface pixels have air on two sides too but not there.
        if (st.roundCorners && (up == 0 || down == 0) && side == 0) {
            const int dy = up == 0 ? 1 : -1, dx = left == 0 ? -1 : 1;
            if (!solid(x + dx, y + dy)) return kWhite;
        }
        if (up < st.topDepth) return st.top(x, y, up);
        if (down < st.bottomDepth) return st.bottom(x, y, down);
        if (side < st.sideDepth) return st.side(x, y, side, left <= right);
        // Inner corners: air only on a diagonal. The surface bands turn the
        // corner there instead of ending against the fill.
        if (up == kFar) {
            const int d = std::min(left == kFar ? Distance(solid, x, y, -1, -1) : kFar,
                                   right == kFar ? Distance(solid, x, y, 1, -1) : kFar);
            if (d < st.topDepth) return st.top(x, y, d);
        }
        if (down == kFar) {
            const int d = std::min(left == kFar ? Distance(solid, x, y, -1, 1) : kFar,
                                   right == kFar ? Distance(solid, x, y, 1, 1) : kFar);
            if (d < st.bottomDepth) return st.bottom(x, y, d);
        }
        return st.fill(x, y);
    });
}

std::vector<Tile> TerrainTiles(const TerrainStyle& st, std::string_view prefix, unsigned parts) {
    std::vector<Tile> out;
    auto add = [&](std::string_view what, const TerrainMask& m) {
        out.push_back({std::string(prefix) + " " + std::string(what), RenderTerrain(st, m)});
    };
    constexpr int S = kSpriteSide;
    if (parts & kBlock) {
        add("fill", [](int, int) { return true; });
        add("top", [](int, int y) { return y >= 0; });
        add("top left", [](int x, int y) { return y >= 0 && x >= 0; });
        add("top right", [](int x, int y) { return y >= 0 && x < S; });
        add("left", [](int x, int) { return x >= 0; });
        add("right", [](int x, int) { return x < S; });
        add("bottom", [](int, int y) { return y < S; });
        add("bottom left", [](int x, int y) { return y < S && x >= 0; });
        add("bottom right", [](int x, int y) { return y < S && x < S; });
    }
    if (parts & kInnerCorners) {
        add("inner top left", [](int x, int y) { return !(x < 0 && y < 0); });
        add("inner top right", [](int x, int y) { return !(x >= S && y < 0); });
        add("inner bottom left", [](int x, int y) { return !(x < 0 && y >= S); });
        add("inner bottom right", [](int x, int y) { return !(x >= S && y >= S); });
    }
    if (parts & kSlopes) {
        add("slope up", [](int x, int y) { return y >= S - 1 - x; });
        add("under slope up", [](int x, int y) { return y >= -1 - x; });
        add("slope down", [](int x, int y) { return y >= x; });
        add("under slope down", [](int x, int y) { return y >= x - S; });
    }
    if (parts & kGentleSlopes) {
        // One line over two cells: 2y >= 30 - x, the low cell first.
        add("gentle up low", [](int x, int y) { return 2 * y >= 2 * S - 2 - x; });
        add("gentle up high", [](int x, int y) { return 2 * y >= S - 2 - x; });
        add("under gentle up", [](int x, int y) { return 2 * y >= -2 - x; });
        add("gentle down high", [](int x, int y) { return 2 * y >= x - 1; });
        add("gentle down low", [](int x, int y) { return 2 * y >= S - 1 + x; });
        add("under gentle down", [](int x, int y) { return 2 * y >= x - S - 1; });
    }
    if (parts & kThinPlatform) {
        add("ledge left", [](int x, int y) { return y >= 0 && y < S && x >= 0; });
        add("ledge", [](int, int y) { return y >= 0 && y < S; });
        add("ledge right", [](int x, int y) { return y >= 0 && y < S && x < S; });
        add("block", [](int x, int y) { return y >= 0 && y < S && x >= 0 && x < S; });
    }
    if (parts & kColumn) {
        add("column top", [](int x, int y) { return x >= 0 && x < S && y >= 0; });
        add("column", [](int x, int) { return x >= 0 && x < S; });
        add("column bottom", [](int x, int y) { return x >= 0 && x < S && y < S; });
    }
    return out;
}

}  // namespace vorin::demo
