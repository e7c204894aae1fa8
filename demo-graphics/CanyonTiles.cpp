// Canyon: layered sandstone with a cracked, sun-baked top, cacti, boulders and
// a rope bridge.

#include "demo-graphics/Props.h"
#include "demo-graphics/Terrain.h"
#include "demo-graphics/TileSets.h"

namespace vorin::demo {

namespace {

// Layers of sandstone whose seams wander up and down a pixel; the pattern
// repeats every cell so that the rock tiles.
std::uint8_t Sandstone(int x, int y) {
    x &= 15, y &= 15;
    static constexpr int kSeamA[16] = {4, 4, 4, 5, 5, 5, 5, 4, 4, 3, 3, 3, 4, 4, 4, 4};
    static constexpr int kSeamB[16] = {11, 11, 12, 12, 12, 11, 11, 11,
                                       11, 11, 10, 10, 10, 11, 11, 11};
    const std::uint32_t h = Hash(x, y, 11) % 100;
    const int a = kSeamA[x], b = kSeamB[x];
    // A pale layer between the seams, a darker one across the cell border.
    if (y == a) return kBlack;
    if (y == a + 1) return h < 15 ? kLight : kWhite;
    if (y > a && y < b) return h < 7 ? kDark : kLight;
    if (y == b) return kDark;
    if (y == b + 1) return h < 30 ? kDark : kLight;
    if ((x + 5 * y) % 11 < 4) return kLight;  // streaks in the dark layer
    return h < 8 ? kBlack : kDark;
}

TerrainStyle CanyonRock() {
    TerrainStyle st;
    st.fill = Sandstone;
    st.topDepth = 4;
    st.top = [](int x, int y, int d) -> std::uint8_t {
        x &= 15;
        if (d == 0) return kBlack;
        // The dry crust: pale, with cracks reaching into the shadow under it.
        const bool crack = (x == 3 && d <= 3) || (x == 4 && d == 3) || (x == 11 && d >= 2);
        if (crack && d >= 2) return kDark;
        if (d == 1) return kWhite;
        if (d == 2) return Hash(x, 0, 7) % 4 == 0 ? kWhite : kLight;
        return (x + y) % 3 == 0 ? kLight : kDark;
    };
    st.bottomDepth = 2;
    st.bottom = [](int, int, int d) -> std::uint8_t { return d == 0 ? kBlack : kDark; };
    st.sideDepth = 2;
    st.side = [](int, int y, int d, bool left) -> std::uint8_t {
        if (d == 0) return kBlack;
        if (left) return y % 5 == 0 ? kLight : kWhite;
        return kDark;
    };
    return st;
}

Sprite CactusTop() {
    return FromRows({
        "................",
        "......@@@@......",
        ".....@+.+#@.....",
        "....@+.+.+#@....",
        "....@+.+.+#@....",
        "....@+.+.+#@....",
        "....@+.+.+#@....",
        "....@+.+.+#@....",
        "....@+.+.+#@....",
        "....@+.+.+#@....",
        "....@+.+.+#@....",
        "....@+.+.+#@....",
        "....@+.+.+#@....",
        "....@+.+.+#@....",
        "....@+.+.+#@....",
        "....@+.+.+#@....",
    });
}

Sprite CactusArms() {
    return FromRows({
        "....@+.+.+#@....",
        ".@@.@+.+.+#@....",
        "@+#@@+.+.+#@....",
        "@+#@@+.+.+#@.@@.",
        "@+#@@+.+.+#@@+#@",
        "@+#@@+.+.+#@@+#@",
        "@+#@@+.+.+#@@+#@",
        "@+##@+.+.+#@@+#@",
        ".@+#++.+.+#@@+#@",
        "..@@##.+.+#@@+#@",
        "....@+.+.+#+#+#@",
        "....@+.+.+####@.",
        "....@+.+.+#@@@..",
        "....@+.+.+#@....",
        "....@+.+.+#@....",
        "....@+.+.+#@....",
    });
}

Sprite CactusBase() {
    return FromRows({
        "....@+.+.+#@....",
        "....@+.+.+#@....",
        "....@+.+.+#@....",
        "....@+.+.+#@....",
        "....@+.+.+#@....",
        "....@+.+.+#@....",
        "....@+.+.+#@....",
        "....@+.+.+#@....",
        "....@+.+.+#@....",
        "....@+.+.+#@....",
        "....@+.+.+#@....",
        "....@+.+.+#@....",
        "...@#+.+.+##@...",
        "..@##+++++###@..",
        ".@@@@@@@@@@@@@@.",
        "................",
    });
}

Sprite Boulder() {
    return FromRows({
        "................",
        "................",
        "................",
        ".....@@@@@@.....",
        "...@@..++++@@...",
        "..@..+++++++#@..",
        "..@.++++++++#@..",
        ".@.++++@++++##@.",
        ".@+++++@@+++##@.",
        ".@++++++@+++##@.",
        ".@++++++++++##@.",
        ".@+++++++++###@.",
        "..@#++++++####@.",
        "..@###########@.",
        "...@@@@@@@@@@@..",
        "................",
    });
}

Sprite Pebbles() {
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
        "..........@@@...",
        "...@@@...@.+#@..",
        "..@.+#@..@++#@..",
        ".@.++##@..@@@...",
        ".@++###@.....@@.",
        "..@@@@@.....@+#@",
        "................",
    });
}

