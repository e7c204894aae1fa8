// Tiled's own window on a level file, through the installed extension, driven as a
// designer does: pick a tile in the tileset view, paint a cell of the map, Ctrl+S.
// The file must be what from-tmx makes of that change, and the map on the screen the
// editor's view of the level.
#include <QElapsedTimer>
#include <QStandardPaths>
#include <algorithm>
#include <functional>
#include <iostream>
#include <map>
#include <vector>

#include "E2eFixture.h"
#include "MapPictures.h"
#include "TiledBox.h"

namespace vorin::e2e {
namespace {

using testing::kInstalledTool;
using testing::Ran;
using testing::ReadFileBytes;
using testing::RunLevelTool;
using testing::RunProgram;
using testing::RunTiled;

constexpr int kWaitMs = 15000;
// Tiled's window is about 1250 x 730 pixels; the map view then has room for the level whole.
constexpr QSize kScreen{1600, 900};

// Where the picture lies in the screen pixel for pixel, outside the rectangle left out; none
// when nowhere. Its pixels of a colour other than its most common one are tried first,
// spread over it, so that a place of the screen is passed over after a few reads.
std::optional<QPoint> Find(const QImage& screen, const QImage& picture, QRect leftOut = {}) {
    const QImage want = picture.convertToFormat(QImage::Format_RGB32);
    std::map<QRgb, int> counts;
    for (int y = 0; y < want.height(); ++y)
        for (int x = 0; x < want.width(); ++x) ++counts[want.pixel(x, y) & RGB_MASK];
    const QRgb common =
        std::ranges::max_element(counts, {}, [](const auto& c) { return c.second; })->first;
    std::vector<QPoint> marks;
    for (int y = 0; y < want.height(); ++y)
        for (int x = 0; x < want.width(); ++x)
            if ((want.pixel(x, y) & RGB_MASK) != common) marks.emplace_back(x, y);
    if (marks.empty()) marks.emplace_back(0, 0);
    std::vector<QPoint> firstTried;
    for (std::size_t i = 0; i < marks.size(); i += std::max<std::size_t>(1, marks.size() / 64))
        firstTried.push_back(marks[i]);
    const auto same = [&](QPoint at, QPoint p) {
        return ((screen.pixel(at + p) ^ want.pixel(p)) & RGB_MASK) == 0;
    };
    for (int y = 0; y + want.height() <= screen.height(); ++y)
        for (int x = 0; x + want.width() <= screen.width(); ++x) {
            const QPoint at(x, y);
            if (!std::ranges::all_of(firstTried, [&](QPoint p) { return same(at, p); }) ||
                leftOut.intersects(QRect(at, want.size())))
                continue;
            bool whole = true;
            for (int py = 0; whole && py < want.height(); ++py)
                for (int px = 0; whole && px < want.width(); ++px) whole = same(at, {px, py});
            if (whole) return at;
        }
    return std::nullopt;
}

class TiledWindow : public E2eTest {
  protected:
    void SetUp() override {
        E2eTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_FALSE(QStandardPaths::findExecutable("tiled").isEmpty() ||
                     QStandardPaths::findExecutable("tmxrasterizer").isEmpty())
            << "Tiled is not installed (Debian package tiled)";
        ASSERT_NO_FATAL_FAILURE(box.make());
        ASSERT_TRUE(QDir(box.path()).mkpath(QStringLiteral("config/mapeditor.org")));
        const Ran linked = RunProgram(kInstalledTool, {"enable-tiled"}, work.path(), box.env());
        ASSERT_EQ(linked.status, 0) << linked;
        // Tiled's grid would lie over the tiles; without it the map shows what Tiled draws.
        QFile conf(box.filePath("config/mapeditor.org/tiled.conf"));
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
        conf.write("[Interface]\nShowGrid=false\n");
    }
    QSize ScreenSize() const override { return kScreen; }

