#pragma once
// The graphics import at start-up: reads "main.vrnx.89y" and "backgraph.89y",
// writes the sprite bitmaps into "Graphs" and loads them as pictures.

#include <QDir>
#include <QStringList>
#include <cstdint>

#include "core/EditorState.h"

namespace vorin::graphics {

inline constexpr const char* kMainGraphicsFile = "main.vrnx.89y";
inline constexpr const char* kPieceFile = "backgraph.89y";
inline constexpr const char* kTemplateFile = "dass.bmp";
inline constexpr const char* kGraphsFolder = "Graphs";

struct GraphicsReport {
    // One line for each missing or unusable file, in words for a designer.
    QStringList problems;
};

// Fills TilePlaneA/B, PiecePlaneA/B, PixelBuffer, Pictures and TileCount from
// the files in workDir. Never creates a graphics file and never fails: what
// went wrong is listed in the report. Returns -1.
std::int16_t load_Graphs(EditorState& st, const QDir& workDir, GraphicsReport& report);

}  // namespace vorin::graphics
