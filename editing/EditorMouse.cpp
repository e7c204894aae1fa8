#include "editing/EditorMouse.h"
