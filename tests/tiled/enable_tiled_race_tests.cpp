// Two enable-tiled at the same moment on a configuration that has no Tiled folder yet, as a
// designer's two terminals or an install script run twice might: both make the same folders
// and the same link, and whichever comes second finds the other's work done, not an error.
// Run many times on a machine kept busy, so that the two fall on each other often.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <iostream>
#include <memory>
#include <vector>

#include "ChildProcess.h"
#include "TiledBox.h"

namespace vorin::testing {
namespace {

// A short run by default; VORIN_STRESS_TRIES asks for the full count (200).
int StressTries(int fallback) {
    bool ok = false;
    const int tries = qEnvironmentVariableIntValue("VORIN_STRESS_TRIES", &ok);
    return ok && tries > 0 ? tries : fallback;
}

// What the link holds, as the link holds it.
QByteArray HeldTarget(const QString& link) {
    QByteArray held(4096, Qt::Uninitialized);
    const ssize_t length = ::readlink(QFile::encodeName(link).constData(), held.data(), 4096);
    return length < 0 ? QByteArray() : held.left(length);
}

// Programs that only spin, one a core, until the test ends them.
std::vector<std::unique_ptr<ChildProcess>> Load(int spinners) {
    std::vector<std::unique_ptr<ChildProcess>> load;
    for (int i = 0; i < spinners; ++i)
        load.push_back(std::make_unique<ChildProcess>(
            "/bin/sh", std::vector<QByteArray>{"-c", "while :; do :; done"}, "/"));
    return load;
}

TEST(EnableTiledRace, TwoAtOnceOnAFreshConfigurationBothSucceedWithTheOneLink) {
    const int tries = StressTries(50);
    const QString extension =
        QFileInfo(kInstallPrefix + QStringLiteral("/share/vorin-pc-editor/tiled/"
                                                  "vorin-level.js"))
            .canonicalFilePath();
    ASSERT_FALSE(extension.isEmpty()) << "the extension is not installed";
    const auto load = Load(4);
    int bothDone = 0;
    for (int t = 0; t < tries; ++t) {
        SCOPED_TRACE("try " + std::to_string(t));
        // A configuration folder that is not there yet: both runs make it and the rest.
        QTemporaryDir fresh;
        ASSERT_TRUE(fresh.isValid());
        const QByteArray config = QFile::encodeName(fresh.filePath("config"));
        const std::map<QByteArray, QByteArray> env{{"HOME", QFile::encodeName(fresh.path())},
                                                   {"XDG_CONFIG_HOME", config}};
        const QByteArray tool = QFile::encodeName(kInstalledTool);
        ChildProcess a(tool, {"enable-tiled"}, QFile::encodeName(fresh.path()), env);
        ChildProcess b(tool, {"enable-tiled"}, QFile::encodeName(fresh.path()), env);
        const ChildRan ra = a.wait(kRefusalLimitMs), rb = b.wait(kRefusalLimitMs);
        ASSERT_TRUE(ra.finished && rb.finished) << ra << rb;
        EXPECT_EQ(ra.status, 0) << ra;
        EXPECT_EQ(rb.status, 0) << rb;
        const QString folder = QFile::decodeName(config) + QStringLiteral("/tiled/extensions");
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                         QDir::NoDotAndDotDot),
                  QStringList{"vorin-level.js"});
        EXPECT_EQ(HeldTarget(folder + QStringLiteral("/vorin-level.js")),
                  QFile::encodeName(extension));
        // Exactly one of the two made the link; the other says it was there.
        const int linked = ra.out.startsWith("linked ") + rb.out.startsWith("linked ");
        const int found =
            ra.out.startsWith("already enabled: ") + rb.out.startsWith("already enabled: ");
        EXPECT_EQ(linked, 1) << ra << rb;
        EXPECT_EQ(found, 1) << ra << rb;
        bothDone += ra.status == 0 && rb.status == 0 && linked == 1;
    }
    std::cout << "[ race     ] two enable-tiled at once, " << tries << " tries: " << bothDone
              << " with both done and one link made, " << tries - bothDone << " otherwise\n";
}

}  // namespace
}  // namespace vorin::testing
