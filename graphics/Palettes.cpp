#include "graphics/Palettes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "core/LevelModel.h"
#include "core/platform/Blit.h"
#include "graphics/PictureLookup.h"

namespace vorin::graphics {

namespace {

inline constexpr int kPaletteDrawPitchTwips = 255;
// Clicks are measured on a pitch one twip wider than the drawing, as the editor always has.
inline constexpr int kPaletteHitPitch = 256;
inline constexpr int kTilesPerRow = 10;
inline constexpr int kPiecesPerRow = 20;
inline constexpr int kLastPalettePiece = 61;

void PaintPalette(const EditorState& st, platform::PictureBox& box, int set, int last, int perRow) {
    QImage& image = box.image();
    for (int p = 0; p <= last; ++p) {
        const int x = platform::TwipsToPixels(kPaletteDrawPitchTwips * (p % perRow));
        const int y = platform::TwipsToPixels(kPaletteDrawPitchTwips * (p / perRow));
        platform::PaintImage(image, PictureFor(st, p, set), x, y, platform::PaintMode::Copy);
    }
    box.imageChanged();
}

// Hit cell of one coordinate: ceil(v / 256) - 1, so 0 gives -1 and 256 still belongs to cell 0.
// Division by a power of two is exact in floating point, so the ceiling is exact too.
int HitCell(float v) {
    const double cell = std::ceil(static_cast<double>(v) / kPaletteHitPitch) - 1.0;
    return static_cast<int>(std::clamp(cell, double{std::numeric_limits<std::int16_t>::min()},
                                       double{std::numeric_limits<std::int16_t>::max()}));
}

// Palette index under the pointer, none for a position that is not a number; kept within
// 16 bits so a far-off position never wraps round into a valid index.
std::optional<int> HitIndex(const MouseArgs& e, int perRow) {
    if (std::isnan(e.X) || std::isnan(e.Y)) return std::nullopt;
    const long index = static_cast<long>(HitCell(e.Y)) * perRow + HitCell(e.X);
    return static_cast<int>(std::clamp<long>(index, std::numeric_limits<std::int16_t>::min(),
                                             std::numeric_limits<std::int16_t>::max()));
}

}  // namespace

void draw_TilePalette(const EditorState& st, platform::PictureBox& tiles, std::uint8_t set) {
    const int last = set < kPictureSets ? st.TileCount[set] : 0;
    PaintPalette(st, tiles, set, last, kTilesPerRow);
}

void draw_ObjectPalette(const EditorState& st, platform::PictureBox& objects, std::uint8_t set) {
    PaintPalette(st, objects, set, kLastPalettePiece, kPiecesPerRow);
}

void tiles_MouseDown(EditorState& st, const MouseArgs& e) {
    if (e.Button != kButtonLeft) return;
    const std::optional<int> index = HitIndex(e, kTilesPerRow);
    const int count = st.CurrentTileSet < kPictureSets ? st.TileCount[st.CurrentTileSet] : 0;
    // Only an index past the set is refused; a negative one makes an empty brush.
    if (!index || *index > count) return;
    st.SelectedTile = static_cast<std::int16_t>(*index);
    ClearBrush(st.Brush);
    st.Brush[0][0] = st.SelectedTile;
}

void objects_MouseDown(EditorState& st, const MouseArgs& e) {
    if (e.Button != kButtonRight) return;
    const std::optional<int> index = HitIndex(e, kPiecesPerRow);
    if (index && *index >= 0 && *index <= st.TileCount[kPieceSet])
        st.SelectedPiece = static_cast<std::int16_t>(*index);
    // Picture 0 is the blank one: the right button always paints a real piece.
    if (st.SelectedPiece == 0) st.SelectedPiece = 1;
}

}  // namespace vorin::graphics
