#pragma once
// What every command of vorin-level shares: its exit statuses, the parsing of
// its options with their help and usage texts, and the lines it prints.

#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <optional>

#include "system/DisplayText.h"

namespace vorin::cli {

inline constexpr char kProgram[] = "vorin-level";

enum ExitStatus : int {
    kExitOk = 0,
    kExitFailed = 1,  // a file was refused or a check failed
    kExitUsage = 2,   // the command line itself is wrong
};

// How a command presents itself in its help and usage texts.
struct CommandUsage {
    const char* name;      // "render"
    const char* synopsis;  // "FILE -o OUT.png"
    const char* description;
};

// Parses the command's arguments (arguments[0] is the command name). Returns
// the exit status when the command is done already: its help was asked for
// (printed on stdout) or the options are wrong (message and usage on stderr).
// The parser must hold the command's options; --help is added here.
std::optional<int> ParseCommand(QCommandLineParser& parser, const CommandUsage& usage,
                                const QStringList& arguments);

// Prints the message and the command's usage on stderr; gives kExitUsage.
int UsageError(const CommandUsage& usage, const QString& message);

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
// What a conversion needs on its command line: one input file (what it is, for
// the message) and the output option; the exit status of a usage error when not.
std::optional<int> CheckInputOutput(const CommandUsage& usage, const QCommandLineParser& parser,
                                    const QCommandLineOption& output, const char* what,
                                    const char* outputHint);

// Prints the message as an error and gives the status of a refused file.
int Failed(const QString& message);

// -o, --output: the file a command writes.
QCommandLineOption OutputOption(const QString& what, const QString& valueName);

}  // namespace vorin::cli
