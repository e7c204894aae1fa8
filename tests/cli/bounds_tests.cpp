// Inputs built to make vorin-level work without end: each is refused or done
// with its peak memory within a stated bound, measured by the system for the
// one child process that ran it. The times are printed, never held to a limit.
#include <zlib.h>

#include <iostream>

#include "ChildProcess.h"
#include "CommandTestSupport.h"
#include "MapText.h"
#include "PngChunks.h"
#include "formats/ti89/GroupFile.h"

namespace vorin::testing {
namespace {

constexpr long kMb = 1024;  // ru_maxrss counts kilobytes

// The sanitizers keep freed memory in quarantine and shadow every byte: their peak says
// nothing about ours.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMemoryMeasured = false;
#else
constexpr bool kMemoryMeasured = true;
#endif

class BoundsTest : public CommandTest {
  protected:
    void writeText(const QString& name, const QByteArray& content) const {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    std::int64_t size(const QString& name) const { return QFileInfo(path(name)).size(); }
    // The cases, each in a child of its own: status, message, and peak memory within bounds.
    struct Case {
        const char* what;
        std::vector<QByteArray> args;
        int status;
        const char* message;  // in stdout or stderr
        long peakKb;
    };
    void RunCases(std::span<const Case> cases) const {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            const ChildRan r = MeasuredRun(c.args);
            std::cout << "[ bound    ] " << c.what << ": " << r.seconds << " s, " << r.peakKb / kMb
                      << " MB peak\n";
            ASSERT_TRUE(r.finished) << r;
            EXPECT_EQ(r.status, c.status) << r;
            EXPECT_TRUE((r.out + r.err).contains(c.message)) << r;
            if (kMemoryMeasured) {
                EXPECT_LE(r.peakKb, c.peakKb) << r;
            }
        }
    }
    // vorin-level under the probe, which takes its peak memory.
    ChildRan MeasuredRun(const std::vector<QByteArray>& args) const {
        QTemporaryDir reportDir;
        const QByteArray report = QFile::encodeName(reportDir.filePath(QStringLiteral("peak")));
        std::vector<QByteArray> probeArgs{report, VORIN_LEVEL_PATH};
        probeArgs.insert(probeArgs.end(), args.begin(), args.end());
        ChildProcess child(VORIN_PEAK_PROBE_PATH, probeArgs, QFile::encodeName(dir.path()));
        ChildRan r = child.wait(kStepLimitMs);
        QFile peak(QFile::decodeName(report));
        r.peakKb = peak.open(QIODevice::ReadOnly) ? peak.readAll().trimmed().toLong() : -1;
        return r;
    }
};

// zlib's stream of the bytes, with `emptyBlocks` empty stored blocks before the data: a
// stream as long as asked that inflates to exactly the bytes.
QByteArray ZlibStream(const QByteArray& raw, std::size_t emptyBlocks = 0) {
    const QByteArray packed = Zlib(raw);
    // After the two header bytes: a block that is not the last, stored, of no bytes.
    const QByteArray empty("\x00\x00\x00\xff\xff", 5);
    return packed.left(2) + empty.repeated(static_cast<qsizetype>(emptyBlocks)) + packed.mid(2);
}

QByteArray CellBytes(std::uint32_t gid, int cells) {
    QByteArray raw;
    raw.reserve(cells * 4);
    for (int i = 0; i < cells; ++i)
        for (int shift = 0; shift < 32; shift += 8) raw += static_cast<char>(gid >> shift);
    return raw;
}

QByteArray ZlibLayer(const char* name, int width, int height, const QByteArray& stream) {
    return " <layer name=\"" + QByteArray(name) + "\" width=\"" + QByteArray::number(width) +
           "\" height=\"" + QByteArray::number(height) +
           "\"><data encoding=\"base64\" compression=\"zlib\">" + stream.toBase64() +
           "</data></layer>\n";
}

// The sheet with image data that go on past its rows: `extraMb` megabytes of zlib data that
// inflate to a thousand times as many zero bytes, every byte of the stream valid.
QByteArray BombSheet(const QByteArray& png, int extraMb) {
    PngParts parts = SplitPng(png);
    const QByteArray rows = PngRows(parts);
    // Each piece stands alone (a full flush), so it can be repeated as it is.
    z_stream zs{};
    deflateInit(&zs, 9);
    QByteArray out(static_cast<qsizetype>(32u << 20), 0);
    const auto pack = [&](const QByteArray& in) {
        zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
        zs.avail_in = static_cast<uInt>(in.size());
        zs.next_out = reinterpret_cast<Bytef*>(out.data());
        zs.avail_out = static_cast<uInt>(out.size());
        deflate(&zs, Z_FULL_FLUSH);
        return out.left(out.size() - zs.avail_out);
    };
    const QByteArray zeros(16 << 20, 0);
    const QByteArray start = pack(rows);
    const QByteArray piece = pack(zeros);
    deflateEnd(&zs);
    const qsizetype repeats = (static_cast<qsizetype>(extraMb) << 20) / piece.size();
    uLong adler =
        adler32(1, reinterpret_cast<const Bytef*>(rows.data()), static_cast<uInt>(rows.size()));
    const uLong zerosAdler =
        adler32(1, reinterpret_cast<const Bytef*>(zeros.data()), static_cast<uInt>(zeros.size()));
    for (qsizetype i = 0; i < repeats; ++i)
        adler = adler32_combine(adler, zerosAdler, zeros.size());
    parts.data = start + piece.repeated(repeats) + QByteArray("\x03\x00", 2);
    for (int shift = 24; shift >= 0; shift -= 8) parts.data += static_cast<char>(adler >> shift);
    return JoinPng(parts);
}

// A group of `count` variables of one byte each, all in the header's folder: a table entry
// each and no folder entry, the most a group's entry count holds.
std::vector<std::uint8_t> TinyVariablesGroup(int count) {
    std::vector<std::uint8_t> b{'*', '*', 'T', 'I', '8', '9', '*', '*', 1, 0};
    const auto le = [&b](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    for (const char c : std::string("main\0\0\0\0")) b.push_back(static_cast<std::uint8_t>(c));
    b.resize(58, 0);  // the comment
    le(static_cast<std::uint32_t>(count), 2);
    const std::uint8_t data[] = {0x00, 0x01, 0x2A};  // a length word, one byte
    std::uint32_t offset = 60 + 16 * static_cast<std::uint32_t>(count) + 6;
    for (int i = 0; i < count; ++i) {
        le(offset, 4);
        std::string name = "v" + std::to_string(i);
        name.resize(8, '\0');
        for (const char c : name) b.push_back(static_cast<std::uint8_t>(c));
        b.insert(b.end(), {0x2D, 0, 0, 0});
        offset += 4 + sizeof data + 2;
    }
    le(offset, 4);
    le(0x5AA5, 2);
    for (int i = 0; i < count; ++i) {
        le(0, 4);
        b.insert(b.end(), std::begin(data), std::end(data));
        le(0x2B, 2);
    }
    return b;
}

// A level of 400 x 1001 cells of one value each: the largest that a level file holds.
std::unique_ptr<Level> LargeLevel() {
    return MakeLevel(
        400, 1001, [](int, int) { return 3; }, [](int, int) { return 5; });
}

// CSV data of count cells, each of them followed by padding, so that a map of
// a few hundred thousand cells comes to the size asked for.
QByteArray PaddedCsv(int count, int gid, int padding) {
    const QByteArray cell = QByteArray::number(gid) + QByteArray(padding, ' ') + ',';
    QByteArray data;
    data.reserve(cell.size() * count);
    for (int i = 0; i < count; ++i) data += cell;
    data.chop(1);
    return data;
}

TEST_F(BoundsTest, HostileInputsFinishWithinTheirMemory) {
    // 100,000 tilesets of our own two's kind but foreign, each with its own firstgid.
    MapText many;
    for (int i = 0; i < 100'000; ++i)
        many.tilesets += " <tileset firstgid=\"" + QByteArray::number(400 + i) +
                         "\" name=\"t\" tilewidth=\"16\" tileheight=\"16\"/>\n";
    writeText("many.tmx", many.text());

    // One 8 MB tileset file, named 100 ways by 100 tilesets.
    QByteArray tsx = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!--";
    tsx += QByteArray(8 << 20, 'x');
    tsx += "-->\n<tileset name=\"big\" tilewidth=\"16\" tileheight=\"16\"/>\n";
    writeText("big.tsx", tsx);
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
    MapText spelled;
    QByteArray spelling = "big.tsx";
    for (int i = 0; i < 100; ++i) {
        spelled.tilesets += " <tileset firstgid=\"" + QByteArray::number(400 + i) + "\" source=\"" +
                            spelling + "\"/>\n";
        spelling = (i % 2 ? "./" : "sub/../") + spelling;
    }
    writeText("spelled.tmx", spelled.text());

    // A map of 100 MB: a large level whose CSV cells are padded with blanks.
    MapText large;
    large.width = 1001;
    large.height = 400;
    large.foreground = PaddedCsv(400 * 1001, 4, 120);
    large.background = PaddedCsv(400 * 1001, 202, 120);
    writeText("large.tmx", large.text());
    large = {};
    const std::int64_t largeSize = size("large.tmx");
    ASSERT_GT(largeSize, 95'000'000);

    // Markup whose cost grows with its square in Qt's parser: one tag of a million
    // attributes (10 MB), 100,000 nested namespace scopes (4 MB), a DTD of 300,000
    // attribute-list declarations (9 MB).
    MapText attributes;
    for (int i = 0; i < 1'000'000; ++i)
        attributes.tilesets += " a" + QByteArray::number(i) + "=\"\"";
    attributes.tilesets = " <tileset firstgid=\"400\" name=\"t\"" + attributes.tilesets + "/>\n";
    writeText("attributes.tmx", attributes.text());
    MapText scopes;
    for (int i = 0; i < 100'000; ++i)
        scopes.tilesets += "<group xmlns:p" + QByteArray::number(i) + "=\"u\" p0:x=\"1\">";
    scopes.tilesets += QByteArray("</group>").repeated(100'000) + "\n";
    writeText("scopes.tmx", scopes.text());
    QByteArray declarations = MapText{}.text();
    QByteArray attlists;
    for (int i = 0; i < 300'000; ++i)
        attlists += "<!ATTLIST map a" + QByteArray::number(i) + " CDATA \"x\">";
    declarations.replace("?>\n<map", "?>\n<!DOCTYPE map [" + attlists + "]><map");
    writeText("declarations.tmx", declarations);

    write("small.89y",
          EditorBytes(*MakeLevel(
                          5, 7, [](int, int) { return 1; }, [](int, int) { return 0; }),
                      "small"));
    write("large.89y", EditorBytes(*LargeLevel(), "large"));

    const QByteArray graphics = QFile::encodeName(gfx);
    const Case cases[] = {
        {"100,000 inline tilesets",
         {"from-tmx", "many.tmx", "-o", "many.89y"},
         0,
         "wrote many.89y",
         200 * kMb},
        {"one 8 MB tileset under 100 spellings",
         {"from-tmx", "spelled.tmx", "-o", "spelled.89y"},
         0,
         "wrote spelled.89y",
         120 * kMb},
        {"a 100 MB map",
         {"from-tmx", "large.tmx", "-o", "large-back.89y"},
         0,
         "wrote large-back.89y",
         static_cast<long>(largeSize / 1024 * 7 / 2)},
        {"a tag of 1,000,000 attributes",
         {"from-tmx", "attributes.tmx", "-o", "attributes.89y"},
         1,
         "line 6: a tag with more than 64 attributes",
         100 * kMb},
        {"100,000 nested namespace scopes",
         {"from-tmx", "scopes.tmx", "-o", "scopes.89y"},
         0,
         "wrote scopes.89y",
         100 * kMb},
        {"a DTD of 300,000 attribute-list declarations",
         {"from-tmx", "declarations.tmx", "-o", "declarations.89y"},
         1,
         "line 2: the DOCTYPE declares something; entity declarations are not accepted",
         100 * kMb},
        {"--scale 8000 on a 7 x 5 level",
         {"render", "small.89y", "-o", "small.png", "--scale", "8000", "--graphics", graphics},
         1,
         "at scale 8000 its picture would be 896000 x 640000 pixels, more than the 4633797184",
         100 * kMb},
        {"--scale 9 on a 400 x 1001 level",
         {"render", "large.89y", "-o", "large.png", "--scale", "9", "--graphics", graphics},
         1,
         "would be 144144 x 57600 pixels",
         100 * kMb},
    };
    RunCases(cases);
    EXPECT_FALSE(exists("small.png"));
    EXPECT_FALSE(exists("large.png"));
}

// The inputs of the newer commands built to make them work without end: a sheet whose image
// data go on for gigabytes, a map of hundreds of empty layers, a group of the most
// variables, a map whose one layer the level does not keep is a 75 MB stream.
TEST_F(BoundsTest, TheNewerCommandsFinishWithinTheirMemory) {
    ASSERT_EQ(run({"export-graphics", "--graphics", gfx, "-o", "bomb"}).status, 0);
    QFile sheet(path("bomb/tileset-0.png"));
    ASSERT_TRUE(sheet.open(QIODevice::ReadOnly));
    const QByteArray bomb = BombSheet(sheet.readAll(), 15);
    sheet.close();
    writeText("bomb/tileset-0.png", bomb);
    ASSERT_GT(bomb.size(), 15'000'000);

    // 400 empty layers beside a level of 400 x 1001: each packs into 2 KB of the map, and
    // inflated they would make 640 MB.
    MapText layered;
    layered.width = 1001;
    layered.height = 400;
    layered.encoding = "base64\" compression=\"zlib";
    layered.foreground = ZlibStream(CellBytes(4, 400 * 1001)).toBase64();
    layered.background = ZlibStream(CellBytes(202, 400 * 1001)).toBase64();
    const QByteArray empty = ZlibLayer("sketch", 1001, 400, ZlibStream(CellBytes(0, 400 * 1001)));
    layered.tilesets = empty.repeated(400);
    writeText("layered.tmx", layered.text());

    // One extra layer of 100 MB in the map: 75 MB of stream, empty blocks and then the cells.
    MapText stream = layered;
    stream.tilesets =
        ZlibLayer("sketch", 1001, 400, ZlibStream(CellBytes(0, 400 * 1001), 15'000'000));
    writeText("stream.tmx", stream.text());
    stream = {};
    layered = {};
    const std::int64_t streamSize = size("stream.tmx");
    ASSERT_GT(streamSize, 95'000'000);

    write("g.89g", TinyVariablesGroup(65'535));

    const Case cases[] = {
        {"a sheet of 15 MB whose image data inflate to 15 GB",
         {"build-graphics", "bomb/graphics.json", "-o", "built"},
         1,
         "the sheet \"tileset-0.png\": its image data inflate to more than the 12880 bytes its "
         "rows take",
         100 * kMb},
        {"400 empty layers, --only-level",
         {"from-tmx", "layered.tmx", "-o", "layered.89y", "--only-level"},
         0,
         "wrote layered.89y",
         100 * kMb},
        {"a layer of 100 MB the level does not keep, --only-level",
         {"from-tmx", "stream.tmx", "-o", "stream.89y", "--only-level"},
         0,
         "wrote stream.89y",
         static_cast<long>(streamSize / 1024 * 4) + 32 * kMb},
        {"unpack of 65,535 variables",
         {"unpack", "g.89g", "-o", "unpacked"},
         0,
         "unpacked/main.v65534.89?: main\\v65534",
         200 * kMb},
    };
    RunCases(cases);
    EXPECT_FALSE(exists("built"));
    EXPECT_EQ(QDir(path("unpacked")).entryList(QDir::Files).size(), 65'535);
}

}  // namespace
}  // namespace vorin::testing
