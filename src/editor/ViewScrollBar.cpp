#include "editor/ViewScrollBar.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>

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
    if (!hasFocus()) return;
    QPainter painter(this);
    PaintFocusFrame(*this, painter);
}

void PaintFocusFrame(QWidget& widget, QPainter& painter) {
    QStyleOptionFocusRect option;
    option.initFrom(&widget);
    option.rect = widget.rect();
    option.backgroundColor = widget.palette().color(QPalette::Window);
    widget.style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, &widget);
}

}  // namespace vorin
