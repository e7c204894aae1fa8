// Island: beach sand with a grassy top, the sea, palm trees and a wooden dock.

#include "demo-graphics/Props.h"
#include "demo-graphics/Terrain.h"
#include "demo-graphics/TileSets.h"

namespace vorin::demo {

namespace {

std::uint8_t Sand(int x, int y) {
    x &= 15, y &= 15;
    const std::uint32_t h = Hash(x, y, 21) % 100;
    // Little ripples left by the wind, and grains of every shade.
    if ((y == 3 && x >= 2 && x <= 5) || (y == 9 && x >= 9 && x <= 13) || (y == 13 && x <= 2))
        return kDark;
    if ((y == 2 && x >= 3 && x <= 4) || (y == 8 && x >= 10 && x <= 12)) return kWhite;
    if (h < 4) return kDark;
    if (h < 30) return kWhite;
    return kLight;
}

TerrainStyle SandStyle() {
    TerrainStyle st;
    st.fill = Sand;
    st.topDepth = 3;
    st.top = [](int x, int, int d) -> std::uint8_t {
        if (d == 0) return kBlack;
        if (d == 1) return kWhite;
        return Hash(x & 15, 1, 22) % 3 == 0 ? kWhite : kLight;
    };
    st.bottomDepth = 2;
    st.bottom = [](int, int, int d) -> std::uint8_t { return d == 0 ? kBlack : kDark; };
    st.sideDepth = 2;
    st.side = [](int, int, int d, bool left) -> std::uint8_t {
        return d == 0 ? kBlack : left ? kWhite : kDark;
    };
    return st;
}

// Grass over the sand: blades stand above the edge line, roots hang below it.
TerrainStyle GrassStyle() {
    TerrainStyle st = SandStyle();
    st.topDepth = 6;
    st.top = [](int x, int y, int d) -> std::uint8_t {
        x &= 15;
        static constexpr int kBlade[16] = {1, 0, 1, 2, 1, 0, 0, 1, 2, 1, 0, 1, 1, 0, 2, 1};
        if (d < kBlade[x]) return kWhite;
        if (d == kBlade[x]) return kBlack;
        if (d <= 3) return (x + d) % 4 == 0 ? kLight : kDark;
        if (d == 4) return x % 3 == 0 ? kDark : kBlack;
        return x % 5 == 2 ? kDark : Sand(x, y);
    };
    return st;
}

// The sea: a light body with dark ripples that lines up with the surface tile.
std::uint8_t Water(int x, int y) {
    x &= 15, y &= 15;
    if ((y == 4 && (x % 8) < 3) || (y == 11 && ((x + 4) % 8) < 3)) return kDark;
    if ((y == 5 && (x % 8) == 3) || (y == 12 && ((x + 4) % 8) == 3)) return kDark;
    if (y == 8 && x % 8 == 6) return kWhite;
    return kLight;
}

Sprite WaterSurface() {
    return Generate([](int x, int y) -> std::uint8_t {
        static constexpr int kCrest[16] = {6, 6, 5, 5, 5, 5, 6, 6, 7, 7, 7, 8, 8, 7, 7, 7};
        const int c = kCrest[x];
        if (y < c) return kWhite;
        if (y == c) return kDark;
        if (y == c + 1) return (x % 4 == 1) ? kLight : kWhite;  // foam
        return Water(x, y);
    });
}

Sprite WaterBody() {
    return Generate(Water);
}

Sprite DeepWater() {
    return Generate([](int x, int y) -> std::uint8_t {
        const std::uint8_t w = Water(x, y);
        if (w == kDark) return kBlack;
        if (w == kWhite) return kLight;
        return Hash(x, y, 23) % 9 == 0 ? kLight : kDark;
    });
}

Sprite PalmTrunk() {
    return FromRows({
        ".....@@@@@......",
        "....@++++#@.....",
        "....@+++##@.....",
        "....@@@@@@@.....",
        ".....@+++#@.....",
        ".....@++##@.....",
        ".....@@@@@@.....",
        ".....@+++#@.....",
        ".....@++##@.....",
        "....@@@@@@@.....",
        "....@++++#@.....",
        "....@+++##@.....",
        "....@@@@@@@.....",
        ".....@+++#@.....",
        ".....@++##@.....",
        ".....@@@@@@.....",
    });
}

Sprite PalmBase() {
    return FromRows({
        ".....@+++#@.....",
        ".....@++##@.....",
        "....@@@@@@@.....",
        "....@++++#@.....",
        "....@+++##@.....",
        "....@@@@@@@.....",
        "....@++++#@.....",
        "....@+++##@.....",
        "...@@@@@@@@@....",
        "...@+++++##@....",
        "..@++++++###@...",
        "..@@@@@@@@@@@...",
        ".@@.+.....+.#@..",
        "@..+...+.....#@.",
        "@.....+...+...#@",
        "@@@@@@@@@@@@@@@@",
    });
}

// A frond along a curve from the heart of the crown, thick at its base, with
// its leaflets hanging under it.
void Frond(Canvas& c, double x0, double y0, double x1, double y1, double x2, double y2) {
    auto point = [&](double t, double a, double b, double e) {
        return (1 - t) * (1 - t) * a + 2 * (1 - t) * t * b + t * t * e;
    };
    constexpr int kSteps = 60;
    for (int i = 0; i <= kSteps; ++i) {
        const double t = static_cast<double>(i) / kSteps;
        Disc(c, point(t, x0, x1, x2), point(t, y0, y1, y2), 2.4 * (1 - t) + 0.5, kLight);
    }
    for (int i = 6; i <= kSteps; ++i) {
        const double t = static_cast<double>(i) / kSteps;
        c.set(static_cast<int>(point(t, x0, x1, x2) + 0.5),
              static_cast<int>(point(t, y0, y1, y2) + 1.0), kDark);  // the midrib's shadow
    }
}

// The crown of a palm over three cells and two rows: fronds spreading and
// drooping, coconuts under the heart, the top of the trunk in the middle cell
// of the lower row.
Canvas PalmCrownCanvas() {
    Canvas c(3, 2);
    for (int y = 16; y < 32; ++y) {
        const bool ring = y % 3 == 0;
        for (int x = 21; x <= 26; ++x)
            c.set(x, y, ring || x == 21 || x == 26 ? kBlack : x >= 25 ? kDark : kLight);
    }
    const double hx = 24, hy = 12;
    Frond(c, hx, hy, 10, 1, 1, 20);
    Frond(c, hx, hy, 14, -2, 5, 6);
    Frond(c, hx, hy, 19, -3, 12, 1);
    Frond(c, hx, hy, 29, -3, 36, 1);
    Frond(c, hx, hy, 34, -2, 43, 6);
    Frond(c, hx, hy, 38, 1, 47, 20);
    Frond(c, hx, hy, 16, 12, 11, 25);
    Frond(c, hx, hy, 32, 12, 37, 25);
    Outline(c);
    for (auto [x, y] : {std::pair{21.5, 16.0}, {26.5, 16.0}, {24.0, 18.5}}) {
        Disc(c, x, y, 2.6, kBlack);
        Disc(c, x, y, 1.7, kDark);
        c.set(static_cast<int>(x) - 1, static_cast<int>(y) - 1, kLight);
    }
    return c;
}

Sprite DockBoards(bool end) {
    Sprite s = FromRows({
        "@@@@@@@@@@@@@@@@",
        "...............@",
        "+++++++++++++++@",
        "++#+++++++#++++@",
        "###############@",
        "@@@@@@@@@@@@@@@@",
        "......@++#@.....",
        "......@++#@.....",
        "......@++#@.....",
        "......@++#@.....",
        "......@++#@.....",
        "......@++#@.....",
        "......@++#@.....",
        "......@++#@.....",
        "......@++#@.....",
        "......@++#@.....",
    });
    // Boards run on into the next cell; only the last one shows its end.
    if (!end)
        for (int y = 1; y <= 4; ++y) s.set(15, y, y == 1 ? kWhite : y == 4 ? kDark : kLight);
    return s;
}

Sprite DockPost(bool surface) {
    Sprite water = surface ? WaterSurface() : WaterBody();
    for (int y = 0; y < 16; ++y) {
        water.set(6, y, kBlack), water.set(7, y, kLight), water.set(8, y, kLight);
        water.set(9, y, kDark), water.set(10, y, kBlack);
    }
    return water;
}

Sprite Bollard() {
    return FromRows({
        "................",
        "................",
        "................",
        "................",
        "................",
        "................",
        ".....@@@@@@.....",
        "....@.++++#@....",
        "....@@@@@@@@....",
        ".....@++##@.....",
        ".....@@@@@@.....",
        ".....@+#@#@.....",
        ".....@+#@#@.....",
        ".....@++##@.....",
        "...@@@@@@@@@@...",
        "...@@@@@@@@@@...",
    });
}

Sprite Starfish() {
    return FromRows({
        "................",
        "................",
        "................",
        "................",
        "................",
        "................",
        ".......@........",
        "......@+@.......",
        "......@+@.......",
        "..@@@@+.+@@@@...",
        "...@++.@.++@....",
        "....@+...+@.....",
        "....@+@+@+@.....",
        "...@+@...@+@....",
        "...@@.....@@....",
        "................",
    });
}

Sprite Shell() {
    return FromRows({
        "................",
        "................",
        "................",
        "................",
        "................",
        "................",
        "................",
        "................",
        ".......@@@......",
        ".....@@.+.@@....",
        "....@.@+@+@#@...",
        "...@.+@+@+@##@..",
        "...@.+@+@+@##@..",
        "....@@+@+@##@...",
        "......@@@@@@....",
        "................",
    });
}

Sprite Chest() {
    return FromRows({
        "................",
        "................",
        "................",
        "...@@@@@@@@@@...",
        "..@++++++++++@..",
        ".@+.........+#@.",
        ".@+@@@@@@@@@@#@.",
        ".@@@@@@..@@@@@@.",
        ".@+++++@@+++++@.",
        ".@+++++@.++++#@.",
        ".@@@@@@@@@@@@@@.",
        ".@+++++++++++#@.",
        ".@++#++++++#+#@.",
        ".@###########@@.",
        ".@@@@@@@@@@@@@@.",
        "................",
    });
}

}  // namespace

ThemedSet IslandSet() {
    ThemedSet t;
    t.tiles.name = "Island";
    SpriteSet& s = t.tiles;
    s.add(TerrainTiles(SandStyle(), "sand",
                       kBlock | kInnerCorners | kSlopes | kGentleSlopes | kThinPlatform));
    for (const Tile& g : TerrainTiles(GrassStyle(), "grass", kBlock))
        if (g.name.starts_with("grass top")) s.tiles.push_back(g);
    s.add(TerrainTiles(GrassStyle(), "grass", kThinPlatform));
    s.add("water surface", WaterSurface());
    s.add("water", WaterBody());
    s.add("deep water", DeepWater());
    const Canvas crown = PalmCrownCanvas();
    s.add("palm top left", crown.cell(0, 0));
    s.add("palm top", crown.cell(1, 0));
    s.add("palm top right", crown.cell(2, 0));
    s.add("palm left", crown.cell(0, 1));
    s.add("palm heart", crown.cell(1, 1));
    s.add("palm right", crown.cell(2, 1));
    s.add("palm trunk", PalmTrunk());
    s.add("palm base", PalmBase());
    s.add("dock", DockBoards(false));
    s.add("dock end", DockBoards(true));
    s.add("dock post surface", DockPost(true));
    s.add("dock post", DockPost(false));
    s.add("bollard", Bollard());
    s.add("starfish", Starfish());
    s.add("shell", Shell());
    s.add("chest", Chest());
    s.add("crate", Crate());

    // clang-format off
    t.scene.tiles = {
        "                        ",
        "   fCg         <-->     ",
        "   lHy                  ",
        "    T                   ",
        " h  P                   ",
        "GGGGGGGGR               ",
        "FFFFFFFFr *o   dddE     ",
        "FFFFFFFFJttt\\wwppppwwwww",
        "FFFFFFFFFFFFu~~qqqq~~~~~",
    };
    t.scene.tileLegend = {
        {'G', "grass top"}, {'R', "grass top right"}, {'F', "sand fill"}, {'r', "sand right"},
        {'J', "sand inner top right"}, {'t', "sand top"}, {'\\', "sand slope down"},
        {'u', "sand under slope down"}, {'f', "palm top left"}, {'C', "palm top"},
        {'g', "palm top right"}, {'l', "palm left"}, {'H', "palm heart"}, {'y', "palm right"},
        {'T', "palm trunk"}, {'P', "palm base"}, {'<', "grass ledge left"}, {'-', "grass ledge"},
        {'>', "grass ledge right"}, {'d', "dock"}, {'E', "dock end"}, {'p', "dock post surface"},
        {'q', "dock post"}, {'w', "water surface"}, {'~', "water"}, {'*', "starfish"},
        {'o', "shell"}, {'h', "chest"},
    };
    t.scene.pieces = {
        "                    s   ",
        "         CD             ",
        "                   c    ",
        "            b           ",
        "                        ",
        "  t    g                ",
    };
    t.scene.pieceLegend = {
        {'s', "sun"}, {'C', "cloud left"}, {'D', "cloud right"}, {'c', "small cloud"},
        {'b', "bird"}, {'t', "tulips"}, {'g', "grass tuft"},
    };
    // clang-format on
    return t;
}

}  // namespace vorin::demo
