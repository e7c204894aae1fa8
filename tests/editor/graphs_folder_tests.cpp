// The whole graphics import at start-up: sets, pieces, bad and missing input,
// files that are not files, the template, and the files the editor leaves.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "Deadline.h"
#include "GraphicsFiles.h"
#include "OrdinaryUser.h"
#include "PictureSupport.h"
#include "TestSupport.h"
#include "editor/GraphsFolder.h"
#include "formats/pictures/BmpTemplate.h"
#include "formats/pictures/GraphicsFiles.h"
#include "formats/pictures/SpriteBitmap.h"
#include "formats/pictures/SpriteConvert.h"
#include "render/Graphics.h"
#include "render/GraphicsLoader.h"

namespace vorin::testing {
namespace {

using namespace vorin;
using namespace std::chrono_literals;

// 54 header bytes of a 16 x 16, 8-bit template with `entries` colour entries
// (entry i = i, 255 - i, 0x40, 0), then 256 pixel bytes.
std::vector<std::uint8_t> TemplateWithEntries(int entries) {
    const int offset = 54 + 4 * entries, size = offset + 256;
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
    for (int i = 0; i < entries; ++i)
        b.insert(b.end(),
                 {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i), 0x40, 0x00});
    b.resize(static_cast<std::size_t>(size), 0);
    return b;
}

// The colour of an index in TemplateWithEntries(256), or in the built-in template.
QRgb TemplateColour(int index) {
    return qRgb(0x40, 255 - index, index);
}
QRgb BuiltInColour(int index) {
    return qRgb(index, index, index);  // true of 0 and 255
}

QString SpriteName(int set, int picture) {
    return QStringLiteral("tiles%1Z%2.bmp").arg(set).arg(picture);
}

// A folder with graphics files, the import run in it, and what it left.
class ImportRun {
  public:
    ImportRun() : dir_(tmp_.path()) {}
    const QDir& dir() const { return dir_; }
    QString path(const QString& name) const { return dir_.filePath(name); }
    void write(const QString& name, const std::vector<std::uint8_t>& bytes) {
        WriteFileBytes(path(name), bytes);
    }
    // The editor's import, with its files.
    void run() {
        noteInputs();
        report = {};
        ImportGraphicsWithFiles(*gfx, dir_, report);
    }
    // The pictures alone, as a program without files imports them.
    void runInMemory() {
        noteInputs();
        sprites = ImportGraphics(*gfx, dir_, report);
    }
    // Input files that were missing are still missing.
    void expectInputsUncreated() const {
        EXPECT_EQ(QFileInfo::exists(path(kMainGraphicsFile)), mainExisted_);
        EXPECT_EQ(QFileInfo::exists(path(kPieceFile)), piecesExisted_);
    }
    QString graphs(const QString& name) const { return path("Graphs/" + name); }
    QStringList bitmapFiles() const {
        return QDir(path("Graphs")).entryList({"*.bmp"}, QDir::Files);
    }
    QStringList entries() const {
        return dir_.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                              QDir::Name);
    }

    std::unique_ptr<Graphics> gfx = std::make_unique<Graphics>();
    GraphicsReport report;
    ImportedSprites sprites;  // runInMemory only

  private:
    void noteInputs() {
        mainExisted_ = QFileInfo::exists(path(kMainGraphicsFile));
        piecesExisted_ = QFileInfo::exists(path(kPieceFile));
    }

    QTemporaryDir tmp_;
    QDir dir_;
    bool mainExisted_ = false, piecesExisted_ = false;
};

std::string Problems(const GraphicsReport& report) {
    return report.problems.join('\n').toStdString();
}

// Two imports gave the same counts and pictures.
void ExpectSameGraphics(const Graphics& got, const Graphics& expected) {
    EXPECT_EQ(got.tileCounts, expected.tileCounts);
    int differing = 0;
    for (std::size_t p = 0; p < kMaxPictures; ++p)
        for (std::size_t s = 0; s < kPictureSets; ++s)
            if (got.pictures[p][s] != expected.pictures[p][s]) {
                if (differing++ == 0) ADD_FAILURE() << "picture " << p << " of set " << s;
            }
    EXPECT_EQ(differing, 0);
}

