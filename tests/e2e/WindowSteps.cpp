/*
 * Polls the X server and drives an editor for steps that several tests share, and turns saved
 * bytes back into a level. The waits look again every 100 ms until the state is right or the time
 * is up; the other steps act once and report failure through what they return.
 */
#include "WindowSteps.h"

#include <QElapsedTimer>
#include <QFile>

#include "TestSupport.h"
#include "formats/ti89/LevelFile.h"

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
    // The body runs before the clock is looked at, so a window already there is found even with a
    // time-out of zero.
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
    // The tile is picked from the palette before the cell is clicked, and && stops at the first
    // step that fails.
    return TypeNewLevel(editor, name, QStringLiteral("5"), QStringLiteral("5"),
                        QStringLiteral("Forest")) &&
           editor.click(kNewLevel) && editor.click(TileSlot(tile)) &&
           editor.click(CellCentre(1, 1));
}

std::optional<SavedLevel> DecodeSaved(const std::vector<std::uint8_t>& bytes) {
    if (bytes.empty()) return std::nullopt;
    SavedLevel saved;
    const auto facts = DecodeLevelFile(bytes, saved.level);
    if (!facts) return std::nullopt;
    saved.name = facts->name;
    return saved;
}

std::optional<SavedLevel> ReadSavedLevel(const QString& path) {
    if (!QFile::exists(path)) return std::nullopt;
    return DecodeSaved(vorin::testing::ReadFileBytes(path));
}

}  // namespace vorin::e2e
