#include "model/LevelTools.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "model/CellRuns.h"
#include "model/PalettePicks.h"

namespace vorin {

namespace {

// The level's last row and column as layer indices; below 0 when it has none.
int LastLevelRow(const Level& level) {
    return std::min<int>(level.lastRow, kMaxIndex);
}

int LastLevelCol(const Level& level) {
    return std::min<int>(level.lastCol, kMaxIndex);
}

bool InLevel(const Level& level, LevelCell cell) {
    return cell.row >= 0 && cell.row <= LastLevelRow(level) && cell.col >= 0 &&
           cell.col <= LastLevelCol(level);
}

// Columns first..last of one row.
struct Span {
    int row = 0;
    int first = 0;
    int last = 0;
};

// What a fill writes: a block of values repeated in both directions, its first value at the
// origin cell; a negative value leaves its cell alone. The origin is 64-bit because a
// rectangle's corner, and so the origin, may lie anywhere.
struct FillPattern {
    int height = 1;
    int width = 1;
    std::int64_t originRow = 0;
    std::int64_t originCol = 0;
    std::vector<std::int16_t> values;  // row by row

    static int Wrap(std::int64_t offset, int size) {
        const auto rest = static_cast<int>(offset % size);
        return rest < 0 ? rest + size : rest;
    }
    const std::int16_t* rowAt(int row) const {
        return values.data() + Wrap(row - originRow, height) * width;
    }
    int colAt(int col) const { return Wrap(col - originCol, width); }
};

// Whether a row of the brush holds any position: only an empty one has its sign bit set. The
// values are tested four to a word, so a one-tile brush costs a click little.
bool HoldsAny(const std::array<std::int16_t, kBrushDim>& row) {
    constexpr std::uint64_t kSigns = 0x8000800080008000;
    std::uint64_t signs = ~std::uint64_t{0};
    int j = 0;
    for (; j + 4 <= kBrushDim; j += 4) {
        std::uint64_t four;
        std::memcpy(&four, &row[j], sizeof four);
        signs &= four;
    }
    for (; j < kBrushDim; ++j) signs &= row[j] < 0 ? kSigns : 0;
    return (signs & kSigns) != kSigns;
}

// The brush's non-empty positions, position (0, 0) on anchor. Nothing for an empty brush.
std::optional<FillPattern> BrushPattern(const BrushGrid& brush, LevelCell anchor) {
    const auto holds = [](std::int16_t value) { return value >= 0; };
    int top = kBrushDim, left = kBrushDim, bottom = -1, right = -1;
    for (int i = 0; i < kBrushDim; ++i) {
        if (!HoldsAny(brush[i])) continue;
        top = std::min(top, i);
        bottom = i;
        const auto& row = brush[i];
        const auto first = std::find_if(row.begin(), row.end(), holds);
        const auto last = std::find_if(row.rbegin(), row.rend(), holds).base() - 1;
        left = std::min(left, static_cast<int>(first - row.begin()));
        right = std::max(right, static_cast<int>(last - row.begin()));
    }
    if (bottom < 0) return std::nullopt;
    FillPattern pattern{bottom - top + 1,
                        right - left + 1,
                        std::int64_t{anchor.row} + top,
                        std::int64_t{anchor.col} + left,
                        {}};
    for (int i = top; i <= bottom; ++i)
        pattern.values.insert(pattern.values.end(), brush[i].begin() + left,
                              brush[i].begin() + right + 1);
    return pattern;
}

// The foreground takes the brush's pattern, the background the selected piece's code.
std::optional<FillPattern> LayerPattern(const EditingTools& tools, LevelLayer layer,
                                        LevelCell anchor) {
    if (layer == LevelLayer::Foreground) return BrushPattern(tools.brush, anchor);
    const auto code = static_cast<std::uint8_t>(tools.selectedPiece - 1);
    return FillPattern{1, 1, anchor.row, anchor.col, {code}};
}

// Stores value into one cell and lists the write, when it changes the cell. Inline: a fill
// stores a whole layer through it.
inline void StoreChange(Layer& cells, LevelLayer layer, LevelCell cell, std::uint8_t value,
                        std::vector<CellWrite>& written) {
    std::uint8_t& stored = cells[cell.row][cell.col];
    if (stored == value) return;
    written.push_back(CellWrite{layer, cell, stored, value});
    stored = value;
}

// The pattern's values over one span; the column steps through the pattern without a division.
void PaintSpan(Layer& cells, LevelLayer layer, Span span, const FillPattern& pattern,
               std::vector<CellWrite>& written) {
    const std::int16_t* values = pattern.rowAt(span.row);
    int at = pattern.colAt(span.first);
    for (int col = span.first; col <= span.last; ++col) {
        const std::int16_t value = values[at];
        if (++at == pattern.width) at = 0;
        if (value >= 0)
            StoreChange(cells, layer, {span.row, col}, static_cast<std::uint8_t>(value), written);
    }
}

// The 4-connected region of cells holding the start's value, as row spans. Each span is
// marked with another value (the start's + 1) as it is found, so no cell is taken twice and no bit
// per cell is needed; the caller writes every cell of the spans afterwards.
class RegionScan {
  public:
    RegionScan(Layer& cells, const Level& level, LevelCell start)
        : cells_(cells),
          lastRow_(LastLevelRow(level)),
          lastCol_(LastLevelCol(level)),
          value_(cells[start.row][start.col]),
          mark_(static_cast<std::uint8_t>(value_ + 1)),
          seeds_{start} {}

