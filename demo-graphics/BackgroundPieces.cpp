// The 62 background pieces. The editor ANDs them over the tiles, so white is
// their transparent surround and everything else darkens what lies below.
// Pieces 0 and 1 are blank: code 0 is the empty code and the middle button stores
// code 1, so both stand for "nothing here"; the art fills pieces 2 to 61.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <tuple>

#include "demo-graphics/TileSets.h"

namespace vorin::demo {

namespace {

// Foliage for the crowns of trees and bushes: clumps lit from the top left.
template <class P>
void Foliage(P& c, std::uint32_t seed) {
    const P shape = c;
    for (int y = 0; y < Height(c); ++y)
        for (int x = 0; x < Width(c); ++x) {
            if (shape.at(x, y) != kLight) continue;
            const bool edgeLow = shape.at(x + 1, y + 1) == kWhite || shape.at(x, y + 2) == kWhite;
            const bool edgeHigh = shape.at(x - 1, y - 1) == kWhite || shape.at(x, y - 2) == kWhite;
            const std::uint32_t h = Hash(x, y, seed) % 100;
            std::uint8_t v = kLight;
            if ((x + 2 * y) % 7 == 0 || h < 10) v = kDark;
            if (edgeLow) v = kDark;
            if (edgeHigh && h < 70) v = kWhite;
            c.set(x, y, v);
        }
    Outline(c);
}

template <class P>
void Trunk(P& c, int x0, int x1, int y0, int y1) {
    FillRect(c, x0, y0, x1, y1, kDark);
    for (int y = y0; y <= y1; ++y) {
        c.set(x0, y, kBlack), c.set(x1, y, kBlack);
        if (x1 - x0 >= 3) c.set(x0 + 1, y, kLight);
    }
}

Sprite RoundTree() {
    Sprite s;
    Disc(s, 7.5, 6.0, 5.6, kLight);
    Disc(s, 4.5, 8.0, 3.4, kLight);
    Disc(s, 10.5, 8.0, 3.4, kLight);
    Foliage(s, 61);
    Trunk(s, 6, 9, 12, 15);
    Line(s, 5, 15, 10, 15, kBlack);
    return s;
}

Sprite PineTree() {
    Sprite s;
    for (int layer = 0; layer < 3; ++layer) {
        const int top = 1 + layer * 4, bottom = top + 5;
        for (int y = top; y <= bottom; ++y) {
            const int half = 1 + (y - top) * (2 + layer) / 3;
            FillRect(s, 8 - half, y, 7 + half, y, kDark);
        }
    }
    for (int y = 1; y < 14; ++y)
        for (int x = 0; x < 16; ++x)
            if (s.at(x, y) == kDark && x < 8 && Hash(x, y, 62) % 3 == 0) s.set(x, y, kLight);
    Outline(s);
    Trunk(s, 7, 8, 13, 15);
    return s;
}

Sprite PalmTree() {
    return FromRows({
        "....@@@..@@@....",
        "..@@+++@@+++@@..",
        ".@++@@@++@@@++@.",
        "@+@@...@@...@@+@",
        "@@...@@#@@@...@@",
        ".....@@@#@.@....",
        "....@..@+@..@...",
        "........@+@.....",
        "........@+@.....",
        ".......@+#@.....",
        ".......@+@......",
        ".......@+#@.....",
        "......@++@......",
        "......@+#@......",
        ".....@++##@.....",
        "....@@@@@@@@....",
    });
}

Sprite DeadTree() {
    return FromRows({
        "................",
        "..@.......@.....",
        "..@@...@..@..@..",
        "...@...@.@..@...",
        "...@@..@@...@...",
        "....@@.@@..@@...",
        ".@...@@#@.@@....",
        "..@@..@#@@@.....",
        "....@@@#@.......",
        "......@#@.......",
        "......@+#@......",
        "......@+#@......",
        "......@+#@......",
        ".....@++##@.....",
        "....@+@+#@#@....",
        "...@@@@@@@@@@...",
    });
}

Sprite BirchTree() {
    Sprite s;
    Ellipse(s, 7.5, 5.0, 5.0, 4.8, kLight);
    Foliage(s, 65);
    for (int y = 9; y < 16; ++y) {
        s.set(6, y, kBlack), s.set(9, y, kBlack);
        s.set(7, y, kWhite), s.set(8, y, y % 3 == 0 ? kBlack : kWhite);
    }
    s.set(7, 11, kBlack), s.set(8, 14, kBlack);
    return s;
}

Canvas BigTree() {
    Canvas c(2, 2);
    for (auto [x, y, r] : {std::tuple{16.0, 8.0, 7.5},
                           {8.0, 13.0, 6.5},
                           {24.0, 13.0, 6.5},
                           {16.0, 16.0, 7.0},
                           {6.0, 19.0, 4.5},
                           {26.0, 19.0, 4.5}})
        Disc(c, x, y, r, kLight);
    Foliage(c, 66);
    // The trunk, with roots spreading on the ground and a branch into the crown.
    for (int y = 20; y < 32; ++y) {
        const int spread = y >= 28 ? (y - 27) : 0;
        const int x0 = 13 - spread, x1 = 18 + spread;
        for (int x = x0; x <= x1; ++x)
            c.set(x, y,
                  x == x0 || x == x1 ? kBlack
                  : x <= x0 + 1      ? kLight
                  : x % 4 == 0       ? kBlack
                                     : kDark);
    }
    Line(c, 17, 20, 21, 17, kBlack);
    Line(c, 14, 20, 11, 18, kBlack);
    Line(c, 10, 31, 21, 31, kBlack);
    return c;
}

Sprite Bush(bool small) {
    Sprite s;
    if (small) {
        Disc(s, 5.0, 12.0, 3.0, kLight);
        Disc(s, 10.0, 12.0, 3.0, kLight);
        Disc(s, 7.5, 10.0, 3.4, kLight);
    } else {
        Disc(s, 4.0, 10.0, 3.8, kLight);
        Disc(s, 11.5, 10.0, 3.8, kLight);
        Disc(s, 8.0, 7.5, 4.5, kLight);
        Disc(s, 7.5, 11.0, 4.0, kLight);
    }
    FillRect(s, 0, 15, 15, 15, kWhite);
    Foliage(s, small ? 67 : 68);
    FillRect(s, 1, 15, 14, 15, kWhite);
    for (int x = 0; x < 16; ++x)
        if (s.at(x, 14) != kWhite) s.set(x, 15, kBlack);
    return s;
}

Sprite Tulips() {
    return FromRows({
        "................",
        "................",
        "................",
        "................",
        "..@.@.@.........",
        "..@+@+@...@.@.@.",
        "..@+++@...@+@+@.",
        "..@++#@...@+++@.",
        "...@@@....@++#@.",
        "....@..@@..@@@..",
        "....@.@+@...@...",
        ".@@.@@+@..@@@...",
        ".@+@@.@..@+@@...",
        "..@+@.@.@+@.@...",
        "...@@.@.@@..@...",
        "......@.....@...",
    });
}

Sprite Daisies() {
    return FromRows({
        "................",
        "................",
        "................",
        "................",
        "................",
        "...@@@..........",
        "..@.@.@.........",
        "..@@#@@....@@@..",
        "..@.@.@...@.@.@.",
        "...@@@....@@#@@.",
        "....@.....@.@.@.",
        "....@..@@..@@@..",
        "..@@@.@..@..@...",
        "....@.@@#@..@@@.",
        "....@..@@...@...",
        "....@.......@...",
    });
}

Sprite GrassTuft() {
    return FromRows({
        "................",
        "................",
        "................",
        "................",
        "................",
        "................",
        "................",
        "................",
        "........@.......",
        "...@....@...@...",
        "...@@..@+@.@@...",
        "....@..@+@.@....",
        ".@..@@.@+@@@..@.",
        ".@@.@+@@+@+@.@@.",
        "..@@+#@+#@#@@@..",
        "...@@@@@@@@@@...",
    });
}

Sprite Reeds() {
    return FromRows({
        "......@.........",
        ".....@#@....@...",
        ".....@#@...@#@..",
        ".....@#@...@#@..",
        "..@..@#@...@#@..",
        ".@#@..@....@#@..",
        ".@#@..@.....@...",
        ".@#@..@..@..@...",
        "..@...@.@...@...",
        "..@..@..@...@...",
        "..@..@..@...@...",
        "..@..@..@..@....",
        "...@.@.@...@....",
        "...@.@.@..@.....",
        "...@@.@@.@......",
        "....@@@@@@......",
    });
}

Sprite Rock(bool pile) {
    if (!pile)
        return FromRows({
            "................",
            "................",
            "................",
            "................",
            "................",
            "................",
            "................",
            "......@@@@......",
            "....@@..++@@....",
            "...@..+++++#@...",
            "..@.++++++++#@..",
            "..@+++++++@+#@..",
            ".@++++++++@##@@.",
            ".@+++++++####+#@",
            ".@##########+##@",
            "..@@@@@@@@@@@@@.",
        });
    return FromRows({
        "................",
        "................",
        "................",
        "................",
        "................",
        "................",
        "......@@@.......",
        ".....@..+@......",
        "....@.+++#@.....",
        "....@++++#@@@...",
        "..@@@+++##@.+@..",
        ".@..+@###@.+++@.",
        ".@.+++@@@@++++#@",
        "@.+++++#@+++###@",
        "@+++++##@######@",
        "@@@@@@@@@@@@@@@@",
    });
}

// A rolling hill over two cells, with grass lines and a few bushes.
Canvas Hill() {
    Canvas c(2, 1);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) {
            const double u = (x - 15.5) / 16.0, v = (y - 16.0) / 13.0;
            if (u * u + v * v <= 1.0) c.set(x, y, (x + y) % 4 == 0 && y > 6 ? kDark : kLight);
        }
    for (auto [x, y] : {std::pair{8, 8}, {20, 6}, {25, 11}, {13, 12}}) {
        c.set(x, y, kDark), c.set(x + 1, y, kDark), c.set(x + 1, y - 1, kDark),
            c.set(x + 2, y, kDark);
    }
    Outline(c);
    return c;
}

Sprite SmallHill() {
    Sprite s;
    Ellipse(s, 7.5, 16.0, 7.5, 9.0, kLight);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if (s.at(x, y) == kLight && (x * 3 + y) % 6 == 0 && y > 10) s.set(x, y, kDark);
    Outline(s);
    return s;
}

// A snowy mountain over two cells: a lit face on the left, the shaded one on
// the right, a jagged snow cap.
Canvas Mountain() {
    Canvas c(2, 1);
    static constexpr int kSnowLine[32] = {0, 0, 0,  0, 0,  0,  0,  0, 0, 0, 11, 10, 9, 10, 8, 9,
                                          9, 8, 10, 9, 11, 10, 12, 0, 0, 0, 0,  0,  0, 0,  0, 0};
    for (int y = 1; y < 16; ++y)
        for (int x = 0; x < 32; ++x) {
            const int half = (y - 1) * 16 / 15 + 1;
            if (std::abs(x - 16) >= half) continue;
            if (y < kSnowLine[x])
                c.set(x, y, x < 16 ? kWhite : kLight);
            else
                c.set(x, y, x < 16 ? kLight : kDark);
        }
    // White inside the outline has to survive it: mark the cap, outline, restore.
    Canvas cap = c;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x)
            if (c.at(x, y) == kWhite && y >= 1 && std::abs(x - 16) < (y - 1) * 16 / 15 + 1)
                c.set(x, y, kDark);
    Outline(c);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x)
            if (cap.at(x, y) == kWhite && c.at(x, y) == kDark &&
                std::abs(x - 16) < (y - 1) * 16 / 15 + 1)
                c.set(x, y, kWhite);
    for (int y = 9; y < 16; y += 2) c.set(20 + (y - 9) / 2, y, kBlack);  // a ridge
    for (int x = 10; x < 23; ++x)
        if (kSnowLine[x] > 0) c.set(x, kSnowLine[x], kBlack);
    return c;
}

