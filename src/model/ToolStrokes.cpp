#include "model/ToolStrokes.h"

#include <algorithm>

#include "model/CellActions.h"
#include "model/LevelTools.h"
#include "model/PlayFieldRules.h"
#include "model/PointerButtons.h"
#include "model/RectangleCopy.h"
#include "model/ViewBounds.h"

namespace vorin {

namespace {

// The press or move the brush's own rules take in every tool.
bool IsCtrlCopy(const FieldPointer& pointer) {
    return pointer.modifiers == kCtrlKey &&
           (pointer.buttons == kButtonLeft || pointer.buttons == kButtonRight);
}

std::optional<LevelLayer> LayerOfButton(std::int16_t buttons) {
    if (buttons == kButtonLeft) return LevelLayer::Foreground;
    if (buttons == kButtonRight) return LevelLayer::Background;
    return std::nullopt;
}

// The level cell under a view cell the level shows; none elsewhere.
std::optional<LevelCell> CellOfLevel(const Level& level, ScrollOffset scroll, ViewCell at) {
    if (!IsEditable(level, at.row, at.col)) return std::nullopt;
    return LevelCellAt(scroll, at);
}

// Where a drag that left the view ends: the level cell in line with the pointer, kept
// within the layers; the fill keeps to the level itself.
LevelCell CellTowards(ScrollOffset scroll, ViewCell at) {
    return LevelCell{std::clamp(at.row + scroll.row, 0, kMaxIndex),
                     std::clamp(at.col + scroll.col, 0, kMaxIndex)};
}

FieldEdit StartShape(EditingTools& tools, LevelCell from, LevelLayer layer) {
    tools.shape = ShapeDrag{from, layer};
    FieldEdit edit;
    edit.outlineTimer = OutlineTimer::Start;
    edit.outlineCorners = OutlineCorners::Both;
    return edit;
}

FieldEdit UseToolAt(Level& level, EditingTools& tools, LevelLayer layer, LevelCell cell,
                    const TileCounts& tileCounts) {
    switch (tools.tool) {
        case Tool::BucketFill:
            return BucketFill(level, tools, layer, cell);
        case Tool::ShapeFill:
            return StartShape(tools, cell, layer);
        case Tool::Eraser:
            return EraseCell(level, layer, cell);
        case Tool::Picker:
            PickFromLevel(tools, level, tileCounts, layer, cell);
            tools.tool = Tool::Brush;
            return {};
        case Tool::Brush:
            break;
    }
    return {};
}

}  // namespace

FieldEdit PressWithTool(Level& level, EditingTools& tools, ScrollOffset scroll,
                        const FieldPointer& pointer, const TileCounts& tileCounts) {
    if (tools.tool == Tool::Brush || IsCtrlCopy(pointer) || pointer.buttons == kButtonMiddle)
        return PressOnPlayField(level, tools, scroll, pointer);
    const auto layer = LayerOfButton(pointer.buttons);
    const auto cell = CellOfLevel(level, scroll, pointer.cell);
    if (!layer || !cell) return {};
    return UseToolAt(level, tools, *layer, *cell, tileCounts);
}

FieldEdit MoveWithTool(Level& level, EditingTools& tools, ScrollOffset scroll,
                       const FieldPointer& pointer) {
    if (tools.tool == Tool::Brush) return MoveOnPlayField(level, tools, scroll, pointer);
    if (pointer.modifiers == kCtrlKey && tools.selecting)
        return UpdateSelection(tools, pointer.corner);
    if (pointer.buttons == kButtonMiddle) return ResetCell(level, scroll, pointer.cell);
    if (tools.tool == Tool::ShapeFill && tools.shape) {
        FieldEdit edit;
        edit.outlineCorners = OutlineCorners::End;
        return edit;
    }
    if (tools.tool != Tool::Eraser) return {};
    const auto layer = LayerOfButton(pointer.buttons);
    const auto cell = CellOfLevel(level, scroll, pointer.cell);
    if (!layer || !cell) return {};
    return EraseCell(level, *layer, *cell);
}

FieldEdit ReleaseWithTool(Level& level, EditingTools& tools, ScrollOffset scroll,
                          const FieldPointer& pointer) {
    FieldEdit edit;
    // The shape fills on the release of the button that began it.
    if (tools.shape && LayerOfButton(pointer.buttons) == tools.shape->layer) {
        edit = FillRectangle(level, tools, tools.shape->layer, tools.shape->from,
                             CellTowards(scroll, pointer.cell));
        tools.shape.reset();
    }
    edit += ReleaseOnPlayField(level, tools, scroll, pointer);
    return edit;
}

}  // namespace vorin
