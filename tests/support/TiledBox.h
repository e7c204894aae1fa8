#pragma once
// Tiled as a designer has it, in a box of the test's own: the installed vorin-level,
// linked into Tiled by enable-tiled, and home, configuration, cache and temporary
// folders that belong to the test, so that nothing of the machine's user is read or
// written. For the test programs that the build gives the install's prefix.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include "ProgramRun.h"

namespace vorin::testing {

inline const QString kInstallPrefix = QStringLiteral(VORIN_INSTALL_PREFIX);
inline const QString kInstalledTool = kInstallPrefix + QStringLiteral("/bin/vorin-level");

// Where the extension is to find vorin-level: on PATH, named by VORIN_LEVEL, or nowhere.
enum class ToolOn { Path, Variable, Nowhere };

class TiledBox {
  public:
    // Makes the folders; a fatal failure when one cannot be made.
    void make() const {
        ASSERT_TRUE(box_.isValid());
        for (const char* sub : {"home", "config", "cache", "tmp", "run"})
            ASSERT_TRUE(QDir(box_.path()).mkpath(QLatin1String(sub)));
        QFile::setPermissions(filePath("run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ExeOwner);
    }
    QString path() const { return box_.path(); }
    QString filePath(const QString& name) const { return box_.filePath(name); }

    // The environment of a program in the box: no display of its own, the box's folders,
    // and only the system's programs besides vorin-level where the case puts it.
    QProcessEnvironment env(ToolOn tool = ToolOn::Path) const {
        QProcessEnvironment e = NoDisplay();
        e.insert("HOME", filePath("home"));
        e.insert("XDG_CONFIG_HOME", filePath("config"));
        e.insert("XDG_CACHE_HOME", filePath("cache"));
        e.insert("XDG_DATA_HOME", filePath("home/.local/share"));
        e.insert("XDG_RUNTIME_DIR", filePath("run"));
        e.insert("TMPDIR", filePath("tmp"));
        e.remove("VORIN_LEVEL");
        const QString system = QStringLiteral("/usr/bin:/bin");
        e.insert("PATH", tool == ToolOn::Path ? kInstallPrefix + "/bin:" + system : system);
        if (tool == ToolOn::Variable) e.insert("VORIN_LEVEL", kInstalledTool);
        return e;
    }

  private:
    QTemporaryDir box_;
};

}  // namespace vorin::testing