Canvas BigCloud() {
    Canvas c(2, 1);
    for (auto [x, y, r] : {std::tuple{7.0, 10.0, 5.0},
                           {15.0, 7.0, 6.5},
                           {23.0, 8.0, 5.5},
                           {27.0, 11.0, 3.5},
                           {12.0, 11.0, 4.0}})
        Disc(c, x, y, r, kLight);
    FillRect(c, 0, 14, 31, 15, kWhite);
    FillRect(c, 3, 13, 29, 13, kLight);
    Outline(c);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x)
            if (c.at(x, y) == kLight && y < 10) c.set(x, y, kWhite);
    return c;
}

Sprite SmallCloud() {
    Sprite s;
    for (auto [x, y, r] : {std::tuple{5.0, 9.0, 3.0}, {9.0, 7.0, 4.0}, {12.0, 9.5, 2.6}})
        Disc(s, x, y, r, kLight);
    FillRect(s, 0, 12, 15, 15, kWhite);
    Outline(s);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 16; ++x)
            if (s.at(x, y) == kLight) s.set(x, y, kWhite);
    return s;
}

Sprite Sun() {
    Sprite s;
    for (int i = 0; i < 8; ++i) {
        const double a = i * std::numbers::pi / 4;
        Line(s, static_cast<int>(std::lround(7.5 + 4.8 * std::cos(a))),
             static_cast<int>(std::lround(7.5 + 4.8 * std::sin(a))),
             static_cast<int>(std::lround(7.5 + 7.2 * std::cos(a))),
             static_cast<int>(std::lround(7.5 + 7.2 * std::sin(a))), kBlack);
    }
    Disc(s, 7.5, 7.5, 3.8, kBlack);
    Disc(s, 7.5, 7.5, 2.9, kLight);
    s.set(6, 6, kWhite), s.set(6, 7, kWhite), s.set(7, 6, kWhite);
    return s;
}

