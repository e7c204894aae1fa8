// The demo-graphics generator, run as the program it is: the files it writes
// are read back here with a reader of their own, written from the format.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <set>
#include <vector>

#include "ProgramRun.h"
#include "TestSupport.h"
#include "formats/ti89/LevelFile.h"

namespace {

using vorin::testing::Hex;
using vorin::testing::Ran;
using vorin::testing::ReadFileBytes;
using vorin::testing::RunProgram;
using Bytes = std::vector<std::uint8_t>;
using Sprite = std::array<std::uint8_t, 64>;

Ran RunTool(const QStringList& args) {
    return RunProgram(QStringLiteral(VORIN_DEMO_TOOL_PATH), args, QString(),
                      QProcessEnvironment::systemEnvironment(), 60000);
}

Bytes Slice(const Bytes& b, std::size_t from, std::size_t n) {
    return Bytes(b.begin() + static_cast<long>(from), b.begin() + static_cast<long>(from + n));
}

std::vector<Sprite> SpritesAt(const Bytes& b, std::size_t from, std::size_t count) {
    std::vector<Sprite> out(count);
    for (std::size_t i = 0; i < count; ++i)
        std::copy_n(b.begin() + static_cast<long>(from + 64 * i), 64, out[i].begin());
    return out;
}

// No sprite of a set is blank, and no two are the same: every one is worth a
// place in the palette.
void ExpectUsableSprites(const std::vector<Sprite>& sprites, const char* what) {
    std::set<Sprite> distinct(sprites.begin(), sprites.end());
    EXPECT_EQ(distinct.size(), sprites.size()) << what << " repeats a sprite";
    for (std::size_t i = 0; i < sprites.size(); ++i)
        EXPECT_TRUE(std::any_of(sprites[i].begin(), sprites[i].end(), [](auto v) { return v; }))
            << what << " sprite " << i << " is blank";
}

class DemoGraphicsTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QString path(const QString& name) const { return dir_.filePath(name); }
    QTemporaryDir dir_;
};

TEST_F(DemoGraphicsTest, MainFileIsACompleteTi89VariableWithSixTileSets) {
    const Ran run = RunTool({dir_.path()});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(run.out.count('\n'), 2) << run.out.toStdString();

    const Bytes b = ReadFileBytes(path("main.vrnx.89y"));
    ASSERT_GT(b.size(), 90u);
    // The fixed fields of the header: signature and mark, folder "main",
    // one entry at offset 82, variable "vrnx" of type 0x1C, the entry marker.
    EXPECT_EQ(Slice(b, 0, 18), Hex("2A2A5449 38392A2A 0100 6D61696E 00000000"));
    EXPECT_EQ(Slice(b, 58, 16), Hex("0100 52000000 76726E78 00000000 1C00"));
    EXPECT_EQ(Slice(b, 80, 6), Hex("A55A 00000000"));
    const std::size_t fileSize = b[76] | b[77] << 8 | b[78] << 16 | b[79] << 24;
    EXPECT_EQ(fileSize, b.size());
    const std::size_t dataLength = b[86] << 8 | b[87];
    EXPECT_EQ(dataLength, b.size() - 88 - 2) << "data length counts all but the checksum";

    std::size_t pos = 88;
    const char* names[] = {"Canyon", "Island", "Forest", "Clouds", "Snow", "Castle"};
    for (const char* name : names) {
        ASSERT_LT(pos + 2, b.size());
        EXPECT_NE(b[pos], 0) << name;
        const std::size_t count = b[pos + 1];
        EXPECT_GE(count, 30u) << name;
        EXPECT_LE(count, 100u) << name;
        ASSERT_LE(pos + 2 + 64 * count, b.size()) << name;
        ExpectUsableSprites(SpritesAt(b, pos + 2, count), name);
        pos += 2 + 64 * count;
    }
    EXPECT_EQ(Slice(b, pos, 2), Hex("00 00")) << "the list ends after the sixth set";
    ASSERT_EQ(pos + 2 + 2, b.size()) << "only the checksum follows";

    unsigned sum = 0;
    for (std::size_t i = 86; i < b.size() - 2; ++i) sum += b[i];
    EXPECT_EQ(b[b.size() - 2], sum & 0xFF);
    EXPECT_EQ(b[b.size() - 1], (sum >> 8) & 0xFF);
}

// Pieces 0 and 1 stand for "nothing here" (code 0 is the empty code, the middle button
// stores code 1), so they are blank; the other 60 are art.
TEST_F(DemoGraphicsTest, PieceFileHoldsTwoBlankPiecesAnd60DistinctOnes) {
    ASSERT_EQ(RunTool({dir_.path()}).status, 0);
    const Bytes b = ReadFileBytes(path("backgraph.89y"));
    ASSERT_EQ(b.size(), 3968u);
    EXPECT_NE(Slice(b, 0, 8), Hex("2A2A544938392A2A")) << "no header";
    EXPECT_EQ(Slice(b, 0, 128), Bytes(128, 0)) << "pieces 0 and 1 are all white";
    ExpectUsableSprites(SpritesAt(b, 128, 60), "pieces 2 to 61");
    // Pieces are laid over tiles by AND, so each one leaves much of its cell
    // white (neither plane bit) for the tiles to show through.
    for (std::size_t s = 0; s < 62; ++s) {
        int white = 0;
        for (std::size_t row = 0; row < 16; ++row) {
            const std::size_t at = 64 * s + 4 * row;
            const unsigned a = b[at] | b[at + 1] << 8, plane_b = b[at + 2] | b[at + 3] << 8;
            for (int bit = 0; bit < 16; ++bit) white += !((a | plane_b) >> bit & 1);
        }
        EXPECT_GE(white, 256 / 8) << "piece " << s;
    }
}

