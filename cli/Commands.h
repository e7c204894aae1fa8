#pragma once
// The commands of vorin-level. Each takes its arguments after the program's name
// (the command name first) and gives the program's exit status. Each is two steps: the
// arguments parsed into a job that names every input and output (or the exit status when
// the command is done already: its help, a usage error, a refusal told), then the job run.

#include <QStringList>

#include "cli/CommandLine.h"

namespace vorin::cli {

extern const CommandRun RunInfo;
extern const CommandRun RunCheck;
extern const CommandRun RunFix;
extern const CommandRun RunRender;
extern const CommandRun RunToTmx;
extern const CommandRun RunFromTmx;
extern const CommandRun RunEnableTiled;
extern const CommandRun RunPack;
extern const CommandRun RunUnpack;
extern const CommandRun RunExportGraphics;
extern const CommandRun RunBuildGraphics;

}  // namespace vorin::cli
