#pragma once
// A picture of the demo graphics for checking them by eye: per tile set its
// sheet of tiles and its sample scene, then the sheet of background pieces.

#include <QImage>
#include <vector>

#include "demo-graphics/TileSets.h"

namespace vorin::demo {

QImage RenderPreview(const std::vector<ThemedSet>& sets, const SpriteSet& pieces);

}  // namespace vorin::demo
