#pragma once
// The fixture of the end-to-end tests: a working folder with the demo
// graphics, a private X server, editors started on it, and the pictures the
// editor should show, built in-process from the same graphics files.

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QTemporaryDir>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "XSession.h"
#include "model/Level.h"
#include "render/Graphics.h"

namespace vorin::e2e {

// Client-area positions of the window's controls, in pixels.
inline constexpr QPoint kFieldOrigin{240, 16};
inline constexpr QPoint kTilesOrigin{16, 16};
inline constexpr QPoint kObjectsOrigin{240, 456};
inline constexpr QRect kFieldRect{240, 16, 553, 417};
inline constexpr QRect kTilesRect{16, 16, 193, 313};
inline constexpr QRect kObjectsRect{240, 456, 353, 81};
inline constexpr QRect kHScrollRect{240, 432, 553, 17};
inline constexpr QRect kVScrollRect{224, 16, 17, 417};
inline constexpr QPoint kLevelName{140, 364};
inline constexpr QPoint kLevelHeight{124, 396};
inline constexpr QPoint kLevelWidth{124, 428};
inline constexpr QPoint kTileSetText{140, 458};  // the typing part, left of the drop-down arrow
inline constexpr QPoint kNewLevel{208, 520};
inline constexpr QPoint kSaveLevel{132, 504};
inline constexpr QPoint kTextsave{132, 540};
inline constexpr QPoint kLoadLevel{44, 504};
inline constexpr QPoint kTextLoad{44, 540};
// Somewhere on the window where the pointer previews nothing and a click does nothing.
inline constexpr QPoint kRestingPlace{760, 560};
// The arrows sit at the ends of the bars.
inline constexpr QPoint kRightArrow{240 + 553 - 8, 432 + 8};
inline constexpr QPoint kLeftArrow{240 + 8, 432 + 8};
inline constexpr QPoint kDownArrow{224 + 8, 16 + 417 - 8};
inline constexpr QPoint kUpArrow{224 + 8, 16 + 8};

inline constexpr int kForest = 2;
inline constexpr int kPieces = 10;

// Middle of view cell (r, c) on the play field, and the top-left pixel of its picture.
inline QPoint CellCentre(int r, int c) {
    return kFieldOrigin + QPoint(17 * c + 10, 17 * r + 10);
}
inline QPoint CellPicture(int r, int c) {
    return kFieldOrigin + QPoint(17 * c + 3, 17 * r + 3);
}
// Middle of palette position p.
inline QPoint TileSlot(int p) {
    return kTilesOrigin + QPoint(17 * (p % 10) + 8, 17 * (p / 10) + 8);
}
inline QPoint PieceSlot(int p) {
    return kObjectsOrigin + QPoint(17 * (p % 20) + 8, 17 * (p / 20) + 8);
}

// Whether the part of image at `at` equals the expected picture, pixel for pixel.
::testing::AssertionResult SameRegion(const QImage& image, QPoint at, const QImage& expected);
// Whether every pixel of the rectangle has one colour.
::testing::AssertionResult Uniform(const QImage& image, const QRect& rect);
// The AND of two pictures of one size, colour value by colour value.
QImage AndPictures(const QImage& below, const QImage& above);

// A save is seen when its file has `size` bytes (with none given: once it is there at all);
// waits for that a bounded time, and a moment more for the last write, then reads the file.
std::vector<std::uint8_t> WaitForFile(const QString& path, qint64 size = 0);
// Types the four New Level boxes as a person does, without pressing the button.
bool TypeNewLevel(EditorWindow& e, const QString& name, const QString& height, const QString& width,
                  const QString& set);

// What a level holds, as the test built it through the window.
struct ExpectedLevel {
    int lastRow = 0, lastCol = 0;
    std::vector<std::uint8_t> fg, bg;
    ExpectedLevel(int rows, int cols)
        : lastRow(rows),
          lastCol(cols),
          fg(static_cast<std::size_t>((rows + 1) * (cols + 1)), 0),
          bg(static_cast<std::size_t>((rows + 1) * (cols + 1)), 0) {}
    std::uint8_t& Fg(int r, int c) { return fg[static_cast<std::size_t>(r * (lastCol + 1) + c)]; }
    std::uint8_t& Bg(int r, int c) { return bg[static_cast<std::size_t>(r * (lastCol + 1) + c)]; }
};

// The cells of a level as the test expects them, from a level decoded or built in the test.
ExpectedLevel ExpectLevel(const Level& level);
// Writes the sample level Glade (glade.89y) into the folder.
::testing::AssertionResult WriteSampleLevel(const QDir& dir);
// Saves under the file name with Return in the save box and gives the file's bytes once it
// is there (empty after the wait).
std::vector<std::uint8_t> SaveWithReturn(EditorWindow& e, const QDir& dir, const QString& name);
// Takes the keyboard out of the text boxes: a left click on the piece palette picks nothing.
bool LeaveTextBoxes(EditorWindow& e);

class E2eTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Starts an editor (or the other program) in the working folder; null (and the test
    // failed) when it did not.
    EditorWindow* StartEditor(std::optional<OtherProgram> other = std::nullopt);
    // The X server's screen; a test of a larger window asks for more.
    virtual QSize ScreenSize() const { return {1024, 768}; }

    // Picture n of set s as the graphics files make it; fails the test when it is missing.
    const QImage& Picture(int n, int set);
    // What a view cell should show: the tile, with the piece of code bg ANDed over it.
    QImage CellLook(int fg, int bg, int set);

    // The client area after the next redraw tick; also saved for a person to look at.
    QImage SettledClient(EditorWindow& editor, const QString& screenName);
    void SaveScreen(const QImage& image, const QString& name);

    // Compares the 32 x 24 cells of the view (clipped to the level) with the level at
    // the given scroll position; lists the cells that differ.
    ::testing::AssertionResult ViewShows(const QImage& client, ExpectedLevel& level, int scrollRow,
                                         int scrollCol, int set);

    QTemporaryDir work;
    QTemporaryDir reference;
    std::unique_ptr<Graphics> ref;
    XServer x;
    std::vector<std::unique_ptr<EditorWindow>> editors;
};

}  // namespace vorin::e2e