    Ran level(const QStringList& args) const {
        return RunLevelTool(args + QStringList{"--graphics", work.path()}, work.path());
    }
    // What Tiled's renderer draws of the map of a level file.
    QImage rasterized(const QString& levelFile) const {
        EXPECT_EQ(level({"to-tmx", levelFile, "-o", "shown.tmx"}).status, 0);
        const Ran r = RunTiled(QStandardPaths::findExecutable("tmxrasterizer"),
                               {"shown.tmx", "shown.png"}, work.path());
        EXPECT_EQ(r.status, 0) << r;
        return QImage(work.filePath("shown.png")).convertToFormat(QImage::Format_RGB32);
    }
    // Screenshots until the picture shows up in one, for a bounded time: where its top-left
    // corner is. Only the part of the picture counts, when one is given; before each
    // screenshot, what the caller asks for is done again.
    std::optional<QPoint> waitFor(const QImage& picture, QImage& screen, QRect part = {},
                                  const std::function<void()>& again = {}) {
        if (part.isNull()) part = picture.rect();
        QElapsedTimer clock;
        clock.start();
        do {
            if (again) again();
            screen = x.screenshot();
            if (const auto at = Find(screen, picture.copy(part))) return *at - part.topLeft();
            Pause(250);
        } while (clock.elapsed() < kWaitMs);
        return std::nullopt;
    }

