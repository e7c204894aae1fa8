/*
 * Builds message text for layer data errors from the arguments alone, keeping no state.
 */
#include "formats/tiled/TmxMap.h"

namespace vorin::tmx {

QString Quoted(QStringView text) {
    // CsvDecoder keeps 41 characters of a token, one past this, so a longer one still gets its
    // dots.
    constexpr qsizetype kShown = 40;  // enough to recognise, short enough for a message
    if (text.size() <= kShown) return u'"' + text.toString() + u'"';
    return u'"' + text.left(kShown).toString() + QStringLiteral("...\"");
}

QString CellPlace(QStringView layer, std::size_t index, int width) {
    return QStringLiteral("layer \"%1\", row %2, column %3")
        .arg(layer)
        .arg(index / static_cast<std::size_t>(width))
        .arg(index % static_cast<std::size_t>(width));
}

QString TileCountMismatch(QStringView layer, std::size_t count, int width, int height) {
    return QStringLiteral("layer \"%1\" has %2 tiles, not %3 x %4")
        .arg(layer)
        .arg(count)
        .arg(width)
        .arg(height);
}

// Gives no count, since CsvDecoder stops at the first extra tile.
QString TooManyTiles(QStringView layer, int width, int height) {
    return QStringLiteral("layer \"%1\" has more than %2 x %3 tiles")
        .arg(layer)
        .arg(width)
        .arg(height);
}

}  // namespace vorin::tmx