Sprite Moon() {
    Sprite s;
    Disc(s, 7.5, 7.5, 6.0, kLight);
    Disc(s, 10.5, 5.5, 5.0, kWhite);
    Outline(s);
    s.set(4, 9, kDark), s.set(5, 11, kDark), s.set(3, 6, kDark);
    return s;
}

Sprite Stars() {
    return FromRows({
        "................",
        "..@.............",
        ".@+@.......@....",
        "..@.......@+@...",
        "..........@+@...",
        "........@@+.+@@.",
        ".....@...@+++@..",
        "....@+@...@+@...",
        ".....@...@@.@@..",
        "................",
        "..@.........@...",
        ".@+@.......@+@..",
        "..@.........@...",
        "........@.......",
        ".......@+@......",
        "........@.......",
    });
}

Sprite Column(int part) {
    Sprite s = Generate([](int x, int) -> std::uint8_t {
        if (x < 4 || x > 11) return kWhite;
        if (x == 4 || x == 11) return kBlack;
        if (x == 7 || x == 9) return kDark;
        return x == 10 ? kDark : kLight;
    });
    if (part == 0) {
        FillRect(s, 0, 0, 15, 5, kWhite);
        FillRect(s, 1, 1, 14, 3, kLight);
        FrameRect(s, 1, 1, 14, 3, kBlack);
        FillRect(s, 3, 4, 12, 5, kLight);
        FrameRect(s, 3, 4, 12, 5, kBlack);
        s.set(1, 4, kBlack), s.set(14, 4, kBlack), s.set(2, 5, kBlack), s.set(13, 5, kBlack);
    }
    if (part == 2) {
        FillRect(s, 0, 11, 15, 15, kWhite);
        FillRect(s, 3, 11, 12, 12, kLight);
        FrameRect(s, 3, 11, 12, 12, kBlack);
        FillRect(s, 1, 13, 14, 15, kLight);
        FrameRect(s, 1, 13, 14, 15, kBlack);
    }
    if (part == 3) {
        static constexpr int kBreak[16] = {0, 0, 0, 0, 6, 7, 5, 8, 9, 7, 8, 6, 0, 0, 0, 0};
        for (int x = 4; x <= 11; ++x) {
            for (int y = 0; y < kBreak[x]; ++y) s.set(x, y, kWhite);
            s.set(x, kBreak[x], kBlack);
        }
        FillRect(s, 0, 13, 15, 15, kWhite);
        FillRect(s, 2, 13, 13, 15, kLight);
        FrameRect(s, 2, 13, 13, 15, kBlack);
    }
    return s;
}

