#pragma once
// Level files and editor states shared by the level-file tests.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstring>
#include <memory>
#include <string>

#include "TestSupport.h"
#include "core/EditorState.h"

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

// The editor state is large (two 1001 x 1001 layers): always on the heap.
inline std::unique_ptr<EditorState> NewState() {
    return std::make_unique<EditorState>();
}

inline void SetWorkedExample(EditorState& st) {
    st.LastRow = 1;
    st.LastCol = 1;
    st.CurrentTileSet = 2;
    for (int r = 0; r <= 1; ++r)
        for (int c = 0; c <= 1; ++c) {
            st.ForegroundMap[r][c] = 5;
            st.BackgroundMap[r][c] = 1;
        }
    st.BackgroundMap[0][0] = 0;
}

// Every cell of both layers set from a pattern, so that untouched cells show.
inline void FillLayers(EditorState& st, std::uint8_t fg, std::uint8_t bg) {
    for (auto& row : st.ForegroundMap) row.fill(fg);
    for (auto& row : st.BackgroundMap) row.fill(bg);
}

inline bool SameLayer(const Layer& a, const Layer& b) {
    return std::memcmp(a.data(), b.data(), sizeof(Layer)) == 0;
}

// A directory to work in that is also the working directory, for the scratch files.
class TempWorkDir : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        cwd = std::make_unique<ScopedWorkingDir>(dir.path());
    }
    void TearDown() override { cwd.reset(); }
    QString path(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    std::unique_ptr<ScopedWorkingDir> cwd;
};

}  // namespace vorin::testing
