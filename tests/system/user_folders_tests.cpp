// The user's configuration and cache folders: an XDG variable counts only as an absolute path,
// else the folder in an absolute HOME that is a folder, else none, and why.
#include <gtest/gtest.h>
#include <QTemporaryDir>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include "TestSupport.h"
#include "system/UserFolders.h"

namespace vorin {
namespace {

// Sets or clears a variable for one scope, and puts back what was there.
class ScopedVariable {
  public:
    // No value means the variable is unset, which is not the same as set to an empty string.
    ScopedVariable(const char* name, std::optional<std::string> value) : name_(name) {
        // The old value is copied before the change, since setenv and unsetenv may invalidate the
        // pointer getenv gave.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    // A copy would put the old value back a second time, perhaps over a later setting.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;
    ~ScopedVariable() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

  private:
    // Only the pointer is kept, so the name must outlive this object; the callers here pass string
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(UserFolders, TheVariableCountsOnlyAsAnAbsolutePathElseTheHomeFolderDoes) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const std::string homePath = home.path().toStdString();
    // Nothing makes this folder, so as HOME it is an absolute path that leads nowhere.
    const std::string missing = homePath + "/missing";
    const struct {
        const char* variable;
        const char* inHome;
        std::function<std::expected<QString, QString>()> folder;
    } kinds[] = {{"XDG_CACHE_HOME", ".cache", UserCacheFolder},
                 {"XDG_CONFIG_HOME", ".config", UserConfigFolder}};
    // What the folder is: the variable's value, the home folder's subfolder, or a refusal.
    enum class Gives { Variable, InHome, NoAbsolutePath, HomeNoFolder };
    const struct {
        const char* what;
        // Unset is std::nullopt and set but empty is "", so the table can tell the two apart.
        std::optional<std::string> variable;
        std::optional<std::string> home;
        Gives gives;
    } cases[] = {
        {"an absolute variable, also one that is not there yet", "/nowhere/yet", homePath,
         Gives::Variable},
        {"an absolute variable needs no home", "/nowhere/yet", std::nullopt, Gives::Variable},
        {"a relative variable is ignored", "relative/folder", homePath, Gives::InHome},
        {"an empty variable is ignored", "", homePath, Gives::InHome},
        {"no variable", std::nullopt, homePath, Gives::InHome},
        {"a relative home", std::nullopt, "relative/home", Gives::NoAbsolutePath},
        {"a relative variable and no home", "relative/folder", std::nullopt, Gives::NoAbsolutePath},
        {"an empty home", std::nullopt, "", Gives::NoAbsolutePath},
        {"a home that is no folder", std::nullopt, missing, Gives::HomeNoFolder},
    };
    // Both kinds go through all nine cases, 18 runs, so the cache and configuration folders are
    // held to the same rules.
    for (const auto& kind : kinds) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(kind.variable) + ": " + c.what);
            // Both variables are set before the folder is asked for and put back at the end of
            // each pass, also when an ASSERT leaves the test early.
            const ScopedVariable variable(kind.variable, c.variable);
            const ScopedVariable homeVariable("HOME", c.home);
            const auto folder = kind.folder();
            const QString name = QLatin1String(kind.variable);
            switch (c.gives) {
                case Gives::Variable:
                    // The path comes back as given although /nowhere/yet need not exist. Each row
                    // that expects this has a variable, so it can be dereferenced.
                    EXPECT_EQ(folder, QString::fromStdString(*c.variable));
                    break;
                case Gives::InHome:
                    // The subfolder was not made in the temporary home, so the answer must not
                    // depend on its being there.
                    EXPECT_EQ(folder, home.path() + u'/' + QLatin1String(kind.inHome));
                    break;
                case Gives::NoAbsolutePath:
                    // Reading error() of a result that holds a value is undefined, so the test
                    // stops here first.
                    ASSERT_FALSE(folder.has_value());
                    EXPECT_EQ(
                        folder.error(),
                        QStringLiteral("neither %1 nor HOME is set to an absolute path").arg(name));
                    break;
                case Gives::HomeNoFolder:
                    ASSERT_FALSE(folder.has_value());
                    // The message quotes HOME, and the one row that leads here sets it to missing.
                    EXPECT_EQ(folder.error(),
                              QStringLiteral("%1 is not set to an absolute path, and HOME "
                                             "(\"%2\") is not a folder")
                                  .arg(name, QString::fromStdString(missing)));
                    break;
            }
        }
    }
}

}  // namespace
}  // namespace vorin
