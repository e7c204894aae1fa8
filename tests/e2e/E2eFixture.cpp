/*
 * Runs the editor against generated demo graphics and compares its screen, pixel by pixel, with
 * pictures worked out apart from it. The fixture's set-up fills a work folder, imports a copy of
 * the graphics as the reference, then starts the display on which editors are opened. A test grabs
 * a settled client image, and each view cell in it is compared with the look composed from the
 * expected level and the reference pictures. The free functions cover the rest: pixel comparison,
 * typing a level's settings, and saving and waiting for files.
 */
#include "E2eFixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <algorithm>
#include <iostream>

#include "TestSupport.h"
#include "formats/pictures/GraphicsFiles.h"
#include "render/GraphicsLoader.h"

namespace vorin::e2e {

namespace {

// A redraw tick comes every 400 ms; a second leaves room for a slow machine.
constexpr int kSettleMs = 1000;

// Drops the alpha byte and pads to six digits, so opaque green 0xFF00FF00 gives "00ff00".
QString Hex(QRgb v) {
    return QStringLiteral("%1").arg(v & 0xFFFFFF, 6, 16, QLatin1Char('0'));
}

// VORIN_E2E_SCREENS wins when set and not empty.
QString ScreensFolder() {
    const QString fromEnv = qEnvironmentVariable("VORIN_E2E_SCREENS");
    if (!fromEnv.isEmpty()) return fromEnv;
    // The test program lives in <build>/tests; the screens go beside it in <build>/e2e-screens.
    return QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/.."))
        .absoluteFilePath(QStringLiteral("e2e-screens"));
}

}  // namespace

::testing::AssertionResult SameRegion(const QImage& image, QPoint at, const QImage& expected) {
    // A null expected picture has size 0 x 0, and QRect::contains refuses a null rectangle, so a
    // picture that failed to load fails below instead of matching with nothing compared.
    const QImage want = expected.convertToFormat(QImage::Format_RGB32);
    if (!image.rect().contains(QRect(at, want.size())))
        return ::testing::AssertionFailure() << "region outside the image";
    for (int y = 0; y < want.height(); ++y)
        for (int x = 0; x < want.width(); ++x) {
            // Only the low 24 bits count: the alpha of a grabbed image may differ without any
            // visible difference.
            const QRgb got = image.pixel(at.x() + x, at.y() + y);
            const QRgb exp = want.pixel(x, y);
            if ((got & 0xFFFFFF) != (exp & 0xFFFFFF))
                return ::testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") of the region at (" << at.x() << ", "
                       << at.y() << ") is " << Hex(got).toStdString() << ", expected "
                       << Hex(exp).toStdString();
        }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult Uniform(const QImage& image, const QRect& rect) {
    // The top left pixel sets the colour for the whole rectangle, which must lie inside the image.
    // QRect's right() and bottom() are the last pixels inside it, hence the <= in both loops.
    const QRgb first = image.pixel(rect.topLeft());
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != (first & 0xFFFFFF))
                return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is "
                                                     << Hex(image.pixel(x, y)).toStdString()
                                                     << ", the rest " << Hex(first).toStdString();
    return ::testing::AssertionSuccess();
}

// ANDs the colour channels bit by bit: white above leaves the pixel below as it is, black above
// gives black. The result has the size of the picture below, so the one above must be at least as
// large. Alpha is forced to opaque.
QImage AndPictures(const QImage& below, const QImage& above) {
    QImage out = below.convertToFormat(QImage::Format_RGB32);
    const QImage top = above.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            out.setPixel(x, y, 0xFF000000u | (out.pixel(x, y) & top.pixel(x, y)));
    return out;
}

// Polls for up to five seconds until the file has at least the given size. Running out of time is
// not reported here: whatever can be read then is returned, so callers must check the bytes.
std::vector<std::uint8_t> WaitForFile(const QString& path, qint64 size) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 5000) {
        // Made anew each round, because a QFileInfo caches what it has read about a file.
        const QFileInfo file(path);
        if (file.exists() && file.size() >= size) break;
        Pause(100);
    }
    // Gives a writer that has reached the size a moment to finish.
    Pause(200);
    return vorin::testing::ReadFileBytes(path);
}

