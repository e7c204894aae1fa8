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

}  // namespace vorin
