#pragma once
// The view's scroll bars: Qt's, with the arrow keys going the way they point
// and the keyboard focus shown as the style shows it on a button.

#include <QScrollBar>

namespace vorin {

class ViewScrollBar : public QScrollBar {
    Q_OBJECT
  public:
    explicit ViewScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

// Whether a widget shows its focus frame: while it has the focus and the focus came by
// the keyboard, as Qt's styles show a focused button (a click takes the frame away).
bool ShowsFocusFrame(const QWidget& widget);
// The focus frame along the edge of a widget.
void PaintFocusFrame(QWidget& widget, QPainter& painter);

}  // namespace vorin