Sprite Sign(int kind) {
    // 0 points right, 1 left, 2 up; 3 is a notice board with writing.
    Sprite s;
    Trunk(s, 7, 8, 8, 15);
    Line(s, 5, 15, 10, 15, kBlack);
    if (kind == 3) {
        FillRect(s, 1, 1, 14, 9, kLight);
        FrameRect(s, 1, 1, 14, 9, kBlack);
        Line(s, 2, 2, 13, 2, kWhite);
        for (int y : {4, 6}) Line(s, 3, y, 12, y, kDark);
        Line(s, 3, 8, 8, 8, kDark);
        FillRect(s, 7, 10, 8, 10, kBlack);
        return s;
    }
    if (kind == 2) {
        for (int y = 1; y <= 7; ++y) {
            const int half = y - 1;
            FillRect(s, 7 - half, y, 8 + half, y, kLight);
        }
        FillRect(s, 5, 8, 10, 10, kLight);
        Outline(s);
        Trunk(s, 7, 8, 11, 15);
        return s;
    }
    FillRect(s, 1, 2, 11, 7, kLight);
    for (int i = 0; i < 4; ++i) FillRect(s, 12 + i, 1 + i, 12 + i, 8 - i, kLight);
    Line(s, 2, 4, 9, 4, kDark);
    Line(s, 2, 5, 7, 5, kDark);
    Outline(s);
    Trunk(s, 7, 8, 9, 15);
    return kind == 0 ? s : MirrorX(s);
}

