// Castle: stone bricks with battlements and stairs, pillars, windows, doors,
// torches, banners, chains, spikes, a portcullis and lava.

#include <tuple>

#include "demo-graphics/Props.h"
#include "demo-graphics/Terrain.h"
#include "demo-graphics/TileSets.h"

namespace vorin::demo {

namespace {

// Two courses of stones per cell, each stone lit from the top left.
std::uint8_t StoneBrick(int x, int y, bool dark) {
    x &= 15, y &= 15;
    const int course = y / 8, v = y % 8;
    const int u = (x + course * 4) % 8;
    const std::uint8_t face = dark ? kDark : kLight;
    if (v == 7 || u == 7) return kBlack;
    if (v == 0 || u == 0) return dark ? kLight : kWhite;
    if (v == 6 || u == 6) return dark ? kBlack : kDark;
    // A few worn stones.
    if ((x == 3 && y == 3) || (x == 4 && y == 4) || (x == 12 && y == 11))
        return dark ? kBlack : kDark;
    return face;
}

TerrainStyle StoneStyle() {
    TerrainStyle st;
    st.fill = [](int x, int y) { return StoneBrick(x, y, false); };
    st.topDepth = 4;
    st.top = [](int x, int y, int d) -> std::uint8_t {
        // A coping of flat stones along the top.
        static constexpr std::uint8_t kCoping[4] = {kBlack, kWhite, kLight, kBlack};
        if (d == 2 && (x & 15) == 9) return kBlack;
        return d < 4 ? kCoping[d] : StoneBrick(x, y, false);
    };
    st.bottomDepth = 2;
    st.bottom = [](int, int, int d) -> std::uint8_t { return d == 0 ? kBlack : kDark; };
    st.sideDepth = 1;
    st.side = [](int, int, int, bool) -> std::uint8_t { return kBlack; };
    st.roundCorners = false;
    return st;
}

TerrainStyle BattlementStyle() {
    TerrainStyle st = StoneStyle();
    st.topDepth = 9;
    st.top = [](int x, int y, int d) -> std::uint8_t {
        x &= 15;
        // Merlons with a gap between them in every cell.
        const bool gap = x >= 6 && x <= 11;
        const int floor = gap ? 5 : 0;
        if (d < floor) return (x == 5 || x == 12) ? kBlack : kWhite;
        if ((x == 5 || x == 12) && d <= 5) return kBlack;
        static constexpr std::uint8_t kCoping[4] = {kBlack, kWhite, kLight, kBlack};
        if (d - floor < 4) return kCoping[d - floor];
        return StoneBrick(x, y, false);
    };
    return st;
}

Sprite DarkWall() {
    return Generate([](int x, int y) { return StoneBrick(x, y, true); });
}

// Things inside the hall stand in front of its back wall.
Sprite OnWall(const Sprite& s) {
    return Over(DarkWall(), s);
}
// For things with white inside them: a flame, a window, a door.
Sprite OnWallSolid(const Sprite& s) {
    return OverSolid(DarkWall(), s);
}

Sprite WallWindow() {
    // A stone frame round a barred opening with the night outside.
    return OnWallSolid(FromRows({
        "....@@@@@@@@....",
        "...@.++++++.@...",
        "..@.+@@@@@@+#@..",
        ".@.+@@@@@@@@+#@.",
        ".@.@@@@+@@@@@#@.",
        ".@+@@+@+@+@@@#@.",
        ".@+@@+@+@+@@@#@.",
        ".@+@@+@+@+@@@#@.",
        ".@+@++++++++@#@.",
        ".@+@@+@+@+@@@#@.",
        ".@+@@+@+@+@@@#@.",
        ".@+@@+@+@+@@@#@.",
        ".@+@++++++++@#@.",
        ".@.##########.@.",
        ".@............@.",
        ".@@@@@@@@@@@@@@.",
    }));
}

Sprite DoorTop() {
    return OnWallSolid(FromRows({
        "................",
        "................",
        ".....@@@@@@.....",
        "...@@+.+.++@@...",
        "..@+.+.+.+.+#@..",
        ".@+.+.+.+.+.+#@.",
        ".@+.+.+.+.+.+#@.",
        "@+.+.+.+.+.+.+#@",
        "@+.+.+.+.+.+.+#@",
        "@@@@@@@@@@@@@@@@",
        "@+.+.+.+.+.+.+#@",
        "@+.+.+.+.+.+.+#@",
        "@+.+.+.+.+.+.+#@",
        "@+.+.+.+.+.+.+#@",
        "@+.+.+.+.+.+.+#@",
        "@+.+.+.+.+.+.+#@",
    }));
}

Sprite DoorBottom() {
    return OnWallSolid(FromRows({
        "@+.+.+.+.+.+.+#@",
        "@+.+.+.+.+.+.+#@",
        "@+.+.+.+.+.+.+#@",
        "@+.+.+.+.+@@.+#@",
        "@+.+.+.+.@..@+#@",
        "@+.+.+.+.@..@+#@",
        "@@@@@@@@@@@@@@@@",
        "@+.+.+.+.+.+.+#@",
        "@+.+.+.+.+.+.+#@",
        "@+.+.+.+.+.+.+#@",
        "@+.+.+.+.+.+.+#@",
        "@+.+.+.+.+.+.+#@",
        "@+.+.+.+.+.+.+#@",
        "@+.+.+.+.+.+.+#@",
        "@+.+.+.+.+.+.+#@",
        "@@@@@@@@@@@@@@@@",
    }));
}

Sprite Torch() {
    return OnWallSolid(FromRows({
        "......@.........",
        ".....@.@....@...",
        ".....@..@..@.@..",
        "....@....@@..@..",
        "...@...+......@.",
        "...@..+++.....@.",
        "..@..++.++....@.",
        "..@.++...+...@..",
        "..@.+.....+..@..",
        "...@.+...+..@...",
        "....@@@@@@@@@...",
        "....@+++++++@...",
        ".....@+++##@....",
        "......@+##@.....",
        "......@+##@.....",
        ".....@@@@@@@....",
    }));
}

Sprite Banner() {
    return OnWallSolid(FromRows({
        "@@@@@@@@@@@@@@@@",
        "@..............@",
        "@@@@@@@@@@@@@@@@",
        "..@..........@..",
        "..@..........@..",
        "..@.++@@@@++.@..",
        "..@.+@....@+.@..",
        "..@.+@.@@.@+.@..",
        "..@.+@.@@.@+.@..",
        "..@.+@....@+.@..",
        "..@.++@@@@++.@..",
        "..@..........@..",
        "..@....@@....@..",
        "..@...@..@...@..",
        "..@..@....@..@..",
        "..@@@......@@@..",
    }));
}

Sprite StonePillar(int part) {
    Sprite s = Generate([](int x, int y) -> std::uint8_t {
        if (x < 3 || x > 12) return StoneBrick(x, y, true);
        if (x == 3 || x == 12 || y % 8 == 7) return kBlack;
        if (x == 4 || y % 8 == 0) return kWhite;
        if (x == 11) return kDark;
        return kLight;
    });
    if (part == 0)
        return Over(s, FromRows({
                           "@@@@@@@@@@@@@@@@",
                           "@..............@",
                           "@+++++++++++++#@",
                           "@@@@@@@@@@@@@@@@",
                           "#@...........#@#",
                           "#@@@@@@@@@@@@@@#",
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
                       }));
    if (part == 2)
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
                           "................",
                           "#@@@@@@@@@@@@@@#",
                           "#@...........#@#",
                           "@@@@@@@@@@@@@@@@",
                           "@.++++++++++++#@",
                           "@+############@@",
                           "@@@@@@@@@@@@@@@@",
                       }));
    return s;
}

