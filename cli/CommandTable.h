#pragma once
// The commands of vorin-level: what its help lists and what its main runs, in
// one table, so a command cannot be run without being listed, nor listed
// without being run.

#include <QStringList>
#include <span>

#include "cli/CommandLine.h"

namespace vorin::cli {

struct Command {
    const char* name;     // "render"
    const char* summary;  // the line the general help shows
    CommandRun run;
};

std::span<const Command> AllCommands();

}  // namespace vorin::cli
