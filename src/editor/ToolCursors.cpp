#include "editor/ToolCursors.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace vorin {

namespace {

constexpr int kCursorSize = 32;

// A black outline over a white halo, so the cursor shows on every shade of the level.
QCursor DrawnCursor(const QPainterPath& shape, QPoint hotSpot) {
    QPixmap pixmap(kCursorSize, kCursorSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.strokePath(shape, QPen(Qt::white, 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.strokePath(shape, QPen(Qt::black, 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.end();
    return QCursor(pixmap, hotSpot.x(), hotSpot.y());
}

QPainterPath Polygon(std::initializer_list<QPointF> points) {
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(points)));
    path.closeSubpath();
    return path;
}

QCursor BrushCursor() {
    // A pencil, its tip at the hot spot.
    return DrawnCursor(Polygon({{2, 29}, {4, 23}, {22, 5}, {26, 9}, {8, 27}}), {2, 29});
}

QCursor BucketCursor() {
    QPainterPath path = Polygon({{4, 14}, {14, 4}, {26, 16}, {16, 26}});
    path.moveTo(26, 16);
    path.lineTo(28, 24);
    path.addEllipse(QPointF(28, 27), 1.5, 1.5);
    return DrawnCursor(path, {28, 28});
}

QCursor ShapeCursor() {
    QPainterPath path;
    path.moveTo(6, 0);
    path.lineTo(6, 12);
    path.moveTo(0, 6);
    path.lineTo(12, 6);
    path.addRect(14, 14, 14, 10);
    return DrawnCursor(path, {6, 6});
}

QCursor EraserCursor() {
    QPainterPath path = Polygon({{2, 22}, {16, 8}, {26, 18}, {12, 30}});
    path.moveTo(9, 15);
    path.lineTo(19, 25);
    return DrawnCursor(path, {4, 24});
}

QCursor PickerCursor() {
    // A pipette: the tip at the hot spot, the bulb up and right.
    QPainterPath path = Polygon({{2, 29}, {4, 25}, {18, 11}, {21, 14}, {7, 28}});
    path.addEllipse(QPointF(24, 8), 5, 5);
    return DrawnCursor(path, {2, 29});
}

}  // namespace

QCursor ToolCursor(Tool tool) {
    switch (tool) {
        case Tool::Brush:
            return BrushCursor();
        case Tool::BucketFill:
            return BucketCursor();
        case Tool::ShapeFill:
            return ShapeCursor();
        case Tool::Eraser:
            return EraserCursor();
        case Tool::Picker:
            return PickerCursor();
    }
    return QCursor();
}

}  // namespace vorin