bool TypeNewLevel(EditorWindow& e, const QString& name, const QString& height, const QString& width,
                  const QString& set) {
    // Stops at the first box that cannot be typed into, leaving the later ones untouched.
    return e.typeInto(kLevelName, name) && e.typeInto(kLevelHeight, height) &&
           e.typeInto(kLevelWidth, width) && e.typeInto(kTileSetText, set);
}

// lastRow and lastCol are the last valid indexes, not counts: a lastRow of 40 means 41 rows, hence
// the <= in the loops.
ExpectedLevel ExpectLevel(const Level& level) {
    ExpectedLevel expected(level.lastRow, level.lastCol);
    for (int r = 0; r <= level.lastRow; ++r)
        for (int c = 0; c <= level.lastCol; ++c) {
            expected.Fg(r, c) = level.foreground[r][c];
            expected.Bg(r, c) = level.background[r][c];
        }
    return expected;
}

::testing::AssertionResult WriteSampleLevel(const QDir& dir) {
    QProcess demo;
    demo.start(QStringLiteral(VORIN_DEMO_TOOL_PATH),
               {QStringLiteral("--sample-level"), dir.filePath(QStringLiteral("glade.89y"))});
    if (!demo.waitForFinished(30000) || demo.exitCode() != 0)
        return ::testing::AssertionFailure()
               << "the demo tool wrote no sample level: " << demo.errorString().toStdString()
               << demo.readAllStandardError().toStdString();
    return ::testing::AssertionSuccess();
}

std::vector<std::uint8_t> SaveWithReturn(EditorWindow& e, const QDir& dir, const QString& name) {
    const QString path = dir.filePath(name);
    // An earlier save under this name would end the wait at once and be read as the new one.
    QFile::remove(path);
    if (!e.typeInto(kTextsave, name) || !e.pressKey(QStringLiteral("Return"))) return {};
    return WaitForFile(path);
}

bool LeaveTextBoxes(EditorWindow& e) {
    return e.click(PieceSlot(0));
}

void E2eTest::SetUp() {
    ASSERT_TRUE(work.isValid());
    ASSERT_TRUE(reference.isValid());

    // The graphics must be in the work folder before an editor starts there. A failed assertion
    // ends the set-up and skips the test body, but TearDown still runs.
    QProcess demo;
    demo.start(QStringLiteral(VORIN_DEMO_TOOL_PATH), {work.path()});
    ASSERT_TRUE(demo.waitForStarted(10000))
        << "the demo graphics tool did not start: " << demo.errorString().toStdString();
    ASSERT_TRUE(demo.waitForFinished(30000)) << "the demo graphics tool did not finish";
    ASSERT_EQ(demo.exitCode(), 0) << demo.readAllStandardError().toStdString();
    for (const char* name : {kMainGraphicsFile, kPieceFile}) {
        const QString file = QString::fromLatin1(name);
        ASSERT_TRUE(QFile::exists(work.filePath(file))) << "the demo tool wrote no " << name;
        ASSERT_TRUE(QFile::copy(work.filePath(file), reference.filePath(file)));
    }

    // The editor's own import, run here on a copy of the same files, gives the pictures
    // the screen must show; a folder of its own keeps it out of the editor's way.
    ref = std::make_unique<Graphics>();
    GraphicsReport report;
    ImportGraphics(*ref, QDir(reference.path()), report);
    ASSERT_TRUE(report.problems.isEmpty()) << "the demo graphics do not import cleanly: "
                                           << report.problems.join(QLatin1Char('\n')).toStdString();

    QString error;
    ASSERT_TRUE(x.start(&error, ScreenSize())) << error.toStdString();
}

// Editors stop before the display they were given, and their output is printed only when the test
// failed.
void E2eTest::TearDown() {
    for (auto& e : editors) {
        if (HasFailure()) {
            const QString said = e->output();
            if (!said.isEmpty()) std::cerr << "program output:\n" << said.toStdString() << '\n';
        }
        e->stop();
    }
    editors.clear();
    x.stop();
}

