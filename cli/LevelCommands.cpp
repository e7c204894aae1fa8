// info, check and fix: what a level file holds, whether it is whole, and
// mending the checksum that files of older editors lack.

#include <QCommandLineParser>
#include <algorithm>
#include <array>
#include <expected>
#include <functional>
#include <optional>

#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/GroupInput.h"
#include "cli/LevelInput.h"
#include "cli/OutputFiles.h"
#include "formats/ti89/Ti89Header.h"
#include "formats/ti89/VariableFile.h"
#include "render/PictureLookup.h"
#include "system/SafeSave.h"

namespace vorin::cli {

namespace {

using Checksum = FileShape::Checksum;

// Only a matching or wrong checksum has a stored value to quote; for a cut or missing one the
// computed sum alone is shown.
QString ChecksumLine(const FileShape& shape) {
    switch (shape.checksum) {
        case Checksum::Matching:
            return QStringLiteral("present and matching (%1)").arg(Hex16(shape.computed));
        case Checksum::Wrong:
            return QStringLiteral("present and wrong (%1; the data sums to %2)")
                .arg(Hex16(shape.stored), Hex16(shape.computed));
        case Checksum::Cut:
            return QStringLiteral("cut: one byte follows the codes (the data sums to %1)")
                .arg(Hex16(shape.computed));
        // Leaving the switch here puts the last return after it, so the function returns a text
        // whatever the value, and without a default label a compiler can still warn of an
        // enumerator not handled.
        case Checksum::Missing:
            break;
    }
    return QStringLiteral("missing (the data sums to %1; 'vorin-level fix' adds it)")
        .arg(Hex16(shape.computed));
}

// The size on disk and the header's size field are reported side by side because they can
// disagree. A size field of 498 where the whole size is 500 gives "size field 498 (with the
// checksum it should be 500)".
QString FileLine(const FileShape& shape) {
    QString line = ByteCount(static_cast<std::int64_t>(shape.fileSize));
    if (shape.trailing > 0)
        line += QStringLiteral(", %1 of them after the checksum").arg(shape.trailing);
    line += QStringLiteral("; size field %1").arg(shape.sizeField);
    if (!shape.sizeFieldCounts())
        line += QStringLiteral(" (with the checksum it should be %1)").arg(shape.wholeSize());
    return line;
}

void PrintInfo(const QString& shown, const InputLevel& file) {
    const LevelFileFacts& loaded = file.facts;
    const Level& level = file.level;
    const FileShape shape = InspectShape(file);
    QString dataLength =
        QStringLiteral("%1 bytes of at most %2").arg(shape.dataLengthField).arg(kMaxLevelData);
    if (shape.dataLengthField != shape.dataLength())
        dataLength += QStringLiteral(" (but the level data take %1)").arg(shape.dataLength());
    const auto field = [](const char* label, const QString& value) {
        return QStringLiteral("  %1 %2").arg(QString::fromLatin1(label).leftJustified(12), value);
    };
    PrintLine(shown);
    PrintLine(field("level name:", u'"' + Printable(Latin1Text(loaded.name)) + u'"'));
    PrintLine(field("tile set:",
                    QStringLiteral("%1 (%2)").arg(level.tileSet).arg(TileSetName(level.tileSet))));
    PrintLine(field(
        "size:", QStringLiteral("%1 x %2").arg(Counted(level.lastRow + 1, "row", "rows"),
                                               Counted(level.lastCol + 1, "column", "columns"))));
    PrintLine(field("data length:", dataLength));
    PrintLine(field("codes:", QStringLiteral("foreground %1, background %2")
                                  .arg(loaded.foregroundCodes)
                                  .arg(loaded.backgroundCodes)));
    PrintLine(field("checksum:", ChecksumLine(shape)));
    PrintLine(field("file:", FileLine(shape)));
}

// What fix writes for a file that is not whole, or why it leaves the file alone.
struct FixPlan {
    std::vector<std::uint8_t> bytes;
    QStringList changes;
};

std::expected<FixPlan, QString> PlanFix(const InputLevel& file, const FileShape& shape) {
    // Two bytes after the codes that do not match, and more behind them: they may be
    // anything but a checksum, and fix does not overwrite bytes it cannot read.
    if (shape.trailing > 0 && shape.checksum != Checksum::Matching)
        return std::unexpected(
            QStringLiteral("%1 bytes follow the codes, and the first two of them are not the "
                           "checksum; fix does not overwrite bytes it cannot tell the use of "
                           "(load and save the level in the editor to rewrite the file)")
                .arg(shape.fileSize - shape.dataEnd));
    // The file sealed again: the header's size and DataLength counting the data, then the
    // checksum of what was written.
    FixPlan plan{SealVariableFile(file.bytes, shape.dataEnd), {}};
    const std::uint16_t checksum =
        VariableChecksum(VariableData(std::span(plan.bytes).first(shape.dataEnd)));
    if (shape.checksum == Checksum::Matching)  // whatever follows a good checksum stays
        plan.bytes.insert(plan.bytes.end(), file.bytes.begin() + shape.wholeSize(),
                          file.bytes.end());

    if (!shape.dataLengthCounts())
        plan.changes << QStringLiteral("DataLength %1 -> %2")
                            .arg(shape.dataLengthField)
                            .arg(shape.dataLength());
    switch (shape.checksum) {
        case Checksum::Missing:
            plan.changes << QStringLiteral("checksum %1 added").arg(Hex16(checksum));
            break;
        case Checksum::Cut:
            plan.changes << QStringLiteral("cut checksum completed to %1").arg(Hex16(checksum));
            break;
        case Checksum::Wrong:
        case Checksum::Matching:
            if (shape.stored != checksum)
                plan.changes << QStringLiteral("checksum %1 -> %2")
                                    .arg(Hex16(shape.stored), Hex16(checksum));
            break;
    }
    if (!shape.sizeFieldCounts())
        plan.changes
            << QStringLiteral("size field %1 -> %2").arg(shape.sizeField).arg(shape.wholeSize());
    return plan;
}

const CommandUsage kInfoUsage{"info", "FILE...",
                              "Shows, for each level file, the level name, the tile set, the size, "
                              "the data length against its limit, the number of codes of each "
                              "layer and the checksum; for a group file (.89g), its entries and "
                              "each level in it."};
const CommandUsage kCheckUsage{
    "check", "FILE...",
    "Prints one line per level file: OK, or why the editor would refuse it; for a group file "
    "(.89g), one per level in it. A file the editor loads passes, with what the calculator's "
    "link software would find off in brackets: the signature, the entry count, the data "
    "offset, the type, DataLength, the size field or the checksum. Exit status 1 if any file "
    "fails."};
const CommandUsage kFixUsage{
    "fix", "FILE...",
    "Adds or mends the checksum of level files, and the DataLength and size field that count "
    "the data, in place and safely: a file that another program changed in the meantime is "
    "left as that program saved it. Files that are whole already are left byte for byte as "
    "they are."};

// The first of the cells whose value has no picture, and how many there are.
struct UnknownValues {
    // Counts cells, not distinct values: the value 200 in three cells counts 3. The other fields
    // describe a cell only when this is above 0.
    std::int64_t count = 0;
    int value = 0;
    int row = 0;
    int column = 0;
};

// Cells are bytes, so asking once for each of the 256 possible values settles the whole layer, and
// the predicate runs 256 times however large the level is. Rows are searched from the top and each
// from the left, which decides which cell is the first. Cells beyond lastRow or lastCol are
// ignored.
UnknownValues FindUnknown(const Level& level, const Layer& cells,
                          const std::function<bool(int value)>& unknown) {
    std::array<bool, 256> isUnknown{};
    for (int v = 0; v < 256; ++v) isUnknown[static_cast<std::size_t>(v)] = unknown(v);
    UnknownValues found;
    for (int r = 0; r <= level.lastRow; ++r)
        for (int c = 0; c <= level.lastCol; ++c) {
            const std::uint8_t v = cells[r][c];
            if (!isUnknown[v]) continue;
            // At the first hit the count goes from 0 to 1 and the assignment sets it to 1 again
            // along with the place. Later hits only raise the count, so value, row and column keep
            // the first cell.
            if (found.count++ == 0) found = {1, v, r, c};
        }
    return found;
}

// What the editor would draw with the unknown marker with these graphics, a warning a layer:
// the editor loads such a level, so check still passes it.
QStringList UnknownCells(const Level& level, const Graphics& gfx) {
    QStringList warnings;
    // Rows and columns are given as the zero-based indexes of the cell arrays, so the top left
    // cell is row 0, column 0.
    const auto first = [](const UnknownValues& u) {
        return QStringLiteral("the first: %1 at row %2, column %3")
            .arg(u.value)
            .arg(u.row)
            .arg(u.column);
    };
    const int set = level.tileSet;
    // The addresses are compared, not the pictures: a value is unknown when PictureFor hands back
    // the shared marker object itself. This works only while both functions return references to
    // that one object; a copy would never compare equal.
    const UnknownValues tiles = FindUnknown(level, level.foreground, [&](int v) {
        return &PictureFor(gfx, v, set) == &UnknownMarker();
    });
    const auto them = [](std::int64_t count) {
        return count == 1 ? QStringLiteral("it") : QStringLiteral("them");
    };
    // A tile set number of kPictureSets or more has no place in tileCounts, so the message gives a
    // count of 0 instead of indexing past the table.
    if (tiles.count > 0)
        warnings << QStringLiteral(
                        "%1 past the %2 of %3 (%4): the editor draws %5 as the "
                        "unknown marker")
                        .arg(Counted(tiles.count, "foreground value", "foreground values"),
                             Counted(set < kPictureSets
                                         ? gfx.tileCounts[static_cast<std::size_t>(set)]
                                         : 0,
                                     "tile", "tiles"),
                             TileSetName(set), first(tiles), them(tiles.count));
    // Background codes are looked up one higher than they are stored, so code 0 asks for picture
    // 1. The addition is done in int, so code 255 asks for 256 and does not wrap to 0.
    const UnknownValues pieces = FindUnknown(level, level.background, [&](int v) {
        return &PictureFor(gfx, v + 1, kPieceSet) == &UnknownMarker();
    });
    if (pieces.count > 0)
        warnings << QStringLiteral(
                        "%1 past the %2 pieces (%3): the editor draws %4 as the "
                        "unknown marker")
                        .arg(Counted(pieces.count, "background code", "background codes"))
                        .arg(kPieceCount)
                        .arg(first(pieces), them(pieces.count));
    return warnings;
}

// The faults fix does not mend: what the header says the file is.
QStringList IdentityFaults(const FileShape& shape) {
    // The three things fix can mend are set right in a copy, so HeaderFaults is left with the
    // rest. A file with a wrong checksum and a foreign type reports only the type. The caller's
    // shape keeps its real values, which PlanFix still needs.
    FileShape mended = shape;
    mended.checksum = Checksum::Matching;
    mended.sizeField = static_cast<std::int64_t>(shape.wholeSize());
    mended.dataLengthField = shape.dataLength();
    return HeaderFaults(mended);
}

// The level files a command takes, or the exit status of a command line that names none
// or asks for help.
std::expected<QStringList, ExitStatus> ParseLevelFiles(QCommandLineParser& parser,
                                                       const CommandUsage& usage,
                                                       const QStringList& arguments) {
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("Level files."),
                                 QStringLiteral("FILE..."));
    if (auto parsed = ParseCommand(parser, usage, arguments); !parsed)
        return std::unexpected(parsed.error());
    QStringList files = parser.positionalArguments();
    if (files.isEmpty())
        return std::unexpected(UsageError(usage, QStringLiteral("no level file given")));
    return files;
}

// Hands every level file that loads to use(shown name, file), which says whether it passed;
// a refused one goes to refused(shown name, message). Either failing fails the command.
// The level entries of group files go the same way when the command reads groups.
template <class Refused, class Use>
ExitStatus ForEachLevelFile(const QStringList& files, Refused&& refused, Use&& use,
                            const GroupHandling& groups = {}) {
    ExitStatus status = ExitStatus::Ok;
    for (const QString& name : files) {
        const QString shown = Printable(name);
        if (IsGroupFileName(name)) {
            if (!ForEachGroupLevel(name, shown, groups, refused, use)) status = ExitStatus::Failed;
            continue;
        }
        const auto file = ReadInputLevel(name);
        if (!file)
            refused(shown, file.error());
        else if (use(name, shown, *file))
            continue;
        status = ExitStatus::Failed;
    }
    return status;
}

void PrintRefusal(const QString&, const QString& message) {
    PrintError(message);
}

// What info is asked to do: the files it shows.
struct InfoJob {
    QStringList files;
};

std::expected<InfoJob, ExitStatus> ParseInfoOptions(const QStringList& arguments) {
    QCommandLineParser parser;
    auto files = ParseLevelFiles(parser, kInfoUsage, arguments);
    if (!files) return std::unexpected(files.error());
    return InfoJob{std::move(*files)};
}

ExitStatus ShowInfo(const InfoJob& job) {
    bool first = true;
    auto block = [&first] {
        if (!first) PrintLine(QString());
        first = false;
    };
    return ForEachLevelFile(
        job.files, PrintRefusal,
        [&block](const QString&, const QString& shown, const InputLevel& file) {
            block();
            PrintInfo(shown, file);
            return true;
        },
        GroupHandling{true,
                      [&block](const QStringList& lines) {
                          block();
                          for (const QString& line : lines) PrintLine(line);
                      },
                      {}});
}

// What check is asked to do: the files it judges, how strictly, and the graphics folder whose
// unknown cells it warns of, if any.
struct CheckJob {
    QStringList files;
    bool strict = false;
    std::optional<QString> graphicsFolder;
};

std::expected<CheckJob, ExitStatus> ParseCheckOptions(const QStringList& arguments) {
    QCommandLineParser parser;
    const QCommandLineOption strict(
        QStringLiteral("strict"),
        QStringLiteral("Also fail files that the calculator's link software would refuse or read "
                       "wrong: a signature other than **TI89**, an entry count other than 1, a "
                       "data offset other than 82, a type other than 0x1C, a DataLength or size "
                       "field that does not count the data, a missing or wrong checksum."));
    const QCommandLineOption graphicsDir(
        QStringLiteral("graphics"),
        QStringLiteral("Also warn of cells that the editor draws with the unknown marker, with "
                       "the graphics of DIR: a foreground value past the tiles of the level's "
                       "tile set, a background code past the pieces."),
        QStringLiteral("DIR"));
    parser.addOptions({strict, graphicsDir});
    auto files = ParseLevelFiles(parser, kCheckUsage, arguments);
    if (!files) return std::unexpected(files.error());
    CheckJob job{std::move(*files), parser.isSet(strict), std::nullopt};
    if (parser.isSet(graphicsDir)) job.graphicsFolder = parser.value(graphicsDir);
    return job;
}

// Prints a line "OK", "OK (what link software finds)" or, when strict, what it finds; says
// whether the file passed.
bool PrintVerdict(bool strict, const QString& shown, const QStringList& faults) {
    const QString why = faults.join(QStringLiteral("; "));
    if (why.isEmpty()) {
        PrintLine(shown + QStringLiteral(": OK"));
    } else if (strict) {
        PrintLine(QStringLiteral("%1: %2").arg(shown, why));
        return false;
    } else {
        PrintLine(QStringLiteral("%1: OK (%2)").arg(shown, why));
    }
    return true;
}

// The group's own line: what it holds, and the faults of the entries that are no level;
// a group without a level has nothing to check and fails.
bool JudgeGroup(bool strict, const QString& shown, const GroupContent& group) {
    const QString summary = QStringLiteral("%1: a group of %2").arg(shown, GroupSummary(group));
    if (std::ranges::none_of(group.variables, IsLevel)) {
        PrintLine(summary + QStringLiteral("; it holds no level to check"));
        return false;
    }
    PrintLine(summary);
    bool passed = true;
    for (const EntryFault& f : EntryFaults(group))
        passed =
            PrintVerdict(strict, QStringLiteral("%1: %2").arg(shown, f.entry), {f.fault}) && passed;
    return passed;
}

ExitStatus Check(const CheckJob& job) {
    std::unique_ptr<Graphics> gfx;
    if (job.graphicsFolder) {
        auto loaded = LoadGraphics(*job.graphicsFolder);
        if (!loaded) return Failed(loaded.error());
        gfx = std::move(*loaded);
    }
    const bool strict = job.strict;
    return ForEachLevelFile(
        job.files,
        [](const QString& shown, const QString& message) {
            PrintLine(QStringLiteral("%1: %2").arg(shown, message));
        },
        [strict, &gfx](const QString&, const QString& shown, const InputLevel& file) {
            if (gfx)
                for (const QString& warning : UnknownCells(file.level, *gfx))
                    PrintWarning(QStringLiteral("%1: %2").arg(shown, warning));
            return PrintVerdict(strict, shown, HeaderFaults(InspectShape(file)));
        },
        GroupHandling{true, {}, [strict](const QString& shown, const GroupContent& group) {
                          return JudgeGroup(strict, shown, group);
                      }});
}

// What fix is asked to do: the files it mends in place, or only reports on.
struct FixJob {
    QStringList files;
    bool dryRun = false;
};

std::expected<FixJob, ExitStatus> ParseFixOptions(const QStringList& arguments) {
    QCommandLineParser parser;
    const QCommandLineOption dryRun(QStringLiteral("dry-run"),
                                    QStringLiteral("Only report what would be mended."));
    parser.addOption(dryRun);
    auto files = ParseLevelFiles(parser, kFixUsage, arguments);
    if (!files) return std::unexpected(files.error());
    return FixJob{std::move(*files), parser.isSet(dryRun)};
}

// Mends one file in place (or says what it would mend); says whether that went well.
bool FixFile(bool dryRun, const QString& name, const QString& shown, const InputLevel& file) {
    const FileShape shape = InspectShape(file);
    const QStringList notMended = IdentityFaults(shape);
    if (!notMended.isEmpty())
        PrintWarning(QStringLiteral("%1: %2; fix leaves that as it is")
                         .arg(shown, notMended.join(QStringLiteral("; "))));
    if (shape.whole()) {
        PrintLine(shown + QStringLiteral(": already whole, left unchanged"));
        return true;
    }
    const auto plan = PlanFix(file, shape);
    if (!plan) {
        PrintError(QStringLiteral("The level \"%1\" was not fixed: %2.").arg(shown, plan.error()));
        return false;
    }
    const QString changes = plan->changes.join(QStringLiteral("; "));
    if (dryRun) {
        PrintLine(QStringLiteral("%1: would be fixed (%2)").arg(shown, changes));
        return true;
    }
    if (const auto written = WriteFileSafely(name, plan->bytes, &file.stamp); !written) {
        PrintError(
            QStringLiteral("The level \"%1\" was not fixed: %2.").arg(shown, written.error()));
        return false;
    }
    PrintLine(QStringLiteral("%1: fixed (%2)").arg(shown, changes));
    return true;
}

ExitStatus Fix(const FixJob& job) {
    // Each file is rewritten in place: two names of one file would have it fixed twice over.
    if (const auto twice = SharedFileProblem(job.files, {}))
        return Failed(QStringLiteral("The levels were not fixed: %1.").arg(*twice));
    const bool dryRun = job.dryRun;
    return ForEachLevelFile(
        job.files, PrintRefusal,
        [dryRun](const QString& name, const QString& shown, const InputLevel& file) {
            return FixFile(dryRun, name, shown, file);
        });
}

}  // namespace

extern constinit const CommandRun RunInfo = RunInTwoSteps<ParseInfoOptions, ShowInfo>;
extern constinit const CommandRun RunCheck = RunInTwoSteps<ParseCheckOptions, Check>;
extern constinit const CommandRun RunFix = RunInTwoSteps<ParseFixOptions, Fix>;

}  // namespace vorin::cli
