// Snow: snow-capped frozen ground, shiny ice blocks, icicles, frozen water and
// snowy pines.

#include "demo-graphics/Props.h"
#include "demo-graphics/Terrain.h"
#include "demo-graphics/TileSets.h"

namespace vorin::demo {

namespace {

// Frozen earth: dark soil with frost in it and a few stones.
std::uint8_t SnowRock(int x, int y) {
    x &= 15, y &= 15;
    struct Stone {
        double x, y, rx, ry;
    };
    static constexpr Stone kStones[] = {{4, 5, 2.6, 1.8}, {12.5, 12, 2.0, 1.4}};
    for (const Stone& st : kStones) {
        const double u = (x - st.x) / st.rx, v = (y - st.y) / st.ry;
        const double d = u * u + v * v;
        if (d <= 1.0) return v < -0.2 ? kWhite : kLight;
        if (d <= 1.9 && v > -0.3) return kBlack;
    }
    const std::uint32_t h = Hash(x, y, 41) % 100;
    return h < 9 ? kLight : h < 14 ? kBlack : kDark;
}

TerrainStyle SnowStyle() {
    TerrainStyle st;
    st.fill = SnowRock;
    st.topDepth = 11;
    st.top = [](int x, int y, int d) -> std::uint8_t {
        x &= 15;
        // A soft cap of snow: drifts on top, drips hanging from its lower edge.
        static constexpr int kDrift[16] = {1, 0, 0, 0, 0, 1, 1, 2, 1, 1, 0, 0, 0, 0, 1, 1};
        static constexpr int kDepth[16] = {7, 7, 8, 9, 10, 8, 7, 7, 7, 8, 7, 7, 7, 8, 10, 9};
        if (d < kDrift[x]) return kWhite;
        if (d == kDrift[x]) return kBlack;
        if (d < kDepth[x] - 1) return d == kDepth[x] - 2 ? kLight : kWhite;
        if (d == kDepth[x] - 1) return kBlack;
        return SnowRock(x, y);
    };
    st.bottomDepth = 1;
    st.bottom = [](int, int, int) -> std::uint8_t { return kBlack; };
    st.sideDepth = 2;
    st.side = [](int, int, int d, bool left) -> std::uint8_t {
        return d == 0 ? kBlack : left ? kWhite : kDark;
    };
    return st;
}

// Clear ice: pale with long glints running across it.
std::uint8_t Ice(int x, int y) {
    x &= 15, y &= 15;
    const int k = (x + y) & 15;
    if (k == 3 || k == 11) return kWhite;
    if (k == 4 && y % 3 != 0) return kWhite;
    if ((x - y + 32) % 16 == 7 && y > 8) return kDark;  // a crack deep inside
    return kLight;
}

TerrainStyle IceStyle() {
    TerrainStyle st;
    st.fill = Ice;
    st.topDepth = 2;
    st.top = [](int, int, int d) -> std::uint8_t { return d == 0 ? kBlack : kWhite; };
    st.bottomDepth = 2;
    st.bottom = [](int, int, int d) -> std::uint8_t { return d == 0 ? kBlack : kDark; };
    st.sideDepth = 2;
    st.side = [](int, int, int d, bool left) -> std::uint8_t {
        return d == 0 ? kBlack : left ? kWhite : kDark;
    };
    st.roundCorners = false;
    return st;
}

Sprite IceBlock(bool cracked) {
    Sprite s = FromRows({
        "@@@@@@@@@@@@@@@@",
        "@..............@",
        "@.++..+++++++.#@",
        "@.+..++++++++##@",
        "@...++++++++.+#@",
        "@..++++++++..+#@",
        "@.++++++++..++#@",
        "@.+++++++..+++#@",
        "@.++++++..++++#@",
        "@.+++++..+++++#@",
        "@.++++..++++++#@",
        "@.+++..+++++++#@",
        "@.++..+++++++.#@",
        "@.+..+++++++..#@",
        "@.############@@",
        "@@@@@@@@@@@@@@@@",
    });
    if (cracked) {
        for (auto [x, y] : {std::pair{9, 2},
                            {9, 3},
                            {10, 4},
                            {10, 5},
                            {9, 6},
                            {11, 6},
                            {12, 7},
                            {8, 7},
                            {8, 8},
                            {7, 9}})
            s.set(x, y, kBlack);
    }
    return s;
}

Sprite Icicles(bool big) {
    if (big)
        return FromRows({
            "@@@@@@@@@@@@@@@@",
            "@..+@.+..@@.+.@@",
            ".@.+@.+#@..@+#@.",
            ".@.+@.+#@..@+#@.",
            ".@.+@@.+@...@+@.",
            "..@+#@.+@...@+@.",
            "..@+#@.+#@...@..",
            "..@.+@.+#@......",
            "...@+@.+@.......",
            "...@+@@+@.......",
            "...@.@.+@.......",
            "....@@.+@.......",
            "....@.@@........",
            "......@@........",
            "......@.........",
            "................",
        });
    return FromRows({
        "@@@@@@@@@@@@@@@@",
        "@.+#@.+@@..+#@.@",
        ".@.+@.#@.@.+@.@.",
        ".@.+@.@...@+@...",
        "..@+@.@...@+@...",
        "..@.@.....@.@...",
        "...@.......@....",
        "...@............",
        "................",
        "................",
        "................",
        "................",
        "................",
        "................",
        "................",
        "................",
    });
}

Sprite FrozenWater(bool surface) {
    return Generate([surface](int x, int y) -> std::uint8_t {
        // A sheet of ice on top, dark water under it with slow ripples.
        if (surface) {
            if (y < 3) return kWhite;
            if (y == 3 || y == 8) return kBlack;
            const int k = (x + y) & 15;
            if (y < 8) return k == 4 || k == 5 || k == 12 ? kWhite : kLight;
        }
        if ((y == 11 && x % 8 < 4) || (y == 14 && (x + 4) % 8 < 3)) return kLight;
        if (y == 6 && (x + 2) % 8 < 2) return kLight;
        return kDark;
    });
}

// A snowy pine over one cell's width: three layers of boughs, snow on each.
Sprite PineTop() {
    return FromRows({
        ".......@@.......",
        "......@..@......",
        "......@..@......",
        ".....@.##.@.....",
        ".....@@..@@.....",
        "....@.####.@....",
        "....@######@....",
        "...@@..##..@@...",
        "...@.######.@...",
        "..@@#######@#@..",
        "..@...####...@..",
        ".@.##########.@.",
        ".@############@.",
        "@@@..######..@@@",
        "@.############.@",
        "@@############@@",
    });
}

Sprite PineMiddle() {
    return FromRows({
        "..@..######..@..",
        ".@..########..@.",
        ".@############@.",
        "@@@##########@@@",
        "@.###@####@###.@",
        "@@@@@..##..@@@@@",
        "...@.######.@...",
        "..@..######..@..",
        "..@##########@..",
        ".@@####@@####@@.",
        ".@..########..@.",
        "@..##########..@",
        "@##############@",
        "@@@####@@####@@@",
        "...@@@#@@#@@@...",
        "......@++@......",
    });
}

Sprite PineTrunk() {
    return FromRows({
        "......@++@......",
        "......@+#@......",
        "......@+#@......",
        "......@++@......",
        "......@+#@......",
        "......@+#@......",
        "......@++@......",
        "......@+#@......",
        "......@+#@......",
        "......@++@......",
        ".....@++##@.....",
        ".....@+###@.....",
        "..@@@@@@@@@@@...",
        ".@...........@@.",
        "@...............",
        "@@@@@@@@@@@@@@@@",
    });
}

Sprite SnowDrift() {
    return FromRows({
        "................",
        "................",
        "................",
        "................",
        "................",
        "................",
        "................",
        "................",
        "................",
        "......@@@@......",
        "....@@....@@....",
        "..@@........@@..",
        ".@..........+.@.",
        "@.......+...++.@",
        "@....+++++++++.@",
        "@@@@@@@@@@@@@@@@",
    });
}

Sprite Crystal() {
    return FromRows({
        "................",
        "................",
        "................",
        ".......@........",
        "......@.@.......",
        ".....@..+@......",
        ".....@..+@....@.",
        "....@...++@..@+@",
        "....@..+++@..@+@",
        "..@.@..+++@.@.+@",
        ".@+@@..+++@.@.#@",
        ".@.+@.++++@.@+#@",
        "@..+@.++++@@.++@",
        "@.++@.+++#@@.+#@",
        "@+++@@++###@.##@",
        "@@@@@@@@@@@@@@@@",
    });
}

}  // namespace

ThemedSet SnowSet() {
    ThemedSet t;
    t.tiles.name = "Snow";
    SpriteSet& s = t.tiles;
    s.add(TerrainTiles(SnowStyle(), "snow",
                       kBlock | kInnerCorners | kSlopes | kGentleSlopes | kThinPlatform));
    s.add(TerrainTiles(IceStyle(), "ice", kBlock | kThinPlatform));
    s.add("ice block", IceBlock(false));
    s.add("cracked ice block", IceBlock(true));
    s.add("icicles", Icicles(false));
    s.add("big icicle", Icicles(true));
    s.add("frozen water surface", FrozenWater(true));
    s.add("frozen water", FrozenWater(false));
    s.add("pine top", PineTop());
    s.add("pine", PineMiddle());
    s.add("pine trunk", PineTrunk());
    s.add("snow drift", SnowDrift());
    s.add("crystal", Crystal());
    s.add("spikes", Spikes());
    s.add("crate", Crate());
    s.add("ladder", Ladder());

    // clang-format off
    t.scene.tiles = {
        "                        ",
        "              <=>       ",
        "                        ",
        "   P     [II]     #x    ",
        "   M      ^v     /tt\\   ",
        " c T d          /uSSD\\  ",
        "tttttttR~~~~~~LtuSSSSDtt",
        "SSSSSSSrwwwwwwlSSSSSSSSS",
        "SSSSSSSrwwwwwwlSSSSSSSSS",
    };
    t.scene.tileLegend = {
        {'t', "snow top"}, {'S', "snow fill"}, {'R', "snow top right"}, {'r', "snow right"},
        {'L', "snow top left"}, {'l', "snow left"}, {'/', "snow slope up"},
        {'u', "snow under slope up"}, {'\\', "snow slope down"}, {'D', "snow under slope down"},
        {'~', "frozen water surface"}, {'w', "frozen water"}, {'[', "ice ledge left"},
        {'I', "ice ledge"}, {']', "ice ledge right"}, {'^', "icicles"}, {'v', "big icicle"},
        {'#', "ice block"}, {'x', "cracked ice block"}, {'<', "snow ledge left"},
        {'=', "snow ledge"}, {'>', "snow ledge right"}, {'P', "pine top"}, {'M', "pine"},
        {'T', "pine trunk"}, {'c', "crystal"}, {'d', "snow drift"},
    };
    t.scene.pieces = {
        "                    m   ",
        "   *                    ",
        "                        ",
        "                        ",
        "                        ",
        "  S   p  ML             ",
    };
    t.scene.pieceLegend = {
        {'m', "moon"}, {'*', "stars"}, {'S', "snowman"}, {'p', "snowy pine"},
        {'M', "mountain left"}, {'L', "mountain right"},
    };
    // clang-format on
    return t;
}

}  // namespace vorin::demo
