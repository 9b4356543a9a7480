/*
 * Opens an Xlib connection to the named display and fakes key presses on it through XTest; a
 * failed open leaves the display null, so type and the destructor then do nothing.
 */
#include "XKeyboard.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace qf::test {

struct XKeyboard::Connection {
    Display* display = nullptr;
};

XKeyboard::XKeyboard(const std::string& display) : connection_(std::make_unique<Connection>()) {
    connection_->display = XOpenDisplay(display.c_str());
}

XKeyboard::~XKeyboard() {
    if (connection_->display != nullptr) XCloseDisplay(connection_->display);
}

bool XKeyboard::connected() const {
    return connection_->display != nullptr;
}

void XKeyboard::type(Key key) {
    Display* d = connection_->display;
    if (d == nullptr) return;
    // Any key other than F1 is sent as Escape.
    const KeyCode code = XKeysymToKeycode(d, key == Key::F1 ? XK_F1 : XK_Escape);
    XTestFakeKeyEvent(d, code, True, 0);
    XTestFakeKeyEvent(d, code, False, 0);
    // Without the flush, both events could sit in Xlib's output buffer and never reach the server.
    XFlush(d);
}

}  // namespace qf::test
