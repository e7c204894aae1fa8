#include "editor/PictureBox.h"

#include <QKeyEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <optional>

#include "editor/MouseTranslate.h"
#include "editor/ViewScrollBar.h"
#include "model/Dimensions.h"

namespace vorin {

const QColor PictureBox::kBackColour = QColor(0xD8, 0xD8, 0xD8);
const QColor PictureBox::kPenColour = Qt::black;
const QColor PictureBox::kPickFrameColour = QColor(0xFF, 0x00, 0x00);

PictureBox::PictureBox(QSize pixels, QWidget* parent)
    : QWidget(parent), image_(pixels, QImage::Format_RGB32) {
    image_.fill(kBackColour);
    setFixedSize(pixels);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

namespace {

// A line along a row or a column of the image, clipped to it, both end points drawn, as
// QPainter draws a line of width 0. The grid is all such lines, and is drawn this way at
// start-up, where QPainter's raster engine would spend a hundred instructions a pixel.
bool DrawStraightLine(QImage& image, int x1, int y1, int x2, int y2, QRgb colour) {
    if (x1 != x2 && y1 != y2) return false;
    const int left = std::max(std::min(x1, x2), 0);
    const int right = std::min(std::max(x1, x2), image.width() - 1);
    const int top = std::max(std::min(y1, y2), 0);
    const int bottom = std::min(std::max(y1, y2), image.height() - 1);
    for (int y = top; y <= bottom; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        std::fill(row + left, row + std::max(right + 1, left), colour);
    }
    return true;
}

}  // namespace

void PictureBox::noteDrawn(const QRect& pixels) {
    // A drag's previews paint hundreds of pictures between two redraws: past a few rectangles
    // the one around them all will do.
    constexpr std::size_t kKept = 64;
    if (drawnOver_.size() == kKept) {
        QRect all;
        for (const QRect& r : drawnOver_) all |= r;
        drawnOver_.assign(1, all);
    }
    drawnOver_.push_back(pixels);
}

void PictureBox::imageChanged() {
    noteDrawn(image_.rect());
    update();
}

void PictureBox::drawLines(std::span<const Line> lines) {
    std::optional<QPainter> painter;
    for (const Line& l : lines) {
        const int x1 = TwipsToPixels(l.x1), y1 = TwipsToPixels(l.y1);
        const int x2 = TwipsToPixels(l.x2), y2 = TwipsToPixels(l.y2);
        // A pixel more around each line, wherever the painter rounds its end points.
        noteDrawn(QRect(QPoint(x1, y1), QPoint(x2, y2)).normalized().adjusted(-1, -1, 1, 1));
        if (DrawStraightLine(image_, x1, y1, x2, y2, kPenColour.rgb())) continue;
        if (!painter) {
            painter.emplace(&image_);
            painter->setPen(QPen(kPenColour, 0));
        }
        painter->drawLine(x1, y1, x2, y2);
    }
    update();
}

void PictureBox::drawBox(double x1, double y1, double x2, double y2) {
    const int left = TwipsToPixels(std::min(x1, x2));
    const int right = TwipsToPixels(std::max(x1, x2));
    const int top = TwipsToPixels(std::min(y1, y2));
    const int bottom = TwipsToPixels(std::max(y1, y2));
    for (const QRect& line :
         {QRect(left, top, right - left + 1, 1), QRect(left, bottom, right - left + 1, 1),
          QRect(left, top, 1, bottom - top + 1), QRect(right, top, 1, bottom - top + 1)})
        noteDrawn(line.adjusted(-1, -1, 1, 1));
    QPainter painter(&image_);
    painter.setPen(QPen(kPenColour, 0));
    // Four lines, each with both end points, so the outline covers both corners exactly.
    painter.drawLine(left, top, right, top);
    painter.drawLine(left, bottom, right, bottom);
    painter.drawLine(left, top, left, bottom);
    painter.drawLine(right, top, right, bottom);
    update();
}

void PictureBox::paintPicture(const QImage& picture, double x, double y, PaintMode mode) {
    const QRect drawn(TwipsToPixels(x), TwipsToPixels(y), picture.width(), picture.height());
    PaintImage(image_, picture, drawn.x(), drawn.y(), mode);
    noteDrawn(drawn);
    update(drawn);
}

void PictureBox::setMarks(std::vector<QRect> outlines) {
    if (outlines == marks_) return;
    for (const QRect& r : marks_) update(r.adjusted(0, 0, 1, 1));
    marks_ = std::move(outlines);
    for (const QRect& r : marks_) update(r.adjusted(0, 0, 1, 1));
}

bool PictureBox::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip && toolTipBelow_) {
        QToolTip::showText(mapToGlobal(QPoint(0, height())), toolTip(), this);
        return true;
    }
    return QWidget::event(event);
}

void PictureBox::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect r = event->rect();
    painter.drawImage(r.topLeft(), image_, r);
    painter.setPen(QPen(kPickFrameColour, 0));
    for (const QRect& mark : marks_) painter.drawRect(mark);
    if (ShowsFocusFrame(*this)) {
        painter.setClipRegion(QRegion(rect()).subtracted(cells_));
        PaintFocusFrame(*this, painter);
    }
}

void PictureBox::mousePressEvent(QMouseEvent* event) {
    if (onMouseDown) onMouseDown(TranslateButtonEvent(*event));
    event->accept();
}

void PictureBox::mouseMoveEvent(QMouseEvent* event) {
    if (onMouseMove) onMouseMove(TranslateMoveEvent(*event));
    event->accept();
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event) {
    if (onMouseUp) onMouseUp(TranslateButtonEvent(*event));
    event->accept();
}

void PictureBox::leaveEvent(QEvent* event) {
    if (onLeave) onLeave();
    QWidget::leaveEvent(event);
}

void PictureBox::wheelEvent(QWheelEvent* event) {
    if (!onWheel) return QWidget::wheelEvent(event);
    onWheel(*event);
    event->accept();
}

void PictureBox::keyPressEvent(QKeyEvent* event) {
    if (onKey && onKey(*event)) return event->accept();
    QWidget::keyPressEvent(event);
}

}  // namespace vorin
