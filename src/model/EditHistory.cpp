#include "model/EditHistory.h"

#include <algorithm>

namespace vorin {

namespace {

constexpr LevelLayer kLayers[] = {LevelLayer::Foreground, LevelLayer::Background};

std::size_t CellIndex(LevelLayer layer, int row, int col) {
    return (static_cast<std::size_t>(layer) * kLayerDim + static_cast<std::size_t>(row)) *
               kLayerDim +
           static_cast<std::size_t>(col);
}

std::size_t TextBytes(const QString& text) {
    return static_cast<std::size_t>(text.capacity()) * sizeof(QChar);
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
    // The step gets a vector of its own size; the stroke's keeps its room for the next.
    if (!stroke_.empty()) {
        Step step;
        step.changes.assign(stroke_.begin(), stroke_.end());
        push(std::move(step));
    }
    stroke_.clear();
}

void EditHistory::recordLevel(const Level& before, const LevelView& beforeView, const Level& after,
                              const LevelView& afterView) {
    if (!started_) {
        started_ = true;
        return;
    }
    endStroke(before);
    // Two passes over the layers, so that the step holds exactly its cells: no
    // vector grown to twice what it keeps.
    std::size_t count = 0;
    auto forEachChange = [&](auto&& take) {
        for (LevelLayer layer : kLayers) {
            const Layer& was = LayerOf(before, layer);
            const Layer& now = LayerOf(after, layer);
            for (int r = 0; r < kLayerDim; ++r) {
                if (was[r] == now[r]) continue;
                for (int c = 0; c < kLayerDim; ++c)
                    if (was[r][c] != now[r][c])
                        take(Change{static_cast<std::uint16_t>(r), static_cast<std::uint16_t>(c),
                                    layer, was[r][c], now[r][c]});
            }
        }
    };
    forEachChange([&](const Change&) { ++count; });
    Step step;
    step.changes.reserve(count);
    forEachChange([&](const Change& c) { step.changes.push_back(c); });
    step.before = FrameOf(before, beforeView);
    step.after = FrameOf(after, afterView);
    // A New Level that leaves everything as it was gives an undo nothing to show.
    if (step.changes.empty() && step.before == step.after) return;
    push(std::move(step));
}

void EditHistory::push(Step step) {
    for (const Step& s : redo_) bytes_ -= s.bytes;
    redo_.clear();
    step.bytes = sizeof(Step) + step.changes.capacity() * sizeof(Change);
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
