#include "model/CellActions.h"

#include "model/PlayFieldRules.h"

namespace vorin {

namespace {

// One cell stored and its new look painted at once.
FieldEdit PaintedCell(LevelCell written, CellPicture picture) {
    FieldEdit edit;
    edit.written.push_back(written);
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
            if (const auto cell = LevelCellAt(scroll, target)) {
                level.foreground[cell->row][cell->col] = static_cast<std::uint8_t>(value);
                edit.written.push_back(*cell);
            }
        }
    }
    return edit;
}

FieldEdit PlacePiece(Level& level, const EditingTools& tools, ScrollOffset scroll, ViewCell at) {
    if (!IsEditable(level, at.row, at.col)) return {};
    const auto cell = LevelCellAt(scroll, at);
    if (!cell) return {};
    level.background[cell->row][cell->col] = static_cast<std::uint8_t>(tools.selectedPiece - 1);
    return PaintedCell(*cell, CellPicture{tools.selectedPiece, kPieceSet, at});
}

FieldEdit ResetCell(Level& level, ScrollOffset scroll, ViewCell at) {
    if (!IsEditable(level, at.row, at.col)) return {};
    const auto cell = LevelCellAt(scroll, at);
    if (!cell) return {};
    level.background[cell->row][cell->col] = kResetPieceCode;
    level.foreground[cell->row][cell->col] = 0;
    return PaintedCell(*cell, CellPicture{0, kPieceSet, at});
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