// The tile sets' pictures left for later are none until they are made, and then the
// pictures an import makes at once; the counts and the report do not wait for them.
void ExpectTilePicturesMadeLaterAsAtOnce(const QDir& folder) {
    Graphics now, later;
    GraphicsReport nowReport, laterReport;
    ImportGraphics(now, folder, nowReport);
    const ImportedSprites sprites = ImportGraphics(later, folder, laterReport, TilePictures::Later);
    EXPECT_EQ(laterReport.problems, nowReport.problems);
    EXPECT_EQ(later.tileCounts, now.tileCounts);
    for (std::size_t p = 0; p < kMaxPictures; ++p) {
        EXPECT_TRUE(later.pictures[p][kPieceSet] == now.pictures[p][kPieceSet]) << p;
        for (std::size_t s = 0; s < kPieceSet; ++s)
            EXPECT_TRUE(later.pictures[p][s].isNull()) << "picture " << p << " of set " << s;
    }
    BuildTileSetPictures(later, sprites);
    ExpectSameGraphics(later, now);
}

// The expected tileCounts: the given tile sets and the 62 pieces.
using Counts = std::array<int, kPictureSets>;
constexpr Counts Counts11(std::initializer_list<int> sets) {
    Counts c{};
    int i = 0;
    for (int v : sets) c[static_cast<std::size_t>(i++)] = v;
    c[10] = 62;
    return c;
}

Counts CountsOf(const Graphics& gfx) {
    Counts c{};
    std::copy(gfx.tileCounts.begin(), gfx.tileCounts.end(), c.begin());
    return c;
}

// The last line of a report on a graphics file that gave nothing: where to put graphics.
constexpr const char* kWhereGraphicsGo = "the folder it was started in";

