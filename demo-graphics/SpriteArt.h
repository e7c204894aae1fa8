#pragma once
// Authoring helpers for the demo graphics: a 16 x 16 sprite in the calculator's
// four shades and the small drawing operations the tiles and pieces are made of.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vorin::demo {

// A shade is the pair of plane bits: bit 0 is plane A, bit 1 is plane B.
inline constexpr std::uint8_t kWhite = 0;  // A0 B0
inline constexpr std::uint8_t kLight = 1;  // A1 B0
inline constexpr std::uint8_t kDark = 2;   // A0 B1
inline constexpr std::uint8_t kBlack = 3;  // A1 B1

inline constexpr int kSpriteSide = 16;

class Sprite {
  public:
    // Pixels outside the sprite read as white and ignore writes, so shapes may
    // be drawn partly off the edge.
    std::uint8_t at(int x, int y) const {
        return Inside(x, y) ? px_[static_cast<std::size_t>(y * kSpriteSide + x)] : kWhite;
    }
    void set(int x, int y, std::uint8_t shade) {
        if (Inside(x, y)) px_[static_cast<std::size_t>(y * kSpriteSide + x)] = shade & 3;
    }
    bool blank() const;
    // The row's words as the calculator stores them: bit 15 is the leftmost pixel.
    std::uint16_t planeA(int row) const;
    std::uint16_t planeB(int row) const;
    bool operator==(const Sprite&) const = default;

  private:
    static bool Inside(int x, int y) {
        return x >= 0 && y >= 0 && x < kSpriteSide && y < kSpriteSide;
    }
    std::array<std::uint8_t, kSpriteSide * kSpriteSide> px_{};
};

// Sixteen rows of sixteen characters: '.' white, '+' light grey, '#' dark grey,
// '@' black. A malformed picture is a mistake in this program and aborts it.
Sprite FromRows(const std::array<std::string_view, kSpriteSide>& rows);

struct Tile {
    std::string name;
    Sprite sprite;
};

struct SpriteSet {
    std::string name;
    std::vector<Tile> tiles;
    void add(std::string name, const Sprite& sprite) { tiles.push_back({std::move(name), sprite}); }
    void add(const std::vector<Tile>& more) { tiles.insert(tiles.end(), more.begin(), more.end()); }
    // The sprite of that name; an unknown name aborts (a typo in this program).
    const Sprite& get(std::string_view name) const;
};

// A deterministic hash for textures and scatter; the same inputs always give
// the same value, so the files come out identical on every run.
std::uint32_t Hash(int x, int y, std::uint32_t seed);

// A picture larger than one cell, for things that span several tiles; cut it
// into sprites afterwards.
class Canvas {
  public:
    Canvas(int cellsWide, int cellsHigh)
        : w_(cellsWide * kSpriteSide),
          h_(cellsHigh * kSpriteSide),
          px_(static_cast<std::size_t>(w_ * h_), kWhite) {}
    int width() const { return w_; }
    int height() const { return h_; }
    std::uint8_t at(int x, int y) const {
        return Inside(x, y) ? px_[static_cast<std::size_t>(y * w_ + x)] : kWhite;
    }
    void set(int x, int y, std::uint8_t shade) {
        if (Inside(x, y)) px_[static_cast<std::size_t>(y * w_ + x)] = shade & 3;
    }
    // The sprite of the cell at (column, row).
    Sprite cell(int column, int row) const;

  private:
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_; }
    int w_, h_;
    std::vector<std::uint8_t> px_;
};

inline int Width(const Sprite&) {
    return kSpriteSide;
}
inline int Width(const Canvas& c) {
    return c.width();
}
inline int Height(const Sprite&) {
    return kSpriteSide;
}
inline int Height(const Canvas& c) {
    return c.height();
}

// Shapes, clipped to the picture (a Sprite or a Canvas). Rectangles and lines
// include both ends.
template <class P>
void FillRect(P& s, int x0, int y0, int x1, int y1, std::uint8_t shade) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) s.set(x, y, shade);
}

template <class P>
void Line(P& s, int x0, int y0, int x1, int y1, std::uint8_t shade) {
    const int dx = x1 > x0 ? x1 - x0 : x0 - x1, sx = x0 < x1 ? 1 : -1;
    const int dy = -(y1 > y0 ? y1 - y0 : y0 - y1), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        s.set(x0, y0, shade);
        if (x0 == x1 && y0 == y1) break;
        const int e2 = 2 * err;
        if (e2 >= dy) err += dy, x0 += sx;
        if (e2 <= dx) err += dx, y0 += sy;
    }
}

template <class P>
void FrameRect(P& s, int x0, int y0, int x1, int y1, std::uint8_t shade) {
    Line(s, x0, y0, x1, y0, shade);
    Line(s, x0, y1, x1, y1, shade);
    Line(s, x0, y0, x0, y1, shade);
    Line(s, x1, y0, x1, y1, shade);
}

template <class P>
void Ellipse(P& s, double cx, double cy, double rx, double ry, std::uint8_t shade) {
    for (int y = 0; y < Height(s); ++y)
        for (int x = 0; x < Width(s); ++x) {
            const double u = (x - cx) / rx, v = (y - cy) / ry;
            if (u * u + v * v <= 1.0) s.set(x, y, shade);
        }
}

template <class P>
void Disc(P& s, double cx, double cy, double r, std::uint8_t shade) {
    Ellipse(s, cx, cy, r, r, shade);
}

// Every white pixel next to a drawn one (sideways, or also diagonally) takes the shade.
template <class P>
void Outline(P& s, std::uint8_t shade = kBlack, bool diagonals = false) {
    const P before = s;
    for (int y = 0; y < Height(s); ++y)
        for (int x = 0; x < Width(s); ++x) {
            if (before.at(x, y) != kWhite) continue;
            bool near = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if ((dx || dy) && (diagonals || !dx || !dy) &&
                        before.at(x + dx, y + dy) != kWhite)
                        near = true;
            if (near) s.set(x, y, shade);
        }
}

// Drawn pixels lit from the top left: a pixel of shade `body` whose right or
// lower neighbour is white or black becomes `shadow`; one whose left or upper
// neighbour is becomes `light`.
template <class P>
void ShadeRims(P& s, std::uint8_t body, std::uint8_t light, std::uint8_t shadow) {
    const P before = s;
    auto outside = [&](int x, int y) {
        const auto p = before.at(x, y);
        return p == kWhite || p == kBlack;
    };
    for (int y = 0; y < Height(s); ++y)
        for (int x = 0; x < Width(s); ++x) {
            if (before.at(x, y) != body) continue;
            if (outside(x + 1, y) || outside(x, y + 1))
                s.set(x, y, shadow);
            else if (outside(x - 1, y) || outside(x, y - 1))
                s.set(x, y, light);
        }
}

// The non-white pixels of `top` laid over `base`.
Sprite Over(Sprite base, const Sprite& top);
// The same, but white that the drawing encloses (a flame, a window pane) stays white.
Sprite OverSolid(Sprite base, const Sprite& top);
Sprite MirrorX(const Sprite& s);
Sprite FlipY(const Sprite& s);
// Moves the picture; what leaves the sprite is lost, what comes in is white.
Sprite Shift(const Sprite& s, int dx, int dy);
// Every pixel from a function of its position.
template <class F>
Sprite Generate(F shadeAt) {
    Sprite s;
    for (int y = 0; y < kSpriteSide; ++y)
        for (int x = 0; x < kSpriteSide; ++x) s.set(x, y, static_cast<std::uint8_t>(shadeAt(x, y)));
    return s;
}

}  // namespace vorin::demo