Sprite Fence(bool end) {
    Sprite s = FromRows({
        "................",
        "................",
        "................",
        "..@@......@@....",
        ".@..@....@..@...",
        ".@+#@....@+#@...",
        "@@+#@@@@@@+#@@@@",
        "@.+#.......+#...",
        "@@+#@@@@@@+#@@@@",
        ".@+#@....@+#@...",
        ".@+#@....@+#@...",
        "@@+#@@@@@@+#@@@@",
        "@.+#.......+#...",
        "@@+#@@@@@@+#@@@@",
        ".@+#@....@+#@...",
        ".@@@@....@@@@...",
    });
    if (end)
        for (int y = 0; y < 16; ++y)
            for (int x = 13; x < 16; ++x) s.set(x, y, kWhite);
    return s;
}

// A cottage over two cells wide and two high: roof above, the wall with its
// door and window below.
Canvas House() {
    Canvas c(2, 2);
    for (int y = 1; y < 16; ++y) {
        const int half = y + 1;
        for (int x = 16 - half; x < 16 + half; ++x)
            c.set(x, y, (y % 3 == 0) ? kBlack : ((x + (y / 3) * 2) % 4 == 0 ? kBlack : kDark));
    }
    FillRect(c, 22, 2, 25, 8, kLight);  // the chimney
    FrameRect(c, 22, 2, 25, 8, kBlack);
    FillRect(c, 21, 1, 26, 2, kBlack);
    FillRect(c, 2, 16, 29, 31, kLight);
    FrameRect(c, 2, 16, 29, 31, kBlack);
    for (int y = 19; y < 31; y += 4) Line(c, 3, y, 28, y, kWhite);
    FillRect(c, 6, 20, 12, 31, kDark);  // the door
    FrameRect(c, 6, 20, 12, 31, kBlack);
    c.set(11, 26, kWhite);
    FillRect(c, 18, 20, 26, 26, kWhite);  // the window
    FrameRect(c, 18, 20, 26, 26, kBlack);
    Line(c, 22, 20, 22, 26, kBlack);
    Line(c, 18, 23, 26, 23, kBlack);
    Line(c, 0, 16, 31, 16, kBlack);
    return c;
}

Sprite LampPost(bool top) {
    if (top)
        return FromRows({
            "................",
            "................",
            ".......@@.......",
            "......@@@@......",
            ".....@@@@@@.....",
            "....@......@....",
            "....@.++++.@....",
            "....@.+..+.@....",
            "....@.+..+.@....",
            "....@.++++.@....",
            "....@@@@@@@@....",
            ".....@@@@@@.....",
            "......@#+@......",
            "......@#+@......",
            "......@#+@......",
            "......@#+@......",
        });
    return FromRows({
        "......@#+@......",
        "......@#+@......",
        "......@#+@......",
        "......@#+@......",
        "......@#+@......",
        "......@#+@......",
        "......@#+@......",
        "......@#+@......",
        "......@#+@......",
        "......@#+@......",
        "......@#+@......",
        ".....@@@@@@.....",
        ".....@#++#@.....",
        "....@@@@@@@@....",
        "....@######@....",
        "...@@@@@@@@@@...",
    });
}