TEST(GraphicsImport, ImportsWhatTheFilesHoldAndReportsTheRest) {
    struct Case {
        const char* label;
        std::function<void(ImportRun&)> setup;
        Counts counts;
        std::vector<const char*> report;  // one substring per report line, in order
        int files = -1;                   // bitmap files in Graphs; -1: every picture's
    };
    auto withPieces = [](std::vector<std::uint8_t> main) {
        return [main](ImportRun& r) {
            r.write(kMainGraphicsFile, main);
            r.write(kPieceFile, PieceFile());
        };
    };
    const auto threeSets = MainFile({Set(2), Set(1), Set(3)});
    auto withTemplate = [&](std::vector<std::uint8_t> templ) {
        return [&, templ](ImportRun& r) {
            withPieces(threeSets)(r);
            r.write(kTemplateFile, templ);
        };
    };
    auto markerWithoutCount = MainFile({Set(2)}, false);
    markerWithoutCount.push_back(1);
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
         {"main.vrnx.89y is missing: the tile sets have no pictures.", kWhereGraphicsGo}},
        {"piece file missing",
         [&](ImportRun& r) { r.write(kMainGraphicsFile, threeSets); },
         Counts11({2, 1, 3}),
         {"backgraph.89y is missing: the background pieces are blank.", kWhereGraphicsGo}},
        {"both files missing",
         [](ImportRun&) {},
         Counts11({}),
         {"main.vrnx.89y is missing", "backgraph.89y is missing", kWhereGraphicsGo}},
        {"main file empty",
         withPieces({}),
         Counts11({}),
         {"main.vrnx.89y is empty", kWhereGraphicsGo}},
        {"main file ends early",
         withPieces(Cut(MainFile({Set(1), Set(2)}, false), 7)),
         Counts11({1, 2}),
         {"main.vrnx.89y ends early"}},
        // The missing count reads as 0: no "ends early", and the set before it is whole.
        {"main file ends right after a marker",
         withPieces(markerWithoutCount),
         Counts11({2}),
         {"tile set 1 says it holds 0 tiles"}},
        {"piece file ends early",
         [&](ImportRun& r) {
             r.write(kMainGraphicsFile, threeSets);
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
         withPieces(MainFile(std::vector<Entry>(11, Set(1)))),
         Counts11({1, 1, 1, 1, 1, 1, 1, 1, 1, 1}),
         {"more than 10 tile sets"}},
        {"broken dass.bmp",
         withTemplate(Hex("42 4D 00 01")),
         Counts11({2, 1, 3}),
         {"dass.bmp cannot serve as the template bitmap"}},
        {"dass.bmp with 256 entries",
         withTemplate(TemplateWithEntries(256)),
         Counts11({2, 1, 3}),
         {}},
        // Index 255 of the blank and the other three lie past a one-entry table.
        {"dass.bmp with one entry",
         withTemplate(TemplateWithEntries(1)),
         Counts11({2, 1, 3}),
         {"dass.bmp cannot serve as the template bitmap"}},
        {"Graphs is a file",
         [&](ImportRun& r) {
             withPieces(threeSets)(r);
             r.write("Graphs", Hex("00"));
         },
         Counts11({2, 1, 3}),
         {"built in memory"},
         0},
        // The blank is the first file of an import, written before any picture of a set;
        // refused, it ends the writing at once, whatever the threads would have done next.
        {"a bitmap cannot be written",
         [&](ImportRun& r) {
             withPieces(threeSets)(r);
             r.dir().mkpath("Graphs/tiles.bmp");
         },
         Counts11({2, 1, 3}),
         {"built in memory"},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ImportRun r;
        c.setup(r);
        r.run();
        r.expectInputsUncreated();

        EXPECT_EQ(CountsOf(*r.gfx), c.counts);
        ASSERT_EQ(r.report.problems.size(), static_cast<qsizetype>(c.report.size()))
            << Problems(r.report);
        for (std::size_t i = 0; i < c.report.size(); ++i)
            EXPECT_TRUE(r.report.problems[static_cast<qsizetype>(i)].contains(c.report[i]))
                << r.report.problems[static_cast<qsizetype>(i)].toStdString();

        int expectedFiles = 1;  // tiles.bmp, written again for every set
        for (int s = 0; s < 11; ++s) {
            const int n = c.counts[static_cast<std::size_t>(s)];
            SCOPED_TRACE(s);
            // A set the file does not hold has no picture at all, not even the blank.
            for (int p = 0; n > 0 && p <= n; ++p) {
                const QImage& pic = r.gfx->pictures[static_cast<std::size_t>(p)][s];
                ASSERT_FALSE(pic.isNull()) << "picture " << p;
                EXPECT_EQ(pic.format(), QImage::Format_RGB32);
            }
            EXPECT_TRUE(r.gfx->pictures[static_cast<std::size_t>(n == 0 ? 0 : n + 1)][s].isNull());
            expectedFiles += n;
            if (c.files != -1) continue;
            if (n > 0) {
                EXPECT_EQ(QFileInfo(r.graphs(SpriteName(s, n))).size(), 1334);
            }
            EXPECT_FALSE(QFileInfo::exists(r.graphs(SpriteName(s, n + 1))));
        }
        EXPECT_EQ(r.bitmapFiles().size(), c.files == -1 ? expectedFiles : c.files);
        if (c.files == -1) {
            EXPECT_EQ(QFileInfo(r.graphs("tiles.bmp")).size(), 1334);
        }
        ExpectTilePicturesMadeLaterAsAtOnce(r.dir());
    }
}

