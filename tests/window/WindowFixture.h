#pragma once
// A window started in a temporary folder with small graphics files of known
// content, and the messages it showed.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

#include "TestSupport.h"
#include "core/Form1.h"

namespace vorin::testing {

// Graphics where every sprite of a set is solid: tile n of set s is black in
// the rows up to n mod 16 and white below, so pictures differ from each other.
inline std::vector<std::uint8_t> SmallMainGraphics(int sets, int tilesPerSet) {
    std::vector<std::uint8_t> bytes(86, 0);
    bytes.push_back(0);
    bytes.push_back(0);
    for (int s = 0; s < sets; ++s) {
        bytes.push_back(1);
        bytes.push_back(static_cast<std::uint8_t>(tilesPerSet));
        for (int n = 0; n < tilesPerSet; ++n)
            for (int r = 0; r < 16; ++r) {
                const std::uint8_t v = r <= (n + s) % 16 ? 0xFF : 0x00;
                for (int i = 0; i < 4; ++i) bytes.push_back(v);  // plane A and B words
            }
    }
    bytes.push_back(0);
    bytes.push_back(0);
    return bytes;
}

// Pieces whose plane-A words are all set (light grey) in every row.
inline std::vector<std::uint8_t> SmallPieces() {
    std::vector<std::uint8_t> bytes;
    for (int p = 0; p < 62; ++p)
        for (int r = 0; r < 16; ++r) {
            bytes.insert(bytes.end(), {0xFF, 0xFF, 0x00, 0x00});
        }
    return bytes;
}

class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        if (withGraphics()) {
            WriteFileBytes(dir.filePath("main.vrnx.89y"), SmallMainGraphics(6, 12));
            WriteFileBytes(dir.filePath("backgraph.89y"), SmallPieces());
        }
        form = std::make_unique<Form1>(QDir(dir.path()),
                                       [this](const QString& text) { messages << text; });
        QCoreApplication::processEvents();
    }
    void TearDown() override { form.reset(); }
    virtual bool withGraphics() const { return true; }

    EditorState& st() { return form->state(); }

    QTemporaryDir dir;
    std::unique_ptr<Form1> form;
    QStringList messages;
};

}  // namespace vorin::testing
