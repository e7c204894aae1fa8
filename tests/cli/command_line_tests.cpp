// The command line itself: help, version, and the wrong uses that exit with 2.
#include <algorithm>
#include <map>
#include <string>

#include "CommandTestSupport.h"
#include "cli/CommandTable.h"

namespace vorin::testing {
namespace {

using UsageTest = CommandTest;

// Runs wrong command lines one after another in the same folder and looks at four things each
// time: the status, a piece of the message, the usage text on the error stream, and an empty
// standard output.
TEST_F(UsageTest, WrongCommandLinesExitWith2AndShowTheUsage) {
    // The level has to exist before the loop, or a case that names a.89y would also be a case of a
    // missing file.
    write(QStringLiteral("a.89y"),
          EditorBytes(*MakeLevel(
                          2, 2, [](int, int) { return 1; }, [](int, int) { return 0; }),
                      "a"));
    // Each message is a fragment searched for with case respected, so the wording differs on
    // purpose: a wrong option before any command is "unknown option '--bogus'", while behind a
    // command it is "Unknown option 'bogus'", without dashes.
    const std::vector<std::pair<QStringList, const char*>> cases = {
        {{}, "no command given"},
        {{"bogus"}, "unknown command 'bogus'"},
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"info"}, "no level file given"},
        {{"check", "--bogus", "a.89y"}, "Unknown option 'bogus'"},
        {{"fix"}, "no level file given"},
        {{"render", "a.89y"}, "no output file given"},
        {{"render", "-o", "x.png"}, "no level file given"},
        {{"render", "a.89y", "a.89y", "-o", "x.png"}, "one level file at a time"},
        {{"render", "a.89y", "-o"}, "Missing value after '-o'"},
        {{"render", "a.89y", "-o", "x.png", "--scale", "0"}, "--scale takes a whole number"},
        {{"render", "a.89y", "-o", "x.png", "--scale", "-2"}, "--scale takes a whole number"},
        {{"render", "a.89y", "-o", "x.png", "--scale", "two"}, "--scale takes a whole number"},
        {{"render", "a.89y", "-o", "x.png", "--scale", "1.5"}, "--scale takes a whole number"},
        {{"render", "a.89y", "-o", "x.png", "--layers", "top"}, "--layers takes both, fg or bg"},
        {{"to-tmx", "a.89y"}, "no output file given"},
        {{"from-tmx", "-o", "b.89y"}, "no map given"},
        {{"export-graphics"}, "no output folder given"},
        {{"export-graphics", "a.89y", "-o", "out"}, "takes no file"},
        {{"build-graphics", "graphics.json"}, "no output file given"},
        {{"build-graphics", "-o", "out"}, "no manifest given"},
        {{"build-graphics", "graphics.json", "-o", "out", "--preview"},
         "Missing value after '--preview'"},
    };
    for (const auto& [args, message] : cases) {
        SCOPED_TRACE(args.join(u' ').toStdString());
        const Ran r = run(args);
        // A run that did not finish has no status worth comparing, so the test stops here instead
        // of going through the remaining cases.
        ASSERT_TRUE(r.finished) << r;
        EXPECT_EQ(r.status, 2) << r;
        EXPECT_TRUE(r.err.contains(QLatin1String(message))) << r;
        EXPECT_TRUE(r.err.contains(QStringLiteral("Usage: vorin-level"))) << r;
        EXPECT_TRUE(r.out.isEmpty()) << r;
    }
    // Checked once after all cases: if any of them had created x.png, b.89y or the folder out
    // before refusing, its name would be listed beside a.89y.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList{"a.89y"});
}

TEST_F(UsageTest, VersionAndHelp) {
    const Ran version = run({"--version"});
    EXPECT_EQ(version.status, 0) << version;
    // The whole output is compared, line end included, so this text has to change together with
    // the program's version.
    EXPECT_EQ(version.out, QStringLiteral("vorin-level 1.2.0\n"));

    // A command's name is looked for with two blanks before it and one behind, so a longer name
    // that merely begins with it does not count as a match.
    const Ran help = run({"--help"});
    EXPECT_EQ(help.status, 0) << help;
    // Every command the program runs, from its own table: the help lists each, and each
    // has help of its own.
    for (const cli::Command& c : cli::AllCommands())
        EXPECT_TRUE(help.out.contains(QStringLiteral("  %1 ").arg(QLatin1String(c.name)))) << help;
    // Every help is read in a terminal of 80 columns.
    const auto widest = [](const QString& text) {
        // Counts UTF-16 units, which equal columns for plain ASCII text. Empty text gives 0.
        qsizetype width = 0;
        for (const QString& line : text.split(u'\n')) width = std::max(width, line.size());
        return width;
    };
    EXPECT_LE(widest(help.out), 80) << help;

    // A command without an entry here still has its help checked below, only not for particular
    // options. The keys are std::string so that lookups compare characters, not pointers.
    const std::map<std::string, QStringList> options = {
        {"check", {"--strict", "--graphics"}},
        {"fix", {"--dry-run"}},
        {"render", {"--output", "--layers", "--scale", "--grid", "--graphics"}},
        {"to-tmx", {"--output", "--graphics"}},
        {"from-tmx", {"--output"}},
        {"export-graphics", {"--output", "--graphics"}},
        {"build-graphics", {"--output", "--nearest", "--preview"}},
        {"pack", {"--output", "--archive"}},
        {"unpack", {"--output", "--force"}},
    };
    // Without this check an entry whose command was renamed would never be found by the loop
    // below, and its options would go untested unnoticed.
    for (const auto& [command, _] : options)
        EXPECT_TRUE(std::ranges::any_of(cli::AllCommands(),
                                        [&](const cli::Command& c) { return command == c.name; }))
            << command << " is no command of the program";
    for (const cli::Command& c : cli::AllCommands()) {
        const char* command = c.name;
        SCOPED_TRACE(command);
        // Help must win over missing arguments: "render" without an output file exits with 2
        // above, but "render --help" exits with 0 and writes nothing to the error stream.
        const Ran r = run({QLatin1String(command), "--help"});
        EXPECT_EQ(r.status, 0) << r;
        EXPECT_TRUE(r.out.startsWith(
            QStringLiteral("Usage: vorin-level %1 [options]").arg(QLatin1String(command))))
            << r;
        if (const auto known = options.find(command); known != options.end()) {
            for (const QString& option : known->second) EXPECT_TRUE(r.out.contains(option)) << r;
        }
        EXPECT_TRUE(r.err.isEmpty()) << r;
        EXPECT_LE(widest(r.out), 80) << r;
    }
}

}  // namespace
}  // namespace vorin::testing