TEST(GraphicsImport, WordOrderReachesThePictureFiles) {
    ImportRun r;
    // One tile whose row 0 has plane A 80 01 (big-endian); one piece file whose
    // row 0 has plane A 01 80 (little-endian): both are -32767, light grey at
    // both ends of the top row.
    auto main = Hex("01 01 80 01 00 00");
    main.insert(main.begin(), 88, 0);
    main.resize(main.size() + 60, 0);
    auto pieces = PieceFile(0);
    pieces[0] = 0x01;
    pieces[1] = 0x80;
    r.write(kMainGraphicsFile, main);
    r.write(kPieceFile, pieces);
    r.run();
    // -32767 is 0x8001: the first and the last pixel of the top row, plane A alone.
    ImportRun inMemory;
    inMemory.write(kMainGraphicsFile, main);
    inMemory.write(kPieceFile, pieces);
    inMemory.runInMemory();
    ASSERT_EQ(inMemory.sprites.sets.size(), 2u);
    for (const ConvertedSet& set : inMemory.sprites.sets) {
        EXPECT_EQ(set.pixels[0][15][0], kIndexAOnly);
        EXPECT_EQ(set.pixels[0][0][0], kIndexAOnly);
        EXPECT_EQ(set.pixels[0][1][0], kIndexNeither);
    }
    const auto topRow = Hex("F7 FF FF FF FF FF FF FF FF FF FF FF FF FF FF F7");
    for (const char* name : {"tiles0Z1.bmp", "tiles10Z1.bmp"}) {
        SCOPED_TRACE(name);
        const auto file = ReadFileBytes(r.graphs(name));
        ASSERT_EQ(file.size(), 1334u);
        EXPECT_EQ(std::vector<std::uint8_t>(file.end() - 16, file.end()), topRow);
        EXPECT_EQ(std::vector<std::uint8_t>(file.begin() + 1078, file.begin() + 1094),
                  Hex("FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF"));
    }
    EXPECT_EQ(r.gfx->pictures[1][0].pixel(0, 0), qRgb(0xAA, 0xAA, 0xAA));
    EXPECT_EQ(r.gfx->pictures[1][0].pixel(1, 0), qRgb(0xFF, 0xFF, 0xFF));
}

TEST(GraphicsImport, MissingPieceFileGivesBlankPieces) {
    ImportRun r;
    r.run();
    const auto file = ReadFileBytes(r.graphs("tiles10Z62.bmp"));
    ASSERT_EQ(file.size(), 1334u);
    EXPECT_EQ(std::vector<std::uint8_t>(file.begin() + 1078, file.end()),
              std::vector<std::uint8_t>(256, 0xFF));
    EXPECT_TRUE(r.gfx->pictures[62][10] == SolidPicture(qRgb(0xFF, 0xFF, 0xFF)));
}

TEST(GraphicsImport, UsableTemplateIsCopiedIntoEveryFile) {
    ImportRun r;
    const auto templ = TemplateWithEntries(256);
    r.write(kTemplateFile, templ);
    r.write(kMainGraphicsFile, MainFile({Set(1, 0xFFFF)}));
    r.run();
    EXPECT_EQ(r.report.problems.size(), 2);  // the missing piece file and where graphics go
    for (const char* name : {"tiles.bmp", "tiles0Z1.bmp", "tiles10Z62.bmp"}) {
        const auto file = ReadFileBytes(r.graphs(name));
        ASSERT_EQ(file.size(), 1334u) << name;
        EXPECT_TRUE(std::equal(file.begin(), file.begin() + 1078, templ.begin())) << name;
    }
    // Index 0 (both planes) shows entry 0 of this template: red 0x40, green 0xFF, blue 0.
    EXPECT_EQ(r.gfx->pictures[1][0].pixel(3, 3), qRgb(0x40, 0xFF, 0x00));
}

TEST(GraphicsImport, TemplateWithoutTheSpritesColoursGivesWayToTheBuiltInOne) {
    // Four entries: the indices 91, 247 and 255 of the sprites lie past the table.
    ImportRun r;
    r.write(kTemplateFile, TemplateWithEntries(4));
    r.write(kMainGraphicsFile, MainFile({Set(1, 0xFFFF)}));
    r.write(kPieceFile, PieceFile());
    r.run();
    ASSERT_EQ(r.report.problems.size(), 1) << Problems(r.report);
    EXPECT_TRUE(r.report.problems[0].contains("dass.bmp cannot serve as the template bitmap"));
    EXPECT_TRUE(r.report.problems[0].contains("0, 91, 247 and 255")) << Problems(r.report);
    // The blank is white and index 0 black, not this template's entry 0.
    EXPECT_TRUE(r.gfx->pictures[0][0] == SolidPicture(qRgb(0xFF, 0xFF, 0xFF)));
    EXPECT_TRUE(r.gfx->pictures[1][0] == SolidPicture(qRgb(0x00, 0x00, 0x00)));
    EXPECT_EQ(ReadFileBytes(r.graphs("tiles.bmp")), BlankBitmap(BitmapPrefix(BuiltInTemplate())));
}