Sprite MushroomPiece() {
    return FromRows({
        "................",
        "................",
        "................",
        ".....@@@@@@.....",
        "...@@+.++..@@...",
        "..@+..+++.+.#@..",
        ".@+++.+++++.+#@.",
        ".@...++...++##@.",
        "@+...++...+++#@@",
        "@@@@@@@@@@@@@@@@",
        ".....@...+@.....",
        ".....@...+@.....",
        ".....@...+@.....",
        "....@....++@....",
        "....@@@@@@@@....",
        "................",
    });
}

Sprite Cactus() {
    return FromRows({
        "................",
        "......@@@.......",
        ".....@+.+@......",
        ".....@+.+@......",
        ".@@..@+.+@......",
        "@+.@.@+.+@..@@..",
        "@+.@.@+.+@.@+.@.",
        "@+.@@@+.+@.@+.@.",
        ".@+.++.+.+@@+.@.",
        "..@@@@+.+..++.@.",
        ".....@+.+@@@@@..",
        ".....@+.+@......",
        ".....@+.+@......",
        ".....@+.+@......",
        "....@+..+#@.....",
        "...@@@@@@@@@....",
    });
}

Sprite Skull() {
    return FromRows({
        "................",
        "................",
        "................",
        "................",
        ".....@@@@@@.....",
        "....@......@....",
        "...@........@...",
        "...@.@@..@@.+@..",
        "...@.@@..@@.+@..",
        "...@....@...+@..",
        "....@..@@@.+@...",
        ".....@.....+@...",
        ".....@.@.@.@....",
        "......@@@@@.....",
        "..@@.......@@...",
        "...@@@@@@@@@....",
    });
}

Sprite Barrel() {
    return FromRows({
        "................",
        "................",
        "....@@@@@@@@....",
        "...@........@...",
        "...@@@@@@@@@@...",
        "..@+#+++##++#@..",
        "..@@@@@@@@@@@@..",
        ".@++#+++##++#+@.",
        ".@++#+++##++#+@.",
        ".@++#+++##++#+@.",
        ".@++#+++##++#+@.",
        "..@@@@@@@@@@@@..",
        "..@+#+++##++#@..",
        "...@@@@@@@@@@...",
        "...@########@...",
        "....@@@@@@@@....",
    });
}

Sprite Well() {
    return FromRows({
        "...@@@@@@@@@@...",
        "..@##########@..",
        ".@@@@@@@@@@@@@@.",
        "..@+@......@+@..",
        "..@+@..@@..@+@..",
        "..@+@..@...@+@..",
        "..@+@..@...@+@..",
        "..@+@.@@@..@+@..",
        "..@+@.@#@..@+@..",
        ".@@@@@@@@@@@@@@.",
        ".@.+.@.+.@.+.#@.",
        ".@@@@@@@@@@@@@@.",
        ".@+.@.+.@.+.@#@.",
        ".@@@@@@@@@@@@@@.",
        ".@.+.@.+.@.+.#@.",
        ".@@@@@@@@@@@@@@.",
    });
}

Sprite Gravestone() {
    return FromRows({
        "................",
        "................",
        "................",
        ".....@@@@@@.....",
        "....@..++++@....",
        "...@.+++++++@...",
        "...@.++@@+++@...",
        "...@.+@@@@++@...",
        "...@.++@@+++@...",
        "...@.++@@+++@...",
        "...@.+++++++@...",
        "...@.+++++++@...",
        "...@.+++++++@...",
        "...@++++++++@...",
        ".@@@@@@@@@@@@@@.",
        "@##############@",
    });
}

