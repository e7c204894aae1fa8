// Clouds: puffy cloud platforms, marble pillars in the sky, rainbow bridges,
// star blocks and a storm cloud.

#include <cmath>
#include <numbers>

#include <tuple>

#include "demo-graphics/Props.h"
#include "demo-graphics/Terrain.h"
#include "demo-graphics/TileSets.h"

namespace vorin::demo {

namespace {

// Round puffs along every edge, a big one and a small one per cell.
int Puff(int t) {
    static constexpr int kPuff[16] = {4, 2, 1, 0, 0, 0, 0, 0, 0, 1, 2, 4, 2, 1, 1, 2};
    return kPuff[t & 15];
}

std::uint8_t CloudBody(int x, int y) {
    x &= 15, y &= 15;
    // Curls of shade in the white, as the puffs inside the cloud.
    if ((y == 5 && x >= 3 && x <= 6) || (x == 7 && y == 4)) return kLight;
    if ((y == 12 && x >= 10 && x <= 13) || (x == 14 && y == 11)) return kLight;
    return kWhite;
}

TerrainStyle CloudStyle() {
    TerrainStyle st;
    st.fill = CloudBody;
    st.topDepth = 6;
    st.top = [](int x, int y, int d) -> std::uint8_t {
        const int p = Puff(x);
        if (d < p) return kWhite;
        if (d == p) return kBlack;
        return CloudBody(x, y);
    };
    st.bottomDepth = 8;
    st.bottom = [](int x, int, int d) -> std::uint8_t {
        const int p = Puff(x + 6);
        if (d < p) return kWhite;
        if (d == p) return kBlack;
        return d <= p + 1 ? kDark : d <= p + 2 ? kLight : (x + d) % 2 ? kLight : kWhite;
    };
    st.sideDepth = 6;
    st.side = [](int x, int y, int d, bool left) -> std::uint8_t {
        const int p = Puff(y + 3);
        if (d < p) return kWhite;
        if (d == p) return kBlack;
        return left ? kWhite : (d == p + 1 ? kLight : CloudBody(x, y));
    };
    st.roundCorners = true;
    return st;
}

Sprite PillarShaft() {
    return Generate([](int x, int) -> std::uint8_t {
        if (x < 2 || x > 13) return kWhite;
        if (x == 2 || x == 13) return kBlack;
        // Flutes: grooves that catch the shadow.
        if (x == 5 || x == 8 || x == 11) return kDark;
        if (x == 3 || x == 6 || x == 9) return kWhite;
        return x == 12 ? kDark : kLight;
    });
}

Sprite PillarCapital() {
    Sprite s = PillarShaft();
    const Sprite cap = FromRows({
        "@@@@@@@@@@@@@@@@",
        "@..............@",
        "@++++++++++++++@",
        "@##############@",
        "@@@@@@@@@@@@@@@@",
        ".@@..@@@@@@..@@.",
        "@.+@@++++++@@.+@",
        "@+@#@......@#@+@",
        ".@@#@@@@@@@@#@@.",
        "...@@@@@@@@@@...",
        "..@..+++++++#@..",
        "..@@@@@@@@@@@@..",
        "................",
        "................",
        "................",
        "................",
    });
    FillRect(s, 0, 0, 15, 11, kWhite);
    return Over(s, cap);
}

Sprite PillarBase() {
    Sprite s = PillarShaft();
    FillRect(s, 0, 10, 15, 15, kWhite);
    return Over(s, FromRows({
                       "................",
                       "................",
                       "................",
                       "................",
                       "................",
                       "................",
                       "................",
                       "................",
                       "................",
                       "..@@@@@@@@@@@@..",
                       "..@.+++++++++@..",
                       ".@@@@@@@@@@@@@@.",
                       ".@.++++++++++#@.",
                       "@@@@@@@@@@@@@@@@",
                       "@.++++++++++++#@",
                       "@@@@@@@@@@@@@@@@",
                   }));
}

Sprite BrokenPillar() {
    Sprite s = PillarShaft();
    static constexpr int kBreak[16] = {0, 0, 6, 5, 7, 8, 6, 4, 5, 7, 9, 8, 6, 7, 0, 0};
    for (int x = 2; x <= 13; ++x) {
        for (int y = 0; y < kBreak[x]; ++y) s.set(x, y, kWhite);
        s.set(x, kBreak[x], kBlack);
    }
    return s;
}

// A rainbow over three cells: an arch of bands to walk on.
Canvas RainbowArch() {
    Canvas c(3, 1);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 48; ++x) {
            const double u = (x - 23.5) / 24.0, v = (y - 17.0) / 16.0;
            const double band = (1 - std::sqrt(u * u + v * v)) * 16.0;  // 0 at the outer edge
            if (band < 0 || band >= 8) continue;
            static constexpr std::uint8_t kBands[8] = {kBlack, kWhite, kWhite, kLight,
                                                       kLight, kDark,  kDark,  kBlack};
            c.set(x, y, kBands[static_cast<int>(band)]);
        }
    return c;
}

Sprite RainbowBand() {
    return Generate([](int, int y) -> std::uint8_t {
        static constexpr std::uint8_t kBands[16] = {kWhite, kWhite, kWhite, kBlack, kWhite, kWhite,
                                                    kLight, kLight, kDark,  kDark,  kBlack, kWhite,
                                                    kWhite, kWhite, kWhite, kWhite};
        return kBands[y];
    });
}

Sprite StarShape(double cx, double cy, double outer, double inner) {
    Sprite s;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const double dx = x - cx, dy = y - cy;
            const double a = std::atan2(dy, dx) + std::numbers::pi / 2;
            const double k = std::fmod(a + 10 * std::numbers::pi, 2 * std::numbers::pi / 5) /
                             (2 * std::numbers::pi / 5);
            const double r = inner + (outer - inner) * std::abs(1 - 2 * k);
            if (std::sqrt(dx * dx + dy * dy) <= r) s.set(x, y, kLight);
        }
    return s;
}

