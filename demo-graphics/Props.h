#pragma once
// Things several tile sets share, drawn once: ladders, crates, spikes, ropes,
// chains and wooden platforms.

#include "demo-graphics/SpriteArt.h"

namespace vorin::demo {

Sprite Ladder();
Sprite Crate();
// A row of spikes standing on the floor of the cell; FlipY hangs them from the ceiling.
Sprite Spikes();
Sprite Rope();
Sprite Chain();
enum class End { kLeft, kMiddle, kRight };
// A one-way wooden platform: boards along the top of the cell with supports under the ends.
Sprite PlankPlatform(End end);

}  // namespace vorin::demo
