#pragma once
// The graphics import at start-up: reads "main.vrnx.89y" and "backgraph.89y"
// and makes the pictures of every set in memory. It writes no file.

#include <QDir>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "formats/BmpTemplate.h"
#include "formats/WordTransfer.h"
#include "render/Graphics.h"
#include "render/SpritePictures.h"

namespace vorin {

struct GraphicsReport {
    // One line for each missing or unusable file, in words for a designer.
    QStringList problems;
    // main.vrnx.89y or backgraph.89y gave nothing at all: missing, unreadable or empty.
    bool fileUnread = false;
};

// What the pictures were made from, for the files the editor leaves beside them.
struct ImportedSprites {
    BmpTemplate bitmapTemplate;      // dass.bmp or the built-in one
    std::vector<ConvertedSet> sets;  // in the order read: the tile sets, then the pieces
    ScratchTrace trace;              // the last word read from the main file
};

// The "dass.bmp" of workDir when it is a usable template, the built-in one
// otherwise; the report says why a file there was not used.
BmpTemplate ChooseTemplate(const QDir& workDir, GraphicsReport& report);

// Fills Pictures and tileCounts from the files in workDir. Never creates a
// file and never fails: what went wrong is listed in the report. Returns -1.
std::int16_t ImportGraphics(Graphics& gfx, const QDir& workDir, GraphicsReport& report);
// The same, and hands over what the pictures were made from.
std::int16_t ImportGraphics(Graphics& gfx, const QDir& workDir, GraphicsReport& report,
                            ImportedSprites& sprites);

}  // namespace vorin
