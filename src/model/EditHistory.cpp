#include "model/EditHistory.h"

#include <algorithm>
#include <cstring>

namespace vorin {

namespace {

constexpr LevelLayer kLayers[] = {LevelLayer::Foreground, LevelLayer::Background};
constexpr std::size_t kRowBytes = kLayerDim;

// A row is kept whole once its changed cells, as records of their own, would take more
// than its two copies: past a quarter of its cells. A stamp or a stroke stays cells; a
// load, a New Level or a fill becomes rows, written back at the speed of a copy.
constexpr int kWholeRowCells = static_cast<int>(2 * kRowBytes / 8);

std::size_t CellIndex(LevelLayer layer, int row, int col) {
    return (static_cast<std::size_t>(layer) * kLayerDim + static_cast<std::size_t>(row)) *
               kLayerDim +
           static_cast<std::size_t>(col);
}

std::size_t RowIndex(LevelLayer layer, int row) {
    return static_cast<std::size_t>(layer) * kLayerDim + static_cast<std::size_t>(row);
}

std::size_t TextBytes(const QString& text) {
    return static_cast<std::size_t>(text.capacity()) * sizeof(QChar);
}

// The cells in which two rows differ, sixteen at a time, counted until they pass
// kWholeRowCells: a load compares two million.
int CountChanged(const LayerRow& was, const LayerRow& now) {
    using Lanes = std::uint8_t __attribute__((vector_size(16)));
    constexpr std::size_t kChunk = 16 * sizeof(Lanes);  // few enough that a lane cannot overflow
    int n = 0;
    std::size_t c = 0;
    for (; c + kChunk <= kRowBytes && n <= kWholeRowCells; c += kChunk) {
        Lanes sum{};
        for (std::size_t i = c; i < c + kChunk; i += sizeof(Lanes)) {
            Lanes a, b;
            std::memcpy(&a, &was[i], sizeof a);
            std::memcpy(&b, &now[i], sizeof b);
            sum -= reinterpret_cast<Lanes>(a != b);  // each changed lane is -1
        }
        for (std::size_t i = 0; i < sizeof(Lanes); ++i) n += sum[i];
    }
    if (n > kWholeRowCells) return n;
    for (; c < kRowBytes; ++c) n += was[c] != now[c];
    return n;
}

// Calls copy(first, count) for each run of rows kept whole that lie one after the other in
// the same layer, so that a whole layer goes back with one copy.
template <class Key, class Copy>
void ForEachRun(const std::vector<Key>& rows, Copy&& copy) {
    for (std::size_t first = 0, next = 0; first < rows.size(); first = next) {
        for (next = first + 1; next < rows.size() && rows[next].layer == rows[first].layer &&
                               rows[next].row == rows[next - 1].row + 1;
             ++next) {
        }
        copy(first, next - first);
    }
}

// Calls take(col) for each cell in which the rows differ, passing over equal runs a word at once.
template <class Take>
void ForEachChanged(const LayerRow& was, const LayerRow& now, Take&& take) {
    std::size_t c = 0;
    while (c < kRowBytes) {
        std::uint64_t a, b;
        if (c + sizeof a <= kRowBytes) {
            std::memcpy(&a, &was[c], sizeof a);
            std::memcpy(&b, &now[c], sizeof b);
            if (a == b) {
                c += sizeof a;
                continue;
            }
        }
        if (was[c] != now[c]) take(static_cast<int>(c));
        ++c;
    }
}

}  // namespace

EditHistory::Frame EditHistory::FrameOf(const Level& level, const LevelView& view) {
    return Frame{level.lastRow,     level.lastCol,     level.tileSet,
                 level.headerBytes, level.headerWords, view};
}

bool EditHistory::touch(const CellWrite& write) {
    const std::size_t index = CellIndex(write.layer, write.cell.row, write.cell.col);
    std::uint64_t& word = touched_[index / 64];
    const std::uint64_t bit = std::uint64_t{1} << (index % 64);
    const bool first = !(word & bit);
    word |= bit;
    return first;
}

void EditHistory::record(const FieldEdit& edit) {
    if (!started_ || edit.written.empty()) return;
    if (touched_.empty()) touched_.resize((2 * kLayerDim * kLayerDim + 63) / 64);
    // A drag writes the same cells again and again: the first old value is the one to keep,
    // and the new value is what the level holds when the stroke ends.
    for (const CellWrite& w : edit.written)
        if (touch(w))
            stroke_.push_back(Change{static_cast<std::uint16_t>(w.cell.row),
                                     static_cast<std::uint16_t>(w.cell.col), w.layer, w.before,
                                     w.after});
}

void EditHistory::endStroke(const Level& level) {
    if (stroke_.empty()) return;
    for (Change& c : stroke_) {
        // Every bit set belongs to a cell of this stroke, so whole words clear.
        touched_[CellIndex(c.layer, c.row, c.col) / 64] = 0;
        c.after = LayerOf(level, c.layer)[c.row][c.col];
    }
    std::erase_if(stroke_, [](const Change& c) { return c.before == c.after; });
    if (!stroke_.empty()) push(stepOfStroke(level));
    // The stroke keeps its room for the next, unless a fill made it large.
    constexpr std::size_t kKeptRoom = 4096;
    if (stroke_.capacity() > kKeptRoom) stroke_ = {};
    stroke_.clear();
}

EditHistory::Step EditHistory::stepOfStroke(const Level& level) {
    Step step;
    // With no row of more changed cells than kWholeRowCells, the step is its cells, in a
    // vector of its own size.
    if (stroke_.size() <= static_cast<std::size_t>(kWholeRowCells)) {
        step.changes.assign(stroke_.begin(), stroke_.end());
        return step;
    }
    rowCounts_.resize(2 * kRowBytes);
    bool anyWhole = false;
    for (const Change& c : stroke_)
        anyWhole |= ++rowCounts_[RowIndex(c.layer, c.row)] > kWholeRowCells;
    if (!anyWhole) {
        for (const Change& c : stroke_) rowCounts_[RowIndex(c.layer, c.row)] = 0;
        step.changes.assign(stroke_.begin(), stroke_.end());
        return step;
    }
    std::size_t cells = stroke_.size();
    for (LevelLayer layer : kLayers)
        for (int r = 0; r < kLayerDim; ++r) {
            int& count = rowCounts_[RowIndex(layer, r)];
            if (count > kWholeRowCells) {
                cells -= static_cast<std::size_t>(count);
                step.rows.push_back({static_cast<std::uint16_t>(r), layer});
            }
            count = 0;
        }
    // A whole row is the level's row with the stroke's first values written back into it.
    KeepRows(step, level, level);
    std::vector<std::int32_t> place(2 * kRowBytes, -1);
    for (std::size_t i = 0; i < step.rows.size(); ++i)
        place[RowIndex(step.rows[i].layer, step.rows[i].row)] = static_cast<std::int32_t>(i);
    step.changes.reserve(cells);
    for (const Change& c : stroke_) {
        const std::int32_t i = place[RowIndex(c.layer, c.row)];
        if (i < 0)
            step.changes.push_back(c);
        else
            step.rowCells[static_cast<std::size_t>(i) * kRowBytes + c.col] = c.before;
    }
    return step;
}

void EditHistory::KeepRows(Step& step, const Level& before, const Level& after) {
    const std::size_t count = step.rows.size();
    step.rowCells.resize(2 * kRowBytes * count);
    ForEachRun(step.rows, [&](std::size_t first, std::size_t rows) {
        const RowKey& key = step.rows[first];
        std::memcpy(&step.rowCells[first * kRowBytes], LayerOf(before, key.layer)[key.row].data(),
                    rows * kRowBytes);
        std::memcpy(&step.rowCells[(count + first) * kRowBytes],
                    LayerOf(after, key.layer)[key.row].data(), rows * kRowBytes);
    });
}

EditHistory::Step EditHistory::StepBetween(const Level& before, const Level& after) {
    // Two passes over the layers, so that the step holds exactly what it keeps: no vector
    // grown to twice its size. The first counts the changed cells of each row.
    std::vector<int> changed(2 * kRowBytes, 0);
    std::size_t rows = 0, cells = 0;
    for (LevelLayer layer : kLayers)
        for (int r = 0; r < kLayerDim; ++r) {
            const LayerRow& was = LayerOf(before, layer)[r];
            const LayerRow& now = LayerOf(after, layer)[r];
            if (std::memcmp(was.data(), now.data(), kRowBytes) == 0) continue;
            const int n = CountChanged(was, now);
            changed[RowIndex(layer, r)] = n;
            if (n > kWholeRowCells)
                ++rows;
            else
                cells += static_cast<std::size_t>(n);
        }
    Step step;
    step.rows.reserve(rows);
    step.changes.reserve(cells);
    for (LevelLayer layer : kLayers)
        for (int r = 0; r < kLayerDim; ++r) {
            const int n = changed[RowIndex(layer, r)];
            const LayerRow& was = LayerOf(before, layer)[r];
            const LayerRow& now = LayerOf(after, layer)[r];
            if (n > kWholeRowCells) {
                step.rows.push_back({static_cast<std::uint16_t>(r), layer});
            } else if (n > 0) {
                ForEachChanged(was, now, [&](int c) {
                    step.changes.push_back(Change{static_cast<std::uint16_t>(r),
                                                  static_cast<std::uint16_t>(c), layer, was[c],
                                                  now[c]});
                });
            }
        }
    KeepRows(step, before, after);
    return step;
}

void EditHistory::recordLevel(const Level& before, const LevelView& beforeView, const Level& after,
                              const LevelView& afterView) {
    if (!started_) {
        started_ = true;
        return;
    }
    endStroke(before);
    Step step = StepBetween(before, after);
    step.before = FrameOf(before, beforeView);
    step.after = FrameOf(after, afterView);
    // A New Level that leaves everything as it was gives an undo nothing to show.
    if (step.changes.empty() && step.rows.empty() && step.before == step.after) return;
    push(std::move(step));
}

void EditHistory::push(Step step) {
    for (const Step& s : redo_) bytes_ -= s.bytes;
    redo_.clear();
    step.bytes = sizeof(Step) + step.changes.capacity() * sizeof(Change) +
                 step.rows.capacity() * sizeof(RowKey) + step.rowCells.capacity();
    for (const auto* frame : {&step.before, &step.after})
        if (*frame)
            step.bytes += TextBytes((*frame)->view.name) + TextBytes((*frame)->view.height) +
                          TextBytes((*frame)->view.width);
    bytes_ += step.bytes;
    step.state = nextState_++;
    undo_.push_back(std::move(step));
    // The newest step stays whatever it takes; the oldest go first.
    while (undo_.size() > 1 && (undo_.size() > bound_.steps || bytes_ > bound_.bytes)) {
        bytes_ -= undo_.front().bytes;
        firstState_ = undo_.front().state;
        undo_.pop_front();
    }
}

HistoryMove EditHistory::Apply(Level& level, const Step& step, HistoryDirection direction) {
    const bool forward = direction == HistoryDirection::Forward;
    const std::size_t from = forward ? step.rows.size() : 0;
    ForEachRun(step.rows, [&](std::size_t first, std::size_t rows) {
        const RowKey& key = step.rows[first];
        std::memcpy(LayerOf(level, key.layer)[key.row].data(),
                    &step.rowCells[(from + first) * kRowBytes], rows * kRowBytes);
    });
    for (const Change& c : step.changes)
        LayerOf(level, c.layer)[c.row][c.col] = forward ? c.after : c.before;
    HistoryMove move;
    const std::optional<Frame>& frame = forward ? step.after : step.before;
    if (!frame) return move;
    move.tileSetChanged = level.tileSet != frame->tileSet;
    level.lastRow = frame->lastRow;
    level.lastCol = frame->lastCol;
    level.tileSet = frame->tileSet;
    level.headerBytes = frame->headerBytes;
    level.headerWords = frame->headerWords;
    move.view = frame->view;
    return move;
}

std::optional<HistoryMove> EditHistory::move(Level& level, std::deque<Step>& from,
                                             std::deque<Step>& to, HistoryDirection direction) {
    endStroke(level);
    if (from.empty()) return std::nullopt;
    to.push_back(std::move(from.back()));
    from.pop_back();
    return Apply(level, to.back(), direction);
}

std::optional<HistoryMove> EditHistory::undo(Level& level) {
    return move(level, undo_, redo_, HistoryDirection::Back);
}

std::optional<HistoryMove> EditHistory::redo(Level& level) {
    return move(level, redo_, undo_, HistoryDirection::Forward);
}

}  // namespace vorin
