#pragma once
// "Glade", the sample level beside the demo graphics: the Forest level that the
// README's picture shows, painted cell for cell as scripts/make-pictures.sh paints
// it in the editor, so a newcomer has a level to load and to open in Tiled.

#include <memory>

#include "model/Level.h"

namespace vorin::demo {

inline constexpr char kSampleLevelName[] = "Glade";
inline constexpr char kSampleLevelFile[] = "glade.89y";

std::unique_ptr<Level> SampleLevel();

}  // namespace vorin::demo
