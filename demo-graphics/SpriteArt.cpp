#include "demo-graphics/SpriteArt.h"

#include <cstdio>
#include <cstdlib>

namespace vorin::demo {

bool Sprite::blank() const {
    for (auto p : px_)
        if (p != kWhite) return false;
    return true;
}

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
        if (row.size() != kSpriteSide) {
            std::fprintf(stderr, "demo art: row %d is %zu characters long: \"%.*s\"\n", y,
                         row.size(), static_cast<int>(row.size()), row.data());
            std::abort();
        }
        for (int x = 0; x < kSpriteSide; ++x) {
            switch (row[static_cast<std::size_t>(x)]) {
                case '.':
                    s.set(x, y, kWhite);
                    break;
                case '+':
                    s.set(x, y, kLight);
                    break;
                case '#':
                    s.set(x, y, kDark);
                    break;
                case '@':
                    s.set(x, y, kBlack);
                    break;
                default:
                    std::fprintf(stderr, "demo art: bad character in row %d: \"%.*s\"\n", y,
                                 static_cast<int>(row.size()), row.data());
                    std::abort();
            }
        }
    }
    return s;
}

const Sprite& SpriteSet::get(std::string_view wanted) const {
    for (const Tile& t : tiles)
        if (t.name == wanted) return t.sprite;
    std::fprintf(stderr, "demo art: set %s has no sprite \"%.*s\"\n", name.c_str(),
                 static_cast<int>(wanted.size()), wanted.data());
    std::abort();
}

std::uint32_t Hash(int x, int y, std::uint32_t seed) {
    std::uint32_t h = seed * 0x9E3779B1u ^ static_cast<std::uint32_t>(x) * 0x85EBCA77u ^
                      static_cast<std::uint32_t>(y) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

Sprite Canvas::cell(int column, int row) const {
    return Generate(
        [&](int x, int y) { return at(column * kSpriteSide + x, row * kSpriteSide + y); });
}

Sprite Over(Sprite base, const Sprite& top) {
    for (int y = 0; y < kSpriteSide; ++y)
        for (int x = 0; x < kSpriteSide; ++x)
            if (top.at(x, y) != kWhite) base.set(x, y, top.at(x, y));
    return base;
}

Sprite OverSolid(Sprite base, const Sprite& top) {
    // White reachable from the border is the surround; the rest belongs to the drawing.
    std::array<bool, kSpriteSide * kSpriteSide> outside{};
    std::vector<std::pair<int, int>> todo;
    for (int i = 0; i < kSpriteSide; ++i)
        for (auto [x, y] : {std::pair{i, 0}, {i, kSpriteSide - 1}, {0, i}, {kSpriteSide - 1, i}})
            todo.emplace_back(x, y);
    while (!todo.empty()) {
        const auto [x, y] = todo.back();
        todo.pop_back();
        if (x < 0 || y < 0 || x >= kSpriteSide || y >= kSpriteSide) continue;
        auto& seen = outside[static_cast<std::size_t>(y * kSpriteSide + x)];
        if (seen || top.at(x, y) != kWhite) continue;
        seen = true;
        todo.insert(todo.end(), {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}});
    }
    for (int y = 0; y < kSpriteSide; ++y)
        for (int x = 0; x < kSpriteSide; ++x)
            if (!outside[static_cast<std::size_t>(y * kSpriteSide + x)])
                base.set(x, y, top.at(x, y));
    return base;
}

Sprite MirrorX(const Sprite& s) {
    return Generate([&](int x, int y) { return s.at(kSpriteSide - 1 - x, y); });
}

Sprite FlipY(const Sprite& s) {
    return Generate([&](int x, int y) { return s.at(x, kSpriteSide - 1 - y); });
}

Sprite Shift(const Sprite& s, int dx, int dy) {
    return Generate([&](int x, int y) { return s.at(x - dx, y - dy); });
}

}  // namespace vorin::demo
