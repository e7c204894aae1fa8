#include "model/CellActions.h"

#include "model/ViewBounds.h"

namespace vorin {

namespace {

// Stores a value into one cell and says what it held before.
CellWrite Store(Level& level, LevelLayer layer, LevelCell cell, std::uint8_t value) {
    std::uint8_t& stored = LayerOf(level, layer)[cell.row][cell.col];
    const CellWrite write{layer, cell, stored, value};
    stored = value;
    return write;
}

// Cells stored and their new look painted at once.
FieldEdit PaintedCell(std::vector<CellWrite> written, CellPicture picture) {
    FieldEdit edit;
    edit.written = std::move(written);
    edit.pictures.push_back(picture);
    return edit;
}

}  // namespace

std::optional<LevelCell> LevelCellAt(ScrollOffset scroll, ViewCell at) {
    const int row = at.row + scroll.row;
    const int col = at.col + scroll.col;
    if (row < 0 || row > kMaxIndex || col < 0 || col > kMaxIndex) return std::nullopt;
    return LevelCell{row, col};
}

FieldEdit StampBrush(Level& level, const EditingTools& tools, ScrollOffset scroll, ViewCell at) {
    FieldEdit edit;
    for (int i = 0; i <= kBrushMaxOffset; ++i) {
        for (int j = 0; j <= kBrushMaxOffset; ++j) {
            const std::int16_t value = tools.brush[i][j];
            const ViewCell target{at.row + i, at.col + j};
            if (value <= -1 || !IsEditable(level, target.row, target.col)) continue;
            if (const auto cell = LevelCellAt(scroll, target))
                edit.written.push_back(
                    Store(level, LevelLayer::Foreground, *cell, static_cast<std::uint8_t>(value)));
        }
    }
    return edit;
}

FieldEdit PlacePiece(Level& level, const EditingTools& tools, ScrollOffset scroll, ViewCell at) {
    if (!IsEditable(level, at.row, at.col)) return {};
    const auto cell = LevelCellAt(scroll, at);
    if (!cell) return {};
    const auto code = static_cast<std::uint8_t>(tools.selectedPiece - 1);
    return PaintedCell({Store(level, LevelLayer::Background, *cell, code)},
                       CellPicture{tools.selectedPiece, kPieceSet, at});
}

FieldEdit ResetCell(Level& level, ScrollOffset scroll, ViewCell at) {
    if (!IsEditable(level, at.row, at.col)) return {};
    const auto cell = LevelCellAt(scroll, at);
    if (!cell) return {};
    // A braced list runs in order: the background first, as the layout stores them.
    return PaintedCell({Store(level, LevelLayer::Background, *cell, kResetPieceCode),
                        Store(level, LevelLayer::Foreground, *cell, 0)},
                       CellPicture{0, kPieceSet, at});
}

FieldEdit PreviewBrush(const Level& level, const EditingTools& tools, ViewCell at) {
    FieldEdit edit;
    for (int i = 0; i <= kBrushMaxOffset; ++i) {
        for (int j = 0; j <= kBrushMaxOffset; ++j) {
            const std::int16_t value = tools.brush[i][j];
            if (value <= -1 || !IsEditable(level, at.row + i, at.col + j)) continue;
            edit.pictures.push_back(CellPicture{value, level.tileSet, {at.row + i, at.col + j}});
        }
    }
    return edit;
}

}  // namespace vorin
