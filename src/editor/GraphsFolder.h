#pragma once
// What only the editor leaves on disk from the graphics import: the sprite
// bitmaps in the "Graphs" folder and the last word read in "dumm.ddd".

#include <QDir>
#include <QString>
#include <cstdint>
#include <expected>

#include "render/GraphicsLoader.h"

namespace vorin {

inline constexpr const char* kGraphsFolder = "Graphs";

// Writes "tiles.bmp" once for every set, in the order of the sets, then every
// set's "tiles<set>Z<n>.bmp" into the Graphs folder of workDir, which is made
// when missing; the pictures' files are written on several threads at once. A
// file that holds its bytes already is left as it is, so a start in a folder
// whose bitmaps are right writes none, and may find the folder read-only. The
// first file that cannot be written ends the writing, and the error says why.
std::expected<void, QString> WriteSpriteBitmaps(const QDir& workDir,
                                                const ImportedSprites& sprites);

// The import at the editor's start-up: the pictures, then their bitmaps and the
// trace, each file complete on disk when it returns. Bitmaps that cannot be
// written leave the pictures as they are, and the report says so. What the
// pictures were made from is returned, for the tile sets' pictures that
// TilePictures::Later leaves to BuildTileSetPictures.
ImportedSprites ImportGraphicsWithFiles(Graphics& gfx, const QDir& workDir, GraphicsReport& report,
                                        TilePictures tiles = TilePictures::Now);

}  // namespace vorin
