// vorin-level against another program at the same files at the same moment: a save that
// lands while fix mends the level, and a second unpack into the same folder. Each race is
// run many times at once, on a machine loaded by the races themselves, with every rename
// slowed by a random pause (a preloaded stand-in) so that the moments that matter come often.
#include <QFile>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <iostream>
#include <mutex>
#include <random>
#include <thread>

#include "ChildProcess.h"
#include "CommandTestSupport.h"
#include "formats/ti89/GroupFile.h"
#include "formats/ti89/Ti89Header.h"

namespace vorin::testing {
namespace {

using Clock = std::chrono::steady_clock;

// The stand-in's settings, with the sanitizer told that it comes first.
std::map<QByteArray, QByteArray> RaceEnvironment(long pauseUs, bool withoutRenameat2 = false) {
    QByteArray asan = qgetenv("ASAN_OPTIONS");
    asan += asan.isEmpty() ? "" : ":";
    asan += "verify_asan_link_order=0";
    std::map<QByteArray, QByteArray> env{{"LD_PRELOAD", VORIN_SAVE_RACE_SHIM},
                                         {"ASAN_OPTIONS", asan},
                                         {"VORIN_RACE_PAUSE_US", QByteArray::number(pauseUs)}};
    if (withoutRenameat2) env["VORIN_RACE_NO_RENAMEAT2"] = "1";
    return env;
}

// Runs work(lane, try) for every try, spread over lanes that run at once.
template <class Work>
void InLanes(int lanes, int tries, Work&& work) {
    std::vector<std::jthread> threads;
    for (int lane = 0; lane < lanes; ++lane)
        threads.emplace_back([&, lane] {
            for (int t = lane; t < tries; t += lanes) work(lane, t);
        });
}

void Put(const QString& path, const std::vector<std::uint8_t>& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
}

class RaceTest : public CommandTest {};

// fix mends a level while another program saves it as editors do, a new file renamed over
// the old, at a random moment. However the two fall, the other program's level is there at
// the end: fix either came first, or saw the change and left the newer file.
TEST_F(RaceTest, FixNeverUndoesASaveMadeWhileItWorked) {
    constexpr int kTries = 600;
    constexpr int kLanes = 6;
    const std::vector<std::uint8_t> old = WithoutChecksum(Hex(WorkedExampleHex()));
    // Another level, whole, which fix leaves as it is: another name, which no checksum counts.
    std::vector<std::uint8_t> newer = Hex(WorkedExampleHex());
    newer[64] = 'N';

    // How long a fix takes here: the other save comes at a random moment within it.
    Put(path("calibrate.89y"), old);
    const auto start = Clock::now();
    ChildProcess calibration(VORIN_LEVEL_PATH, {"fix", "calibrate.89y"},
                             QFile::encodeName(dir.path()), RaceEnvironment(2000));
    ASSERT_EQ(calibration.wait(kRefusalLimitMs).status, 0);
    const auto fixTime =
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);

    std::atomic<int> lost{0}, caught{0}, before{0}, after{0};
    std::mutex report;
    InLanes(kLanes, kTries, [&](int lane, int t) {
        const QString folder = path(QStringLiteral("lane%1").arg(lane));
        QDir().mkpath(folder);
        const QString level = folder + QStringLiteral("/level.89y");
        const QString staged = folder + QStringLiteral("/.level.89y.other");
        Put(level, old);
        Put(staged, newer);
        std::mt19937 random(static_cast<unsigned>(t));
        ChildProcess fix(VORIN_LEVEL_PATH, {"fix", "level.89y"}, QFile::encodeName(folder),
                         RaceEnvironment(2000));
        std::this_thread::sleep_for(std::chrono::microseconds(random() % (fixTime.count() + 1)));
        ASSERT_EQ(
            ::rename(QFile::encodeName(staged).constData(), QFile::encodeName(level).constData()),
            0);
        const ChildRan r = fix.wait(kRefusalLimitMs);
        ASSERT_TRUE(r.finished) << r;
        if (ReadFileBytes(level) != newer) {
            ++lost;
            const std::lock_guard lock(report);
            ADD_FAILURE() << "try " << t << ": the other program's save was lost\n" << r;
        } else if (r.err.contains("changed after it was read")) {
            ++caught;
        } else if (r.out.contains("already whole")) {
            ++before;
        } else {
            ++after;
        }
    });
    std::cout << "[ race     ] fix against a save, " << kTries << " tries: " << caught
              << " saves came between fix's read and its rename and were kept, " << before
              << " came before the read, " << after << " after the rename; " << lost << " lost\n";
    EXPECT_EQ(lost, 0);
    EXPECT_GT(caught, 0) << "no save came in the moment that matters: the race was not run";
}

// Two groups that hold the same names, unpacked into one folder at once without --force: at
// most one succeeds, and the folder holds one group's files whole, or none.
TEST_F(RaceTest, OfTwoUnpacksIntoOneFolderAtMostOneWins) {
    constexpr int kTries = 100;
    constexpr int kLanes = 4;
    constexpr int kVariables = 200;
    // One data byte a variable, which tells the group: 0 in a, 1 in b.
    write("a.89g", *EncodeGroupFile(TinyGroup(kVariables, 1, 0)));
    write("b.89g", *EncodeGroupFile(TinyGroup(kVariables, 1, 1)));

    std::atomic<int> both{0}, one{0}, none{0};
    std::mutex report;
    InLanes(kLanes, kTries, [&](int lane, int t) {
        const QString out = QStringLiteral("out%1-%2").arg(lane).arg(t);
        // Half the tries where the file system lacks renameat2: the second name made with
        // link refuses an existing name all the same.
        const auto env = RaceEnvironment(100, t % 2 == 1);
        ChildProcess a(VORIN_LEVEL_PATH, {"unpack", "a.89g", "-o", QFile::encodeName(out)},
                       QFile::encodeName(dir.path()), env);
        ChildProcess b(VORIN_LEVEL_PATH, {"unpack", "b.89g", "-o", QFile::encodeName(out)},
                       QFile::encodeName(dir.path()), env);
        const ChildRan ra = a.wait(kRefusalLimitMs), rb = b.wait(kRefusalLimitMs);
        ASSERT_TRUE(ra.finished && rb.finished) << ra << rb;
        const QStringList files = entries(out);
        std::set<std::uint8_t> owners;
        for (const QString& f : files) owners.insert(ReadFileBytes(path(out) + '/' + f).at(88));
        const std::lock_guard lock(report);
        if (ra.status == 0 && rb.status == 0) {
            ++both;
            ADD_FAILURE() << "try " << t << ": both unpacks succeeded\n" << ra << rb;
        } else if (ra.status == 0 || rb.status == 0) {
            ++one;
            EXPECT_EQ(files.size(), kVariables) << "try " << t;
            EXPECT_EQ(owners, std::set<std::uint8_t>{std::uint8_t(ra.status == 0 ? 0 : 1)})
                << "try " << t << ": the folder holds files of the group that was refused";
        } else {
            ++none;
            EXPECT_TRUE(files.isEmpty()) << "try " << t << ": " << files.join(' ').toStdString();
        }
    });
    std::cout << "[ race     ] two unpacks into one folder, " << kTries << " tries: " << one
              << " with one winner, " << none << " with none, " << both << " with two\n";
    EXPECT_EQ(both, 0);
}

}  // namespace
}  // namespace vorin::testing
