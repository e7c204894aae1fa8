#pragma once
// What every command of vorin-level shares: its exit statuses, the parsing of
// its options with their help and usage texts, and the lines it prints.

#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <expected>

#include "system/DisplayText.h"

namespace vorin::cli {

inline constexpr char kProgram[] = "vorin-level";

// How a command ends: the program's exit status. A signal during a save never comes back
// here: its handler ends the program with 128 + the signal's number (system/SignalCleanup.h).
enum class ExitStatus : int {
    Ok = 0,
    Failed = 1,  // a file was refused or a check failed
    Usage = 2,   // the command line itself is wrong
};

// How a command presents itself in its help and usage texts.
struct CommandUsage {
    const char* name;      // "render"
    const char* synopsis;  // "FILE -o OUT.png"
    const char* description;
};

// Parses the command's arguments (arguments[0] is the command name). Gives the exit status
// when the command is done already: its help was asked for (printed on stdout) or the
// options are wrong (message and usage on stderr). The parser must hold the command's
// options; --help is added here.
std::expected<void, ExitStatus> ParseCommand(QCommandLineParser& parser, const CommandUsage& usage,
                                             const QStringList& arguments);

// A command: takes the arguments after the program's name (the command name first) and gives
// the program's exit status.
using CommandRun = ExitStatus (*)(const QStringList& arguments);

// A command of the two steps: the arguments parsed into a job, or the status the parse ended
// the command with; then the job run.
template <auto Parse, auto Run>
ExitStatus RunInTwoSteps(const QStringList& arguments) {
    const auto job = Parse(arguments);
    return job ? Run(*job) : job.error();
}

// Prints the message and the command's usage on stderr; gives ExitStatus::Usage.
ExitStatus UsageError(const CommandUsage& usage, const QString& message);

// Help text is read in a terminal of 80 columns, as Qt lays out the options' help.
inline constexpr int kHelpWidth = 79;

// The text broken at blanks into lines of at most width characters (a word longer than
// that stands alone).
QString Wrapped(const QString& text, int width);

// "Usage: vorin-level render [options] FILE -o OUT.png"
QString UsageLine(const CommandUsage& usage);

// The program's arguments after its name, each kept byte for byte: a file name that is not
// UTF-8 stays the name of its file (system/FileNames.h); NativeFileName gives its bytes.
QStringList CommandArguments(int argc, char** argv);

// A line of results on stdout. Every line printed goes through Printable
// (system/DisplayText.h), so that no byte of a file or file name reaches the
// terminal as a control character, whatever the caller forgot.
void PrintLine(const QString& line);
// "vorin-level: <message>" on stderr.
void PrintError(const QString& message);
// "vorin-level: warning: <message>" on stderr.
void PrintWarning(const QString& message);

// The --graphics option that render and to-tmx share.
QCommandLineOption GraphicsOption();
// The one input file and the output of a conversion's command line.
struct InputOutput {
    QString input;
    QString output;
};
// What a conversion needs on its command line: one input file (what it is, for
// the message) and the output option; the exit status of a usage error when not.
std::expected<InputOutput, ExitStatus> CheckInputOutput(const CommandUsage& usage,
                                                        const QCommandLineParser& parser,
                                                        const QCommandLineOption& output,
                                                        const char* what, const char* outputHint);

// Prints the message as an error and gives the status of a refused file.
ExitStatus Failed(const QString& message);

// -o, --output: the file a command writes.
QCommandLineOption OutputOption(const QString& what, const QString& valueName);

}  // namespace vorin::cli
