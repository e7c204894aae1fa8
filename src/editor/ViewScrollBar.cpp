#include "editor/ViewScrollBar.h"

#include <QKeyEvent>
#include <QPainter>

namespace vorin {

ViewScrollBar::ViewScrollBar(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent) {}

void ViewScrollBar::keyPressEvent(QKeyEvent* event) {
    // A scroll bar's controls are inverted so that its wheel scrolls as a page does, which
    // also turns a horizontal bar's Left and Right round; they move the way they point here.
    if (orientation() == Qt::Horizontal && event->modifiers() == Qt::NoModifier &&
        (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)) {
        triggerAction(event->key() == Qt::Key_Right ? SliderSingleStepAdd : SliderSingleStepSub);
        event->accept();
        return;
    }
    QScrollBar::keyPressEvent(event);
}

void ViewScrollBar::paintEvent(QPaintEvent* event) {
    QScrollBar::paintEvent(event);
    if (!ShowsFocusFrame(*this)) return;
    QPainter painter(this);
    PaintFocusFrame(*this, painter);
}

bool ShowsFocusFrame(const QWidget& widget) {
    return widget.hasFocus() && widget.window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

void PaintFocusFrame(QWidget& widget, QPainter& painter) {
    painter.setPen(QPen(widget.palette().color(QPalette::Highlight), 0));
    painter.setBrush(Qt::NoBrush);
    // Two pixels wide along the edge, in the colour the style marks a focused button with.
    painter.drawRect(widget.rect().adjusted(0, 0, -1, -1));
    painter.drawRect(widget.rect().adjusted(1, 1, -2, -2));
}

}  // namespace vorin