Sprite StarBlock(bool used) {
    Sprite s = FromRows({
        "@@@@@@@@@@@@@@@@",
        "@..............@",
        "@.++++++++++++#@",
        "@.++++++++++++#@",
        "@.++++++++++++#@",
        "@.++++++++++++#@",
        "@.++++++++++++#@",
        "@.++++++++++++#@",
        "@.++++++++++++#@",
        "@.++++++++++++#@",
        "@.++++++++++++#@",
        "@.++++++++++++#@",
        "@.++++++++++++#@",
        "@.++++++++++++#@",
        "@.#############@",
        "@@@@@@@@@@@@@@@@",
    });
    for (auto [x, y] : {std::pair{1, 1}, {14, 1}, {1, 14}, {14, 14}})
        s.set(x, y, kBlack);  // rivets
    if (used) {
        FillRect(s, 2, 2, 13, 13, kDark);
        return s;
    }
    Sprite star = StarShape(7.5, 8.2, 6.2, 2.6);
    Outline(star);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if (star.at(x, y) == kLight) star.set(x, y, x + y < 15 ? kWhite : kLight);
    for (int y = 2; y <= 13; ++y)
        for (int x = 2; x <= 13; ++x)
            if (star.at(x, y) != kWhite)
                s.set(x, y, star.at(x, y));
            else if (star.at(x, y) == kWhite && s.at(x, y) == kLight)
                s.set(x, y, kDark);
    return s;
}

Sprite Star() {
    Sprite s = StarShape(7.5, 8.0, 7.0, 3.0);
    Outline(s);
    ShadeRims(s, kLight, kWhite, kDark);
    return s;
}

Sprite Spring() {
    return FromRows({
        "................",
        "................",
        "................",
        "................",
        ".@@@@@@@@@@@@@@.",
        "@..............@",
        "@##############@",
        ".@@@@@@@@@@@@@@.",
        "...@+@@@@@@#@...",
        "....@@+++##@....",
        "...@+@@@@@@#@...",
        "....@@+++##@....",
        "...@+@@@@@@#@...",
        ".@@@@@@@@@@@@@@.",
        "@++++++++++++++@",
        "@@@@@@@@@@@@@@@@",
    });
}