Sprite Portcullis() {
    return Generate([](int x, int y) -> std::uint8_t {
        const int u = x % 5, v = y % 5;
        if (u == 1 || v == 1) return kBlack;
        if (u == 2 && v != 0) return kDark;
        if (v == 2 && u != 0) return kDark;
        if (u == 0 && v == 0) return kBlack;
        return kWhite;
    });
}

Sprite Lava(bool surface) {
    Sprite s = Generate([surface](int x, int y) -> std::uint8_t {
        static constexpr int kWave[16] = {5, 4, 4, 4, 5, 6, 6, 6, 5, 4, 3, 3, 4, 5, 6, 6};
        if (surface && y < kWave[x]) return kWhite;
        if (surface && y == kWave[x]) return kBlack;
        if (surface && y <= kWave[x] + 2) return kLight;
        return kDark;
    });
    // Glowing bubbles rising in the molten rock.
    for (auto [x, y, r] : {std::tuple{4.0, 11.0, 2.2},
                           {11.5, 9.5, 1.6},
                           {9.0, 14.5, 1.2},
                           {13.5, 14.0, 1.0},
                           {1.0, 7.5, 1.0}}) {
        if (surface && y < 8) continue;
        Disc(s, x, y, r, kLight);
        s.set(static_cast<int>(x) - 1, static_cast<int>(y) - 1, kWhite);
    }
    if (!surface) {
        Disc(s, 6.5, 3.5, 1.8, kLight);
        s.set(6, 3, kWhite);
    } else {
        Disc(s, 11, 1.5, 1.2, kBlack);  // a bubble bursting over the surface
        s.set(11, 1, kWhite);
    }
    return s;
}

}  // namespace