// What stands at a path, links not followed, so a test can tell that nothing changed it.
std::string Describe(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0) return "nothing";
    if (S_ISLNK(st.st_mode)) {
        char target[4096];
        const ssize_t n = ::readlink(native.constData(), target, sizeof target);
        return "link to " + std::string(target, n > 0 ? static_cast<std::size_t>(n) : 0);
    }
    if (S_ISFIFO(st.st_mode)) return "named pipe";
    if (S_ISDIR(st.st_mode))
        return "folder of " +
               std::to_string(QDir(path)
                                  .entryList(QDir::AllEntries | QDir::NoDotAndDotDot |
                                             QDir::Hidden | QDir::System)
                                  .size()) +
               " entries";
    if (S_ISREG(st.st_mode)) return "file of " + std::to_string(st.st_size) + " bytes";
    return "something else";
}

enum class Odd { Pipe, LinkToDevice, LinkLoop, Folder };

void MakeOdd(Odd odd, const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    switch (odd) {
        case Odd::Pipe:
            ASSERT_EQ(::mkfifo(native.constData(), 0666), 0);
            break;
        case Odd::LinkToDevice:
            ASSERT_EQ(::symlink("/dev/zero", native.constData()), 0);
            break;
        case Odd::LinkLoop:
            ASSERT_EQ(::symlink(native.constData(), native.constData()), 0);
            break;
        case Odd::Folder:
            ASSERT_TRUE(QDir().mkdir(path));
            break;
    }
}

TEST(GraphicsImport, GraphicsFilesThatAreNotFilesAreReportedAndLeftAlone) {
    const struct {
        const char* label;
        Odd odd;
        QString says;
    } kinds[] = {
        {"named pipe without a writer", Odd::Pipe, "it is a named pipe, not a file"},
        {"link to /dev/zero", Odd::LinkToDevice, "it is a character device, not a file"},
        {"link loop", Odd::LinkLoop, QString::fromLocal8Bit(std::strerror(ELOOP))},
        {"folder", Odd::Folder, "it is a folder, not a file"},
    };
    for (const char* file : {kMainGraphicsFile, kPieceFile, kTemplateFile}) {
        for (const auto& kind : kinds) {
            const std::string label = std::string(file) + " is a " + kind.label;
            SCOPED_TRACE(label);
            ImportRun r;
            const bool mainOk = std::string_view(file) != kMainGraphicsFile;
            const bool piecesOk = std::string_view(file) != kPieceFile;
            const bool templateOk = std::string_view(file) != kTemplateFile;
            if (mainOk) r.write(kMainGraphicsFile, MainFile({Set(2), Set(1), Set(3)}));
            if (piecesOk) r.write(kPieceFile, PieceFile());
            if (templateOk) r.write(kTemplateFile, TemplateWithEntries(256));
            MakeOdd(kind.odd, r.path(file));
            const std::string before = Describe(r.path(file));

            WithinDeadline(10s, label, [&] { r.run(); });

            EXPECT_EQ(Describe(r.path(file)), before);
            // A graphics file that gives nothing is followed by where graphics go; dass.bmp is not.
            ASSERT_EQ(r.report.problems.size(), templateOk ? 2 : 1) << Problems(r.report);
            EXPECT_TRUE(r.report.problems[0].startsWith(QLatin1String(file))) << Problems(r.report);
            EXPECT_TRUE(r.report.problems[0].contains(kind.says)) << Problems(r.report);
            if (templateOk) {
                EXPECT_TRUE(r.report.problems[1].contains(kWhereGraphicsGo));
            }

            // The other files still import.
            const auto colour = templateOk ? TemplateColour : BuiltInColour;
            EXPECT_EQ(CountsOf(*r.gfx), mainOk ? Counts11({2, 1, 3}) : Counts11({}));
            if (mainOk) {
                // Rows of 0x1234: the fourth pixel from the left has both planes set.
                EXPECT_EQ(r.gfx->pictures[1][0].pixel(3, 0), colour(0));
                EXPECT_EQ(r.gfx->pictures[1][0].pixel(0, 0), colour(255));
            }
            // Rows of 0x00FF: the right half of every piece has both planes set.
            EXPECT_EQ(r.gfx->pictures[0][kPieceSet].pixel(15, 0), colour(255));
            EXPECT_EQ(r.gfx->pictures[1][kPieceSet].pixel(0, 0), colour(255));
            EXPECT_EQ(r.gfx->pictures[1][kPieceSet].pixel(15, 0), colour(piecesOk ? 0 : 255));
        }
    }
}