Sprite Bones() {
    return FromRows({
        "................",
        "................",
        "................",
        "................",
        "................",
        "................",
        "....@@@@@.......",
        "...@.....@......",
        "..@..@..@.@.....",
        "..@..@..@.@.....",
        "..@.......@..@@.",
        "...@.@.@.@..@.@@",
        "....@@@@@..@...@",
        ".@@.......@.@@@.",
        "@..@@@@@@@.@....",
        ".@@.......@.....",
    });
}

Sprite BridgeRope(End end) {
    // Planks hang from two ropes; the posts at the ends stand on the cliff.
    Sprite s;
    for (int x = 0; x < 16; ++x) {
        const int sag = end == End::kMiddle ? 1 : 0;
        s.set(x, 1 + sag, kBlack);
        const bool plankGap = x % 4 == 3;
        FillRect(s, x, 6, x, 8, plankGap ? kWhite : kLight);
        s.set(x, 5, kBlack);
        s.set(x, 9, kBlack);
        if (!plankGap) s.set(x, 8, kDark);
        if (x % 4 == 1) Line(s, x, 2 + sag, x, 4, kDark);
    }
    if (end != End::kMiddle) {
        const int x0 = end == End::kLeft ? 0 : 12;
        FillRect(s, x0, 0, x0 + 3, 15, kLight);
        FrameRect(s, x0, 0, x0 + 3, 15, kBlack);
        FillRect(s, x0 + 2, 1, x0 + 2, 14, kDark);
        FillRect(s, x0, 0, x0 + 3, 0, kBlack);
        FillRect(s, x0 + 1, 3, x0 + 2, 3, kBlack);  // the knot of the rope
    }
    return s;
}

Sprite Fossil() {
    TerrainStyle st = CanyonRock();
    Sprite s = RenderTerrain(st, [](int, int) { return true; });
    const Sprite shell = FromRows({
        "................",
        "................",
        "................",
        "................",
        "......@@@@......",
        ".....@.++.@.....",
        "....@.@@@.+@....",
        "....@+@.@.+@....",
        "....@+@@..+@....",
        "....@+...++@....",
        ".....@++++@.....",
        "......@@@@......",
        "................",
        "................",
        "................",
        "................",
    });
    return Over(s, shell);
}

Sprite CaveWall() {
    // The rock behind, in shadow: the same layers, darker.
    return Generate([](int x, int y) -> std::uint8_t {
        const std::uint8_t v = Sandstone(x, y);
        return v == kWhite ? kLight : v == kLight ? kDark : kBlack;
    });
}

}  // namespace

ThemedSet CanyonSet() {
    ThemedSet t;
    t.tiles.name = "Canyon";
    SpriteSet& s = t.tiles;
    const TerrainStyle rock = CanyonRock();
    s.add(TerrainTiles(rock, "rock",
                       kBlock | kInnerCorners | kSlopes | kGentleSlopes | kThinPlatform));
    s.add("rock fossil", Fossil());
    s.add("cave wall", CaveWall());
    s.add("bridge left", BridgeRope(End::kLeft));
    s.add("bridge", BridgeRope(End::kMiddle));
    s.add("bridge right", BridgeRope(End::kRight));
    s.add("plank left", PlankPlatform(End::kLeft));
    s.add("plank", PlankPlatform(End::kMiddle));
    s.add("plank right", PlankPlatform(End::kRight));
    s.add("cactus top", CactusTop());
    s.add("cactus arms", CactusArms());
    s.add("cactus base", CactusBase());
    s.add("boulder", Boulder());
    s.add("pebbles", Pebbles());
    s.add("bones", Bones());
    s.add("crate", Crate());
    s.add("ladder", Ladder());
    s.add("rope", Rope());
    s.add("spikes", Spikes());

    // clang-format off
    t.scene.tiles = {
        "                        ",
        "               <->      ",
        "  T                     ",
        "  A     pPq             ",
        "  B .                   ",
        "ttttttR      /ttt\\      ",
        "FFFFFFr  oe /uFFFd\\     ",
        "FFFFFFJtttttuFFFFFdRbmnL",
        "FFFFFFFFFFFFFFFFFFFr   l",
        "FFFfFFFFFFFFFFFFFFFr   l",
    };
    t.scene.tileLegend = {
        {'t', "rock top"}, {'F', "rock fill"}, {'R', "rock top right"}, {'r', "rock right"},
        {'J', "rock inner top right"}, {'L', "rock top left"}, {'l', "rock left"},
        {'/', "rock slope up"}, {'u', "rock under slope up"}, {'\\', "rock slope down"},
        {'d', "rock under slope down"}, {'f', "rock fossil"}, {'<', "rock ledge left"},
        {'-', "rock ledge"}, {'>', "rock ledge right"}, {'b', "bridge left"}, {'m', "bridge"},
        {'n', "bridge right"}, {'p', "plank left"}, {'P', "plank"}, {'q', "plank right"},
        {'T', "cactus top"}, {'A', "cactus arms"}, {'B', "cactus base"}, {'.', "bones"},
        {'o', "boulder"}, {'e', "pebbles"},
    };
    t.scene.pieces = {
        "                     s  ",
        "   c                    ",
        "                        ",
        "                        ",
        "k                       ",
        "                        ",
        "       ML  >            ",
    };
    t.scene.pieceLegend = {
        {'s', "sun"}, {'c', "small cloud"}, {'M', "mountain left"}, {'L', "mountain right"},
        {'>', "sign right"}, {'k', "cactus"},
    };
    // clang-format on
    return t;
}

}  // namespace vorin::demo
