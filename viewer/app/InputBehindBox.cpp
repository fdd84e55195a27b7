#include "viewer/app/InputBehindBox.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <string_view>
#include <utility>

namespace {

std::uint32_t Atom(xcb_connection_t* connection, std::string_view name)
{
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.data());
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (reply == nullptr) return 0;
    const std::uint32_t atom = reply->atom;
    std::free(reply);
    return atom;
}

// The major opcode of the X input extension, by which the toolkit reads the mouse;
// 0: none.
std::uint8_t InputOpcode(xcb_connection_t* connection)
{
    constexpr std::string_view name = "XInputExtension";
    const xcb_query_extension_cookie_t cookie =
        xcb_query_extension(connection, static_cast<std::uint16_t>(name.size()), name.data());
    xcb_query_extension_reply_t* reply = xcb_query_extension_reply(connection, cookie, nullptr);
    if (reply == nullptr) return 0;
    const std::uint8_t opcode = reply->present != 0 ? reply->major_opcode : 0;
    std::free(reply);
    return opcode;
}

// The start of the input extension's device event (XI 2), as the display sends it.
struct DeviceEventHead {
    std::uint8_t responseType;
    std::uint8_t extension;
    std::uint16_t sequence;
    std::uint32_t length;
    std::uint16_t eventType;
    std::uint16_t device;
    std::uint32_t time;
    std::uint32_t detail;  // the button
    std::uint32_t root;
    std::uint32_t event;   // the window
};
static_assert(sizeof(DeviceEventHead) == 28);  // within the 32 bytes every event has
constexpr std::uint16_t kDeviceButtonPress = 4;

// Buttons 4 to 7 are the wheel's turns, not presses.
bool IsWheel(std::uint8_t button)
{
    return button >= 4 && button <= 7;
}

} // namespace

InputBehindBox::InputBehindBox(std::function<void(Kind)> refused) : m_refused(std::move(refused))
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (app == nullptr) return;
    auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr) return;
    m_protocols = Atom(x11->connection(), "WM_PROTOCOLS");
    m_deleteWindow = Atom(x11->connection(), "WM_DELETE_WINDOW");
    m_inputOpcode = InputOpcode(x11->connection());
    app->installNativeEventFilter(this);
    m_installed = true;
}

InputBehindBox::~InputBehindBox()
{
    if (m_installed)
        if (QCoreApplication* app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
}

bool InputBehindBox::Blocked(std::uint32_t window)
{
    const QWidget* modal = QApplication::activeModalWidget();
    // With a pop-up open the toolkit lets input through.
    if (modal == nullptr || QApplication::activePopupWidget() != nullptr) return false;
    const QWindow* box = modal->windowHandle();
    for (const QWindow* candidate : QGuiApplication::allWindows()) {
        // Only windows made already: asking another for its id would make it.
        if (candidate->handle() == nullptr || candidate->winId() != window) continue;
        const QWindow* top = candidate;
        while (top->parent() != nullptr) top = top->parent();
        if (!top->isVisible()) return false;
        // The box itself and the windows it opened take their input.
        for (const QWindow* w = top; w != nullptr; w = w->transientParent())
            if (w == box) return false;
        return true;
    }
    return false;
}

bool InputBehindBox::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t" || message == nullptr) return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    std::uint32_t window = 0;
    Kind kind = Kind::Press;
    switch (event->response_type & 0x7f) {
    case XCB_BUTTON_PRESS: {
        const auto* press = reinterpret_cast<const xcb_button_press_event_t*>(event);
        if (IsWheel(press->detail)) return false;
        window = press->event;
        break;
    }
    case XCB_GE_GENERIC: {
        // The mouse as the input extension brings it (a real pointer; a sent event
        // comes as a plain ButtonPress).
        const auto* device = reinterpret_cast<const DeviceEventHead*>(event);
        if (m_inputOpcode == 0 || device->extension != m_inputOpcode || device->eventType != kDeviceButtonPress ||
            IsWheel(static_cast<std::uint8_t>(device->detail)))
            return false;
        window = device->event;
        break;
    }
    case XCB_KEY_PRESS:
        window = reinterpret_cast<const xcb_key_press_event_t*>(event)->event;
        break;
    case XCB_CLIENT_MESSAGE: {
        const auto* client = reinterpret_cast<const xcb_client_message_event_t*>(event);
        if (client->format != 32 || client->type != m_protocols || client->data.data32[0] != m_deleteWindow)
            return false;
        window = client->window;
        kind = Kind::Close;
        break;
    }
    default:
        return false;
    }
    if (!Blocked(window)) return false;
    // The box in front answers first: it comes to the front with the keyboard. The
    // toolkit then drops the input as usual.
    if (QWidget* modal = QApplication::activeModalWidget()) {
        modal->raise();
        modal->activateWindow();
    }
    QApplication::beep();
    if (m_refused) m_refused(kind);
    return false;
}
