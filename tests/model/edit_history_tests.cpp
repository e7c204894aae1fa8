// The undo history: strokes, New Level and loads taken back and done again,
// the redo cut by a new step, and the bound on what it keeps.
#include <malloc.h>

#include <cstdio>
#include <map>
#include <random>
#include <string_view>

#include "EditingFixture.h"
#include "model/EditHistory.h"
#include "model/NewLevel.h"

namespace vorin::testing {
namespace {

enum class Kind { Press, Move, Release };

struct PointerEvent {
    Kind kind;
    std::int16_t buttons, modifiers;
    ViewCell at;
};

// The level part of the state, copied whole, to compare a level with what it was.
Level LevelOf(const ModelState& st) {
    return static_cast<const Level&>(st);
}

class History : public EditingTest {
  protected:
    void SetUp() override {
        EditingTest::SetUp();
        history = EditHistory{};
        // The first level starts the history.
        history.recordLevel(*st, {}, *st, {});
    }

    // One pointer event as the window passes it on: to the rules, then to the history.
    void Pointer(const PointerEvent& e) {
        const FieldPointer p{e.buttons, e.modifiers, e.at, e.at};
        FieldEdit edit = e.kind == Kind::Press  ? PressOnPlayField(*st, *st, field.scroll(), p)
                         : e.kind == Kind::Move ? MoveOnPlayField(*st, *st, field.scroll(), p)
                                                : ReleaseOnPlayField(*st, *st, field.scroll(), p);
        history.record(edit);
        if (e.kind == Kind::Release) history.endStroke(*st);
        field.take(edit);
    }
    void Click(std::int16_t button, ViewCell at) {
        Pointer({Kind::Press, button, 0, at});
        Pointer({Kind::Release, button, 0, at});
    }

