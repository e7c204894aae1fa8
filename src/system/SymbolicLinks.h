#pragma once
// Symbolic links as a program that installs one sees them: where the running program lies,
// where a link leads, and a new link.

#include <QString>
#include <expected>
#include <optional>

namespace vorin {

// The real path of the running program (where /proc/self/exe leads), or the system's reason
// why it is not known.
std::expected<QString, QString> RunningProgramPath();

// Where the link at path leads, links followed (empty when it leads nowhere), or nothing when
// there is no link at path.
std::optional<QString> LinkTarget(const QString& path);

// Whether the link was made now or was there already, made by another program meanwhile.
enum class NewLink { Made, FoundMade };

// Makes the link at link, leading to target, or gives the system's reason why it cannot. A link
// there already that holds exactly target is the one this would make: FoundMade. Anything
// else at link is refused ("File exists").
std::expected<NewLink, QString> MakeSymbolicLink(const QString& target, const QString& link);

}  // namespace vorin
