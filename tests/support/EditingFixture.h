#pragma once
// What the play-field rules returned, gathered as the window would show it, and
// a level whose cells all hold known values, with the editing tools.

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <ostream>
#include <vector>

#include "model/EditingTools.h"
#include "model/FieldEdit.h"
#include "model/Level.h"
#include "model/PlayFieldRules.h"
#include "model/RectangleCopy.h"

namespace vorin::testing {

// The level and the tools the handlers work on, followed by a stretch of bytes
// that no handler may write: a brush offset past 50 would land in it.
struct ModelState : Level, EditingTools {
    std::array<std::uint8_t, sizeof(BrushGrid)> Beyond{};
};

struct Paint {
    int picture, set, x, y;
    bool operator==(const Paint&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const Paint& p) {
    return os << "Pictures(" << p.picture << ", " << p.set << ") at (" << p.x << ", " << p.y << ")";
}

struct Box {
    int x1, y1, x2, y2;
    bool operator==(const Box&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const Box& b) {
    return os << "box (" << b.x1 << ", " << b.y1 << ")-(" << b.x2 << ", " << b.y2 << ")";
}

// One changed level cell.
struct Cell {
    int row, col, value;
    bool operator==(const Cell&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const Cell& c) {
    return os << "(" << c.row << ", " << c.col << ") = " << c.value;
}

// Where the picture of view cell k starts.
inline int PictureAt(int k) {
    return 255 * k + 50;
}

// Everything the rules asked the window to show, in order, and the scroll
// offset the next event sees.
struct FieldRecord {
    // Takes what one event returned.
    void take(const FieldEdit& edit) {
        for (const CellPicture& p : edit.pictures)
            paints.push_back({p.picture, p.set, PictureAt(p.cell.col), PictureAt(p.cell.row)});
        // A reset writes both layers of its cell: the cell counts once.
        for (std::size_t i = 0; i < edit.written.size(); ++i)
            if (i == 0 || edit.written[i - 1].cell != edit.written[i].cell)
                written.push_back(edit.written[i].cell);
        writes.insert(writes.end(), edit.written.begin(), edit.written.end());
        if (edit.outlineTimer != OutlineTimer::Unchanged)
            timer1.push_back(edit.outlineTimer == OutlineTimer::Start);
    }
    bool timer1On() const { return !timer1.empty() && timer1.back(); }
    ScrollOffset scroll() const { return {scrollRow, scrollCol}; }

    std::int16_t scrollRow = 0;
    std::int16_t scrollCol = 0;
    std::vector<Paint> paints;
    std::vector<LevelCell> written;  // the cells stored to
    std::vector<CellWrite> writes;   // every write with its layer and values
    std::vector<Box> boxes;          // the outlines Timer1 drew, where a test runs it
    std::vector<bool> timer1;        // every start (true) and stop (false) in order
};

// The value every level cell holds before a test: distinct per cell and never
// one that an edit stores, so every change shows.
inline std::uint8_t ForegroundSeed(int r, int c) {
    return static_cast<std::uint8_t>(110 + (r * 7 + c * 3) % 140);
}
inline std::uint8_t BackgroundSeed(int r, int c) {
    return static_cast<std::uint8_t>(120 + (r + c) % 100);
}

class EditingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        st = std::make_unique<ModelState>();
        for (int r = 0; r < kLayerDim; ++r)
            for (int c = 0; c < kLayerDim; ++c) {
                st->foreground[r][c] = ForegroundSeed(r, c);
                st->background[r][c] = BackgroundSeed(r, c);
            }
        // As start-up leaves it, with a level larger than the view.
        ClearBrush(st->brush);
        st->selectedPiece = 1;
        st->lastRow = 100;
        st->lastCol = 100;
        st->tileSet = 3;
    }

    // Pointer events at a view cell, whose selection corner lies in the same cell.
    void Press(std::int16_t button, std::int16_t shift, ViewCell at) {
        field.take(PressOnPlayField(*st, *st, field.scroll(), {button, shift, at, at}));
    }
    void Move(std::int16_t buttons, std::int16_t shift, ViewCell at) {
        field.take(MoveOnPlayField(*st, *st, field.scroll(), {buttons, shift, at, at}));
    }
    void Release(std::int16_t button, std::int16_t shift, ViewCell at = {-1, -1}) {
        field.take(ReleaseOnPlayField(*st, *st, field.scroll(), {button, shift, at, at}));
    }

    // The one-tile brush that a pick in the tile palette makes.
    void OneTile(std::int16_t tile) {
        ClearBrush(st->brush);
        st->brush[0][0] = tile;
    }
    // A 3 x 3 block whose offset (i, j) holds 10 + 3i + j.
    void Block3() {
        ClearBrush(st->brush);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) st->brush[i][j] = static_cast<std::int16_t>(10 + 3 * i + j);
    }

    // Every cell that differs from the seed, rows outer.
    std::vector<Cell> ForegroundChanges() const {
        std::vector<Cell> out;
        for (int r = 0; r < kLayerDim; ++r)
            for (int c = 0; c < kLayerDim; ++c)
                if (st->foreground[r][c] != ForegroundSeed(r, c))
                    out.push_back({r, c, st->foreground[r][c]});
        return out;
    }
    std::vector<Cell> BackgroundChanges() const {
        std::vector<Cell> out;
        for (int r = 0; r < kLayerDim; ++r)
            for (int c = 0; c < kLayerDim; ++c)
                if (st->background[r][c] != BackgroundSeed(r, c))
                    out.push_back({r, c, st->background[r][c]});
        return out;
    }
    // The brush expected after copying level rows r0..r1, columns c0..c1 to
    // offsets starting at (i0, j0).
    static std::vector<Cell> Copied(int i0, int j0, int r0, int r1, int c0, int c1) {
        std::vector<Cell> out;
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
                out.push_back({i0 + r - r0, j0 + c - c0, ForegroundSeed(r, c)});
        return out;
    }
    // Every brush position that is not -1.
    std::vector<Cell> BrushCells() const {
        std::vector<Cell> out;
        for (int i = 0; i < kBrushDim; ++i)
            for (int j = 0; j < kBrushDim; ++j)
                if (st->brush[i][j] != -1) out.push_back({i, j, st->brush[i][j]});
        return out;
    }

    std::unique_ptr<ModelState> st;
    FieldRecord field;
};

}  // namespace vorin::testing
