#pragma once

// Input as the display sends it: key presses, clicks and the window manager's
// close put on the X server's queue for a window of this process, from a
// connection of the test's own. The process takes them when its UI thread reads
// the display's events next (pumps, or opens a box), as it takes a user's input
// that came while it was busy. Any thread may send; each call returns once the
// server has the events. Only where the application runs on the xcb platform.

#include <QPoint>

namespace displayinput {

//! True when the application draws on an X display (the xcb platform).
bool Available();
//! Presses and releases the key named by its X keysym name ("z", "Delete") in
//! `window`, with Ctrl held when asked; `focusFirst` gives the window the keyboard
//! focus first, as a window manager does (without it the window may not be the
//! application's active one when the key is read, as on a display without one).
bool Key(unsigned long window, const char* keysym, bool ctrl = false, bool focusFirst = true);
//! A left click at `at` (the window's own pixels).
bool Click(unsigned long window, QPoint at);
//! The window manager's close (WM_DELETE_WINDOW).
bool Close(unsigned long window);

} // namespace displayinput
