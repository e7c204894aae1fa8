/*
 * Builds 16 x 16 four-shade pictures in memory and packs their rows into the two plane words.
 * Pictures start either as text in FromRows or as shapes drawn onto a Sprite, and later steps
 * rework them pixel by pixel. Drawing goes through Sprite::set and reading through Sprite::at,
 * whose bounds checks let the loops here run past the edge unguarded. Operations that look at
 * neighbours first copy the sprite, so their own writes cannot influence later pixels.
 */
#include "tools/SpriteArt.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace vorin::demo {

bool Sprite::blank() const {
    for (auto p : px_)
        if (p != kWhite) return false;
    return true;
}

// Column x lands in bit 15 - x. A row with light grey at x = 0 and black at x = 15 gives 0x8001
// here and 0x0001 in planeB, since black sets both planes.
std::uint16_t Sprite::planeA(int row) const {
    std::uint16_t w = 0;
    for (int x = 0; x < kSpriteSide; ++x)
        if (at(x, row) & 1) w |= static_cast<std::uint16_t>(1u << (15 - x));
    return w;
}

std::uint16_t Sprite::planeB(int row) const {
    std::uint16_t w = 0;
    for (int x = 0; x < kSpriteSide; ++x)
        if (at(x, row) & 2) w |= static_cast<std::uint16_t>(1u << (15 - x));
    return w;
}

Sprite FromRows(const std::array<std::string_view, kSpriteSide>& rows) {
    Sprite s;
    for (int y = 0; y < kSpriteSide; ++y) {
        const std::string_view row = rows[static_cast<std::size_t>(y)];
        // The length is checked before the row is indexed; the message passes an explicit length
        // because a string_view need not end in a null.
        if (row.size() != kSpriteSide) {
            std::fprintf(stderr, "demo art: row %d is %zu characters long: \"%.*s\"\n", y,
                         row.size(), static_cast<int>(row.size()), row.data());
            std::abort();
        }
        for (int x = 0; x < kSpriteSide; ++x) {
            switch (row[static_cast<std::size_t>(x)]) {
                case '.': s.set(x, y, kWhite); break;
                case '+': s.set(x, y, kLight); break;
                case '#': s.set(x, y, kDark); break;
                case '@': s.set(x, y, kBlack); break;
                default:
                    std::fprintf(stderr, "demo art: bad character in row %d: \"%.*s\"\n", y,
                                 static_cast<int>(row.size()), row.data());
                    std::abort();
            }
        }
    }
    return s;
}

// The search runs in insertion order, so the first of two tiles with the same name wins.
const Sprite& SpriteSet::get(std::string_view wanted) const {
    for (const Tile& t : tiles)
        if (t.name == wanted) return t.sprite;
    std::fprintf(stderr, "demo art: set %s has no sprite \"%.*s\"\n", name.c_str(),
                 static_cast<int>(wanted.size()), wanted.data());
    std::abort();
}

std::uint32_t Hash(int x, int y, std::uint32_t seed) {
    // Unsigned arithmetic wraps, so negative coordinates are well defined. Three zero inputs hash
    // to 0.
    std::uint32_t h = seed * 0x9E3779B1u ^ static_cast<std::uint32_t>(x) * 0x85EBCA77u ^
                      static_cast<std::uint32_t>(y) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

void FillRect(Sprite& s, int x0, int y0, int x1, int y1, std::uint8_t shade) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) s.set(x, y, shade);
}

void FrameRect(Sprite& s, int x0, int y0, int x1, int y1, std::uint8_t shade) {
    Line(s, x0, y0, x1, y0, shade);
    Line(s, x0, y1, x1, y1, shade);
    Line(s, x0, y0, x0, y1, shade);
    Line(s, x1, y0, x1, y1, shade);
}

// Bresenham's algorithm with dy kept negative, which serves every direction. From (0,0) to (2,1)
// err starts at 1 and the pixels are (0,0), (1,1), (2,1).
void Line(Sprite& s, int x0, int y0, int x1, int y1, std::uint8_t shade) {
    const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        s.set(x0, y0, shade);
        if (x0 == x1 && y0 == y1) break;
        // Both tests use this one value, so a single pass can step in x and y together, making a
        // diagonal move.
        const int e2 = 2 * err;
        if (e2 >= dy) err += dy, x0 += sx;
        if (e2 <= dx) err += dx, y0 += sy;
    }
}

void Ellipse(Sprite& s, double cx, double cy, double rx, double ry, std::uint8_t shade) {
    for (int y = 0; y < kSpriteSide; ++y)
        for (int x = 0; x < kSpriteSide; ++x) {
            // Pixel centres lie on whole numbers, so a centre of 7.5 is the middle of the sprite.
            const double u = (x - cx) / rx, v = (y - cy) / ry;
            if (u * u + v * v <= 1.0) s.set(x, y, shade);
        }
}

void Outline(Sprite& s, std::uint8_t shade, bool diagonals) {
    // Without the copy, freshly outlined pixels would count as drawn and the outline would spread.
    const Sprite before = s;
    for (int y = 0; y < kSpriteSide; ++y)
        for (int x = 0; x < kSpriteSide; ++x) {
            if (before.at(x, y) != kWhite) continue;
            bool near = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    if (dx == 0 && dy == 0) continue;
                    if (!diagonals && dx != 0 && dy != 0) continue;
                    if (before.at(x + dx, y + dy) != kWhite) near = true;
                }
            if (near) s.set(x, y, shade);
        }
}

void ShadeRims(Sprite& s, std::uint8_t body, std::uint8_t light, std::uint8_t shadow) {
    const Sprite before = s;
    // Black counts as outside so that rims also appear within a black outline; the sprite's edge
    // counts too, because it reads as white.
    auto outside = [&](int x, int y) {
        const auto p = before.at(x, y);
        return p == kWhite || p == kBlack;
    };
    for (int y = 0; y < kSpriteSide; ++y)
        for (int x = 0; x < kSpriteSide; ++x) {
            if (before.at(x, y) != body) continue;
            // Shadow is tested first, so a pixel open on both sides, as in a one-pixel line,
            // becomes shadow.
            if (outside(x + 1, y) || outside(x, y + 1))
                s.set(x, y, shadow);
            else if (outside(x - 1, y) || outside(x, y - 1))
                s.set(x, y, light);
        }
}

// White in the top sprite is transparent, so it cannot erase the base.
Sprite Over(Sprite base, const Sprite& top) {
    for (int y = 0; y < kSpriteSide; ++y)
        for (int x = 0; x < kSpriteSide; ++x)
            if (top.at(x, y) != kWhite) base.set(x, y, top.at(x, y));
    return base;
}

Sprite MirrorX(const Sprite& s) {
    return Generate([&](int x, int y) { return s.at(kSpriteSide - 1 - x, y); });
}

Sprite FlipY(const Sprite& s) {
    return Generate([&](int x, int y) { return s.at(x, kSpriteSide - 1 - y); });
}

Sprite Shift(const Sprite& s, int dx, int dy) {
    // Each target pixel looks back to its source: with dx = 2, column 5 takes column 3.
    return Generate([&](int x, int y) { return s.at(x - dx, y - dy); });
}

}  // namespace vorin::demo
