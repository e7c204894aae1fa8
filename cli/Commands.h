#pragma once
// The commands of vorin-level. Each takes its arguments after the program's name
// (the command name first) and gives the program's exit status.

#include <QStringList>

namespace vorin::cli {

int RunInfo(const QStringList& arguments);
int RunCheck(const QStringList& arguments);
int RunFix(const QStringList& arguments);
int RunRender(const QStringList& arguments);
int RunToTmx(const QStringList& arguments);
int RunFromTmx(const QStringList& arguments);
int RunEnableTiled(const QStringList& arguments);
int RunPack(const QStringList& arguments);
int RunUnpack(const QStringList& arguments);
int RunExportGraphics(const QStringList& arguments);
int RunBuildGraphics(const QStringList& arguments);

}  // namespace vorin::cli
