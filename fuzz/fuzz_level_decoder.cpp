// Any bytes given to the level decoder either load or are refused with a
// message; a level that loads and can be saved again loads back the same.
#include <cstdint>
#include <cstring>

#include "core/Level.h"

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
    static const Level base = [] {
        Level s;
        s.ForegroundMap.fill(0xEE);
        s.BackgroundMap.fill(0xEF);
        return s;
    }();
    // Storage reused from one input to the next, as the window does.
    static Level level;
    static Level reloaded;

    level = base;
    ScratchTrace unused;
    auto loaded = DecodeLevelFileInto({data, size}, level, unused);
    if (!loaded) {
        Check(!loaded.error().isEmpty());
        return 0;
    }
    const Level& f = level;
    Check(f.LastRow >= 0 && f.LastRow <= kMaxIndex && f.LastCol >= 0 && f.LastCol <= kMaxIndex);
    Check(f.CurrentTileSet < kTileSetSlots);
    Check(loaded->name.size() <= 8 && loaded->name.find('\0') == std::string::npos);
    Check(loaded->codesEnd <= size);

    // Save what was loaded and load it again: fields and level cells must survive.
    const auto bytes = EncodeLevelFile(f, QByteArray::fromStdString(loaded->name));
    if (!bytes) return 0;  // a value above 195 or too much data: refused, not a fault
    reloaded = base;
    auto again = DecodeLevelFileInto(bytes->bytes, reloaded, unused);
    Check(again.has_value());
    const Level& g = reloaded;
    Check(again->name == loaded->name && g.HeaderWords == f.HeaderWords &&
          g.HeaderByte1 == f.HeaderByte1 && g.HeaderByte2 == f.HeaderByte2 &&
          g.HeaderByte3 == f.HeaderByte3 && g.CurrentTileSet == f.CurrentTileSet &&
          g.LastRow == f.LastRow && g.LastCol == f.LastCol);
    Check(again->codesEnd + 2 == bytes->bytes.size());
    Check(SameLevelCells(g.ForegroundMap, f.ForegroundMap, f.LastRow, f.LastCol));
    Check(SameLevelCells(g.BackgroundMap, f.BackgroundMap, f.LastRow, f.LastCol));
    return 0;
}
