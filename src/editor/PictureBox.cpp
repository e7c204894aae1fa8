#include "editor/PictureBox.h"

#include <QPainter>
#include <cmath>

#include "editor/MouseTranslate.h"
#include "model/Dimensions.h"

namespace vorin {

const QColor PictureBox::kBackColour = QColor(0xD8, 0xD8, 0xD8);
const QColor PictureBox::kPenColour = Qt::black;

PictureBox::PictureBox(QSize pixels, QWidget* parent)
    : QWidget(parent), image_(pixels, QImage::Format_RGB32) {
    image_.fill(kBackColour);
    setFixedSize(pixels);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureBox::drawLine(double x1, double y1, double x2, double y2) {
    QPainter painter(&image_);
    painter.setPen(QPen(kPenColour, 0));
    painter.drawLine(TwipsToPixels(x1), TwipsToPixels(y1), TwipsToPixels(x2), TwipsToPixels(y2));
    update();
}

void PictureBox::drawBox(double x1, double y1, double x2, double y2) {
    const int left = TwipsToPixels(std::min(x1, x2));
    const int right = TwipsToPixels(std::max(x1, x2));
    const int top = TwipsToPixels(std::min(y1, y2));
    const int bottom = TwipsToPixels(std::max(y1, y2));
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
    PaintImage(image_, picture, TwipsToPixels(x), TwipsToPixels(y), mode);
    update(QRect(TwipsToPixels(x), TwipsToPixels(y), picture.width(), picture.height()));
}

void PictureBox::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect r = event->rect();
    painter.drawImage(r.topLeft(), image_, r);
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

}  // namespace vorin
