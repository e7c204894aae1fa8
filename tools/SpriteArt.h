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

// Shapes, all clipped to the sprite. Rectangles and lines include both ends.
void FillRect(Sprite& s, int x0, int y0, int x1, int y1, std::uint8_t shade);
void FrameRect(Sprite& s, int x0, int y0, int x1, int y1, std::uint8_t shade);
void Line(Sprite& s, int x0, int y0, int x1, int y1, std::uint8_t shade);
void Ellipse(Sprite& s, double cx, double cy, double rx, double ry, std::uint8_t shade);
inline void Disc(Sprite& s, double cx, double cy, double r, std::uint8_t shade) {
    Ellipse(s, cx, cy, r, r, shade);
}
// Every white pixel next to a drawn one (sideways, or also diagonally) takes the shade.
void Outline(Sprite& s, std::uint8_t shade = kBlack, bool diagonals = false);
// Drawn pixels lit from the top left: a drawn pixel of the given shade whose
// lower-right neighbour is white or black becomes `shadow`; one whose
// upper-left neighbour is white or black becomes `light`.
void ShadeRims(Sprite& s, std::uint8_t body, std::uint8_t light, std::uint8_t shadow);
// The non-white pixels of `top` laid over `base`.
Sprite Over(Sprite base, const Sprite& top);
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
