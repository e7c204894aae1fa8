#include "model/NewLevel.h"

#include "model/Numbers.h"

namespace vorin {

namespace {

// A size that is a number but cannot index the layers gets its own message,
// before it is stored: the layers hold rows and columns 0..1000 only.
std::optional<QString> SizeProblem(const char* what, double value) {
    const auto converted = ToInteger16(value);
    if (converted && *converted >= 0 && *converted <= kMaxIndex) return std::nullopt;
    return QStringLiteral(
               "The Level %1 must be a number from 0 to %2 (the index of the last %3). "
               "The level was not created.")
        .arg(QString::fromLatin1(what), QString::number(kMaxIndex),
             QString::fromLatin1(what[0] == 'H' ? "row" : "column"));
}

}  // namespace

std::optional<std::uint8_t> TileSetNumber(const QString& text) {
    for (std::uint8_t i = 0; i < std::size(kTileSetNames); ++i)
        if (text == QLatin1String(kTileSetNames[i])) return i;
    return std::nullopt;
}

std::optional<QString> CheckNewLevel(Level& level, const NewLevelInput& input) {
    if (input.name.isEmpty()) return QString::fromLatin1(kMsgNoName);

    const auto height = ParseNumber(input.height);
    if (!height) return QString::fromLatin1(kMsgNoHeight);
    if (auto problem = SizeProblem("Height", *height)) return problem;
    level.lastRow = *ToInteger16(*height);

    const auto width = ParseNumber(input.width);
    if (!width) return QString::fromLatin1(kMsgNoWidth);
    if (auto problem = SizeProblem("Width", *width)) return problem;
    level.lastCol = *ToInteger16(*width);

    const auto set = TileSetNumber(input.tileSet);
    if (!set) return QString::fromLatin1(kMsgNoTileSet);
    level.tileSet = *set;
    return std::nullopt;
}

void ClearLevelLayers(Level& level) {
    for (int r = 0; r <= level.lastRow && r <= kMaxIndex; ++r)
        for (int c = 0; c <= level.lastCol && c <= kMaxIndex; ++c) {
            level.foreground[r][c] = 0;
            level.background[r][c] = kEmptyPieceCode;
        }
}

int VerticalScrollMax(const Level& level) {
    return level.lastRow > kViewRows - 1 ? level.lastRow - (kViewRows - 1) : 0;
}

int HorizontalScrollMax(const Level& level) {
    return level.lastCol > kViewCols - 1 ? level.lastCol - (kViewCols - 1) : 0;
}

}  // namespace vorin
