// Forest: grassy earth, tree trunks under a canopy of leaves, logs, giant
// mushrooms, bushes and stumps.

#include <cmath>

#include <tuple>

#include "demo-graphics/Props.h"
#include "demo-graphics/Terrain.h"
#include "demo-graphics/TileSets.h"

namespace vorin::demo {

namespace {

std::uint8_t Earth(int x, int y) {
    x &= 15, y &= 15;
    // Pebbles lit from the top left, and a root, in dark soil.
    struct Pebble {
        int x, y, w;
    };
    static constexpr Pebble kPebbles[] = {{2, 3, 3}, {10, 6, 2}, {6, 11, 3}, {13, 13, 2}};
    for (const Pebble& p : kPebbles) {
        if (y == p.y - 1 && x >= p.x && x < p.x + p.w) return kBlack;
        if (y == p.y && x >= p.x && x < p.x + p.w) return x == p.x ? kWhite : kLight;
        if (y == p.y + 1 && x >= p.x && x < p.x + p.w) return kLight;
        if (y == p.y + 2 && x >= p.x && x < p.x + p.w) return kBlack;
    }
    if ((x == 12 && y >= 0 && y <= 2) || (x == 13 && y == 3)) return kBlack;  // a root
    const std::uint32_t h = Hash(x, y, 31) % 100;
    return h < 6 ? kBlack : h < 13 ? kLight : kDark;
}

TerrainStyle EarthStyle() {
    TerrainStyle st;
    st.fill = Earth;
    st.topDepth = 6;
    st.top = [](int x, int y, int d) -> std::uint8_t {
        x &= 15;
        // Blades stand up from the edge; under them the turf, then its roots.
        static constexpr int kBlade[16] = {1, 0, 2, 1, 0, 1, 2, 0, 1, 1, 0, 2, 1, 0, 1, 2};
        if (d < kBlade[x]) return kWhite;
        if (d == kBlade[x]) return kBlack;
        if (d == kBlade[x] + 1) return x % 3 == 0 ? kWhite : kLight;
        if (d <= 3) return (x + d) % 5 == 0 ? kDark : kLight;
        if (d == 4) return x % 4 == 1 ? kLight : kDark;
        return x % 3 == 0 ? kBlack : Earth(x, y);
    };
    st.bottomDepth = 1;
    st.bottom = [](int, int, int) -> std::uint8_t { return kBlack; };
    st.sideDepth = 2;
    st.side = [](int, int y, int d, bool left) -> std::uint8_t {
        if (d == 0) return kBlack;
        return left ? (y % 4 == 0 ? kDark : kLight) : kBlack;
    };
    return st;
}

// Overlapping leaves: the lower leaf of two lies in front, each lit from the
// top left, with black gaps where the light does not reach.
std::uint8_t Leaves(int x, int y) {
    x &= 15, y &= 15;
    struct Leaf {
        int x, y;
        double r;
    };
    static constexpr Leaf kLeaves[] = {{2, 1, 3.2},  {9, 2, 2.6},  {14, 0, 2.4}, {6, 6, 3.4},
                                       {13, 6, 3.0}, {1, 9, 2.5},  {9, 11, 3.3}, {15, 12, 2.5},
                                       {4, 14, 2.8}, {12, 16, 2.4}};
    double bestY = -1e9, bx = 0, by = 0, br = 0;
    for (const Leaf& l : kLeaves)
        for (int wx = -16; wx <= 16; wx += 16)
            for (int wy = -16; wy <= 16; wy += 16) {
                const double dx = x - (l.x + wx), dy = y - (l.y + wy);
                if (dx * dx + dy * dy <= l.r * l.r && l.y + wy > bestY)
                    bestY = l.y + wy, bx = dx, by = dy, br = l.r;
            }
    if (br == 0) return kBlack;
    const double d = std::sqrt(bx * bx + by * by);
    if (d > br - 0.9) return by > 0 || bx > 0 ? kBlack : kDark;
    if (bx + by < -br * 0.9) return kWhite;
    if (bx + by > br * 0.6) return kDark;
    if (bx == 0 && by > -1) return kDark;  // the vein
    return kLight;
}

TerrainStyle CanopyStyle() {
    TerrainStyle st;
    st.fill = Leaves;
    st.topDepth = 2;
    st.top = [](int x, int y, int d) -> std::uint8_t {
        static constexpr int kBump[16] = {1, 0, 0, 0, 1, 2, 1, 0, 0, 0, 0, 1, 2, 1, 1, 1};
        if (d < kBump[x & 15]) return kWhite;
        if (d == kBump[x & 15]) return kBlack;
        return Leaves(x, y);
    };
    st.bottomDepth = 3;
    st.bottom = [](int x, int y, int d) -> std::uint8_t {
        static constexpr int kBump[16] = {0, 1, 2, 1, 0, 0, 1, 2, 2, 1, 0, 0, 1, 0, 1, 2};
        if (d < kBump[x & 15]) return kWhite;
        if (d == kBump[x & 15]) return kBlack;
        return Leaves(x, y);
    };
    st.sideDepth = 2;
    st.side = [](int, int y, int d, bool) -> std::uint8_t {
        static constexpr int kBump[16] = {0, 1, 1, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0, 1, 0, 0};
        if (d < kBump[y & 15]) return kWhite;
        if (d == kBump[y & 15]) return kBlack;
        return Leaves(0, y);
    };
    return st;
}

std::uint8_t Bark(int x, int y) {
    // Furrows run down the trunk and wander a little.
    static constexpr int kFurrow[16] = {0, 0, 1, 1, 1, 0, 0, 0, 1, 1, 0, 0, 0, 1, 1, 0};
    const int u = x - kFurrow[y & 15];
    if (u == 4 || u == 9) return kBlack;
    if (u == 3 || u == 8 || u == 12) return kDark;
    return u < 6 ? kLight : kDark;
}

Sprite Trunk() {
    return Generate([](int x, int y) -> std::uint8_t {
        if (x < 1 || x > 14) return kWhite;
        if (x == 1 || x == 14) return kBlack;
        if (x == 2) return kLight;
        return Bark(x, y);
    });
}

Sprite TrunkKnot() {
    Sprite s = Trunk();
    Ellipse(s, 8, 8, 3, 3.6, kBlack);
    Ellipse(s, 8, 8.5, 1.8, 2.4, kBlack);
    s.set(6, 6, kDark), s.set(7, 5, kDark), s.set(9, 11, kLight), s.set(10, 10, kLight);
    return s;
}

Sprite TrunkRoots() {
    Sprite s = Trunk();
    const Sprite roots = FromRows({
        "................",
        "................",
        "................",
        "................",
        "................",
        "................",
        "................",
        "................",
        "................",
        "................",
        "@+............#@",
        "@++..........##@",
        ".@+#........###@",
        ".@++#......####@",
        "@+++##.....####@",
        "@@@@@@@@@@@@@@@@",
    });
    s = Over(s, roots);
    for (int y = 10; y < 16; ++y) s.set(0, y, y == 12 || y == 13 ? kWhite : kBlack);
    return s;
}

Sprite LogEnd(bool left) {
    Sprite s = Generate([](int x, int y) -> std::uint8_t {
        if (y < 2 || y > 13) return kWhite;
        if (y == 2 || y == 13) return kBlack;
        if (y == 3) return kLight;
        if (y == 12) return kDark;
        return (x * 3 + y * 7) % 11 == 0 ? kDark : (y == 6 || y == 9) && x % 5 < 3 ? kDark : kLight;
    });
    // The cut end shows its rings.
    Ellipse(s, 4, 7.5, 4.2, 6.0, kBlack);
    Ellipse(s, 4, 7.5, 3.3, 5.1, kWhite);
    Ellipse(s, 4, 7.5, 2.4, 3.8, kLight);
    Ellipse(s, 4, 7.5, 1.5, 2.5, kWhite);
    Ellipse(s, 4, 7.5, 0.6, 1.0, kDark);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 1; ++x) s.set(x, y, s.at(x, y) == kBlack ? kBlack : kWhite);
    return left ? s : MirrorX(s);
}

Sprite LogMiddle() {
    return Generate([](int x, int y) -> std::uint8_t {
        if (y < 2 || y > 13) return kWhite;
        if (y == 2 || y == 13) return kBlack;
        if (y == 3) return kLight;
        if (y == 12) return kDark;
        if ((y == 6 && x % 8 < 5) || (y == 9 && (x + 4) % 8 < 5)) return kDark;
        if (y == 7 && x % 8 == 5) return kBlack;
        return kLight;
    });
}

// A mushroom cap wide enough to stand on, over three cells, with the top of
// its stem under the middle one.
Canvas MushroomCap() {
    Canvas c(3, 1);
    Ellipse(c, 23.5, 13.0, 23.0, 12.5, kLight);
    FillRect(c, 0, 11, 47, 15, kWhite);
    FillRect(c, 1, 9, 46, 10, kDark);  // the shaded rim
    for (auto [x, y, r] : {std::tuple{9.0, 6.0, 2.4},
                           {23.0, 3.5, 2.8},
                           {36.0, 6.0, 2.5},
                           {16.0, 8.0, 1.4},
                           {30.0, 7.5, 1.5},
                           {42.0, 8.5, 1.1},
                           {4.0, 8.6, 1.0}})
        Disc(c, x, y, r, kWhite);
    FillRect(c, 5, 11, 42, 11, kDark);  // the gills
    FillRect(c, 19, 12, 28, 15, kLight);
    Outline(c);
    for (int x = 6; x < 42; x += 3) c.set(x, 11, kBlack);
    for (int x = 20; x <= 28; ++x) c.set(x, 12, kDark);
    for (int y = 13; y <= 15; ++y) c.set(20, y, kWhite), c.set(21, y, kWhite), c.set(28, y, kDark);
    return c;
}

Sprite MushroomStem() {
    return Generate([](int x, int y) -> std::uint8_t {
        if (x < 3 || x > 12) return kWhite;
        if (x == 3 || x == 12) return kBlack;
        if (x <= 5) return kWhite;
        if (x == 11) return kDark;
        return (y % 8 == 3 && x == 8) ? kDark : kLight;
    });
}

Sprite SmallMushrooms() {
    return FromRows({
        "................",
        "................",
        "................",
        "................",
        "................",
        "................",
        "......@@@@......",
        ".....@+.++@.....",
        "....@+..+++@....",
        "....@++++++@....",
        ".....@@..@@.@@@.",
        "......@.+@.@+.+@",
        "......@.+@.@###@",
        ".....@..++@.@+@.",
        ".....@..++@.@+@.",
        "......@@@@...@..",
    });
}

Sprite Bush() {
    Sprite s;
    for (auto [x, y, r] :
         {std::tuple{4.5, 10.0, 3.8}, {11.0, 10.0, 3.8}, {8.0, 7.0, 4.2}, {7.5, 11.5, 3.5}})
        Disc(s, x, y, r, kLight);
    FillRect(s, 0, 15, 15, 15, kWhite);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if (s.at(x, y) == kLight) {
                const std::uint8_t l = Leaves(x * 2, y * 2);
                s.set(x, y, l == kBlack ? kDark : l);
            }
    Outline(s);
    FillRect(s, 1, 15, 14, 15, kBlack);
    return s;
}

Sprite Stump() {
    return FromRows({
        "................",
        "................",
        "................",
        "................",
        "................",
        "...@@@@@@@@@@...",
        "..@..+++++..#@..",
        "..@.+.@@@.+.#@..",
        "..@@.+...+.@@@..",
        "..@+@@@@@@@#+@..",
        "..@+#+++@+#++@..",
        "..@+#++@++#+#@..",
        "..@+#++@+##+#@..",
        ".@++#++@++#+##@.",
        "@+++#+#@++#+###@",
        "@@@@@@@@@@@@@@@@",
    });
}

Sprite Vine() {
    return FromRows({
        ".......@#@......",
        "......@#@.......",
        "......@#@@@@....",
        "......@#@+.+@...",
        ".....@#@.@++@...",
        ".@@@.@#@..@@....",
        "@+.+@@#@........",
        "@++@.@#@........",
        ".@@..@#@........",
        "......@#@.......",
        ".......@#@@@@...",
        ".......@#@+.+@..",
        "......@#@.@++@..",
        "..@@@.@#@..@@...",
        ".@+.+@@#@.......",
        ".@++@..@#@......",
    });
}

Sprite Fern() {
    return FromRows({
        "................",
        "................",
        "................",
        "................",
        "................",
        "......@.........",
        ".@@..@+@..@@....",
        "@++@.@+@.@+@.@@.",
        ".@++@@+@@+@.@++@",
        "..@++@+@+@.@++@.",
        "...@@+++@.@++@..",
        "@@..@@++@@++@...",
        "@++@@.@+#+@@..@.",
        ".@@++@@+#@@.@@+@",
        "...@@+@+#@+@++@.",
        "@@@@@@@@@@@@@@@@",
    });
}

}  // namespace