    std::vector<Span> run() {
        while (!seeds_.empty()) {
            const LevelCell seed = seeds_.back();
            seeds_.pop_back();
            if (inRegion(seed.row, seed.col)) take(widen(seed));
        }
        return std::move(spans_);
    }
    std::uint8_t value() const { return value_; }

  private:
    bool inRegion(int row, int col) const { return cells_[row][col] == value_; }

    // The run of region cells through the seed.
    Span widen(LevelCell seed) const {
        const LayerRow& row = cells_[seed.row];
        return Span{seed.row, FindInRowBack(row, 0, seed.col, value_, Seek::Other) + 1,
                    FindInRow(row, seed.col, lastCol_, value_, Seek::Other) - 1};
    }

    void take(Span span) {
        std::fill(&cells_[span.row][span.first], &cells_[span.row][span.last] + 1, mark_);
        spans_.push_back(span);
        if (span.row > 0) seedRow(span.row - 1, span);
        if (span.row < lastRow_) seedRow(span.row + 1, span);
    }

    // One seed for each run of region cells of row that touches the span.
    void seedRow(int row, Span span) {
        const LayerRow& cells = cells_[row];
        for (int col = FindInRow(cells, span.first, span.last, value_, Seek::Same);
             col <= span.last; col = FindInRow(cells, col, span.last, value_, Seek::Same)) {
            seeds_.push_back({row, col});
            col = FindInRow(cells, col, span.last, value_, Seek::Other);
        }
    }

    Layer& cells_;
    int lastRow_;
    int lastCol_;
    std::uint8_t value_;
    std::uint8_t mark_;
    std::vector<LevelCell> seeds_;
    std::vector<Span> spans_;
};

std::size_t CellCount(const std::vector<Span>& spans) {
    std::size_t count = 0;
    for (const Span& s : spans) count += static_cast<std::size_t>(s.last - s.first + 1);
    return count;
}

}  // namespace

FieldEdit BucketFill(Level& level, const EditingTools& tools, LevelLayer layer, LevelCell start) {
    if (!InLevel(level, start)) return {};
    const auto pattern = LayerPattern(tools, layer, start);
    if (!pattern) return {};
    Layer& cells = LayerOf(level, layer);
    RegionScan scan(cells, level, start);
    const std::vector<Span> region = scan.run();
    FieldEdit edit;
    edit.written.reserve(CellCount(region));
    // The spans still hold the scan's marks: the old value goes back first, so that each
    // write lists what the cell held before the fill.
    for (const Span& s : region) {
        std::fill(&cells[s.row][s.first], &cells[s.row][s.last] + 1, scan.value());
        PaintSpan(cells, layer, s, *pattern, edit.written);
    }
    return edit;
}

FieldEdit FillRectangle(Level& level, const EditingTools& tools, LevelLayer layer, LevelCell a,
                        LevelCell b) {
    const LevelCell topLeft{std::min(a.row, b.row), std::min(a.col, b.col)};
    const auto pattern = LayerPattern(tools, layer, topLeft);
    if (!pattern) return {};
    const int top = std::max(topLeft.row, 0);
    const int bottom = std::min(std::max(a.row, b.row), LastLevelRow(level));
    const int first = std::max(topLeft.col, 0);
    const int last = std::min(std::max(a.col, b.col), LastLevelCol(level));
    FieldEdit edit;
    if (top > bottom || first > last) return edit;
    edit.written.reserve(static_cast<std::size_t>(bottom - top + 1) * (last - first + 1));
    for (int row = top; row <= bottom; ++row)
        PaintSpan(LayerOf(level, layer), layer, {row, first, last}, *pattern, edit.written);
    return edit;
}

FieldEdit EraseCell(Level& level, LevelLayer layer, LevelCell cell) {
    FieldEdit edit;
    if (InLevel(level, cell)) StoreChange(LayerOf(level, layer), layer, cell, 0, edit.written);
    return edit;
}

bool PickFromLevel(EditingTools& tools, const Level& level, const TileCounts& tileCounts,
                   LevelLayer layer, LevelCell cell) {
    if (!InLevel(level, cell)) return false;
    const int value = LayerOf(level, layer)[cell.row][cell.col];
    if (layer == LevelLayer::Foreground) return SelectTile(tools, level, tileCounts, value);
    return SelectPiece(tools, tileCounts, value + 1);
}

}  // namespace vorin