    EditHistory history;
};

struct StrokeCase {
    const char* name;
    std::vector<PointerEvent> events;
    int foregroundCells, backgroundCells;  // cells the stroke changed
    bool block = false;                    // the 3 x 3 block brush instead of tile 7
};

// clang-format off
const StrokeCase kStrokes[] = {
    {"a click", {{Kind::Press, 1, 0, {2, 3}}, {Kind::Release, 1, 0, {2, 3}}}, 1, 0},
    {"a drag that comes back over its cells",
     {{Kind::Press, 1, 0, {2, 3}}, {Kind::Move, 1, 0, {2, 4}}, {Kind::Move, 1, 0, {3, 4}},
      {Kind::Move, 1, 0, {2, 4}}, {Kind::Move, 1, 0, {2, 3}}, {Kind::Release, 1, 0, {2, 3}}},
     3, 0},
    {"a block at the view's edge",
     {{Kind::Press, 1, 0, {22, 30}}, {Kind::Release, 1, 0, {22, 30}}}, 4, 0, true},
    {"a block dragged over itself",
     {{Kind::Press, 1, 0, {5, 5}}, {Kind::Move, 1, 0, {5, 6}}, {Kind::Move, 1, 0, {6, 6}},
      {Kind::Release, 1, 0, {6, 6}}}, 15, 0, true},
    {"a piece", {{Kind::Press, 2, 0, {4, 4}}, {Kind::Release, 2, 0, {4, 4}}}, 0, 1},
    {"a trail of pieces",
     {{Kind::Press, 2, 0, {4, 4}}, {Kind::Move, 2, 0, {4, 5}}, {Kind::Move, 2, 0, {5, 5}},
      {Kind::Release, 2, 0, {5, 5}}}, 0, 3},
    {"a reset", {{Kind::Press, 4, 0, {6, 6}}, {Kind::Release, 4, 0, {6, 6}}}, 1, 1},
    // Copying into the brush changes no level data.
    {"a Ctrl-drag selection",
     {{Kind::Press, 1, 2, {1, 1}}, {Kind::Move, 1, 2, {3, 3}}, {Kind::Release, 1, 2, {3, 3}}},
     0, 0},
    {"a click outside the level", {{Kind::Press, 1, 0, {0, 32}}, {Kind::Release, 1, 0, {0, 32}}},
     0, 0},
};
// clang-format on

TEST_F(History, AStrokeIsOneStepThatUndoTakesBackAndRedoDoesAgain) {
    for (const auto& c : kStrokes) {
        SCOPED_TRACE(c.name);
        SetUp();
        field = FieldRecord{};
        field.scrollRow = 5;
        field.scrollCol = 7;
        st->selectedPiece = 9;
        if (c.block)
            Block3();
        else
            OneTile(7);
        const Level seed = LevelOf(*st);
        for (const PointerEvent& e : c.events) Pointer(e);
        const Level painted = LevelOf(*st);
        EXPECT_EQ(ForegroundChanges().size(), static_cast<std::size_t>(c.foregroundCells));
        EXPECT_EQ(BackgroundChanges().size(), static_cast<std::size_t>(c.backgroundCells));

        // Each write names its layer, the value the cell held and the one it got.
        std::map<std::tuple<LevelLayer, int, int>, std::uint8_t> now;
        for (const CellWrite& w : field.writes) {
            const auto key = std::make_tuple(w.layer, w.cell.row, w.cell.col);
            const auto it = now.find(key);
            EXPECT_EQ(w.before, it != now.end() ? it->second
                                                : LayerOf(seed, w.layer)[w.cell.row][w.cell.col]);
            now[key] = w.after;
        }
        for (const auto& [key, value] : now)
            EXPECT_EQ(value,
                      LayerOf(painted, std::get<0>(key))[std::get<1>(key)][std::get<2>(key)]);

        const bool changed = c.foregroundCells + c.backgroundCells > 0;
        EXPECT_EQ(history.undoSteps(), changed ? 1u : 0u);
        const auto undone = history.undo(*st);
        EXPECT_EQ(undone.has_value(), changed);
        EXPECT_TRUE(*st == seed) << "the undo left cells changed";
        if (undone) {
            EXPECT_FALSE(undone->tileSetChanged);
            EXPECT_FALSE(undone->view) << "a stroke changes nothing the boxes show";
        }
        EXPECT_FALSE(history.undo(*st)) << "one stroke is one step";
        EXPECT_EQ(history.redo(*st).has_value(), changed);
        EXPECT_TRUE(*st == painted) << "the redo did not give the stroke back";
        EXPECT_FALSE(history.redo(*st));
    }
}

TEST_F(History, NothingIsKeptBeforeTheFirstLevel) {
    history = EditHistory{};
    OneTile(7);
    Click(1, {0, 0});
    ASSERT_EQ(ForegroundChanges().size(), 1u);
    EXPECT_FALSE(history.undo(*st));
    EXPECT_EQ(ForegroundChanges().size(), 1u);
    // The first level is no step: there is nothing before it to go back to.
    history.recordLevel(*st, {}, *st, {"lvl", "10", "10", {}});
    EXPECT_FALSE(history.undo(*st));
}

// What the window showed of the level before and after the step.
const LevelView kOldView{"old", "100", "100", {5, 7}};

// A New Level of 40 x 60 in Snow, as the window makes it.
LevelView MakeNewLevel(ModelState& st) {
    EXPECT_FALSE(CheckNewLevel(st, {"new", "40", "60", "Snow"}));
    ClearLevelLayers(st);
    return {"new", "40", "60", {5, 7}};
}

// A loaded level of 10 x 10 in Forest with cells and header values of its own.
LevelView MakeLoadedLevel(ModelState& st) {
    for (int r = 0; r <= 9; ++r)
        for (int c = 0; c <= 9; ++c) {
            st.foreground[r][c] = static_cast<std::uint8_t>(r + c);
            st.background[r][c] = 1;
        }
    st.lastRow = 9;
    st.lastCol = 9;
    st.tileSet = 2;
    st.headerBytes[0] = 7;
    st.headerBytes[1] = 8;
    st.headerBytes[2] = 9;
    st.headerWords = {300, -2};
    return {"lvl1", "9", "9", {0, 0}};
}

TEST_F(History, NewLevelAndLoadAreUndoneAndRedoneWithTheirSizeSetAndView) {
    const struct {
        const char* name;
        LevelView (*make)(ModelState&);
    } cases[] = {{"New Level", MakeNewLevel}, {"a load", MakeLoadedLevel}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        st->headerBytes[1] = 44;
        st->headerWords = {5, 6};
        const Level before = LevelOf(*st);
        const LevelView afterView = c.make(*st);
        const Level after = LevelOf(*st);
        ASSERT_FALSE(after == before);
        history.recordLevel(before, kOldView, after, afterView);

        const auto undone = history.undo(*st);
        ASSERT_TRUE(undone);
        EXPECT_TRUE(*st == before) << "the undo did not give the old level back";
        EXPECT_TRUE(undone->tileSetChanged);
        EXPECT_EQ(undone->view, kOldView);

        const auto redone = history.redo(*st);
        ASSERT_TRUE(redone);
        EXPECT_TRUE(*st == after) << "the redo did not give the new level back";
        EXPECT_TRUE(redone->tileSetChanged);
        EXPECT_EQ(redone->view, afterView);
    }
}

TEST_F(History, ALoadThenAStrokeAreTwoSteps) {
    const Level old = LevelOf(*st);
    const LevelView loadedView = MakeLoadedLevel(*st);
    history.recordLevel(old, kOldView, *st, loadedView);
    const Level loaded = LevelOf(*st);
    OneTile(7);
    // The stroke is open when the undo comes: it ends and is taken back first.
    Pointer({Kind::Press, 1, 0, {3, 3}});
    Pointer({Kind::Move, 1, 0, {3, 4}});

    const auto stroke = history.undo(*st);
    ASSERT_TRUE(stroke);
    EXPECT_FALSE(stroke->view);
    EXPECT_TRUE(*st == loaded);
    const auto load = history.undo(*st);
    ASSERT_TRUE(load);
    EXPECT_EQ(load->view, kOldView);
    EXPECT_TRUE(*st == old);
    EXPECT_FALSE(history.undo(*st));
}

TEST_F(History, ANewStepAfterAnUndoEndsTheRedo) {
    OneTile(7);
    Click(1, {1, 1});
    const Level afterA = LevelOf(*st);
    Click(1, {2, 2});
    ASSERT_TRUE(history.undo(*st));
    ASSERT_EQ(history.redoSteps(), 1u);

    // A stroke that changes nothing is no step and keeps the redo.
    Click(1, {1, 1});
    EXPECT_EQ(history.redoSteps(), 1u);

    OneTile(9);
    Click(1, {3, 3});
    EXPECT_EQ(history.redoSteps(), 0u);
    EXPECT_FALSE(history.redo(*st));
    ASSERT_TRUE(history.undo(*st));
    EXPECT_TRUE(*st == afterA);

    // A New Level ends it too.
    const Level before = LevelOf(*st);
    const LevelView view = MakeNewLevel(*st);
    history.recordLevel(before, kOldView, *st, view);
    EXPECT_EQ(history.redoSteps(), 0u);
    EXPECT_EQ(history.undoSteps(), 2u);
}

// Every cell and value of a level, folded into one number.
std::size_t Fingerprint(const Level& level) {
    constexpr std::size_t kCells = std::size_t{kLayerDim} * kLayerDim;
    std::size_t h = 0;
    for (const Layer* layer : {&level.foreground, &level.background})
        h = h * 31 + std::hash<std::string_view>{}(
                         std::string_view(reinterpret_cast<const char*>(&(*layer)[0][0]), kCells));
    for (int v : {int(level.lastRow), int(level.lastCol), int(level.tileSet),
                  int(level.headerBytes[0]), int(level.headerBytes[1]), int(level.headerBytes[2]),
                  int(level.headerWords[0]), int(level.headerWords[1])})
        h = h * 31 + std::hash<int>{}(v);
    return h;
}

// A long random mix of strokes (some left open), New Levels, loads, undos and redos, held
// to a list of the levels it went through: an undo must give back the one before, a redo
// the one after, a new step must cut what lay ahead, and the oldest must go past the bound.
TEST_F(History, ARandomRunMatchesTheLevelsItWentThrough) {
    constexpr std::size_t kBound = 12;
    history = EditHistory(HistoryBound{kBound, std::size_t{64} << 20});
    history.recordLevel(*st, {}, *st, {});
    std::mt19937 random(23);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    std::vector<std::size_t> states{Fingerprint(*st)};
    std::size_t at = 0;
    auto newStep = [&] {
        states.resize(at + 1);
        states.push_back(Fingerprint(*st));
        if (states.size() > kBound + 1) states.erase(states.begin());
        at = states.size() - 1;
    };
    // What the open stroke has made of the level is a step once it ends.
    auto endOfStroke = [&] {
        if (Fingerprint(*st) != states[at]) newStep();
    };
    int levels = 0;
    for (int op = 0; op < 300; ++op) {
        SCOPED_TRACE(op);
        const int what = pick(10);
        if (what < 5) {  // a stroke of one button, ended by its release or not
            const std::int16_t button = std::array<std::int16_t, 3>{1, 2, 4}[pick(3)];
            if (pick(2))
                OneTile(static_cast<std::int16_t>(pick(4)));
            else
                Block3();
            st->selectedPiece = static_cast<std::int16_t>(1 + pick(3));
            Pointer({Kind::Press, button, 0, {pick(6), pick(6)}});
            for (int m = pick(4); m > 0; --m) Pointer({Kind::Move, button, 0, {pick(6), pick(6)}});
            if (pick(4)) {
                Pointer({Kind::Release, button, 0, {0, 0}});
                endOfStroke();
            }
        } else if (what < 7) {  // a New Level or a load, each with boxes of its own
            endOfStroke();
            const Level before = LevelOf(*st);
            if (what == 5) {
                ASSERT_FALSE(CheckNewLevel(
                    *st, {"n", QString::number(pick(30)), QString::number(pick(30)), "Forest"}));
                ClearLevelLayers(*st);
            } else {
                for (int k = 0; k < 20; ++k) st->background[pick(30)][pick(30)] = pick(5);
                st->tileSet = static_cast<std::uint8_t>(pick(6));
                st->headerBytes[0] = static_cast<std::uint8_t>(pick(256));
            }
            const LevelView view{QString::number(++levels), {}, {}, {}};
            history.recordLevel(before, {}, *st, view);
            newStep();
        } else {  // an undo or a redo ends an open stroke first
            endOfStroke();
            const bool back = what < 9;
            const bool possible = back ? at > 0 : at + 1 < states.size();
            EXPECT_EQ((back ? history.undo(*st) : history.redo(*st)).has_value(), possible);
            if (possible) at = back ? at - 1 : at + 1;
            ASSERT_EQ(Fingerprint(*st), states[at]);
        }
    }
}

// A 50 x 50 block of one value at (top, left), as a stamp of a copied block writes it.
FieldEdit StampBlock(Level& level, int top, int left, std::uint8_t value) {
    FieldEdit edit;
    edit.written.reserve(50 * 50);
    for (int r = top; r < top + 50; ++r)
        for (int c = left; c < left + 50; ++c) {
            edit.written.push_back({LevelLayer::Foreground, {r, c}, level.foreground[r][c], value});
            level.foreground[r][c] = value;
        }
    return edit;
}

// Where stamp k lands, and its tile: every stamp changes all its cells.
void Stamp(Level& level, int k, EditHistory* history) {
    const FieldEdit edit =
        StampBlock(level, (k * 37) % 950, (k * 91) % 950, static_cast<std::uint8_t>(1 + k % 100));
    if (!history) return;
    history->record(edit);
    history->endStroke(level);
}

std::size_t HeapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

TEST(HistoryBound, TenThousandBlockStampsKeepTheNewestWithinTheBound) {
    constexpr int kStamps = 10000;
    constexpr std::size_t kMB = std::size_t{1} << 20;
    const struct {
        const char* name;
        HistoryBound bound;
        bool bytesBind;  // a step holds 2500 cells of 8 bytes: 1000 take 20 MB
    } cases[] = {
        {"1000 steps or 64 MB", {}, false},
        {"1000 steps or 4 MB", {1000, 4 * kMB}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto level = std::make_unique<Level>();
        const std::size_t heapBefore = HeapInUse();
        std::size_t heapPeak = 0;
        std::size_t countedPeak = 0;
        EditHistory history(c.bound);
        history.recordLevel(*level, {}, *level, {});
        for (int k = 0; k < kStamps; ++k) {
            Stamp(*level, k, &history);
            countedPeak = std::max(countedPeak, history.bytes());
            if (k % 100 == 99) heapPeak = std::max(heapPeak, HeapInUse() - heapBefore);
        }
        // A sanitizer's allocator keeps malloc's own figures at 0: the heap is then not shown.
        std::printf("[ history  ] %s: %zu steps kept, at most %.1f MB counted", c.name,
                    history.undoSteps(), double(countedPeak) / kMB);
        if (heapPeak > 0)
            std::printf(", at most %.1f MB of heap above the start", double(heapPeak) / kMB);
        std::printf("\n");
        const std::size_t kept = history.undoSteps();
        EXPECT_LE(countedPeak, c.bound.bytes);
        if (c.bytesBind) {
            EXPECT_LT(kept, c.bound.steps);
            EXPECT_GT(history.bytes() + history.bytes() / kept, c.bound.bytes)
                << "one more step would have fitted";
        } else {
            EXPECT_EQ(kept, c.bound.steps);
        }
        EXPECT_LT(heapPeak, countedPeak + kMB) << "the history takes more than it counts";

        // The oldest went first: undoing every kept step gives the level after the rest.
        for (std::size_t i = 0; i < kept; ++i) ASSERT_TRUE(history.undo(*level));
        EXPECT_FALSE(history.undo(*level));
        auto expected = std::make_unique<Level>();
        for (int k = 0; k < kStamps - static_cast<int>(kept); ++k) Stamp(*expected, k, nullptr);
        EXPECT_TRUE(*level == *expected);
    }
}

// The large steps: rows of many changed cells are kept whole, the rest as cells, and both
// go back exactly, a row kept whole beside rows kept as cells and beside rows left alone.
struct LargeStep {
    const char* name;
    void (*change)(Level& level, FieldEdit& stroke);  // what the step does to the level
    bool asLoad;  // recorded as a load; otherwise as one stroke of the writes
    std::size_t atMostBytes;
};

void Write(Level& level, FieldEdit& stroke, LevelLayer layer, int r, int c, std::uint8_t v) {
    std::uint8_t& cell = LayerOf(level, layer)[r][c];
    stroke.written.push_back({layer, {r, c}, cell, v});
    cell = v;
}

// clang-format off
const LargeStep kLargeSteps[] = {
    {"a load changing every cell of both layers", [](Level& l, FieldEdit&) {
         for (LevelLayer layer : {LevelLayer::Foreground, LevelLayer::Background})
             for (auto& row : LayerOf(l, layer))
                 for (auto& cell : row) cell = static_cast<std::uint8_t>(cell + 1);
     }, true, std::size_t{5} << 20},
    // Rows of 250 and 251 changed cells side by side, the last with its first cell in the
    // next row of the layer's storage, and a row of one cell between rows kept whole.
    {"rows on both sides of the switch-over", [](Level& l, FieldEdit& s) {
         for (int c = 0; c < 250; ++c) Write(l, s, LevelLayer::Foreground, 10, 3 * c, 9);
         for (int c = 0; c < 251; ++c) Write(l, s, LevelLayer::Foreground, 11, 750 + c, 9);
         for (int c = 0; c < kLayerDim; ++c) Write(l, s, LevelLayer::Foreground, 12, c, 8);
         Write(l, s, LevelLayer::Foreground, 13, 1000, 7);
         for (int c = 0; c < kLayerDim; ++c) Write(l, s, LevelLayer::Foreground, 14, c, 6);
         for (int c = 0; c < kLayerDim; ++c) Write(l, s, LevelLayer::Background, 12, c, 5);
     }, false, 64 << 10},
    // A fill of a band, its cells written again and some written back to what they held:
    // the first old value is what an undo gives back, and cells written back are no change.
    {"a fill of a million cells as one stroke", [](Level& l, FieldEdit& s) {
         for (int r = 100; r < 1000; ++r)
             for (int c = 0; c < kLayerDim; ++c) Write(l, s, LevelLayer::Foreground, r, c, 3);
         for (int r = 100; r < 1000; r += 7) Write(l, s, LevelLayer::Foreground, r, r, 4);
         for (int c = 0; c < 900; ++c)
             Write(l, s, LevelLayer::Foreground, 500, c, static_cast<std::uint8_t>(1 + (500 + c) % 90));
         for (int r = 0; r < kLayerDim; r += 3) Write(l, s, LevelLayer::Background, r, r, 2);
     }, false, std::size_t{2} << 20},
};
// clang-format on

TEST(HistoryRows, LargeStepsGoBackExactlyAndKeepTheirRowsAsRows) {
    for (const LargeStep& c : kLargeSteps) {
        SCOPED_TRACE(c.name);
        auto level = std::make_unique<Level>();
        for (int r = 0; r < kLayerDim; ++r)
            for (int col = 0; col < kLayerDim; ++col) {
                level->foreground[r][col] = static_cast<std::uint8_t>(1 + (r + col) % 90);
                level->background[r][col] = static_cast<std::uint8_t>((r * col) % 60);
            }
        level->lastRow = level->lastCol = kMaxIndex;
        const auto before = std::make_unique<Level>(*level);
        EditHistory history;
        history.recordLevel(*level, {}, *level, {});
        FieldEdit stroke;
        c.change(*level, stroke);
        const auto after = std::make_unique<Level>(*level);
        const std::size_t heapBefore = HeapInUse();
        if (c.asLoad) {
            history.recordLevel(*before, {}, *after, {});
        } else {
            history.record(stroke);
            stroke = {};
            history.endStroke(*level);
        }
        ASSERT_EQ(history.undoSteps(), 1u);
        EXPECT_LE(history.bytes(), c.atMostBytes);
        // The heap after a load holds the step alone; a stroke's writes come and go around it.
        // A sanitizer's allocator keeps malloc's own figures at 0.
        if (c.asLoad && HeapInUse() > 0) {
            EXPECT_LE(HeapInUse() - heapBefore, c.atMostBytes);
        }
        for (int round = 0; round < 2; ++round) {
            ASSERT_TRUE(history.undo(*level));
            ASSERT_TRUE(*level == *before) << "the undo did not give the level back";
            ASSERT_TRUE(history.redo(*level));
            ASSERT_TRUE(*level == *after) << "the redo did not give the change back";
        }
    }
}

}  // namespace
}  // namespace vorin::testing