Sprite Flag() {
    return FromRows({
        "...@............",
        "..@.@...........",
        "...@@@@@@@......",
        "...@@....+@@@@..",
        "...@@.++....+.@.",
        "...@@.+.......@.",
        "...@@....++...@.",
        "...@@@@@@...+@..",
        "...@@....@@@@...",
        "...@@...........",
        "...@@...........",
        "...@@...........",
        "...@@...........",
        "...@@...........",
        "..@##@..........",
        ".@@@@@@.........",
    });
}

Sprite Tower(bool top) {
    if (top)
        return FromRows({
            "................",
            ".@@@.@@@.@@@.@@.",
            ".@.@.@.@.@.@.@@.",
            ".@+@@@+@@@+@@@@.",
            ".@++++++++++++@.",
            ".@@@@@@@@@@@@@@.",
            "..@+++@++++#@...",
            "..@+++@++++#@...",
            "..@@@@@@@@@@@...",
            "..@+@++@@+++@...",
            "..@+@+@@@@++@...",
            "..@@@@@@@@@@@...",
            "..@+++@@@@+#@...",
            "..@+++@@@@+#@...",
            "..@@@@@@@@@@@...",
            "..@+@++++@++@...",
        });
    return FromRows({
        "..@+@++++@++@...",
        "..@+@++++@++@...",
        "..@@@@@@@@@@@...",
        "..@+++@++++#@...",
        "..@+++@++++#@...",
        "..@@@@@@@@@@@...",
        "..@+@++++@++@...",
        "..@+@++++@++@...",
        "..@@@@@@@@@@@...",
        "..@+++@@@++#@...",
        "..@++@@@@@+#@...",
        "..@@@@@@@@@@@...",
        "..@+@@@@@@++@...",
        "..@+@@@@@@++@...",
        "..@@@@@@@@@@@...",
        ".@@@@@@@@@@@@@..",
    });
}

Sprite TorchStand() {
    return FromRows({
        "......@.........",
        ".....@.@........",
        ".....@..@.......",
        "....@.+..@......",
        "....@.++.@......",
        ".....@...@......",
        "....@@@@@@@.....",
        "....@+++++@.....",
        ".....@+#+@......",
        "......@#@.......",
        "......@#@.......",
        "......@#@.......",
        "......@#@.......",
        "......@#@.......",
        ".....@@#@@......",
        "....@@@@@@@.....",
    });
}

Sprite Bird() {
    return FromRows({
        "................",
        "................",
        "................",
        "................",
        "..@@.......@@...",
        "....@.....@.....",
        ".....@...@......",
        "......@.@.......",
        ".......@........",
        "................",
        "..........@@....",
        "...@@....@..@@..",
        ".....@..@.......",
        "......@@........",
        "................",
        "................",
    });
}

Sprite Butterfly() {
    return FromRows({
        "................",
        "................",
        "................",
        "................",
        "....@.....@.....",
        ".....@...@......",
        ".@@@..@.@..@@@..",
        "@++.@.@@@.@.++@.",
        "@+@+.@@#@@.+@+@.",
        ".@++.@@#@@.++@..",
        "..@@.@@#@@.@@...",
        ".@+.@.@#@.@.+@..",
        ".@++@.@@@.@++@..",
        "..@@...@...@@...",
        "................",
        "................",
    });
}

Sprite Snowman() {
    Sprite s;
    Disc(s, 7.5, 11.0, 4.5, kLight);
    Disc(s, 7.5, 4.5, 3.0, kLight);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if (s.at(x, y) == kLight && (x - 7.5) + (y - 4.5) < 1.5 && y < 8) s.set(x, y, kLight);
    Outline(s);
    // Lighten the lit side, then the face, the buttons and a twig arm.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 9; ++x)
            if (s.at(x, y) == kLight) s.set(x, y, kWhite);
    s.set(6, 4, kBlack), s.set(9, 4, kBlack), s.set(8, 6, kDark);
    s.set(7, 9, kBlack), s.set(7, 12, kBlack);
    Line(s, 12, 9, 15, 6, kBlack);
    FillRect(s, 5, 0, 10, 1, kBlack);
    FillRect(s, 4, 2, 11, 2, kBlack);
    return s;
}

Sprite SnowyPine() {
    Sprite s = PineTree();
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if ((s.at(x, y) == kDark || s.at(x, y) == kLight) && s.at(x, y - 1) == kBlack &&
                (y == 2 || y == 5 || y == 6 || y == 9 || y == 10))
                s.set(x, y, kWhite);
    return s;
}

