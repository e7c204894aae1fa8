#pragma once
// Level files and levels shared by the level-file tests.

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <string>

#include "TestSupport.h"
#include "core/Level.h"

namespace vorin::testing {

inline std::string Zeros(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "00";
    return s;
}

// The level lvl1: rows and columns 0..1, third tile set, a foreground of 5 in
// every cell, a background of 0 at (0, 0) and 1 elsewhere; 118 bytes with the
// checksum 2B 01 and the file size 0x76 at byte 76.
inline std::string WorkedExampleHex() {
    return "2A 2A 54 49 38 39 2A 2A 01 00" + Zeros(48) +
           "01 00 52 00 00 00"
           "6C 76 6C 31 00 00 00 00"
           "1C 00 00 00"
           "76 00 00 00"
           "A5 5A 00 00 00 00"
           "00 1C"
           "22 7B 1F 02" +
           Zeros(10) +
           "03"
           "00 01 00 01"
           "00 01 04 05"
           "00 02 3C 03 01"
           "2B 01";
}

inline void SetWorkedExample(Level& level) {
    level.LastRow = 1;
    level.LastCol = 1;
    level.CurrentTileSet = 2;
    for (int r = 0; r <= 1; ++r)
        for (int c = 0; c <= 1; ++c) {
            level.ForegroundMap[r][c] = 5;
            level.BackgroundMap[r][c] = 1;
        }
    level.BackgroundMap[0][0] = 0;
}

// Every cell of both layers set from a pattern, so that untouched cells show.
inline void FillLayers(Level& level, std::uint8_t fg, std::uint8_t bg) {
    level.ForegroundMap.fill(fg);
    level.BackgroundMap.fill(bg);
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
