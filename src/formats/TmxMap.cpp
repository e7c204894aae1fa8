#include "formats/TmxMap.h"

namespace vorin::tmx {

QString Quoted(QStringView text) {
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

}  // namespace vorin::tmx