    // Home, configuration, cache and temporary folders of the test's own; the installed
    // vorin-level on PATH, as the extension finds it.
    testing::TiledBox box;
};

// The top-left 24 x 20 cells of the sample level: tiles, a tree, clouds and the sun, and
// empty cells around them; the map view shows it whole at 100 %.
std::unique_ptr<Level> GladeCorner(const QString& folder) {
    const Ran made = RunProgram(QStringLiteral(VORIN_DEMO_TOOL_PATH),
                                {"--sample-level", QDir(folder).filePath("glade-all.89y")}, folder);
    EXPECT_EQ(made.status, 0) << made;
    auto level = std::make_unique<Level>();
    EXPECT_TRUE(DecodeLevelFile(ReadFileBytes(QDir(folder).filePath("glade-all.89y")), *level));
    level->lastRow = 23;
    level->lastCol = 19;
    return level;
}

// The map with one more tile in the foreground, as a file beside it; empty when the map
// is not laid out as to-tmx writes it.
QString PaintedInMap(const QString& map, int row, int col, int tile) {
    QFile in(map);
    if (!in.open(QIODevice::ReadOnly)) return {};
    QString text = QString::fromUtf8(in.readAll());
    // The first layer is the foreground: one line of gids per row.
    const qsizetype start = text.indexOf(QStringLiteral("<data encoding=\"csv\">\n"));
    if (start < 0) return {};
    qsizetype at = start + text.mid(start).indexOf(u'\n') + 1;
    for (int r = 0; r < row; ++r) at = text.indexOf(u'\n', at) + 1;
    const qsizetype end = text.indexOf(u'\n', at);
    QStringList gids = text.mid(at, end - at).split(u',');
    if (col >= gids.size()) return {};
    gids[col] = QString::number(tmx::kForegroundFirstGid + tile);
    text.replace(at, end - at, gids.join(u','));
    QFile out(map + QStringLiteral(".painted.tmx"));
    if (!out.open(QIODevice::WriteOnly) || out.write(text.toUtf8()) < 0) return {};
    return out.fileName();
}

TEST_F(TiledWindow, PaintsACellAndSavesWhatFromTmxGives) {
    constexpr int kTile = 28;  // Forest's leaves, painted under the small cloud at (4, 13)
    constexpr int kRow = 4, kCol = 13;
    auto corner = GladeCorner(work.path());
    ASSERT_EQ(corner->foreground[kRow][kCol], 0);
    ASSERT_NE(corner->background[kRow][kCol], 0);
    const auto before = EncodeLevelFile(*corner, "Glade");
    ASSERT_TRUE(before);
    const QString file = work.filePath("glade.89y");
    testing::WriteFileBytes(file, before->bytes);
    const QImage opened = rasterized("glade.89y");
    ASSERT_EQ(level({"to-tmx", "glade.89y", "-o", "before.tmx"}).status, 0);

    EditorWindow* tiled = StartEditor(OtherProgram{QStandardPaths::findExecutable("tiled"),
                                                   {"glade.89y"},
                                                   box.env(),
                                                   QStringLiteral("^glade\\.89y")});
    ASSERT_NE(tiled, nullptr);
    // At 100 % (Ctrl+0, pressed until the map shows: it may not have been read at the first
    // press), not the zoom that fits the map in the view, which Tiled opens it at. Tiled
    // frames the map with a line over its first pixel column and row, and until the pointer
    // has been over the map the brush outlines cell (0, 0): the map is found by the rest.
    QImage screen;
    const auto map = waitFor(opened, screen, opened.rect().adjusted(1, 17, 0, 0),
                             [&] { tiled->pressKey("ctrl+0"); });
    SaveScreen(screen, "tiled-opened");
    ASSERT_TRUE(map) << "the map at 100 % did not show";
    const QRect mapRect(*map, opened.size());
    const QPoint client = tiled->clientRect().topLeft();
    const QPoint offMap = mapRect.topLeft() - client - QPoint(120, 0);

    // The tile in the tileset view, found by its picture outside the map (the view may draw a
    // grid over the tiles' edges, so by its inside).
    const QImage tile = Picture(kTile, kForest).copy(2, 2, 12, 12);
    const auto inTileset = Find(screen, tile, mapRect);
    ASSERT_TRUE(inTileset) << "tile " << kTile << " is not in the tileset view";
    ASSERT_TRUE(tiled->click(*inTileset - client + QPoint(6, 6)));
    ASSERT_TRUE(tiled->click(*map - client + QPoint(16 * kCol + 8, 16 * kRow + 8)));
    ASSERT_TRUE(tiled->moveTo(offMap));
    ASSERT_TRUE(tiled->pressKey("ctrl+s"));
    QElapsedTimer clock;
    clock.start();
    while (ReadFileBytes(file) == before->bytes && clock.elapsed() < kWaitMs) Pause(200);

    // What from-tmx makes of the map with that one cell changed, and what the editor saves.
    auto changed = std::make_unique<Level>(*corner);
    changed->foreground[kRow][kCol] = kTile;
    const auto expected = EncodeLevelFile(*changed, "Glade");
    ASSERT_TRUE(expected);
    EXPECT_EQ(ReadFileBytes(file), expected->bytes);
    const QString edited = PaintedInMap(work.filePath("before.tmx"), kRow, kCol, kTile);
    ASSERT_FALSE(edited.isEmpty());
    ASSERT_EQ(RunLevelTool({"from-tmx", edited, "-o", "from-tmx.89y"}, work.path()).status, 0);
    EXPECT_EQ(ReadFileBytes(file), ReadFileBytes(work.filePath("from-tmx.89y")));

    // The map on the screen is what Tiled's renderer draws of the saved level, and that is
    // the editor's view of it, but where a grey piece pixel lies over a dark tile pixel.
    const QImage saved = rasterized("glade.89y");
    const auto shown = waitFor(saved, screen, saved.rect().adjusted(1, 1, 0, 0));
    SaveScreen(screen, "tiled-saved");
    ASSERT_TRUE(shown) << "the map on the screen is not the saved level's";
    ASSERT_EQ(*shown, *map);
    // Under the frame, the map is taken from Tiled's renderer.
    QImage onScreen = screen.copy(QRect(*shown, saved.size()));
    for (int i = 0; i < saved.width(); ++i) onScreen.setPixel(i, 0, saved.pixel(i, 0));
    for (int i = 0; i < saved.height(); ++i) onScreen.setPixel(0, i, saved.pixel(0, i));
    testing::Composition found;
    EXPECT_TRUE(testing::DrawsAsTheEditor(
        onScreen, testing::RenderLayers(work.path(), "glade.89y", work.path()), *changed, found));
    std::cout << "Tiled's window against render: a grey piece pixel over the other grey "
              << found.greyOverGrey << " times, over black " << found.greyOverBlack << " times\n";
    EXPECT_TRUE(tiled->isRunning());
}

}  // namespace
}  // namespace vorin::e2e
