#pragma once
// The undo history of the level. A step is a stroke of the mouse (a press
// until its release), a New Level or a load, and keeps only what it changed:
// a row of a layer that changed in many cells is kept whole, before and after,
// and is written back by copying it; the other changed cells each with their
// layer, old value and new value. A New Level or a load also keeps the size,
// tile set and header values, and what the window showed of the level, before
// and after. Undo writes the old values back, redo the new ones, and the
// history says what the window must show again.

#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "model/FieldEdit.h"
#include "model/Level.h"

namespace vorin {

// What the window shows of a level besides its cells: the texts of the name
// and size boxes and the scroll bars' values.
struct LevelView {
    QString name;
    QString height;
    QString width;
    ScrollOffset scroll;
    friend bool operator==(const LevelView&, const LevelView&) = default;
};

// How much the history keeps; past either, the oldest steps go first. The
// largest step, every row of both layers, takes 4 MB, so the newest steps
// always fit.
struct HistoryBound {
    std::size_t steps = 1000;
    std::size_t bytes = std::size_t{64} << 20;
};

// What an undo or a redo changed besides the cells, for the window to show.
struct HistoryMove {
    bool tileSetChanged = false;
    std::optional<LevelView> view;  // a New Level or a load: the view it gives back
};

// Which way through the history a move goes: back undoes the last step, forward redoes it.
enum class HistoryDirection { Back, Forward };

class EditHistory {
  public:
    explicit EditHistory(HistoryBound bound = {}) : bound_(bound) {}

    // The cells a pointer event wrote join the open stroke. Before the first
    // level there is nothing to go back to, so nothing is kept.
    void record(const FieldEdit& edit);
    // The stroke ends: if it changed any cell of level, it becomes a step.
    void endStroke(const Level& level);
    // A New Level or a load that succeeded turned before into after. The first
    // level starts the history and is no step.
    void recordLevel(const Level& before, const LevelView& beforeView, const Level& after,
                     const LevelView& afterView);

    // The last step taken back, or the last undone step again, on level; an
    // open stroke ends first. Nothing when there is no such step.
    std::optional<HistoryMove> undo(Level& level);
    std::optional<HistoryMove> redo(Level& level);

    // Names the state the steps have brought the level to: equal names, the same level.
    // The window keeps the name of the state it last saved, loaded or made, and
    // compares it with this to tell unsaved changes.
    std::uint64_t state() const { return undo_.empty() ? firstState_ : undo_.back().state; }

    std::size_t undoSteps() const { return undo_.size(); }
    std::size_t redoSteps() const { return redo_.size(); }
    // What the kept steps take, in bytes.
    std::size_t bytes() const { return bytes_; }

  private:
    // One changed cell, packed: a step of a whole level holds two million.
    struct Change {
        std::uint16_t row = 0;
        std::uint16_t col = 0;
        LevelLayer layer = LevelLayer::Foreground;
        std::uint8_t before = 0;
        std::uint8_t after = 0;
    };
    // A row of one layer that the step keeps whole.
    struct RowKey {
        std::uint16_t row = 0;
        LevelLayer layer = LevelLayer::Foreground;
    };
    // The level besides its cells, and the window's view of it.
    struct Frame {
        std::int16_t lastRow = 0;
        std::int16_t lastCol = 0;
        std::uint8_t tileSet = 0;
        std::array<std::uint8_t, 3> headerBytes{};
        std::array<std::int16_t, 2> headerWords{};
        LevelView view;
        friend bool operator==(const Frame&, const Frame&) = default;
    };
    struct Step {
        std::vector<Change> changes;  // the cells of the rows that changed in few
        std::vector<RowKey> rows;     // the rows kept whole
        // The cells of the kept rows before, row after row, then the same rows after: rows
        // that follow each other in a layer lie as they lie in the level, and copy at once.
        std::vector<std::uint8_t> rowCells;
        std::optional<Frame> before;  // a New Level or a load only
        std::optional<Frame> after;
        std::size_t bytes = 0;
        std::uint64_t state = 0;  // the state this step leads to
    };

    static Frame FrameOf(const Level& level, const LevelView& view);
    static Step StepBetween(const Level& before, const Level& after);
    static void KeepRows(Step& step, const Level& before, const Level& after);
    Step stepOfStroke(const Level& level);
    static HistoryMove Apply(Level& level, const Step& step, HistoryDirection direction);
    std::optional<HistoryMove> move(Level& level, std::deque<Step>& from, std::deque<Step>& to,
                                    HistoryDirection direction);
    void push(Step step);
    bool touch(const CellWrite& write);

    HistoryBound bound_;
    bool started_ = false;
    std::deque<Step> undo_;
    std::deque<Step> redo_;  // the next redo last
    std::size_t bytes_ = 0;
    // The state before the oldest kept step, and the name of the next new one.
    std::uint64_t firstState_ = 0;
    std::uint64_t nextState_ = 1;
    // The open stroke: the first old value of each cell it wrote, and which
    // cells those are (one bit a cell of each layer, made at the first stroke).
    std::vector<Change> stroke_;
    std::vector<std::uint64_t> touched_;
    std::vector<int> rowCounts_;  // the stroke's changed cells in each row, all 0 between strokes
};

}  // namespace vorin
