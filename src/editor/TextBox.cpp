#include "editor/TextBox.h"

#include <QValidator>

namespace vorin {

namespace {

// Refuses an edit that would make the text longer than the limit, as a maximum
// length refuses a key. QLineEdit validates what is typed or pasted, never what
// setText writes.
class TypingLimit : public QValidator {
  public:
    TypingLimit(int limit, QObject* parent) : QValidator(parent), limit_(limit) {}
    State validate(QString& input, int&) const override {
        return input.size() <= limit_ ? Acceptable : Invalid;
    }

  private:
    int limit_;
};

}  // namespace

TextBox::TextBox(int typingLimit, QWidget* parent) : QLineEdit(parent), typingLimit_(typingLimit) {
    if (typingLimit_ > 0) setValidator(new TypingLimit(typingLimit_, this));
}

}  // namespace vorin
