#include "WindowSteps.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "TestSupport.h"
#include "formats/LevelFile.h"

namespace vorin::e2e {

namespace {
constexpr int kWaitMs = 5000;
}

QString WaitForCaption(const EditorWindow& editor, const QString& want) {
    QElapsedTimer clock;
    clock.start();
    QString seen = editor.windowName();
    while (seen != want && clock.elapsed() < kWaitMs) {
        Pause(100);
        seen = editor.windowName();
    }
    return seen;
}

QString WaitForNewWindow(const XServer& x, const QString& name, const QStringList& known,
                         int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    do {
        for (const QString& id : x.windowsNamed(name))
            if (!known.contains(id)) return id;
        Pause(100);
    } while (clock.elapsed() < timeoutMs);
    return {};
}

bool WaitUntilGone(const XServer& x, const QString& name) {
    QElapsedTimer clock;
    clock.start();
    while (!x.windowsNamed(name).isEmpty()) {
        if (clock.elapsed() > kWaitMs) return false;
        Pause(100);
    }
    return true;
}

bool PaintedLevel(EditorWindow& editor, const QString& name, int tile) {
    return TypeNewLevel(editor, name, QStringLiteral("5"), QStringLiteral("5"),
                        QStringLiteral("Forest")) &&
           editor.click(kNewLevel) && editor.click(TileSlot(tile)) &&
           editor.click(CellCentre(1, 1));
}

std::unique_ptr<Level> WriteSampleLevel(const QDir& folder) {
    const QString path = folder.filePath(QStringLiteral("glade.89y"));
    QProcess demo;
    demo.start(QStringLiteral(VORIN_DEMO_TOOL_PATH), {QStringLiteral("--sample-level"), path});
    if (!demo.waitForFinished(30000) || demo.exitCode() != 0) {
        ADD_FAILURE() << "the demo tool wrote no sample level: "
                      << demo.readAllStandardError().toStdString();
        return nullptr;
    }
    auto level = std::make_unique<Level>();
    if (const auto read = DecodeLevelFile(vorin::testing::ReadFileBytes(path), *level); !read) {
        ADD_FAILURE() << "the sample level does not decode: " << read.error().toStdString();
        return nullptr;
    }
    return level;
}

ExpectedLevel Expected(const Level& level) {
    ExpectedLevel cells(level.lastRow, level.lastCol);
    for (int r = 0; r <= level.lastRow; ++r)
        for (int c = 0; c <= level.lastCol; ++c) {
            cells.Fg(r, c) = level.foreground[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
            cells.Bg(r, c) = level.background[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
        }
    return cells;
}

std::optional<SavedLevel> ReadSavedLevel(const QString& path) {
    if (!QFile::exists(path)) return std::nullopt;
    SavedLevel saved;
    const auto facts = DecodeLevelFile(vorin::testing::ReadFileBytes(path), saved.level);
    if (!facts) return std::nullopt;
    saved.name = facts->name;
    return saved;
}

std::optional<SavedLevel> SaveWithReturn(EditorWindow& editor, const QString& path) {
    QFile::remove(path);
    if (!editor.typeInto(kTextsave, QFileInfo(path).fileName()) ||
        !editor.pressKey(QStringLiteral("Return")))
        return std::nullopt;
    WaitForFile(path);
    return ReadSavedLevel(path);
}

}  // namespace vorin::e2e
