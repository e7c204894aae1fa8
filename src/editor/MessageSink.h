#pragma once
// Every message of the editor goes through one sink, so tests can capture them
// without a modal loop.

#include <QString>
#include <functional>

class QWidget;

namespace vorin {

inline constexpr const char* kAppTitle = "Vorin Pc Editor";

using MessageSink = std::function<void(const QString&)>;

// Shows the text in a modal message box with the editor's title and an OK button.
void ShowMessageBox(QWidget* parent, const QString& text);

// What to do with unsaved changes when the window closes.
enum class CloseAnswer { Save, Discard, Cancel };
using CloseQuestion = std::function<CloseAnswer(const QString&)>;

// Asks in a modal message box with the editor's title: Save (the default, Return),
// Discard, or Cancel (Escape, and the box's own close).
CloseAnswer AskBeforeClosing(QWidget* parent, const QString& text);

}  // namespace vorin
