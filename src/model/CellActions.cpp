#include "model/CellActions.h"

#include "model/PlayFieldRules.h"

namespace vorin {

namespace {

int PictureX(int viewCol) {
    return kCellPitchTwips * viewCol + kCellOriginTwips;
}
int PictureY(int viewRow) {
    return kCellPitchTwips * viewRow + kCellOriginTwips;
}

}  // namespace

std::optional<LevelCell> LevelCellAt(const PlayField& field, int viewRow, int viewCol) {
    const int row = viewRow + field.ScrollRow();
    const int col = viewCol + field.ScrollCol();
    if (row < 0 || row > kMaxIndex || col < 0 || col > kMaxIndex) return std::nullopt;
    return LevelCell{row, col};
}

void StampBrush(Level& level, const EditingTools& tools, const PlayField& field, int viewRow,
                int viewCol) {
    for (int i = 0; i <= kBrushMaxOffset; ++i) {
        for (int j = 0; j <= kBrushMaxOffset; ++j) {
            const std::int16_t value = tools.brush[i][j];
            if (value <= -1 || !IsEditable(level, viewRow + i, viewCol + j)) continue;
            if (const auto cell = LevelCellAt(field, viewRow + i, viewCol + j))
                level.foreground[cell->row][cell->col] = static_cast<std::uint8_t>(value);
        }
    }
}

void PlacePiece(Level& level, const EditingTools& tools, PlayField& field, int viewRow,
                int viewCol) {
    if (!IsEditable(level, viewRow, viewCol)) return;
    const auto cell = LevelCellAt(field, viewRow, viewCol);
    if (!cell) return;
    level.background[cell->row][cell->col] = static_cast<std::uint8_t>(tools.selectedPiece - 1);
    field.PaintPicture(tools.selectedPiece, kPieceSet, PictureX(viewCol), PictureY(viewRow));
}

void ResetCell(Level& level, PlayField& field, int viewRow, int viewCol) {
    if (!IsEditable(level, viewRow, viewCol)) return;
    const auto cell = LevelCellAt(field, viewRow, viewCol);
    if (!cell) return;
    level.background[cell->row][cell->col] = 1;
    level.foreground[cell->row][cell->col] = 0;
    field.PaintPicture(0, kPieceSet, PictureX(viewCol), PictureY(viewRow));
}

void PreviewBrush(const Level& level, const EditingTools& tools, PlayField& field, int viewRow,
                  int viewCol) {
    for (int i = 0; i <= kBrushMaxOffset; ++i) {
        for (int j = 0; j <= kBrushMaxOffset; ++j) {
            const std::int16_t value = tools.brush[i][j];
            if (value <= -1 || !IsEditable(level, viewRow + i, viewCol + j)) continue;
            field.PaintPicture(value, level.tileSet, PictureX(viewCol + j), PictureY(viewRow + i));
        }
    }
}

}  // namespace vorin
