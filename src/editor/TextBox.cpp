#include "editor/TextBox.h"

#include <QKeyEvent>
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

bool IsCtrlY(const QKeyEvent& key) {
    return key.key() == Qt::Key_Y && key.modifiers() == Qt::ControlModifier;
}

}  // namespace

TextBox::TextBox(int typingLimit, QWidget* parent) : QLineEdit(parent), typingLimit_(typingLimit) {
    if (typingLimit_ > 0) setValidator(new TypingLimit(typingLimit_, this));
}

bool TextBox::event(QEvent* event) {
    // Claimed before the window's redo shortcut sees it, as the box's other keys are.
    if (event->type() == QEvent::ShortcutOverride && IsCtrlY(*static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QLineEdit::event(event);
}

void TextBox::keyPressEvent(QKeyEvent* event) {
    if (IsCtrlY(*event)) {
        redo();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

}  // namespace vorin
