// What the window marks on the screen without touching a picture: the frames of
// the picked tile and piece, the focus frame that Tab moves from control to
// control, and the brush preview that outlasts the redraw ticks.
#include <QRegion>

#include "E2eFixture.h"

namespace vorin::e2e {
namespace {

constexpr QRgb kPickColour = 0xff0000;
constexpr int kTilesPerRow = 10;
constexpr int kPiecesPerRow = 20;

bool IsPickColour(QRgb v) {
    return (v & 0xFFFFFF) == kPickColour;
}

// The frame around palette position p: the rectangle one pixel outside its cell, cut to the
// palette.
QList<QPoint> FramePixels(const QRect& palette, int p, int perRow) {
    const QRect frame(palette.topLeft() + QPoint(17 * (p % perRow) - 1, 17 * (p / perRow) - 1),
                      QSize(18, 18));
    QList<QPoint> pixels;
    for (int x = frame.left(); x <= frame.right(); ++x)
        pixels << QPoint(x, frame.top()) << QPoint(x, frame.bottom());
    for (int y = frame.top() + 1; y < frame.bottom(); ++y)
        pixels << QPoint(frame.left(), y) << QPoint(frame.right(), y);
    pixels.removeIf([&](QPoint at) { return !palette.contains(at); });
    return pixels;
}

::testing::AssertionResult Framed(const QImage& client, const QRect& palette, int p, int perRow) {
    for (const QPoint at : FramePixels(palette, p, perRow))
        if (!IsPickColour(client.pixel(at)))
            return ::testing::AssertionFailure()
                   << "pixel (" << at.x() << ", " << at.y() << ") of the frame of position " << p
                   << " is not the pick colour";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult NotFramed(const QImage& client, const QRect& palette, int p,
                                     int perRow) {
    for (const QPoint at : FramePixels(palette, p, perRow))
        if (IsPickColour(client.pixel(at)))
            return ::testing::AssertionFailure()
                   << "pixel (" << at.x() << ", " << at.y() << ") still frames position " << p;
    return ::testing::AssertionSuccess();
}

// Every pixel of the palette between its cells: where any frame would be.
::testing::AssertionResult NoFrameBetweenCells(const QImage& client, const QRect& palette) {
    for (int y = 0; y < palette.height(); ++y)
        for (int x = 0; x < palette.width(); ++x)
            if ((x % 17 == 16 || y % 17 == 16) &&
                IsPickColour(client.pixel(palette.topLeft() + QPoint(x, y))))
                return ::testing::AssertionFailure()
                       << "a frame pixel at (" << x << ", " << y << ") of the palette";
    return ::testing::AssertionSuccess();
}

class MarksTest : public E2eTest {
  protected:
    // Every cell of both palettes shows its picture, pixel for pixel.
    ::testing::AssertionResult PalettesShowPictures(const QImage& client, int set) {
        for (int p = 0; p <= ref->tileCounts[set]; ++p)
            if (auto same = SameRegion(client, TileSlot(p) - QPoint(8, 8), Picture(p, set)); !same)
                return same << " (tile palette position " << p << ")";
        for (int p = 0; p < kPieceCount; ++p)
            if (auto same = SameRegion(client, PieceSlot(p) - QPoint(8, 8), Picture(p, kPieces));
                !same)
                return same << " (piece palette position " << p << ")";
        return ::testing::AssertionSuccess();
    }

    EditorWindow* StartWithLevel(int rows, int cols) {
        EditorWindow* editor = StartEditor();
        if (!editor) return nullptr;
        const bool made = TypeNewLevel(*editor, QStringLiteral("marks"), QString::number(rows),
                                       QString::number(cols), QStringLiteral("Forest")) &&
                          editor->click(kNewLevel) && editor->moveTo(kRestingPlace);
        return made ? editor : nullptr;
    }
};

TEST_F(MarksTest, PickFramesFollowThePicksAndLeaveTheCells) {
    EditorWindow* editor = StartEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->moveTo(kRestingPlace));
    const QImage start = SettledClient(*editor, QStringLiteral("marks-start"));
    EXPECT_TRUE(Uniform(start, kTilesRect)) << "the tile palette shows something before a level";
    EXPECT_TRUE(Framed(start, kObjectsRect, 1, kPiecesPerRow));

    ASSERT_TRUE(TypeNewLevel(*editor, QStringLiteral("marks"), QStringLiteral("40"),
                             QStringLiteral("60"), QStringLiteral("Forest")));
    ASSERT_TRUE(editor->click(kNewLevel));
    ASSERT_TRUE(editor->moveTo(kRestingPlace));
    const QImage fresh = SettledClient(*editor, QStringLiteral("marks-new-level"));
    // The brush starts empty: no tile is picked until one is clicked.
    EXPECT_TRUE(NoFrameBetweenCells(fresh, kTilesRect)) << "a tile is framed before any pick";
    EXPECT_TRUE(Framed(fresh, kObjectsRect, 1, kPiecesPerRow));
    EXPECT_TRUE(PalettesShowPictures(fresh, kForest));

    // A tile and a piece inside their palettes, away from the clipped edges.
    ASSERT_TRUE(editor->click(TileSlot(13)));
    ASSERT_TRUE(editor->click(PieceSlot(23), 3));
    ASSERT_TRUE(editor->moveTo(kRestingPlace));
    const QImage picked = SettledClient(*editor, QStringLiteral("marks-picked"));
    EXPECT_TRUE(Framed(picked, kTilesRect, 13, kTilesPerRow));
    EXPECT_TRUE(NotFramed(picked, kTilesRect, 0, kTilesPerRow));
    EXPECT_TRUE(Framed(picked, kObjectsRect, 23, kPiecesPerRow));
    EXPECT_TRUE(NotFramed(picked, kObjectsRect, 1, kPiecesPerRow));
    EXPECT_TRUE(PalettesShowPictures(picked, kForest));

    // A block copied into the brush is no palette tile: the tile palette frames nothing,
    // the piece stays framed, until a tile is picked again.
    ASSERT_TRUE(editor->drag({CellCentre(2, 2), CellCentre(3, 3)}, 1, true));
    ASSERT_TRUE(editor->moveTo(kRestingPlace));
    const QImage copied = SettledClient(*editor, QStringLiteral("marks-block-copied"));
    EXPECT_TRUE(NoFrameBetweenCells(copied, kTilesRect));
    EXPECT_TRUE(Framed(copied, kObjectsRect, 23, kPiecesPerRow));
    EXPECT_TRUE(PalettesShowPictures(copied, kForest));

    ASSERT_TRUE(editor->click(TileSlot(5)));
    ASSERT_TRUE(editor->moveTo(kRestingPlace));
    const QImage again = SettledClient(*editor, QStringLiteral("marks-picked-again"));
    EXPECT_TRUE(Framed(again, kTilesRect, 5, kTilesPerRow));
    EXPECT_TRUE(PalettesShowPictures(again, kForest));
}

// Whether any pixel of the region differs between the two screens; with `band`, also
// whether every differing pixel lies within that many pixels of the rectangle's edge.
::testing::AssertionResult ChangedNearEdge(const QImage& before, const QImage& after,
                                           const QRegion& region, const QRect& edgeOf, int band) {
    int changed = 0;
    for (const QRect& part : region)
        for (int y = part.top(); y <= part.bottom(); ++y)
            for (int x = part.left(); x <= part.right(); ++x) {
                if ((before.pixel(x, y) & 0xFFFFFF) == (after.pixel(x, y) & 0xFFFFFF)) continue;
                ++changed;
                if (!edgeOf.adjusted(band, band, -band, -band).contains(x, y)) continue;
                return ::testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") changed inside the control";
            }
    if (changed == 0) return ::testing::AssertionFailure() << "no pixel changed";
    return ::testing::AssertionSuccess() << changed << " pixels changed";
}

TEST_F(MarksTest, TabMovesTheFocusFrameAndLeavesTheCells) {
    EditorWindow* editor = StartWithLevel(40, 60);
    ASSERT_NE(editor, nullptr);
    ExpectedLevel empty(40, 60);
    // The New Level button holds the focus now: none of the five shows a frame.
    const QImage unfocused = SettledClient(*editor, QStringLiteral("marks-focus-none"));

    const struct {
        const char* name;
        QRect rect;
    } controls[] = {{"play field", kFieldRect},
                    {"tile palette", kTilesRect},
                    {"piece palette", kObjectsRect},
                    {"column scroll bar", kHScrollRect},
                    {"row scroll bar", kVScrollRect}};
    // Each control's pixels that no other control covers: the bars lie over the field's
    // left column and bottom row.
    QRegion own[std::size(controls)];
    for (std::size_t i = 0; i < std::size(controls); ++i) {
        own[i] = QRegion(controls[i].rect);
        for (std::size_t j = 0; j < std::size(controls); ++j)
            if (j != i) own[i] -= QRegion(controls[j].rect);
    }

    // From the piece palette, two steps back reach the play field, the first in the tab order.
    ASSERT_TRUE(LeaveTextBoxes(*editor));
    ASSERT_TRUE(editor->moveTo(kRestingPlace));
    ASSERT_TRUE(editor->pressKey(QStringLiteral("shift+Tab")));
    ASSERT_TRUE(editor->pressKey(QStringLiteral("shift+Tab")));
    for (std::size_t stop = 0; stop < std::size(controls); ++stop) {
        SCOPED_TRACE(controls[stop].name);
        if (stop > 0) {
            ASSERT_TRUE(editor->pressKey(QStringLiteral("Tab")));
        }
        const QImage screen = SettledClient(*editor, QStringLiteral("marks-focus-%1").arg(stop));
        for (std::size_t i = 0; i < std::size(controls); ++i) {
            // The style's rounded corners reach a pixel further in than its sides.
            const auto changed = ChangedNearEdge(unfocused, screen, own[i], controls[i].rect, 2);
            if (i == stop) {
                EXPECT_TRUE(changed) << "the focused " << controls[i].name;
            } else {
                EXPECT_FALSE(changed) << "the " << controls[i].name << " without the focus";
            }
        }
        EXPECT_TRUE(PalettesShowPictures(screen, kForest));
        EXPECT_TRUE(ViewShows(screen, empty, 0, 0, kForest));
    }
}

TEST_F(MarksTest, BrushPreviewStaysUntilThePointerLeaves) {
    const int tile = 7;
    ASSERT_NE(Picture(tile, kForest), Picture(0, kForest));
    EditorWindow* editor = StartWithLevel(40, 60);
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->click(TileSlot(tile)));
    ASSERT_TRUE(editor->moveTo(CellCentre(5, 6)));

    // The field's tooltip comes up below the pointer after a while; the rows down to the
    // pointer's stay in sight.
    ExpectedLevel previewed(5, 31);
    previewed.Fg(5, 6) = tile;
    // Each grab comes after more than two redraw ticks of 400 ms.
    for (const char* name : {"marks-preview-1", "marks-preview-2"}) {
        SCOPED_TRACE(name);
        const QImage screen = SettledClient(*editor, QString::fromLatin1(name));
        EXPECT_TRUE(ViewShows(screen, previewed, 0, 0, kForest));
    }

    ASSERT_TRUE(editor->moveTo(kRestingPlace));
    ExpectedLevel empty(40, 60);
    const QImage left = SettledClient(*editor, QStringLiteral("marks-preview-gone"));
    EXPECT_TRUE(ViewShows(left, empty, 0, 0, kForest)) << "the preview outlived the pointer";
}

}  // namespace
}  // namespace vorin::e2e
