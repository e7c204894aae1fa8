// Any bytes given to the level decoder either load or are refused with a
// message; a level that loads and can be saved again loads back the same.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "levelfile/LevelFile.h"

namespace {

using namespace vorin;
using namespace vorin::levelfile;

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

bool SameLevelCells(const Layer& a, const Layer& b, int lastRow, int lastCol) {
    for (int r = 0; r <= lastRow; ++r)
        if (std::memcmp(a[r].data(), b[r].data(), static_cast<std::size_t>(lastCol) + 1) != 0)
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The layers the decoder starts from hold a value no code writes as a single.
    static const std::unique_ptr<EditorState> st = [] {
        auto s = std::make_unique<EditorState>();
        for (auto& row : s->ForegroundMap) row.fill(0xEE);
        for (auto& row : s->BackgroundMap) row.fill(0xEF);
        return s;
    }();

    auto loaded = DecodeLevelFile({data, size}, st->ForegroundMap, st->BackgroundMap);
    if (!loaded) {
        Check(!loaded.error().isEmpty());
        return 0;
    }
    const LevelFields f = loaded->fields;
    Check(f.lastRow >= 0 && f.lastRow <= kMaxIndex && f.lastCol >= 0 && f.lastCol <= kMaxIndex);
    Check(f.tileSet < kTileSetSlots);
    Check(f.name.size() <= 8 && f.name.find('\0') == std::string::npos);
    Check(loaded->foreground != nullptr && loaded->background != nullptr);

    // Save what was loaded and load it again: fields and level cells must survive.
    static std::unique_ptr<EditorState> again = std::make_unique<EditorState>();
    ApplyLoadedLevel(*again, std::move(*loaded));
    const auto bytes = EncodeLevelFile(*again, QByteArray::fromStdString(f.name));
    if (!bytes) return 0;  // a value above 195 or too much data: refused, not a fault
    auto reloaded = DecodeLevelFile(*bytes, st->ForegroundMap, st->BackgroundMap);
    Check(reloaded.has_value());
    const LevelFields& g = reloaded->fields;
    Check(g.name == f.name && g.headerWords == f.headerWords && g.headerByte1 == f.headerByte1 &&
          g.headerByte2 == f.headerByte2 && g.headerByte3 == f.headerByte3 &&
          g.tileSet == f.tileSet && g.lastRow == f.lastRow && g.lastCol == f.lastCol);
    Check(SameLevelCells(*reloaded->foreground, again->ForegroundMap, f.lastRow, f.lastCol));
    Check(SameLevelCells(*reloaded->background, again->BackgroundMap, f.lastRow, f.lastCol));
    return 0;
}
