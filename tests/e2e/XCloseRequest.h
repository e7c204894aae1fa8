#pragma once
// What a window manager sends when a person closes a window: there is none under
// the test's X server, so the tests send the request themselves.

#include <QString>

namespace vorin::e2e {

class XServer;

// Sends the window a WM_PROTOCOLS client message with WM_DELETE_WINDOW, as a window
// manager does for its close button; false when the display or the window took none.
bool SendCloseRequest(const XServer& server, const QString& windowId);

}  // namespace vorin::e2e
