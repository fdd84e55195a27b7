/*
 * Puts synthetic X11 input on the server for a window: each public call opens a display connection
 * of its own, builds a key, button or client-message event and sends it with XSendEvent.
 * OnOwnConnection then syncs and closes that connection, so a call returns only after the server
 * has handled the events. Available tells callers whether the application is on the xcb platform
 * at all.
 */
#include "tests/support/DisplayInput.h"

#include <QGuiApplication>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>
#include <functional>

namespace displayinput {

namespace {

// Runs send on a connection of its own and waits until the server has handled it.
// Events go to the client that made the window (an empty event mask), whatever
// input it chose to select.
bool OnOwnConnection(const std::function<bool(Display*)>& send)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return false;
    const bool sent = send(display);
    // XSync waits until the server has processed every request sent here, whatever send returned;
    // a false from send still syncs and closes the connection.
    XSync(display, False);
    XCloseDisplay(display);
    return sent;
}

XKeyEvent KeyEventFor(Display* display, Window window, unsigned keycode, unsigned state, int type)
{
    XKeyEvent event;
    // Zeroing first leaves every field not set below at zero.
    std::memset(&event, 0, sizeof event);
    event.type = type;
    event.display = display;
    event.window = window;
    event.root = DefaultRootWindow(display);
    event.subwindow = 0;
    event.time = CurrentTime;
    event.x = event.y = event.x_root = event.y_root = 1;
    event.state = state;
    event.keycode = keycode;
    event.same_screen = True;
    return event;
}

} // namespace

bool Available()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

bool Key(unsigned long window, const char* keysym, bool ctrl, bool focusFirst)
{
    return OnOwnConnection([&](Display* display) {
        const KeySym sym = XStringToKeysym(keysym);
        const KeyCode code = XKeysymToKeycode(display, sym);
        // A keysym name X does not know, or one with no key in the current keymap, sends nothing
        // and gives false.
        if (sym == NoSymbol || code == 0) return false;
        if (focusFirst) XSetInputFocus(display, window, RevertToParent, CurrentTime);
        const unsigned state = ctrl ? ControlMask : 0;
        XKeyEvent press = KeyEventFor(display, window, code, state, KeyPress);
        XKeyEvent release = KeyEventFor(display, window, code, state, KeyRelease);
        // The release is sent only after the press was accepted; a zero from XSendEvent gives
        // false.
        return XSendEvent(display, window, False, NoEventMask, reinterpret_cast<XEvent*>(&press)) != 0 &&
               XSendEvent(display, window, False, NoEventMask, reinterpret_cast<XEvent*>(&release)) != 0;
    });
}

bool Click(unsigned long window, QPoint at)
{
    return OnOwnConnection([&](Display* display) {
        int rootX = 0, rootY = 0;
        Window child = 0;
        // Converts window pixels to root pixels for x_root and y_root: a window whose origin is at
        // (100,50) on the root, clicked at (10,20), gives (110,70).
        XTranslateCoordinates(display, window, DefaultRootWindow(display), at.x(), at.y(), &rootX, &rootY, &child);
        XButtonEvent event;
        std::memset(&event, 0, sizeof event);
        event.display = display;
        event.window = window;
        event.root = DefaultRootWindow(display);
        event.time = CurrentTime;
        event.x = at.x();
        event.y = at.y();
        event.x_root = rootX;
        event.y_root = rootY;
        event.button = Button1;
        event.same_screen = True;
        event.type = ButtonPress;
        bool sent = XSendEvent(display, window, False, NoEventMask, reinterpret_cast<XEvent*>(&event)) != 0;
        event.type = ButtonRelease;
        // X reports the button state as it was before the event, so a release carries Button1 as
        // still held.
        event.state = Button1Mask;
        sent = sent && XSendEvent(display, window, False, NoEventMask, reinterpret_cast<XEvent*>(&event)) != 0;
        return sent;
    });
}

bool Close(unsigned long window)
{
    return OnOwnConnection([&](Display* display) {
        XClientMessageEvent event;
        std::memset(&event, 0, sizeof event);
        event.type = ClientMessage;
        event.display = display;
        event.window = window;
        // WM_PROTOCOLS with WM_DELETE_WINDOW in data.l[0] and the time in data.l[1] is the ICCCM
        // close message; format 32 makes data read as longs.
        event.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        event.format = 32;
        event.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
        event.data.l[1] = CurrentTime;
        return XSendEvent(display, window, False, NoEventMask, reinterpret_cast<XEvent*>(&event)) != 0;
    });
}

} // namespace displayinput
