#pragma once
// What the play-field rules take and give: the pointer as a view cell, the
// scroll offset of the view, and what an edit changed for the window to show.
// Positions are cells here; the play-field view turns the pointer into them.

#include <cstdint>
#include <vector>

#include "model/Level.h"

namespace vorin {

// A cell of the 32 x 24 view; -1 and beyond 31 (23) lie off the grid.
struct ViewCell {
    int row = 0;
    int col = 0;
    friend bool operator==(const ViewCell&, const ViewCell&) = default;
};

// A cell of the level's layers.
struct LevelCell {
    int row = 0;
    int col = 0;
    friend bool operator==(const LevelCell&, const LevelCell&) = default;
};

// One cell stored to, with the value it held and the value it got: what an
// undo needs to take the write back.
struct CellWrite {
    LevelLayer layer = LevelLayer::Foreground;
    LevelCell cell;
    std::uint8_t before = 0;
    std::uint8_t after = 0;
    friend bool operator==(const CellWrite&, const CellWrite&) = default;
};

// The level cell shown in view cell (0, 0): the scroll bars' values.
struct ScrollOffset {
    std::int16_t row = 0;
    std::int16_t col = 0;
    friend bool operator==(const ScrollOffset&, const ScrollOffset&) = default;
};

// One pointer event on the play field as the rules take it.
struct FieldPointer {
    std::int16_t buttons = 0;    // press, release: the one button; move: the set held
    std::int16_t modifiers = 0;  // 1 Shift, 2 Ctrl, 4 Alt
    ViewCell cell;               // the view cell under the pointer
    // The view cell of the same position as a selection corner. The corner is
    // the pointer rounded to a whole twip first, so it may lie one cell before.
    ViewCell corner;
};

// Pictures(picture, set) to paint at its natural size over a view cell.
struct CellPicture {
    int picture = 0;
    int set = 0;
    ViewCell cell;
    friend bool operator==(const CellPicture&, const CellPicture&) = default;
};

// What becomes of Timer1, which outlines a running selection.
enum class OutlineTimer { Unchanged, Start, Stop };

// Which corners of the selection now lie at the pointer. The outline follows
// the raw pointer, not cell borders, so the view keeps its corners itself.
enum class OutlineCorners { Unchanged, Both, End };

struct FieldEdit {
    std::vector<CellWrite> written;     // cells stored to, in order
    std::vector<CellPicture> pictures;  // to paint now, in this order
    OutlineTimer outlineTimer = OutlineTimer::Unchanged;
    OutlineCorners outlineCorners = OutlineCorners::Unchanged;

    // The later edit's cells and pictures after this one's; its outline changes win.
    FieldEdit& operator+=(FieldEdit&& later);
};

inline FieldEdit& FieldEdit::operator+=(FieldEdit&& later) {
    written.insert(written.end(), later.written.begin(), later.written.end());
    pictures.insert(pictures.end(), later.pictures.begin(), later.pictures.end());
    if (later.outlineTimer != OutlineTimer::Unchanged) outlineTimer = later.outlineTimer;
    if (later.outlineCorners != OutlineCorners::Unchanged) outlineCorners = later.outlineCorners;
    return *this;
}

}  // namespace vorin
