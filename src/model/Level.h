#pragma once
// The level being edited: two layers of cells, the size, the tile set, and the
// values of a loaded file that the editor keeps without reading them. Plain
// C++: no Qt, no window.

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>

#include "model/Dimensions.h"

namespace vorin {

using LayerRow = std::array<std::uint8_t, kLayerDim>;

// One layer of 1001 x 1001 cells, indexed [row][column]. The cells live on the
// heap, so a level is cheap to move; a copy copies every cell. Copying into a
// layer that already has cells reuses them, which spares the page faults of a
// fresh megabyte.
class Layer {
  public:
    using Rows = std::array<LayerRow, kLayerDim>;

    // Every cell 0. The zeroed pages come from the system untouched, so a new
    // layer costs nothing until its cells are used: the window makes four at
    // start-up and touches only the cells of its level.
    Layer() : rows_(Allocate(true)) {}
    Layer(const Layer& other) : rows_(Allocate(false)) { *rows_ = *other.rows_; }
    Layer& operator=(const Layer& other) {
        if (this == &other) return *this;
        if (!rows_) rows_ = Allocate(false);
        *rows_ = *other.rows_;
        return *this;
    }
    // A moved-from layer has no cells: it may only be assigned to or destroyed.
    Layer(Layer&&) noexcept = default;
    Layer& operator=(Layer&&) noexcept = default;

    LayerRow& operator[](std::size_t row) { return (*rows_)[row]; }
    const LayerRow& operator[](std::size_t row) const { return (*rows_)[row]; }
    Rows::iterator begin() { return rows_->begin(); }
    Rows::iterator end() { return rows_->end(); }
    Rows::const_iterator begin() const { return rows_->begin(); }
    Rows::const_iterator end() const { return rows_->end(); }
    void fill(std::uint8_t value) {
        for (LayerRow& row : *rows_) row.fill(value);
    }

    friend bool operator==(const Layer& a, const Layer& b) { return *a.rows_ == *b.rows_; }

  private:
    struct Free {
        void operator()(Rows* rows) const { std::free(rows); }
    };
    using Storage = std::unique_ptr<Rows, Free>;
    static_assert(std::is_trivially_copyable_v<Rows> &&
                  std::is_trivially_default_constructible_v<Rows>);

    static Storage Allocate(bool zeroed) {
        void* cells = zeroed ? std::calloc(1, sizeof(Rows)) : std::malloc(sizeof(Rows));
        if (!cells) throw std::bad_alloc();
        return Storage(static_cast<Rows*>(cells));
    }

    Storage rows_;
};

struct Level {
    Layer foreground;          // tile number of each cell
    Layer background;          // piece code of each cell; code v shows piece picture v + 1
    std::int16_t lastRow = 0;  // index of the last row, not a count
    std::int16_t lastCol = 0;  // index of the last column
    std::uint8_t tileSet = 0;
    // Values of a loaded level file that the editor keeps and writes back unread.
    std::array<std::uint8_t, 3> headerBytes{};
    std::array<std::int16_t, 2> headerWords{};

    friend bool operator==(const Level&, const Level&) = default;
};

enum class LevelLayer : std::uint8_t { Foreground, Background };

inline Layer& LayerOf(Level& level, LevelLayer layer) {
    return layer == LevelLayer::Foreground ? level.foreground : level.background;
}
inline const Layer& LayerOf(const Level& level, LevelLayer layer) {
    return layer == LevelLayer::Foreground ? level.foreground : level.background;
}

}  // namespace vorin
