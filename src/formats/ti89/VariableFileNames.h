#pragma once
// The names TiLP gives the files of a group's variables when it ungroups them.

#include <QString>

#include "formats/ti89/VariableFile.h"

namespace vorin {

// The name TiLP gives the file of a variable: "folder.name.89y", or "name.89y"
// without a folder, with the extension of its type. Slashes, backslashes, dots,
// control bytes and characters with no file-name form become "_", and an empty
// part "_", so the name never leaves the folder it is written into and never
// hides.
QString VariableFileName(const GroupVariable& variable);

}  // namespace vorin