Sprite Heart() {
    Sprite s;
    Disc(s, 5.0, 6.0, 3.3, kLight);
    Disc(s, 10.0, 6.0, 3.3, kLight);
    for (int y = 6; y < 14; ++y) FillRect(s, 2 + (y - 6), y, 13 - (y - 6), y, kLight);
    Outline(s);
    ShadeRims(s, kLight, kWhite, kDark);
    s.set(4, 4, kWhite), s.set(5, 4, kWhite);
    return s;
}

Sprite Waterfall() {
    return Generate([](int x, int y) -> std::uint8_t {
        if (x < 2 || x > 13) return kWhite;
        if (x == 2 || x == 13) return kBlack;
        const int k = (y * 2 - x * 3 + 64) % 9;
        return k == 0 ? kWhite : k < 3 ? kDark : kLight;
    });
}

}  // namespace

SpriteSet BackgroundPieces() {
    SpriteSet p;
    p.name = "Pieces";
    p.add("empty", Sprite());
    p.add("reset", Sprite());
    p.add("round tree", RoundTree());
    p.add("pine tree", PineTree());
    p.add("palm tree", PalmTree());
    p.add("dead tree", DeadTree());
    p.add("birch tree", BirchTree());
    const Canvas tree = BigTree();
    p.add("big tree top left", tree.cell(0, 0));
    p.add("big tree top right", tree.cell(1, 0));
    p.add("big tree bottom left", tree.cell(0, 1));
    p.add("big tree bottom right", tree.cell(1, 1));
    p.add("bush", Bush(false));
    p.add("small bush", Bush(true));
    p.add("tulips", Tulips());
    p.add("daisies", Daisies());
    p.add("grass tuft", GrassTuft());
    p.add("reeds", Reeds());
    p.add("rock", Rock(false));
    p.add("rocks", Rock(true));
    const Canvas hill = Hill();
    p.add("hill left", hill.cell(0, 0));
    p.add("hill right", hill.cell(1, 0));
    p.add("small hill", SmallHill());
    const Canvas mountain = Mountain();
    p.add("mountain left", mountain.cell(0, 0));
    p.add("mountain right", mountain.cell(1, 0));
    p.add("small cloud", SmallCloud());
    const Canvas cloud = BigCloud();
    p.add("cloud left", cloud.cell(0, 0));
    p.add("cloud right", cloud.cell(1, 0));
    p.add("sun", Sun());
    p.add("moon", Moon());
    p.add("stars", Stars());
    p.add("column top", Column(0));
    p.add("column", Column(1));
    p.add("column base", Column(2));
    p.add("broken column", Column(3));
    p.add("sign right", Sign(0));
    p.add("sign left", Sign(1));
    p.add("sign up", Sign(2));
    p.add("notice board", Sign(3));
    p.add("fence", Fence(false));
    p.add("fence end", Fence(true));
    const Canvas house = House();
    p.add("roof left", house.cell(0, 0));
    p.add("roof right", house.cell(1, 0));
    p.add("house door", house.cell(0, 1));
    p.add("house window", house.cell(1, 1));
    p.add("lamp top", LampPost(true));
    p.add("lamp post", LampPost(false));
    p.add("mushroom", MushroomPiece());
    p.add("cactus", Cactus());
    p.add("skull", Skull());
    p.add("barrel", Barrel());
    p.add("well", Well());
    p.add("gravestone", Gravestone());
    p.add("flag", Flag());
    p.add("tower top", Tower(true));
    p.add("tower", Tower(false));
    p.add("torch stand", TorchStand());
    p.add("bird", Bird());
    p.add("butterfly", Butterfly());
    p.add("snowman", Snowman());
    p.add("snowy pine", SnowyPine());
    p.add("heart", Heart());
    p.add("waterfall", Waterfall());
    if (p.tiles.size() != kPieceCount) {
        std::fprintf(stderr, "demo art: %zu pieces instead of %d\n", p.tiles.size(), kPieceCount);
        std::abort();
    }
    return p;
}

}  // namespace vorin::demo