TEST_F(DemoGraphicsTest, GeneratesTheSameBytesEveryRun) {
    QDir(dir_.path()).mkdir("a");
    QDir(dir_.path()).mkdir("b");
    ASSERT_EQ(RunTool({path("a")}).status, 0);
    ASSERT_EQ(RunTool({path("b")}).status, 0);
    for (const char* name : {"/main.vrnx.89y", "/backgraph.89y"})
        EXPECT_EQ(ReadFileBytes(path("a") + name), ReadFileBytes(path("b") + name)) << name;
}

TEST_F(DemoGraphicsTest, WriteFailureIsReportedAndLeavesNoFile) {
    // A folder where the main file should go, and a file where a folder should be.
    struct Case {
        const char* what;
        QString target;
    };
    QDir(dir_.path()).mkpath("blocked/main.vrnx.89y");
    vorin::testing::WriteFileBytes(path("plain-file"), Hex("00"));
    const Case cases[] = {
        {"main file is a folder", path("blocked")},
        {"output folder is a file", path("plain-file/sub")},
    };
    for (const Case& c : cases) {
        const Ran run = RunTool({c.target});
        EXPECT_EQ(run.status, 1) << c.what;
        EXPECT_FALSE(run.err.trimmed().isEmpty()) << c.what;
        EXPECT_FALSE(QFile::exists(c.target + "/backgraph.89y")) << c.what;
    }
    EXPECT_TRUE(QFileInfo(path("blocked/main.vrnx.89y")).isDir());
    EXPECT_EQ(QDir(path("blocked")).entryList(QDir::Files | QDir::Hidden).size(), 0);
}

TEST_F(DemoGraphicsTest, PreviewIsAPicture) {
    const Ran run = RunTool({"--preview", path("preview.png")});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    QImage img(path("preview.png"));
    ASSERT_FALSE(img.isNull());
    EXPECT_GT(img.width(), 16 * 48);
    EXPECT_GT(img.height(), 6 * 8 * 48);
}

// The failure names the file or folder in the way and what is wrong with it, on stderr alone.
TEST_F(DemoGraphicsTest, WriteFailureSaysWhatStandsInTheWay) {
    QDir(dir_.path()).mkpath("blocked/main.vrnx.89y");
    vorin::testing::WriteFileBytes(path("plain-file"), Hex("00"));
    const struct {
        QString target;
        QString message;
    } cases[] = {
        {path("blocked"), "vorin-demo-graphics: \"" + path("blocked/main.vrnx.89y") +
                              "\" is a folder, not a file\n"},
        {path("plain-file/sub"),
         "vorin-demo-graphics: cannot create the folder " + path("plain-file/sub") + "\n"},
    };
    for (const auto& c : cases) {
        const Ran run = RunTool({c.target});
        EXPECT_EQ(run.status, 1) << c.target.toStdString();
        EXPECT_EQ(run.err, c.message);
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    }
}

// Six tile sheets and their scenes side by side, the pieces' sheet below, in margins: the
// picture's size and the line that names it.
TEST_F(DemoGraphicsTest, PreviewHasTheSizeOfItsSheetsAndScenes) {
    const Ran run = RunTool({"--preview", path("preview.png")});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, "wrote " + path("preview.png") + " (1973 x 2981 pixels)\n");
    const QImage img(path("preview.png"));
    EXPECT_EQ(img.size(), QSize(1973, 2981));
}

// The sample level loads as the editor loads it: the Forest level Glade, 41 rows by
// 61 columns, painted in the top-left view (make-pictures.sh checks it cell for
// cell against what it paints in the editor).
TEST_F(DemoGraphicsTest, SampleLevelIsTheForestLevelGlade) {
    const Ran run = RunTool({"--sample-level", path("glade.89y")});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, "wrote " + path("glade.89y") + " (410 bytes)\n");
    auto level = std::make_unique<vorin::Level>();
    const auto loaded = vorin::DecodeLevelFile(ReadFileBytes(path("glade.89y")), *level);
    ASSERT_TRUE(loaded) << loaded.error().toStdString();
    EXPECT_EQ(loaded->name, "Glade");
    EXPECT_EQ(level->lastRow, 40);
    EXPECT_EQ(level->lastCol, 60);
    EXPECT_EQ(level->tileSet, 2);
    EXPECT_EQ(level->foreground[23][31], 1) << "earth at the bottom of the view";
    EXPECT_EQ(level->foreground[24][0], 0) << "nothing below it";
}

}  // namespace
