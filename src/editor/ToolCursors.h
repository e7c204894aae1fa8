#pragma once
// The play field's cursor for each tool, drawn here: the platform has no
// cursors for a bucket, an eraser or a pipette.

#include <QCursor>

#include "model/EditingTools.h"

namespace vorin {

QCursor ToolCursor(Tool tool);

}  // namespace vorin
