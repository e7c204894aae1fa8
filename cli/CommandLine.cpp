#include "cli/CommandLine.h"

#include <cstdio>

#include "system/FileNames.h"

namespace vorin::cli {

namespace {

void Print(std::FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

// Qt's help text opens with a usage line naming the program by its full path and
// without the command; the rest (options, arguments) is kept.
QString HelpText(const QCommandLineParser& parser, const CommandUsage& usage) {
    QString text = parser.helpText();
    const qsizetype firstLineEnd = text.indexOf(u'\n');
    text.replace(0, firstLineEnd < 0 ? text.size() : firstLineEnd, UsageLine(usage));
    return text;
}

}  // namespace

QString Wrapped(const QString& text, int width) {
    QString out;
    qsizetype lineLength = 0;
    for (const QString& word : text.split(u' ', Qt::SkipEmptyParts)) {
        if (lineLength > 0 && lineLength + 1 + word.size() > width) {
            out += u'\n';
            lineLength = 0;
        } else if (lineLength > 0) {
            out += u' ';
            ++lineLength;
        }
        out += word;
        lineLength += word.size();
    }
    return out;
}

QString UsageLine(const CommandUsage& usage) {
    return QStringLiteral("Usage: %1 %2 [options] %3")
        .arg(QLatin1String(kProgram), QLatin1String(usage.name), QLatin1String(usage.synopsis));
}

std::expected<void, ExitStatus> ParseCommand(QCommandLineParser& parser, const CommandUsage& usage,
                                             const QStringList& arguments) {
    parser.setApplicationDescription(Wrapped(QString::fromUtf8(usage.description), kHelpWidth));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Displays this help."));
    parser.addOption(help);
    // "-o OUT" and "--output OUT", never "-oOUT" read as -o -U -T.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // QCommandLineParser takes the first argument, here the command's name, for the program's.
    const bool parsed = parser.parse(arguments);
    // --help wins over the other mistakes, as a person asking for help expects.
    if (parser.isSet(help)) {
        Print(stdout, HelpText(parser, usage));
        return std::unexpected(ExitStatus::Ok);
    }
    if (!parsed) return std::unexpected(UsageError(usage, parser.errorText()));
    return {};
}

ExitStatus UsageError(const CommandUsage& usage, const QString& message) {
    Print(stderr, QStringLiteral("%1 %2: %3\n%4\nTry '%1 %2 --help' for more.\n")
                      .arg(QLatin1String(kProgram), QLatin1String(usage.name), Printable(message),
                           UsageLine(usage)));
    return ExitStatus::Usage;
}

QStringList CommandArguments(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments << FileNameFromNative(QByteArray(argv[i]));
    return arguments;
}

void PrintLine(const QString& line) {
    Print(stdout, Printable(line) + u'\n');
}

void PrintError(const QString& message) {
    Print(stderr, QStringLiteral("%1: %2\n").arg(QLatin1String(kProgram), Printable(message)));
}

void PrintWarning(const QString& message) {
    Print(stderr,
          QStringLiteral("%1: warning: %2\n").arg(QLatin1String(kProgram), Printable(message)));
}

std::expected<InputOutput, ExitStatus> CheckInputOutput(const CommandUsage& usage,
                                                        const QCommandLineParser& parser,
                                                        const QCommandLineOption& output,
                                                        const char* what, const char* outputHint) {
    const QStringList files = parser.positionalArguments();
    if (files.isEmpty())
        return std::unexpected(
            UsageError(usage, QStringLiteral("no %1 given").arg(QLatin1String(what))));
    if (files.size() > 1)
        return std::unexpected(UsageError(
            usage,
            QStringLiteral("one %1 at a time, not %2").arg(QLatin1String(what)).arg(files.size())));
    if (!parser.isSet(output) || parser.value(output).isEmpty())
        return std::unexpected(UsageError(
            usage, QStringLiteral("no output file given (%1)").arg(QLatin1String(outputHint))));
    return InputOutput{files.first(), parser.value(output)};
}

ExitStatus Failed(const QString& message) {
    PrintError(message);
    return ExitStatus::Failed;
}

QCommandLineOption OutputOption(const QString& what, const QString& valueName) {
    return QCommandLineOption(QStringList{QStringLiteral("o"), QStringLiteral("output")}, what,
                              valueName);
}

QCommandLineOption GraphicsOption() {
    return QCommandLineOption(
        QStringLiteral("graphics"),
        QStringLiteral("Folder with the game's graphics (main.vrnx.89y, backgraph.89y, and "
                       "dass.bmp if any); default: the current folder. Nothing is written "
                       "there."),
        QStringLiteral("DIR"), QStringLiteral("."));
}

}  // namespace vorin::cli
