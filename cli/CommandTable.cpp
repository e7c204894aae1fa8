#include "cli/CommandTable.h"

#include "cli/Commands.h"

namespace vorin::cli {

namespace {

// Not constexpr: the commands are defined in their own files. Each is constant-initialised
// there, so the table never sees one before it is set.
const Command kCommands[] = {
    {"info", "show what level files hold: name, tile set, size, codes, checksum", RunInfo},
    {"check", "one line per level file, OK or the reason; status 1 if any fails", RunCheck},
    {"fix", "add or mend the checksum of level files, in place", RunFix},
    {"render", "draw a whole level into a PNG picture, as the editor draws it", RunRender},
    {"to-tmx", "write a level as a Tiled map with its tilesets", RunToTmx},
    {"from-tmx", "write a Tiled map back as a level file", RunFromTmx},
    {"enable-tiled", "link the Tiled extension, so Tiled opens and saves level files",
     RunEnableTiled},
    {"pack", "put level files and main.vrnx.89y into one group file (.89g)", RunPack},
    {"unpack", "write each variable of a group file as a file of its own", RunUnpack},
    {"export-graphics", "write the game's graphics as PNG sheets and a manifest",
     RunExportGraphics},
    {"build-graphics", "build the game's graphics files from PNG sheets", RunBuildGraphics},
};

}  // namespace

std::span<const Command> AllCommands() {
    return kCommands;
}

}  // namespace vorin::cli