EditorWindow* E2eTest::StartEditor(std::optional<OtherProgram> other) {
    auto editor = std::make_unique<EditorWindow>(x, QDir(work.path()), std::move(other));
    QString error;
    const bool started = editor->start(&error);
    EditorWindow* raw = editor.get();
    // Stored even when the start failed, so that TearDown still prints its output and stops it.
    // The fixture keeps ownership; the returned pointer is good until TearDown.
    editors.push_back(std::move(editor));
    if (!started) {
        ADD_FAILURE() << error.toStdString();
        return nullptr;
    }
    return raw;
}

const QImage& E2eTest::Picture(int n, int set) {
    // Gives the reference returned for a bad index something to refer to that outlives the call.
    static const QImage none;
    if (n < 0 || n >= kMaxPictures || set < 0 || set >= kPictureSets) {
        ADD_FAILURE() << "no picture " << n << " in set " << set;
        return none;
    }
    const QImage& p = ref->pictures[static_cast<std::size_t>(n)][static_cast<std::size_t>(set)];
    if (p.isNull()) ADD_FAILURE() << "picture " << n << " of set " << set << " was not loaded";
    return p;
}

// Piece code 0 means no piece; any other code takes the picture one higher, so code 1 is picture 2
// of kPieces.
QImage E2eTest::CellLook(int fg, int bg, int set) {
    const QImage tile = Picture(fg, set).convertToFormat(QImage::Format_RGB32);
    return bg == 0 ? tile : AndPictures(tile, Picture(bg + 1, kPieces));
}

QImage E2eTest::SettledClient(EditorWindow& editor, const QString& screenName) {
    // Waiting before the grab lets at least one redraw tick pass, so the image shows the effect of
    // the last input.
    Pause(kSettleMs);
    QString error;
    const QImage client = editor.grabClient(&error);
    if (client.isNull()) {
        ADD_FAILURE() << error.toStdString();
        return client;
    }
    SaveScreen(client, screenName);
    return client;
}

void E2eTest::SaveScreen(const QImage& image, const QString& name) {
    const QDir dir(ScreensFolder());
    // A screenshot is only an aid: failing to make the folder or save the file does not fail the
    // test.
    if (!dir.mkpath(QStringLiteral("."))) return;
    const QString path = dir.filePath(name + QStringLiteral(".png"));
    if (image.save(path)) std::cout << "screenshot: " << path.toStdString() << '\n';
}

::testing::AssertionResult E2eTest::ViewShows(const QImage& client, ExpectedLevel& level,
                                              int scrollRow, int scrollCol, int set) {
    // A level smaller than the view is compared only as far as it reaches. The scroll is not part
    // of these bounds, so the caller must pass one that keeps every compared cell inside the
    // level.
    const int lastViewRow = std::min(level.lastRow, kViewRows - 1);
    const int lastViewCol = std::min(level.lastCol, kViewCols - 1);
    int wrong = 0;
    std::string cells;
    for (int r = 0; r <= lastViewRow; ++r)
        for (int c = 0; c <= lastViewCol; ++c) {
            const int fg = level.Fg(r + scrollRow, c + scrollCol);
            const int bg = level.Bg(r + scrollRow, c + scrollCol);
            const auto same = SameRegion(client, CellPicture(r, c), CellLook(fg, bg, set));
            if (same) continue;
            // Every differing cell is counted, but only the first eight are described, to keep the
            // message readable.
            if (++wrong <= 8)
                cells += "\n  view cell (" + std::to_string(r) + ", " + std::to_string(c) +
                         ") = level cell (" + std::to_string(r + scrollRow) + ", " +
                         std::to_string(c + scrollCol) + "), tile " + std::to_string(fg) +
                         ", piece code " + std::to_string(bg) + ": " + same.message();
        }
    if (wrong == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << wrong << " cells differ at scroll (" << scrollRow
                                         << ", " << scrollCol << "):" << cells;
}

}  // namespace vorin::e2e
