// Any bytes given to the level decoder either load or are refused with a
// message; a level that loads and can be saved again loads back the same.
#include <cstdint>
#include <cstring>

#include "model/Level.h"

#include "formats/ti89/LevelFile.h"

namespace {

using namespace vorin;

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
    static const Level base = [] {
        Level s;
        s.foreground.fill(0xEE);
        s.background.fill(0xEF);
        return s;
    }();
    // Storage reused from one input to the next, as the window does.
    static Level level;
    static Level reloaded;

    level = base;
    auto loaded = DecodeLevelFile({data, size}, level);
    if (!loaded) {
        Check(!loaded.error().isEmpty());
        return 0;
    }
    const Level& f = level;
    Check(f.lastRow >= 0 && f.lastRow <= kMaxIndex && f.lastCol >= 0 && f.lastCol <= kMaxIndex);
    Check(f.tileSet < kTileSetSlots);
    Check(loaded->name.size() <= 8 && loaded->name.find('\0') == std::string::npos);
    Check(loaded->codesEnd <= size);

    // Save what was loaded and load it again: fields and level cells must survive.
    const auto bytes = EncodeLevelFile(f, QByteArray::fromStdString(loaded->name));
    if (!bytes) return 0;  // a value above 195 or too much data: refused, not a fault
    reloaded = base;
    auto again = DecodeLevelFile(bytes->bytes, reloaded);
    Check(again.has_value());
    const Level& g = reloaded;
    Check(again->name == loaded->name && g.headerWords == f.headerWords &&
          g.headerBytes[0] == f.headerBytes[0] && g.headerBytes[1] == f.headerBytes[1] &&
          g.headerBytes[2] == f.headerBytes[2] && g.tileSet == f.tileSet &&
          g.lastRow == f.lastRow && g.lastCol == f.lastCol);
    Check(again->codesEnd + 2 == bytes->bytes.size());
    Check(SameLevelCells(g.foreground, f.foreground, f.lastRow, f.lastCol));
    Check(SameLevelCells(g.background, f.background, f.lastRow, f.lastCol));
    return 0;
}