TEST(GraphicsImport, MissingGraphicsNameTheFolderAndTheCommandsThatFillIt) {
    const QTemporaryDir tmp;
    const QString folder = tmp.path() + "/Tom's levels";
    ASSERT_TRUE(QDir().mkpath(folder));
    Graphics gfx;
    GraphicsReport report;
    ImportGraphicsWithFiles(gfx, QDir(folder), report);
    ASSERT_FALSE(report.problems.isEmpty());
    const QString where = report.problems.last();
    // Named as it is, and quoted where it is to be typed into a shell.
    const QString typed = "'" + tmp.path() + "/Tom'\\''s levels'";
    EXPECT_TRUE(where.contains("started in, " + folder + ".")) << where.toStdString();
    EXPECT_TRUE(where.contains("\n    vorin-demo-graphics " + typed + "\n")) << where.toStdString();
    EXPECT_TRUE(
        where.contains("\n    vorin-level build-graphics SHEETS/graphics.json -o " + typed + "\n"))
        << where.toStdString();
}

TEST(GraphicsImport, MainFileIsReadNoFurtherThanItsLongestForm) {
    // Ten full sets and the end marker: every byte the import can use, and then junk.
    std::vector<Entry> sets;
    for (int s = 0; s < kTileSetSlots; ++s) sets.push_back(Set(100, 0x1111 * (s + 1)));
    const auto longest = MainFile(sets);
    ASSERT_EQ(longest.size(), kMaxMainGraphicsBytes);
    auto junk = longest;
    junk.resize(longest.size() + 4 * 1024 * 1024, 0x01);

    ImportRun plain, withJunk;
    plain.write(kMainGraphicsFile, longest);
    withJunk.write(kMainGraphicsFile, junk);
    for (ImportRun* r : {&plain, &withJunk}) {
        r->write(kPieceFile, PieceFile());
        r->run();
    }
    EXPECT_TRUE(plain.report.problems.isEmpty()) << Problems(plain.report);
    EXPECT_EQ(withJunk.report.problems, plain.report.problems);
    EXPECT_EQ(withJunk.gfx->tileCounts[kTileSetSlots - 1], 100);
    ExpectSameGraphics(*withJunk.gfx, *plain.gfx);
    EXPECT_EQ(ReadFileBytes(withJunk.path("dumm.ddd")), ReadFileBytes(plain.path("dumm.ddd")));
}

TEST(GraphicsImport, WithoutFilesThePicturesAreTheSameAndNothingIsWritten) {
    ImportRun withFiles, inMemory;
    for (ImportRun* r : {&withFiles, &inMemory}) {
        r->write(kMainGraphicsFile, MainFile({Set(2, 0x0F0F), Set(1, 0x8001), Set(3, 0xF00F)}));
        r->write(kPieceFile, PieceFile(0x1234));
        r->write(kTemplateFile, TemplateWithEntries(256));
    }
    withFiles.run();
    inMemory.runInMemory();
    EXPECT_TRUE(inMemory.report.problems.isEmpty()) << Problems(inMemory.report);
    ExpectSameGraphics(*inMemory.gfx, *withFiles.gfx);
    EXPECT_EQ(withFiles.entries(),
              QStringList({"Graphs", "backgraph.89y", "dass.bmp", "dumm.ddd", "main.vrnx.89y"}));
    EXPECT_EQ(inMemory.entries(), QStringList({"backgraph.89y", "dass.bmp", "main.vrnx.89y"}));
}

