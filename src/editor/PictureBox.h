#pragma once
// A picture box: a widget that owns a persistent image the size of its drawing
// area. All drawing goes into the image, in twips; the widget only shows it,
// so whatever was drawn survives covering and repainting.

#include <QImage>
#include <QWidget>
#include <functional>
#include <span>

#include "editor/PointerTwips.h"
#include "render/Blit.h"

namespace vorin {

class PictureBox : public QWidget {
    Q_OBJECT
  public:
    explicit PictureBox(QSize pixels, QWidget* parent = nullptr);

    QImage& image() { return image_; }
    const QImage& image() const { return image_; }

    // Straight lines from (x1, y1) to (x2, y2) with the box's own pen, all with one
    // painter: the play field's grid of 54 lines, drawn at start-up, would otherwise set
    // up a painter 54 times.
    struct Line {
        double x1, y1, x2, y2;
    };
    void drawLines(std::span<const Line> lines);
    // The outline of the rectangle with the two points as opposite corners.
    void drawBox(double x1, double y1, double x2, double y2);
    // A picture at its natural size with its top-left corner at (x, y) twips.
    void paintPicture(const QImage& picture, double x, double y, PaintMode mode = PaintMode::Copy);
    // Asks the widget to show the image again after drawing into image() directly.
    void imageChanged() { update(); }

    std::function<void(const PointerTwips&)> onMouseDown;
    std::function<void(const PointerTwips&)> onMouseMove;
    std::function<void(const PointerTwips&)> onMouseUp;

    static const QColor kBackColour;
    static const QColor kPenColour;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    QImage image_;
};

}  // namespace vorin
