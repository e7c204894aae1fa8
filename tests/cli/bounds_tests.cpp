// Inputs built to make vorin-level work without end: each is refused or done
// with its peak memory within a stated bound, measured by the system for the
// one child process that ran it. The times are printed, never held to a limit.
#include <iostream>

#include "ChildProcess.h"
#include "CommandTestSupport.h"
#include "MapText.h"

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
    const struct {
        const char* what;
        std::vector<QByteArray> args;
        int status;
        const char* message;  // in stdout or stderr
        long peakKb;
    } cases[] = {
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
         static_cast<long>(largeSize / 1024 * 9 / 2)},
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
    EXPECT_FALSE(exists("small.png"));
    EXPECT_FALSE(exists("large.png"));
}

}  // namespace
}  // namespace vorin::testing
