#pragma once
// A command button whose caption wraps onto several lines when the button is
// narrower than the text (the tall, narrow "New Level" button).

#include <QPushButton>

namespace vorin {

class WrappingButton : public QPushButton {
    Q_OBJECT
  public:
    using QPushButton::QPushButton;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace vorin
