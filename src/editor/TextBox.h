#pragma once
// A text box whose length limit holds for what the user types only: text that
// the editor writes into it (a loaded size of 1000, a loaded name) shows whole.
// QLineEdit's own maximum length would cut that text as well. Ctrl+Y redoes the
// typing, as the platform's own redo key does.

#include <QLineEdit>

namespace vorin {

class TextBox : public QLineEdit {
    Q_OBJECT
  public:
    // typingLimit 0: no limit.
    explicit TextBox(int typingLimit, QWidget* parent = nullptr);

    int typingLimit() const { return typingLimit_; }

  protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    int typingLimit_;
};

}  // namespace vorin
