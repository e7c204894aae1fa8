#pragma once
// A picture box: a widget that owns a persistent image the size of its drawing
// area. All drawing goes into the image, in twips; the widget only shows it,
// so whatever was drawn survives covering and repainting.

#include <QImage>
#include <QRegion>
#include <QWidget>
#include <functional>
#include <span>
#include <utility>
#include <vector>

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
    void imageChanged();
    // Shows again pixels drawn into image() by a drawer that keeps track of them itself.
    void showDrawn(const QRect& pixels) {
        if (!pixels.isEmpty()) update(pixels);
    }
    // What was drawn into the image since the last call, by the box's own drawing and
    // wherever imageChanged() was asked for: the play field's redraw draws those cells again.
    std::vector<QRect> takeDrawnOver() { return std::exchange(drawnOver_, {}); }

    // Marks shown over the image on screen only, so the image keeps exactly what was
    // drawn: each rectangle's one-pixel outline in the pick colour.
    void setMarks(std::vector<QRect> outlines);
    // The pixels that hold cells, which the focus frame leaves alone.
    void setCellArea(const QRegion& cells) { cells_ = cells; }
    // Shows the tooltip below the box instead of under the pointer, where it would hide
    // the cells a resting pointer previews.
    void setToolTipBelow(bool below) { toolTipBelow_ = below; }

    std::function<void(const PointerTwips&)> onMouseDown;
    std::function<void(const PointerTwips&)> onMouseMove;
    std::function<void(const PointerTwips&)> onMouseUp;
    std::function<void()> onLeave;
    std::function<void(const QWheelEvent&)> onWheel;
    // Says whether it took the key.
    std::function<bool(const QKeyEvent&)> onKey;

    static const QColor kBackColour;
    static const QColor kPenColour;
    // The frame of a picked cell: pure red shows on black, both greys and white alike.
    static const QColor kPickFrameColour;

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void noteDrawn(const QRect& pixels);

    QImage image_;
    std::vector<QRect> drawnOver_;
    std::vector<QRect> marks_;
    QRegion cells_;
    bool toolTipBelow_ = false;
};

}  // namespace vorin
