#pragma once
// Turns the colour indices of one set into pictures by way of bitmap files in
// the "Graphs" folder; when those files cannot be written, or when no files
// are wanted, from the same bytes in memory.

#include <QDir>
#include <QImage>
#include <QString>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "formats/BmpTemplate.h"
#include "render/Graphics.h"

namespace vorin {

inline constexpr const char* kGraphsFolder = "Graphs";

// Where the bitmaps of an import go, shared by every set of it.
struct BitmapOutput {
    std::vector<std::uint8_t> prefix;  // headers and colour entries of every file
    QString graphsPath;                // the Graphs folder; empty: pictures in memory only
    // Why files are no longer written (the first failure); the pictures of the
    // rest of the import are built in memory.
    std::optional<QString> writeFailure;
};

// Makes the Graphs folder in workDir when it is missing, and takes the
// template's headers and colour entries.
BitmapOutput OpenBitmapOutput(const QDir& workDir, const BmpTemplate& t);
// The same without a folder: every picture is built in memory.
BitmapOutput MemoryBitmapOutput(const BmpTemplate& t);

// A picture from the bytes of a bitmap file, as 32-bit RGB; null when the
// bytes are not a bitmap Qt can read.
QImage PictureFromBitmap(std::span<const std::uint8_t> bytes);

// Builds Pictures(0, set) as the blank ("tiles.bmp") and Pictures(n, set)
// for n = 1..last+1 from pixelBuffer sprite n - 1 ("tiles<set>Z<n>.bmp").
// Each file is complete on disk before its picture is read from its bytes; the
// files are written and read on several threads at once.
// Returns -1 when every picture was built, 0 when one could not be loaded
// or the arguments lie outside the state (last above 99, set above 10).
std::int16_t BuildSetPictures(Graphics& gfx, BitmapOutput& out, std::uint8_t last,
                              std::uint8_t set);

// One set's colour indices as its conversion left them, and its last sprite.
struct SetToBuild {
    std::uint8_t set;
    std::uint8_t last;
    PixelBufferGrid pixels;
};

// BuildSetPictures for several sets in one pass over all their pictures, each set
// from its own indices; the result of each set as BuildSetPictures gives it. The
// blank is written once per set, in the order given, before that set's pictures.
std::vector<std::int16_t> BuildAllPictures(Graphics& gfx, BitmapOutput& out,
                                           std::span<const SetToBuild> sets);

}  // namespace vorin