ThemedSet CastleSet() {
    ThemedSet t;
    t.tiles.name = "Castle";
    SpriteSet& s = t.tiles;
    const TerrainStyle stone = StoneStyle();
    s.add(TerrainTiles(stone, "stone", kBlock | kInnerCorners | kThinPlatform));
    const TerrainStyle battlement = BattlementStyle();
    s.add("battlement", RenderTerrain(battlement, [](int, int y) { return y >= 0; }));
    s.add("battlement left",
          RenderTerrain(battlement, [](int x, int y) { return y >= 0 && x >= 0; }));
    s.add("battlement right",
          RenderTerrain(battlement, [](int x, int y) { return y >= 0 && x < 16; }));
    // Stairs of four steps; the cell under them is plain stone.
    auto floorDiv = [](int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
    s.add("stairs up",
          RenderTerrain(stone, [&](int x, int y) { return y >= 12 - 4 * floorDiv(x, 4); }));
    s.add("stairs down",
          RenderTerrain(stone, [&](int x, int y) { return y >= 4 * floorDiv(x, 4); }));
    s.add("wall", DarkWall());
    s.add("window", WallWindow());
    s.add("door top", DoorTop());
    s.add("door bottom", DoorBottom());
    s.add("torch", Torch());
    s.add("banner", Banner());
    s.add("pillar top", StonePillar(0));
    s.add("pillar", StonePillar(1));
    s.add("pillar base", StonePillar(2));
    s.add("chain", OnWall(Chain()));
    s.add("wall spikes", OnWall(Spikes()));
    s.add("ceiling spikes", OnWall(FlipY(Spikes())));
    s.add("spikes", Spikes());
    s.add("portcullis", Portcullis());
    s.add("lava surface", Lava(true));
    s.add("lava", Lava(false));
    s.add("plank left", PlankPlatform(End::kLeft));
    s.add("plank", PlankPlatform(End::kMiddle));
    s.add("plank right", PlankPlatform(End::kRight));
    s.add("crate", Crate());
    s.add("ladder", Ladder());
    s.add("wall ladder", OnWall(Ladder()));

    // clang-format off
    t.scene.tiles = {
        "                        ",
        "KbbbbbbbbbbbbbbQ        ",
        "(______________)        ",
        "WWWcWWWvWWWWNWpW        ",
        "WWWcWwWWWtWWWW|W  <->   ",
        "WDWWWWWWWWWWWW|W        ",
        "WdWWWWWWWWWWWWBW /ss\\ ^ ",
        "sssssssR~~LssssssFFFFsss",
        "FFFFFFFr==lFFFFFFFFFFFFF",
    };
    t.scene.tileLegend = {
        {'K', "battlement left"}, {'b', "battlement"}, {'Q', "battlement right"},
        {'(', "stone bottom left"}, {'_', "stone bottom"}, {')', "stone bottom right"},
        {'W', "wall"}, {'c', "chain"}, {'v', "ceiling spikes"}, {'N', "banner"},
        {'p', "pillar top"}, {'|', "pillar"}, {'b', "battlement"}, {'w', "window"},
        {'t', "torch"}, {'D', "door top"}, {'d', "door bottom"}, {'s', "stone top"},
        {'R', "stone top right"}, {'L', "stone top left"}, {'r', "stone right"},
        {'l', "stone left"}, {'F', "stone fill"}, {'~', "lava surface"}, {'=', "lava"},
        {'/', "stairs up"}, {'\\', "stairs down"}, {'^', "spikes"}, {'<', "plank left"},
        {'-', "plank"}, {'>', "plank right"}, {'B', "pillar base"},
    };
    t.scene.pieces = {
        "   f        f       m   ",
        "                        ",
        "                   b    ",
        "                        ",
        "                        ",
        "                       T",
        "                g      t",
    };
    t.scene.pieceLegend = {
        {'f', "flag"}, {'m', "moon"}, {'b', "bird"}, {'T', "tower top"}, {'t', "tower"},
        {'g', "gravestone"},
    };
    // clang-format on
    return t;
}

}  // namespace vorin::demo