ThemedSet ForestSet() {
    ThemedSet t;
    t.tiles.name = "Forest";
    SpriteSet& s = t.tiles;
    s.add(TerrainTiles(EarthStyle(), "earth",
                       kBlock | kInnerCorners | kSlopes | kGentleSlopes | kThinPlatform));
    s.add(TerrainTiles(CanopyStyle(), "leaves", kBlock | kInnerCorners | kThinPlatform));
    s.add("trunk", Trunk());
    s.add("trunk knot", TrunkKnot());
    s.add("trunk roots", TrunkRoots());
    s.add("log left", LogEnd(true));
    s.add("log", LogMiddle());
    s.add("log right", LogEnd(false));
    const Canvas mushroom = MushroomCap();
    s.add("mushroom left", mushroom.cell(0, 0));
    s.add("mushroom", mushroom.cell(1, 0));
    s.add("mushroom right", mushroom.cell(2, 0));
    s.add("mushroom stem", MushroomStem());
    s.add("small mushrooms", SmallMushrooms());
    s.add("bush", Bush());
    s.add("stump", Stump());
    s.add("fern", Fern());
    s.add("vine", Vine());
    s.add("crate", Crate());
    s.add("ladder", Ladder());
    s.add("plank left", PlankPlatform(End::kLeft));
    s.add("plank", PlankPlatform(End::kMiddle));
    s.add("plank right", PlankPlatform(End::kRight));

    // clang-format off
    t.scene.tiles = {
        "  TLLLLLLY              ",
        "  lFFFFFFr    <=>       ",
        "  bBBBBBBq         mMn  ",
        "     |  V           S   ",
        "     |  V           S   ",
        "     k              S   ",
        "  f  R  o s /ggg\\   S   ",
        "gggggggggggguEEEdggggggg",
        "EEEEEEEEEEEEEEEEEEEEEEEE",
        "EEEEEEEEEEEEEEEEEEEEEEEE",
    };
    t.scene.tileLegend = {
        {'g', "earth top"}, {'E', "earth fill"}, {'/', "earth slope up"},
        {'u', "earth under slope up"}, {'\\', "earth slope down"},
        {'d', "earth under slope down"}, {'T', "leaves top left"}, {'L', "leaves top"},
        {'Y', "leaves top right"}, {'l', "leaves left"}, {'F', "leaves fill"},
        {'r', "leaves right"}, {'b', "leaves bottom left"}, {'B', "leaves bottom"},
        {'q', "leaves bottom right"}, {'|', "trunk"}, {'k', "trunk knot"}, {'R', "trunk roots"},
        {'V', "vine"}, {'m', "mushroom left"}, {'M', "mushroom"}, {'n', "mushroom right"},
        {'S', "mushroom stem"}, {'<', "log left"}, {'=', "log"}, {'>', "log right"},
        {'f', "fern"}, {'o', "stump"}, {'s', "small mushrooms"},
    };
    t.scene.pieces = {
        "                        ",
        "                    b   ",
        "                        ",
        "                        ",
        "           y            ",
        "                      TU",
        "    t  d f            LR",
    };
    t.scene.pieceLegend = {
        {'b', "bird"}, {'y', "butterfly"}, {'T', "big tree top left"},
        {'U', "big tree top right"}, {'L', "big tree bottom left"},
        {'R', "big tree bottom right"}, {'t', "tulips"}, {'d', "daisies"}, {'f', "fence end"},
    };
    // clang-format on
    return t;
}

}  // namespace vorin::demo
