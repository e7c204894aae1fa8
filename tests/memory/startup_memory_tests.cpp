// The peak memory of start-up does not grow with the size of the main graphics file: the
// import reads what the format can use and leaves the rest of the file alone. Each start-up
// runs in a probe process of its own, so each has a peak of its own.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "ProgramRun.h"
#include "TestSupport.h"
#include "formats/pictures/GraphicsFiles.h"
#include "model/Dimensions.h"

namespace vorin::testing {
namespace {

constexpr qint64 kHugeFileBytes = 200LL * 1024 * 1024;
// How far apart the two peaks may lie.
constexpr long long kAllowedDifferenceKb = 10 * 1024;
// Non-zero junk right behind the list and at the very end of the huge file.
constexpr qint64 kJunkBytes = 1024 * 1024;
constexpr int kProbeTimeoutMs = 120000;
constexpr const char* kFullTileCounts = "100 100 100 100 100 100 100 100 100 100 62";

void PutWordBE(std::vector<std::uint8_t>& out, std::uint16_t w) {
    out.push_back(static_cast<std::uint8_t>(w >> 8));
    out.push_back(static_cast<std::uint8_t>(w & 0xFF));
}

// Ten sets of 100 sprites of varied words, then the zero marker that ends the list.
std::vector<std::uint8_t> FullMainFile() {
    std::mt19937 rng(200);
    std::vector<std::uint8_t> bytes(86, 0);
    bytes.push_back(0);
    bytes.push_back(0);
    for (int s = 0; s < kTileSetSlots; ++s) {
        bytes.push_back(static_cast<std::uint8_t>(1 + s));
        bytes.push_back(static_cast<std::uint8_t>(kMaxTilesPerSet));
        for (int word = 0; word < kMaxTilesPerSet * kSpriteSize * 2; ++word)
            PutWordBE(bytes, static_cast<std::uint16_t>(rng()));
    }
    bytes.push_back(0);
    bytes.push_back(0);
    return bytes;
}

std::vector<std::uint8_t> PieceFile() {
    std::mt19937 rng(62);
    std::vector<std::uint8_t> bytes(kPieceFileBytes);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
    return bytes;
}

// Bytes 1 to 255, never 0: junk that a reader could not take for the end of a list.
QByteArray Junk(qint64 size) {
    QByteArray junk(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i) junk[i] = static_cast<char>(1 + (i * 37) % 255);
    return junk;
}

struct ProbeRun {
    long long peakKb = -1;
    QString tileCounts;
    QStringList messages;
};

// Runs the probe on one folder; a probe that hangs or fails fails the test.
ProbeRun RunProbe(const QString& folder) {
    ProbeRun run;
    const Ran probe = RunProgram(QStringLiteral(VORIN_STARTUP_PROBE_PATH), {folder}, QString(),
                                 QProcessEnvironment::systemEnvironment(), kProbeTimeoutMs);
    if (!probe.finished) {
        ADD_FAILURE() << "the probe did not start or finish within " << kProbeTimeoutMs
                      << " ms: " << probe.err.toStdString();
        return run;
    }
    if (probe.status != 0) {
        ADD_FAILURE() << "the probe failed (exit " << probe.status
                      << "): " << probe.err.toStdString();
        return run;
    }
    const QStringList out = probe.out.split(u'\n');
    bool ok = false;
    run.peakKb = out.value(0).trimmed().toLongLong(&ok);
    if (!ok) run.peakKb = -1;
    run.tileCounts = out.value(1).trimmed();
    // Only the editor's messages; whatever else the libraries say is no concern here.
    for (const QString& line : probe.err.split(u'\n'))
        if (line.startsWith(u"message: ")) run.messages << line.mid(9);
    return run;
}

TEST(StartupMemory, HugeMainFileCostsNoMorePeakMemoryThanNormalOne) {
    QTemporaryDir normal, huge;
    ASSERT_TRUE(normal.isValid() && huge.isValid());
    const std::vector<std::uint8_t> main = FullMainFile();
    ASSERT_EQ(main.size(), kMaxMainGraphicsBytes);
    const std::vector<std::uint8_t> pieces = PieceFile();
    for (const QTemporaryDir* dir : {&normal, &huge}) {
        WriteFileBytes(QDir(dir->path()).filePath(kMainGraphicsFile), main);
        WriteFileBytes(QDir(dir->path()).filePath(kPieceFile), pieces);
    }

    // The same file followed by junk up to 200 MB. Only its first and last megabyte are
    // written; the rest is a hole, which costs no disk and reads as zeros. A reader that took
    // the whole file would still need all 200 MB of memory for it, and one that read on past
    // the end of the list would meet non-zero junk and see more tile sets.
    const QString hugePath = QDir(huge.path()).filePath(kMainGraphicsFile);
    {
        QFile f(hugePath);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(f.size()));
        ASSERT_EQ(f.write(Junk(kJunkBytes)), kJunkBytes);
        ASSERT_TRUE(f.seek(kHugeFileBytes - kJunkBytes));
        ASSERT_EQ(f.write(Junk(kJunkBytes)), kJunkBytes);
    }
    ASSERT_EQ(QFileInfo(hugePath).size(), kHugeFileBytes);

    const ProbeRun withNormal = RunProbe(normal.path());
    const ProbeRun withHuge = RunProbe(huge.path());
    ASSERT_GT(withNormal.peakKb, 0);
    ASSERT_GT(withHuge.peakKb, 0);

    RecordProperty("vmhwm_normal_kb", std::to_string(withNormal.peakKb));
    RecordProperty("vmhwm_200mb_kb", std::to_string(withHuge.peakKb));
    std::printf("VmHWM with the normal main file: %lld kB; with the 200 MB one: %lld kB\n",
                withNormal.peakKb, withHuge.peakKb);

    // Both start-ups imported every set, and the junk went unmentioned.
    EXPECT_EQ(withNormal.tileCounts, QString::fromLatin1(kFullTileCounts));
    EXPECT_EQ(withHuge.tileCounts, withNormal.tileCounts);
    EXPECT_EQ(withHuge.messages, withNormal.messages);
    EXPECT_LE(std::llabs(withHuge.peakKb - withNormal.peakKb), kAllowedDifferenceKb);
}

}  // namespace
}  // namespace vorin::testing
