/*
 * Opens its own connection to the test's display, sends one client message to the window and
 * closes the connection again.
 */
#include "XCloseRequest.h"

#include "XSession.h"

// After Qt's headers: Xlib defines macros (None, Bool, Status ...) that Qt's names would meet.
#include <X11/Xlib.h>

namespace vorin::e2e {

bool SendCloseRequest(const XServer& server, const QString& windowId) {
    bool isNumber = false;
    const unsigned long window = windowId.toULong(&isNumber);
    // The id is read as decimal; an empty or non-numeric one ends here, before a connection is
    // opened.
    if (!isNumber) return false;
    Display* display = XOpenDisplay(server.display().toLocal8Bit().constData());
    if (!display) return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the message to the client that created the
    // window.
    const Status sent = XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
    XCloseDisplay(display);
    return sent != 0;
}

}  // namespace vorin::e2e