// Dates a file back, to tell a file written again from one left alone.
void DateBack(const QString& path) {
    const timespec times[2] = {{0, UTIME_OMIT}, {1'000'000'000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0)
        << path.toStdString();
}

bool DatedBack(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && st.st_mtime == 1'000'000'000;
}

// A warm start finds its bitmaps right and writes none of them; one that was changed or cut
// is written again, and a Graphs folder the user may not write is then no problem, unless a
// file in it is wrong.
TEST(GraphicsImport, AStartWritesOnlyTheBitmapsThatDiffer) {
    ImportRun r;
    r.write(kMainGraphicsFile, MainFile({Set(3), Set(2)}));
    r.write(kPieceFile, PieceFile());
    r.run();
    ASSERT_TRUE(r.report.problems.isEmpty()) << Problems(r.report);
    const QStringList names = r.bitmapFiles();
    ASSERT_EQ(names.size(), 1 + 3 + 2 + kPieceCount);
    const QString changed = r.graphs("tiles0Z2.bmp");
    const QString cut = r.graphs("tiles10Z5.bmp");
    const auto rightChanged = ReadFileBytes(changed);
    const auto rightCut = ReadFileBytes(cut);
    auto wrong = rightChanged;
    wrong[1100] ^= 0xFF;
    WriteFileBytes(changed, wrong);
    WriteFileBytes(cut, std::vector<std::uint8_t>(rightCut.begin(), rightCut.begin() + 100));
    for (const QString& name : names) DateBack(r.graphs(name));

    r.run();
    EXPECT_TRUE(r.report.problems.isEmpty()) << Problems(r.report);
    EXPECT_EQ(ReadFileBytes(changed), rightChanged);
    EXPECT_EQ(ReadFileBytes(cut), rightCut);
    for (const QString& name : names) {
        const QString path = r.graphs(name);
        EXPECT_EQ(DatedBack(path), path != changed && path != cut) << name.toStdString();
    }

    // The user acting keeps root's group, so the group's bits count as well as the others'.
    constexpr auto kRead = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    constexpr auto kReadable = kRead | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(r.dir().path(), kReadable | QFile::WriteOwner));
    for (const QString& name : names) ASSERT_TRUE(QFile::setPermissions(r.graphs(name), kRead));
    ASSERT_TRUE(QFile::setPermissions(r.path("Graphs"), kReadable));
    {
        AsOrdinaryUser user;
        r.run();
    }
    EXPECT_TRUE(r.report.problems.isEmpty()) << Problems(r.report);
    WriteFileBytes(changed, wrong);
    {
        AsOrdinaryUser user;
        r.run();
    }
    ASSERT_EQ(r.report.problems.size(), 1) << Problems(r.report);
    EXPECT_TRUE(r.report.problems[0].contains("built in memory")) << Problems(r.report);
    EXPECT_TRUE(r.report.problems[0].contains("tiles0Z2.bmp")) << Problems(r.report);
    EXPECT_EQ(r.gfx->tileCounts[0], 3);
    QFile::setPermissions(r.path("Graphs"), kReadable | QFile::WriteOwner);
}

TEST(GraphicsImport, ScratchTraceHoldsTheLastWordAndNeverFailsTheImport) {
    ImportRun r;
    r.write(kMainGraphicsFile, MainFile({Set(1), Set(2, 0xBEEF)}));
    r.write(kPieceFile, PieceFile());
    r.write("dumm.ddd", Hex("AA BB CC DD"));
    r.run();
    EXPECT_EQ(ReadFileBytes(r.path("dumm.ddd")), Hex("EF BE CC DD"));

    ImportRun blocked;
    blocked.write(kMainGraphicsFile, MainFile({Set(2)}));
    blocked.dir().mkpath("dumm.ddd");
    blocked.run();
    EXPECT_EQ(blocked.gfx->tileCounts[0], 2);
    EXPECT_EQ(blocked.report.problems.size(), 2);  // the missing piece file and where graphics go
}

}  // namespace
}  // namespace vorin::testing
