// The editor started with an option it does not know: the usage on stderr and
// exit status 2, whether or not there is a display to open a window on.
#include <QProcess>

#include "E2eFixture.h"

namespace vorin::e2e {
namespace {

using CommandLine = E2eTest;

TEST_F(CommandLine, UnknownOptionPrintsTheUsageAndExitsTwo) {
    QProcessEnvironment bare = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        bare.remove(QString::fromLatin1(name));
    const struct {
        const char* what;
        QProcessEnvironment environment;
    } cases[] = {{"without a display", bare}, {"on the X server", x.environment()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QProcess editor;
        editor.setProcessEnvironment(c.environment);
        editor.setWorkingDirectory(work.path());
        editor.start(QStringLiteral(VORIN_EDITOR_PATH), {QStringLiteral("--bogus")});
        ASSERT_TRUE(editor.waitForFinished(20000)) << "the editor did not end";
        EXPECT_EQ(editor.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(editor.exitCode(), 2);
        const QString err = QString::fromLocal8Bit(editor.readAllStandardError());
        EXPECT_TRUE(err.contains(QStringLiteral("--bogus"))) << err.toStdString();
        EXPECT_TRUE(err.contains(QStringLiteral("Usage: vorin-editor"))) << err.toStdString();
        EXPECT_TRUE(editor.readAllStandardOutput().isEmpty());
        EXPECT_TRUE(x.windowsNamed(QStringLiteral("Vorin Pc Editor")).isEmpty());
    }
}

}  // namespace
}  // namespace vorin::e2e
