#pragma once
// Running vorin-level as a user does, in a folder of its own, and making the
// level files it works on.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "LevelFiles.h"
#include "ProgramRun.h"
#include "TestSupport.h"
#include "TiFilesReader.h"
#include "formats/ti89/GroupFile.h"
#include "formats/ti89/LevelFile.h"
#include "model/Level.h"

namespace vorin::testing {

inline Ran RunLevelTool(const QStringList& args, const QString& workDir,
                        int limitMs = kStepLimitMs) {
    return RunProgram(QStringLiteral(VORIN_LEVEL_PATH), args, workDir, NoDisplay(), limitMs);
}

// Tiled's own programs, on the offscreen platform.
inline Ran RunTiled(const QString& program, const QStringList& args, const QString& workDir) {
    QProcessEnvironment env = NoDisplay();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return RunProgram(program, args, workDir, env);
}

// The demo graphics, written once for the whole test program.
inline QString DemoGraphicsDir() {
    static QTemporaryDir dir;
    static bool made = [] {
        const Ran r = RunProgram(QStringLiteral(VORIN_DEMO_TOOL_PATH), {dir.path()}, dir.path());
        return r.finished && r.status == 0;
    }();
    EXPECT_TRUE(made) << "the demo graphics tool failed";
    return dir.path();
}

// A level of the given size whose cells come from fg and bg.
inline std::unique_ptr<Level> MakeLevel(int rows, int cols,
                                        const std::function<int(int r, int c)>& fg,
                                        const std::function<int(int r, int c)>& bg) {
    auto level = std::make_unique<Level>();
    level->lastRow = static_cast<std::int16_t>(rows - 1);
    level->lastCol = static_cast<std::int16_t>(cols - 1);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            level->foreground[r][c] = static_cast<std::uint8_t>(fg(r, c));
            level->background[r][c] = static_cast<std::uint8_t>(bg(r, c));
        }
    return level;
}

// What the editor saves for the level.
inline std::vector<std::uint8_t> EditorBytes(const Level& level, const QByteArray& name) {
    auto encoded = EncodeLevelFile(level, name);
    EXPECT_TRUE(encoded.has_value()) << (encoded ? "" : encoded.error().toStdString());
    return encoded ? encoded->bytes : std::vector<std::uint8_t>{};
}

// A group of tiny variables named v0, v1, ..., each of type 0x2D and holding dataBytes of
// fill after its length word.
inline GroupContent TinyGroup(int count, std::size_t dataBytes = 1, std::uint8_t fill = 0x2A) {
    GroupContent group;
    for (int i = 0; i < count; ++i) {
        GroupVariable v;
        const std::string n = "v" + std::to_string(i);
        std::copy(n.begin(), n.end(), v.name.begin());
        v.type = 0x2D;
        v.data.assign(2 + dataBytes, fill);
        v.data[0] = static_cast<std::uint8_t>(dataBytes >> 8);
        v.data[1] = static_cast<std::uint8_t>(dataBytes);
        group.variables.push_back(v);
    }
    return group;
}

class CommandTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        gfx = DemoGraphicsDir();
    }

    QString path(const QString& name) const { return dir.filePath(name); }
    bool exists(const QString& name) const { return QFileInfo::exists(path(name)); }
    Ran run(const QStringList& args, int limitMs = kStepLimitMs) const {
        return RunLevelTool(args, dir.path(), limitMs);
    }
    // The same with the demo graphics.
    Ran runWithGraphics(QStringList args) const {
        args << QStringLiteral("--graphics") << gfx;
        return run(args);
    }
    std::vector<std::uint8_t> bytes(const QString& name) const { return ReadFileBytes(path(name)); }
    void write(const QString& name, const std::vector<std::uint8_t>& content) const {
        WriteFileBytes(path(name), content);
    }
    // A copy of the demo graphics files in a folder of dir, for commands that must leave
    // them untouched.
    void copyGraphics(const QString& folder) const {
        ASSERT_TRUE(QDir(dir.path()).mkpath(folder));
        for (const char* name : {"main.vrnx.89y", "backgraph.89y"})
            write(folder + QLatin1Char('/') + QLatin1String(name),
                  ReadFileBytes(QDir(gfx).filePath(QLatin1String(name))));
    }
    QImage image(const QString& name) const {
        return QImage(path(name)).convertToFormat(QImage::Format_RGB32);
    }
    // What a folder of dir holds (dir itself when none is named), hidden and special
    // files too: what a command must leave as it found it.
    QStringList entries(const QString& folder = QString()) const {
        return QDir(folder.isEmpty() ? dir.path() : path(folder))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    QTemporaryDir dir;
    QString gfx;
};

// The file is read whole: the variable is everything between the header and
// the checksum, and the checksum matches.
inline ::testing::AssertionResult TiFilesReadsWhole(const QString& file) {
    const std::vector<std::uint8_t> bytes = ReadFileBytes(file);
    const TiFilesRead r = ReadWithTiFiles(file);
    if (r.error != 0) return ::testing::AssertionFailure() << "libtifiles2 error " << r.error;
    if (r.type != 0x1C) return ::testing::AssertionFailure() << "type " << r.type;
    if (bytes.size() < 88 ||
        r.data != std::vector<std::uint8_t>(bytes.begin() + 86, bytes.end() - 2))
        return ::testing::AssertionFailure() << "the variable read is not the level data";
    if (!r.checksumMatches) return ::testing::AssertionFailure() << "the checksum does not match";
    return ::testing::AssertionSuccess();
}

}  // namespace vorin::testing
