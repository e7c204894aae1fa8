#pragma once
// Level files and levels shared by the level-file tests.

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <string>

#include "LevelFiles.h"
#include "TestSupport.h"
#include "model/Level.h"

namespace vorin::testing {

inline void SetWorkedExample(Level& level) {
    level.lastRow = 1;
    level.lastCol = 1;
    level.tileSet = 2;
    for (int r = 0; r <= 1; ++r)
        for (int c = 0; c <= 1; ++c) {
            level.foreground[r][c] = 5;
            level.background[r][c] = 1;
        }
    level.background[0][0] = 0;
}

// Every cell of both layers set from a pattern, so that untouched cells show.
inline void FillLayers(Level& level, std::uint8_t fg, std::uint8_t bg) {
    level.foreground.fill(fg);
    level.background.fill(bg);
}

// A folder to work in, for the level files and the scratch files. The
// process's working folder is never changed.
class TempWorkDir : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const QString& name) const { return dir.filePath(name); }
    QDir work() const { return QDir(dir.path()); }

    QTemporaryDir dir;
};

}  // namespace vorin::testing