Sprite StormCloud() {
    Sprite s;
    for (auto [x, y, r] :
         {std::tuple{4.0, 7.0, 3.6}, {9.0, 5.0, 4.4}, {12.5, 8.0, 3.2}, {7.5, 9.0, 3.6}})
        Disc(s, x, y, r, kDark);
    FillRect(s, 0, 12, 15, 15, kWhite);
    FillRect(s, 1, 11, 14, 11, kDark);
    ShadeRims(s, kDark, kLight, kDark);
    Outline(s);
    // The bolt under it.
    for (auto [x, y] : {std::pair{8, 12}, {7, 13}, {9, 13}, {8, 14}, {7, 15}}) s.set(x, y, kBlack);
    return s;
}

Sprite SkyBrick() {
    return Generate([](int x, int y) -> std::uint8_t {
        const int row = y / 8, u = (x + (row % 2) * 8) % 16, v = y % 8;
        if (v == 7 || u == 15) return kBlack;
        if (v == 0 || u == 0) return kWhite;
        if (v == 6 || u == 14) return kDark;
        return (u + v) % 5 == 0 ? kWhite : kLight;
    });
}

Sprite Wind() {
    return FromRows({
        "................",
        "................",
        "................",
        "..@@@@@@@@@.....",
        "...........@....",
        "..@@@@@@@...@...",
        ".........@..@...",
        ".@@@@@@.@..@....",
        "............@@..",
        "...@@@@@@@@@..@.",
        "...............@",
        ".@@@@@@@@@@@@..@",
        "..............@.",
        "......@@@@@@@@..",
        "................",
        "................",
    });
}

}  // namespace

ThemedSet CloudSet() {
    ThemedSet t;
    t.tiles.name = "Clouds";
    SpriteSet& s = t.tiles;
    s.add(TerrainTiles(CloudStyle(), "cloud", kBlock | kInnerCorners | kThinPlatform));
    s.add("pillar capital", PillarCapital());
    s.add("pillar", PillarShaft());
    s.add("pillar base", PillarBase());
    s.add("broken pillar", BrokenPillar());
    const Canvas arch = RainbowArch();
    s.add("rainbow left", arch.cell(0, 0));
    s.add("rainbow top", arch.cell(1, 0));
    s.add("rainbow right", arch.cell(2, 0));
    s.add("rainbow", RainbowBand());
    s.add("star block", StarBlock(false));
    s.add("empty block", StarBlock(true));
    s.add("star", Star());
    s.add("spring", Spring());
    s.add("storm cloud", StormCloud());
    s.add("sky brick", SkyBrick());
    s.add("wind", Wind());
    s.add("ladder", Ladder());
    s.add("plank left", PlankPlatform(End::kLeft));
    s.add("plank", PlankPlatform(End::kMiddle));
    s.add("plank right", PlankPlatform(End::kRight));

    // clang-format off
    t.scene.tiles = {
        "                        ",
        "             <=>    S   ",
        "    Q         c         ",
        "  <==>        |   XXXX  ",
        "              |     *   ",
        "      s (^)   p    k    ",
        " LttttttR LtttttttttttR ",
        " lFFFFFFr lFFFFFFFFFFFr ",
        " bBBBBBBn bBBBBBBBBBBBn ",
    };
    t.scene.tileLegend = {
        {'L', "cloud top left"}, {'t', "cloud top"}, {'R', "cloud top right"},
        {'l', "cloud left"}, {'F', "cloud fill"}, {'r', "cloud right"},
        {'b', "cloud bottom left"}, {'B', "cloud bottom"}, {'n', "cloud bottom right"},
        {'<', "cloud ledge left"}, {'=', "cloud ledge"}, {'>', "cloud ledge right"},
        {'Q', "star block"}, {'c', "pillar capital"}, {'|', "pillar"}, {'p', "pillar base"},
        {'k', "broken pillar"}, {'X', "sky brick"}, {'*', "star"}, {'s', "spring"},
        {'(', "rainbow left"}, {'^', "rainbow top"}, {')', "rainbow right"}, {'S', "storm cloud"},
    };
    t.scene.pieces = {
        "  s      c              ",
        "      b                 ",
        "                  CD    ",
        "                        ",
        "       *                ",
    };
    t.scene.pieceLegend = {
        {'s', "sun"}, {'c', "small cloud"}, {'b', "bird"}, {'C', "cloud left"},
        {'D', "cloud right"}, {'*', "stars"},
    };
    // clang-format on
    return t;
}

}  // namespace vorin::demo
