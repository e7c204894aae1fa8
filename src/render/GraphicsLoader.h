#pragma once
// The graphics import at start-up: reads "main.vrnx.89y" and "backgraph.89y",
// writes the sprite bitmaps into "Graphs" and loads them as pictures.

#include <QDir>
#include <QStringList>
#include <cstdint>
#include <optional>

#include "render/Graphics.h"

namespace vorin {

struct GraphicsReport {
    // One line for each missing or unusable file, in words for a designer.
    QStringList problems;
    std::optional<std::int16_t> lastWord;  // the last big-endian word read
};

struct ImportOptions {
    // The editor leaves the sprite bitmaps in "Graphs"; a program that only
    // needs the pictures writes none.
    bool writeFiles = true;
};

// Fills the planes, pixelBuffer, Pictures and tileCounts from the files in
// workDir. Never creates a graphics file and never fails: what went wrong is
// listed in the report. Returns -1.
std::int16_t ImportGraphics(Graphics& gfx, const QDir& workDir, GraphicsReport& report,
                            const ImportOptions& options = {});

}  // namespace vorin
