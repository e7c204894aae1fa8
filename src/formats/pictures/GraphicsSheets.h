#pragma once
// The game's graphics as picture sheets for a paint program: one PNG of 16 x 16
// cells for each tile set and one for the pieces, cells left to right and top to
// bottom, and a manifest, "graphics.json", that ties the sheets to the sets of
// the main file and keeps the header fields the import does not read. Pure
// functions of bytes; the caller reads and writes the files.

#include <QString>
#include <array>
#include <cstdint>
#include <expected>
#include <functional>
#include <span>
#include <vector>

#include "formats/pictures/BmpTemplate.h"
#include "formats/pictures/GraphicsFiles.h"
#include "formats/pictures/PngImage.h"
#include "formats/ti89/Ti89Header.h"

namespace vorin {

inline constexpr const char* kManifestFile = "graphics.json";
inline constexpr int kSheetColumns = 10;  // cells a row in the sheets written
// A manifest of ten sets is under a kilobyte; a sheet of 100 cells a few.
inline constexpr std::size_t kMaxManifestBytes = 1u << 20;
inline constexpr std::size_t kMaxSheetBytes = 16u << 20;

// The colours of the colour indices 0, 91, 247 and 255, in that order: plane
// bits A and B, B alone, A alone, neither. Opaque.
using Shades = std::array<Argb, 4>;
inline constexpr int kShadeNeither = 3;  // white in the built-in template

Shades ShadesOf(const BmpTemplate& t);
// Why the shades cannot stand for four different pairs of plane bits (two
// alike), or nothing.
std::optional<QString> ShadesProblem(const Shades& shades);

struct SheetEntry {
    QString name;   // for the artist; not read back
    QString sheet;  // file name, relative to the manifest's folder
    int count = 0;
};

struct GraphicsManifest {
    std::vector<SheetEntry> tileSets;  // in file order
    QString piecesSheet;
    int pieceCount = kPieceCount;
    Shades shades{};
    MainGraphicsNames names;
};

std::vector<std::uint8_t> EncodeManifest(const GraphicsManifest& manifest);
// The manifest, or what is wrong with it: "it is not valid JSON (...) at byte
// 12", "tileSets[2] has no \"count\"", "\"comment\" holds 41 characters, ...".
std::expected<GraphicsManifest, QString> ParseManifest(std::span<const std::uint8_t> bytes);

// The header fields of a main file as the manifest keeps them: Latin-1 text
// with the NUL bytes of its end cut off.
MainGraphicsNames NamesOf(const Ti89Header& header);

// Sprites 0..count-1 as an indexed PNG with the four shades, kSheetColumns
// cells a row; cells past the last sprite are the shade of neither bit. Or why
// the PNG writer refused it.
std::expected<std::vector<std::uint8_t>, QString> EncodeSheet(const SpritePlanes& planeA,
                                                              const SpritePlanes& planeB, int count,
                                                              const Shades& shades);

enum class ShadeMatch {
    Exact,    // a colour that is not one of the shades is refused
    Nearest,  // it is taken for the shade nearest to it in lightness
};

struct SheetSprites {
    SpritePlanes planeA{};
    SpritePlanes planeB{};
    std::int64_t moved = 0;  // pixels Nearest took for a shade they were not
};

// The first count cells of a decoded sheet as sprites. A fully transparent pixel is
// the shade of neither bit. Errors read "it is 20 x 16 pixels, ...", "the pixel at
// x 3, y 17 is #808080, ...".
std::expected<void, QString> ReadSheet(const PngPixels& sheet, int count, const Shades& shades,
                                       ShadeMatch match, SheetSprites& out);

// The bytes of a sheet named by the manifest, or why there are none ("it does not
// exist"): the caller's file access.
using SheetSource =
    std::function<std::expected<std::vector<std::uint8_t>, QString>(const QString& sheet)>;

struct SheetMoves {
    QString sheet;
    std::int64_t pixels = 0;
};

struct BuiltGraphics {
    std::vector<std::uint8_t> mainFile;   // main.vrnx.89y
    std::vector<std::uint8_t> pieceFile;  // backgraph.89y
    std::vector<SheetMoves> moved;        // the sheets Nearest changed, in manifest order
};

// Both graphics files from a manifest and its sheets, or the first reason why
// not, naming the sheet and where in it.
std::expected<BuiltGraphics, QString> BuildGraphicsFiles(std::span<const std::uint8_t> manifest,
                                                         const SheetSource& sheets,
                                                         ShadeMatch match);

struct SheetFile {
    QString name;
    std::vector<std::uint8_t> bytes;
};

struct ExportedGraphics {
    std::vector<SheetFile> sheets;  // the tile sets' in order, then the pieces'
    std::vector<std::uint8_t> manifest;
};

// The sheets and the manifest of the graphics; setNames holds a name for each set. Or why
// a sheet could not be encoded.
std::expected<ExportedGraphics, QString> ExportGraphicsFiles(const MainGraphics& main,
                                                             const MainGraphicsNames& names,
                                                             const PieceSprites& pieces,
                                                             const Shades& shades,
                                                             std::span<const QString> setNames);

}  // namespace vorin
