// Reading the game's graphics files and the whole import at start-up: sets,
// pieces, bad and missing input, the template, and where the pictures come from.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <array>
#include <functional>
#include <memory>

#include "TestSupport.h"
#include "core/EditorState.h"
#include "graphics/GraphicsImport.h"
#include "graphics/GraphicsLoader.h"

namespace vorin::testing {
namespace {

using namespace vorin::graphics;

// The count byte and the number of sprites written are separate, so a test can make a file whose
// count byte disagrees with its data: {0, 3, 0, 0} announces three sprites and writes none.
struct Entry {
    std::uint8_t marker;
    std::uint8_t count;
    int sprites;  // sprites actually written
    std::uint16_t word;
};

// An entry of n sprites whose every word is `word`.
Entry Set(int n, std::uint16_t word = 0x1234, std::uint8_t marker = 1) {
    return {marker, static_cast<std::uint8_t>(n), n, word};
}

// "main.vrnx.89y": a TI-89 header, the data length, the entries (words
// big-endian) and, unless told otherwise, a 0 marker.
std::vector<std::uint8_t> MainFile(const std::vector<Entry>& entries, bool endMarker = true) {
    // The header fills bytes 0 to 85 and the length word bytes 86 and 87, so the first entry's
    // marker lands at offset 88. ParseMainGraphics is expected to start there, and the hand-made
    // files further down use the same offset.
    std::vector<std::uint8_t> b = Hex("2A 2A 54 49 38 39 2A 2A");
    b.resize(86, 0);
    b.insert(b.end(), {0x12, 0x34});  // DataLength: not used
    for (const Entry& e : entries) {
        b.push_back(e.marker);
        b.push_back(e.count);
        // A sprite is 16 rows of two words, plane A then plane B, which makes 32 words or 64
        // bytes. The high byte goes first, the reverse of PieceFile.
        for (int i = 0; i < e.sprites * 32; ++i) {
            b.push_back(static_cast<std::uint8_t>(e.word >> 8));
            b.push_back(static_cast<std::uint8_t>(e.word & 0xFF));
        }
    }
    // Two zero bytes, because an entry head is a marker and a count. Without them the file ends
    // exactly where another entry could begin, which the tests expect to be accepted without a
    // truncation flag.
    if (endMarker) b.insert(b.end(), {0x00, 0x00});
    return b;
}

std::vector<std::uint8_t> Cut(std::vector<std::uint8_t> b, std::size_t n) {
    // n must not exceed the size of b: the subtraction is unsigned and would wrap to a huge
    // length.
    b.resize(b.size() - n);
    return b;
}

std::vector<Entry> Sets(int n, int tiles) {
    return std::vector<Entry>(n, Set(tiles));
}

// A complete piece file: 62 sprites of 64 bytes, 3968 bytes in all, with no header and the low
// byte of each word first.
std::vector<std::uint8_t> PieceFile(std::uint16_t word = 0x00FF) {
    std::vector<std::uint8_t> b;
    for (int i = 0; i < 62 * 32; ++i) {
        b.push_back(static_cast<std::uint8_t>(word & 0xFF));
        b.push_back(static_cast<std::uint8_t>(word >> 8));
    }
    return b;
}

// The set comes first here, while EditorState::Pictures is indexed [picture][set]. Set 10 holds
// the background pieces, and picture numbers in file names start at 1.
QString SpriteName(int set, int picture) {
    return QStringLiteral("tiles%1Z%2.bmp").arg(set).arg(picture);
}

std::vector<int> Counts(const MainGraphics& g) {
    std::vector<int> out;
    for (const auto& s : g.sets) out.push_back(s.count);
    return out;
}

// Two outcomes are kept apart: `problem` for an entry that breaks a rule (a count of 0 or above
// 100, or an eleventh set) and `truncated` for a file that stops too soon. In both, the sets read
// before that point stay. An entry cut inside its sprites still counts as a set with its announced
// size, as in "ends inside a sprite", but a marker without its count byte adds none.
TEST(ParseMainGraphics, EntriesUpToTheZeroMarkerBecomeSets) {
    struct Case {
        const char* label;
        std::vector<std::uint8_t> bytes;
        std::vector<int> counts;
        bool problem;
        bool truncated;
    };
    // All eleven entries are complete, so the case can fail only on the limit of ten sets and not
    // on missing data.
    std::vector<Entry> eleven = Sets(11, 1);
    const Case cases[] = {
        {"empty file", {}, {}, false, true},
        {"header only, no marker", MainFile({}, false), {}, false, false},
        {"first marker 0", MainFile({{0, 3, 0, 0}, Set(2)}), {}, false, false},
        {"markers 1 and 255", MainFile({Set(2, 1, 1), Set(3, 1, 255)}), {2, 3}, false, false},
        {"entries after a zero marker",
         MainFile({Set(2), {0, 5, 0, 0}, Set(4)}),
         {2},
         false,
         false},
        {"three sets", MainFile({Set(3), Set(1), Set(100)}), {3, 1, 100}, false, false},
        {"no end marker", MainFile({Set(2)}, false), {2}, false, false},
        {"ten sets", MainFile(Sets(10, 1)), std::vector<int>(10, 1), false, false},
        {"count 0", MainFile({Set(2), {1, 0, 0, 0}, Set(3)}), {2}, true, false},
        {"count 101", MainFile({Set(2), {1, 101, 101, 0}}), {2}, true, false},
        {"eleventh entry", MainFile(eleven), std::vector<int>(10, 1), true, false},
        {"ends inside a sprite", Cut(MainFile({Set(2)}, false), 10), {2}, false, true},
        {"marker without count", Cut(MainFile({Set(0)}, false), 1), {}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        levelfile::ScratchTrace trace;
        const MainGraphics g = ParseMainGraphics(c.bytes, trace);
        EXPECT_EQ(Counts(g), c.counts);
        EXPECT_EQ(g.problem.has_value(), c.problem);
        EXPECT_EQ(g.truncated, c.truncated);
    }
}

TEST(ParseMainGraphics, WordsAreBigEndianSignedAndMissingBytesReadZero) {
    // One set of two sprites: 80 01 / 7F FE in row 0 of sprite 0; the file ends
    // after the first byte of sprite 1's row 0.
    std::vector<std::uint8_t> bytes(86 + 2, 0);
    // Marker 1 and count 2, then the first two words of sprite 0. The 88 bytes before them are all
    // zero, so the set is found without any signature in the header.
    const auto entry = Hex("01 02 80 01 7F FE");
    bytes.insert(bytes.end(), entry.begin(), entry.end());
    // Sprite 0 needs 64 bytes and has 4 so far; these 60 complete it. The 0xAB pushed next is then
    // the high byte of sprite 1's first word.
    bytes.resize(bytes.size() + 60, 0x11);
    bytes.push_back(0xAB);
    levelfile::ScratchTrace trace;
    const MainGraphics g = ParseMainGraphics(bytes, trace);
    ASSERT_EQ(Counts(g), std::vector<int>{2});
    // 0x8001 is 32769 unsigned, and 32769 - 65536 = -32767 as a signed 16-bit word.
    EXPECT_EQ(g.sets[0].planeA[0][0], -32767);
    EXPECT_EQ(g.sets[0].planeB[0][0], 0x7FFE);
    EXPECT_EQ(g.sets[0].planeA[0][1], 0x1111);
    // The missing byte is the low one in a big-endian word, so 0xAB reads as 0xAB00 and not as
    // 0x00AB.
    EXPECT_EQ(g.sets[0].planeA[1][0], static_cast<std::int16_t>(0xAB00));
    EXPECT_EQ(g.sets[0].planeB[1][15], 0);
    EXPECT_TRUE(g.truncated);
    EXPECT_EQ(trace.last(), 0);  // the last word read, of missing bytes
}

TEST(ParsePieces, SixtyTwoSpritesFromByteZeroLittleEndian) {
    // A piece file that starts with a TI-89 header has it read as sprite rows.
    auto bytes = PieceFile(0);
    const auto start = Hex("2A 2A 54 49 01 80 FF 7F");
    std::copy(start.begin(), start.end(), bytes.begin());
    // Offset of a word: piece * 64 + row * 4, plus 2 for plane B. Here 61 * 64 + 15 * 4 + 2 =
    // 3966, the last word of the 3968 bytes.
    bytes[3966] = 0x34;  // plane B of piece 61, row 15
    bytes[3967] = 0x12;
    bytes.push_back(0x55);  // past the 62 pieces: not read
    PieceSprites p = ParsePieces(bytes);
    EXPECT_EQ(p.planeA[0][0], 0x2A2A);
    EXPECT_EQ(p.planeB[0][0], 0x4954);
    EXPECT_EQ(p.planeA[0][1], -32767);
    EXPECT_EQ(p.planeB[0][1], 0x7FFF);
    EXPECT_EQ(p.planeB[61][15], 0x1234);
    // The extra 0x55 would show up here if reading went on past piece 61. Surplus bytes do not set
    // the truncated flag either.
    EXPECT_EQ(p.planeA[62][0], 0);
    EXPECT_FALSE(p.truncated);

    // Three bytes give one whole word and half of the next. In little-endian order the missing
    // byte is the high one, so 02 reads as 0x0002; all later rows stay zero.
    p = ParsePieces(Hex("01 80 02"));
    EXPECT_EQ(p.planeA[0][0], -32767);
    EXPECT_EQ(p.planeB[0][0], 2);
    EXPECT_EQ(p.planeA[61][15], 0);
    EXPECT_TRUE(p.truncated);
}

// A folder with graphics files, the import run in it, and what it left.
class ImportRun {
  public:
    ImportRun() : dir_(tmp_.path()) {}
    QDir& dir() { return dir_; }
    void write(const QString& name, const std::vector<std::uint8_t>& bytes) {
        WriteFileBytes(dir_.filePath(name), bytes);
    }
    // Notes which input files exist before the import starts, so write the inputs first and call
    // expectInputsUncreated() only afterwards. The import is expected to return -1 in every case,
    // also when inputs are missing or broken; the differences show in `report`.
    void run() {
        mainExisted_ = QFileInfo::exists(dir_.filePath(kMainGraphicsFile));
        piecesExisted_ = QFileInfo::exists(dir_.filePath(kPieceFile));
        EXPECT_EQ(load_Graphs(*st, dir_, report), -1);
    }
    // Input files that were missing are still missing.
    void expectInputsUncreated() {
        EXPECT_EQ(QFileInfo::exists(dir_.filePath(kMainGraphicsFile)), mainExisted_);
        EXPECT_EQ(QFileInfo::exists(dir_.filePath(kPieceFile)), piecesExisted_);
    }
    QString graphs(const QString& name) const { return dir_.filePath("Graphs/" + name); }
    // QDir::Files leaves out folders, so a folder that carries a bitmap's name is not counted. The
    // list is empty when Graphs is itself a plain file.
    QStringList bitmapFiles() const {
        return QDir(dir_.filePath("Graphs")).entryList({"*.bmp"}, QDir::Files);
    }

    std::unique_ptr<EditorState> st = std::make_unique<EditorState>();
    GraphicsReport report;

  private:
    // tmp_ must stay declared before dir_: members are initialised in declaration order and dir_
    // takes its path from tmp_. The folder and its contents are removed when the ImportRun goes
    // out of scope.
    QTemporaryDir tmp_;
    QDir dir_;
    bool mainExisted_ = false, piecesExisted_ = false;
};

using TileCounts = std::array<int, 11>;
// Takes at most ten tile counts; sets not given stay 0. Slot 10 is 62 whatever happens to the
// piece file, since a missing or short one still yields all 62 pieces.
constexpr TileCounts Counts11(std::initializer_list<int> sets) {
    TileCounts c{};
    int i = 0;
    for (int v : sets) c[static_cast<std::size_t>(i++)] = v;
    c[10] = 62;
    return c;
}

// 54 header bytes of a 16 x 16, 8-bit template with `entries` colour entries
// (entry i = i, 255 - i, 0x40, 0), then 256 pixel bytes.
std::vector<std::uint8_t> TemplateWithEntries(int entries) {
    // With 256 entries the pixels start at 54 + 1024 = 1078 and the file is 1334 bytes long; with
    // one entry it is 58 and 314.
    const int offset = 54 + 4 * entries, size = offset + 256;
    // Gives the four bytes as hex text, lowest first, ready for Hex: 1334 is 0x0536 and becomes
    // "36 05 00 00 ".
    auto le32 = [](int v) {
        std::string s;
        for (int i = 0; i < 4; ++i)
            s += QString::asprintf("%02X ", (v >> (8 * i)) & 0xFF).toStdString();
        return s;
    };
    auto b = Hex("42 4D " + le32(size) + "00 00 00 00 " + le32(offset) +
                 "28 00 00 00 10 00 00 00 10 00 00 00 01 00 08 00 00 00 00 00 00 01 00 00"
                 "00 00 00 00 00 00 00 00 " +
                 le32(entries) + "00 00 00 00");
    // A bitmap stores a colour as blue, green, red and a spare byte, so entry 0, written 00 FF 40
    // 00, shows as red 0x40, green 0xFF, blue 0.
    for (int i = 0; i < entries; ++i)
        b.insert(b.end(),
                 {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i), 0x40, 0x00});
    b.resize(static_cast<std::size_t>(size), 0);
    return b;
}

TEST(LoadGraphs, ImportsWhatTheFilesHoldAndReportsTheRest) {
    struct Case {
        const char* label;
        std::function<void(ImportRun&)> setup;
        TileCounts counts;
        std::vector<const char*> report;  // one substring per report line, in order
        int files = -1;                   // bitmap files in Graphs; -1: every picture's
        qint64 fileSize = 1334;
    };
    auto withPieces = [](std::vector<std::uint8_t> main) {
        // `main` is captured by value because the returned setup runs later, when the parameter is
        // gone. The setups that capture by reference use only locals of the test that outlive the
        // loop over the cases.
        return [main](ImportRun& r) {
            r.write(kMainGraphicsFile, main);
            r.write(kPieceFile, PieceFile());
        };
    };
    const auto threeSets = MainFile({Set(2), Set(1), Set(3)});
    const Case cases[] = {
        {"three sets and the pieces", withPieces(threeSets), Counts11({2, 1, 3}), {}},
        {"first marker 0",
         withPieces(MainFile({{0, 2, 0, 0}, Set(2)})),
         Counts11({}),
         {"main.vrnx.89y holds no tile set"}},
        {"markers 1 and 255",
         withPieces(MainFile({Set(1, 0, 255), Set(2, 0, 1)})),
         Counts11({1, 2}),
         {}},
        {"main file missing",
         [](ImportRun& r) { r.write(kPieceFile, PieceFile()); },
         Counts11({}),
         {"main.vrnx.89y is missing: the tile sets have no pictures."}},
        {"piece file missing",
         [&](ImportRun& r) { r.write(kMainGraphicsFile, threeSets); },
         Counts11({2, 1, 3}),
         {"backgraph.89y is missing: the background pieces are blank."}},
        {"both files missing",
         [](ImportRun&) {},
         Counts11({}),
         {"main.vrnx.89y is missing", "backgraph.89y is missing"}},
        {"main file empty", withPieces({}), Counts11({}), {"main.vrnx.89y is empty"}},
        {"main file ends early",
         withPieces(Cut(MainFile({Set(1), Set(2)}, false), 7)),
         Counts11({1, 2}),
         {"main.vrnx.89y ends early"}},
        {"piece file ends early",
         [&](ImportRun& r) {
             r.write(kMainGraphicsFile, threeSets);
             // 3968 - 3000 leaves the 968 bytes that the expected message names.
             r.write(kPieceFile, Cut(PieceFile(), 3000));
         },
         Counts11({2, 1, 3}),
         {"backgraph.89y ends early (968 of 3968 bytes)"}},
        {"count 0",
         withPieces(MainFile({Set(2), {1, 0, 0, 0}, Set(3)})),
         Counts11({2}),
         {"tile set 1 says it holds 0 tiles"}},
        {"count 101",
         withPieces(MainFile({Set(2), Set(3), {1, 101, 101, 0}})),
         Counts11({2, 3}),
         {"tile set 2 says it holds 101 tiles"}},
        {"eleventh entry",
         withPieces(MainFile(Sets(11, 1))),
         Counts11({1, 1, 1, 1, 1, 1, 1, 1, 1, 1}),
         {"more than 10 tile sets"}},
        {"broken dass.bmp",
         [&](ImportRun& r) {
             // withPieces only builds a setup, so it is called on the spot to write both inputs
             // before the extra file is added.
             withPieces(threeSets)(r);
             // A template that cannot be used costs one report line and nothing else: the bitmaps
             // are still written at the usual 1334 bytes.
             r.write(kTemplateFile, Hex("42 4D 00 01"));
         },
         Counts11({2, 1, 3}),
         {"dass.bmp cannot serve as the template bitmap"}},
        {"dass.bmp with 256 entries",
         [&](ImportRun& r) {
             withPieces(threeSets)(r);
             r.write(kTemplateFile, TemplateWithEntries(256));
         },
         Counts11({2, 1, 3}),
         {}},
        {"dass.bmp with one entry",
         [&](ImportRun& r) {
             withPieces(threeSets)(r);
             // The written files take over the template's shorter colour table, hence 54 + 4 + 256
             // = 314 bytes each.
             r.write(kTemplateFile, TemplateWithEntries(1));
         },
         Counts11({2, 1, 3}),
         {},
         -1,
         54 + 4 + 256},
        {"Graphs is a file",
         [&](ImportRun& r) {
             withPieces(threeSets)(r);
             r.write("Graphs", Hex("00"));
         },
         Counts11({2, 1, 3}),
         {"built in memory"},
         0},
        {"a bitmap cannot be written",
         [&](ImportRun& r) {
             withPieces(threeSets)(r);
             // A folder sits where the second tile of set 0 should be written. Only two bitmap
             // files are expected instead of 69, with a single report line, so writing ends at the
             // first failure while the pictures in memory are still completed.
             r.dir().mkpath("Graphs/tiles0Z2.bmp");
         },
         Counts11({2, 1, 3}),
         {"built in memory"},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ImportRun r;
        c.setup(r);
        r.run();
        r.expectInputsUncreated();

        EXPECT_EQ(std::vector<int>(r.st->TileCount.begin(), r.st->TileCount.end()),
                  std::vector<int>(c.counts.begin(), c.counts.end()));
        // ASSERT rather than EXPECT, because the loop below indexes the problems by the position
        // of the expected text and must not run past their end.
        ASSERT_EQ(r.report.problems.size(), static_cast<qsizetype>(c.report.size()))
            << r.report.problems.join('\n').toStdString();
        for (std::size_t i = 0; i < c.report.size(); ++i)
            EXPECT_TRUE(r.report.problems[static_cast<qsizetype>(i)].contains(c.report[i]))
                << r.report.problems[static_cast<qsizetype>(i)].toStdString();

        // For sets of 2, 1 and 3 tiles the total is 1 + 2 + 1 + 3 + 62 = 69.
        int expectedFiles = 1;  // tiles.bmp, written again for every set
        for (int s = 0; s < 11; ++s) {
            const int n = c.counts[static_cast<std::size_t>(s)];
            SCOPED_TRACE(s);
            // A set the file does not hold has no picture at all, not even the blank.
            for (int p = 0; n > 0 && p <= n; ++p) {
                // Picture 0 is the blank and the tiles are 1 to n, so a set with n tiles has n + 1
                // pictures.
                const QImage& pic = r.st->Pictures[static_cast<std::size_t>(p)][s];
                ASSERT_FALSE(pic.isNull()) << "picture " << p;
                EXPECT_EQ(pic.format(), QImage::Format_RGB32);
            }
            // The first slot that must stay empty: slot 0 for a set without tiles, otherwise the
            // one after the last tile, such as Pictures[63][10] for the pieces.
            EXPECT_TRUE(r.st->Pictures[static_cast<std::size_t>(n == 0 ? 0 : n + 1)][s].isNull());
            expectedFiles += n;
            // Cases with an explicit file count have writing blocked, so sizes and names of single
            // files say nothing there; only the pictures and the total are checked.
            if (c.files != -1) continue;
            if (n > 0) {
                EXPECT_EQ(QFileInfo(r.graphs(SpriteName(s, n))).size(), c.fileSize);
            }
            EXPECT_FALSE(QFileInfo::exists(r.graphs(SpriteName(s, n + 1))));
        }
        EXPECT_EQ(r.bitmapFiles().size(), c.files == -1 ? expectedFiles : c.files);
        if (c.files == -1) {
            EXPECT_EQ(QFileInfo(r.graphs("tiles.bmp")).size(), c.fileSize);
        }
    }
}

TEST(LoadGraphs, WordOrderReachesThePictureFiles) {
    ImportRun r;
    // One tile whose row 0 has plane A 80 01 (big-endian); one piece file whose
    // row 0 has plane A 01 80 (little-endian): both are -32767, light grey at
    // both ends of the top row.
    auto main = Hex("01 01 80 01 00 00");
    // 88 zero bytes stand in for the header and length word. With the 60 bytes added next, the
    // tile has its full 64 bytes and the file ends cleanly without an end marker.
    main.insert(main.begin(), 88, 0);
    main.resize(main.size() + 60, 0);
    auto pieces = PieceFile(0);
    pieces[0] = 0x01;
    pieces[1] = 0x80;
    r.write(kMainGraphicsFile, main);
    r.write(kPieceFile, pieces);
    r.run();
    EXPECT_EQ(r.st->TilePlaneA[0][0], -32767);
    EXPECT_EQ(r.st->PiecePlaneA[0][0], -32767);
    // Bits 15 and 0 are the leftmost and rightmost pixels. A pixel set in plane A alone gets index
    // F7, and one set in neither plane gets FF.
    const auto topRow = Hex("F7 FF FF FF FF FF FF FF FF FF FF FF FF FF FF F7");
    for (const char* name : {"tiles0Z1.bmp", "tiles10Z1.bmp"}) {
        SCOPED_TRACE(name);
        const auto file = ReadFileBytes(r.graphs(name));
        ASSERT_EQ(file.size(), 1334u);
        // Bitmap rows are stored bottom-up, so the picture's top row is the last 16 bytes of the
        // file, and the bytes from 1078 are its bottom row, blank here.
        EXPECT_EQ(std::vector<std::uint8_t>(file.end() - 16, file.end()), topRow);
        EXPECT_EQ(std::vector<std::uint8_t>(file.begin() + 1078, file.begin() + 1094),
                  Hex("FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF"));
    }
    EXPECT_EQ(r.st->Pictures[1][0].pixel(0, 0), qRgb(0xAA, 0xAA, 0xAA));
    EXPECT_EQ(r.st->Pictures[1][0].pixel(1, 0), qRgb(0xFF, 0xFF, 0xFF));
}

TEST(LoadGraphs, MissingPieceFileGivesBlankPieces) {
    ImportRun r;
    r.run();
    const auto file = ReadFileBytes(r.graphs("tiles10Z62.bmp"));
    ASSERT_EQ(file.size(), 1334u);
    // Everything after the 1078 bytes of header and colour table is pixel data; index FF
    // throughout is plain white.
    EXPECT_EQ(std::vector<std::uint8_t>(file.begin() + 1078, file.end()),
              std::vector<std::uint8_t>(256, 0xFF));
    const QImage& piece = r.st->Pictures[62][10];
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) ASSERT_EQ(piece.pixel(x, y), qRgb(0xFF, 0xFF, 0xFF));
}

TEST(LoadGraphs, UsableTemplateIsCopiedIntoEveryFile) {
    ImportRun r;
    const auto templ = TemplateWithEntries(256);
    r.write(kTemplateFile, templ);
    r.write(kMainGraphicsFile, MainFile({Set(1, 0xFFFF)}));
    r.run();
    EXPECT_EQ(r.report.problems.size(), 1);  // the missing piece file only
    for (const char* name : {"tiles.bmp", "tiles0Z1.bmp", "tiles10Z62.bmp"}) {
        const auto file = ReadFileBytes(r.graphs(name));
        ASSERT_EQ(file.size(), 1334u) << name;
        // The header and the colour table must match the template byte for byte in the blank, a
        // tile and a piece alike; only the 256 pixel bytes may differ.
        EXPECT_TRUE(std::equal(file.begin(), file.begin() + 1078, templ.begin())) << name;
    }
    // Index 0 (both planes) shows entry 0 of this template: red 0x40, green 0xFF, blue 0.
    EXPECT_EQ(r.st->Pictures[1][0].pixel(3, 3), qRgb(0x40, 0xFF, 0x00));
}

TEST(LoadGraphs, ScratchTraceHoldsTheLastWordAndNeverFailsTheImport) {
    ImportRun r;
    r.write(kMainGraphicsFile, MainFile({Set(1), Set(2, 0xBEEF)}));
    r.write(kPieceFile, PieceFile());
    r.write("dumm.ddd", Hex("AA BB CC DD"));
    r.run();
    // The last sprite word, 0xBEEF, is stored low byte first over the first two bytes, and the
    // rest of the file is kept. Neither the end marker nor the piece file's 0x00FF words replace
    // it.
    EXPECT_EQ(ReadFileBytes(r.dir().filePath("dumm.ddd")), Hex("EF BE CC DD"));

    ImportRun blocked;
    blocked.write(kMainGraphicsFile, MainFile({Set(2)}));
    // A folder of that name keeps the trace from being written as a file. The import must still
    // deliver its tiles and add no report line for it.
    blocked.dir().mkpath("dumm.ddd");
    blocked.run();
    EXPECT_EQ(blocked.st->TileCount[0], 2);
    EXPECT_EQ(blocked.report.problems.size(), 1);  // the missing piece file only
}

}  // namespace
}  // namespace vorin::testing
