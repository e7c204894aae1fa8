#pragma once
// The graphics import: the bytes of "main.vrnx.89y" and "backgraph.89y" and the
// template made into the pictures of every set, in memory. It writes no file;
// the one function that reads a folder only reads.

#include <QDir>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

#include "formats/pictures/BmpTemplate.h"
#include "render/Graphics.h"
#include "render/SpritePictures.h"

namespace vorin {

struct GraphicsReport {
    // One line for each missing or unusable file, in words for a designer.
    QStringList problems;
    // main.vrnx.89y or backgraph.89y gave nothing at all: missing, unreadable or empty.
    bool fileUnread = false;
};

// What the import works on: the bytes of the two graphics files, nothing for one
// that could not be read (the report already says why), and the template.
struct GraphicsBytes {
    std::optional<std::vector<std::uint8_t>> mainFile;
    std::optional<std::vector<std::uint8_t>> pieceFile;
    BmpTemplate bitmapTemplate;  // dass.bmp or the built-in one
};

// What the pictures were made from, for the files the editor leaves beside them.
struct ImportedSprites {
    BmpTemplate bitmapTemplate;
    std::vector<ConvertedSet> sets;            // in the order read: the tile sets, then the pieces
    std::optional<std::int16_t> lastWordRead;  // of the main file, for the editor's trace
};

// The "dass.bmp" of workDir when it is a usable template, the built-in one
// otherwise; the report says why a file there was not used.
BmpTemplate ChooseTemplate(const QDir& workDir, GraphicsReport& report);

// The graphics files and the template of workDir, read only as far as the
// import can use them; never creates a file. The report names each file that is
// missing, empty or unreadable.
GraphicsBytes ReadGraphicsFolder(const QDir& workDir, GraphicsReport& report);

// When an import makes the tile sets' pictures: with the rest, or later through
// BuildTileSetPictures, for a window that shows no tile before its first level.
enum class TilePictures { Now, Later };

// Fills Pictures and tileCounts from the bytes. Never fails: what the files lack
// is listed in the report, and a set without pictures has a count of 0. With
// TilePictures::Later the counts and the report are the same, and only the
// pieces' pictures are made.
ImportedSprites ImportGraphics(Graphics& gfx, const GraphicsBytes& files, GraphicsReport& report,
                               TilePictures tiles = TilePictures::Now);
// The same from the files of workDir.
ImportedSprites ImportGraphics(Graphics& gfx, const QDir& workDir, GraphicsReport& report,
                               TilePictures tiles = TilePictures::Now);

// The tile sets' pictures that an import with TilePictures::Later left out, made
// as that import would have made them.
void BuildTileSetPictures(Graphics& gfx, const ImportedSprites& sprites);

}  // namespace vorin
