/*
 * Sends every message box to the installed handler, else to a Qt box when a QApplication exists,
 * else to stderr with a default answer.
 */
#include "hostfw/HostMessages.h"

#include "platform/MessageBox.h"

#include <QApplication>

#include <cstdio>
#include <mutex>

namespace {

std::mutex g_mutex;
HostMessageHandler g_handler;

} // namespace

int HostMessageBox(const std::string& text, const std::string& caption, unsigned flags)
{
    HostMessageHandler handler;
    {
        // The handler is copied under the lock and called outside it, so a handler may itself
        // install another one.
        std::lock_guard lock(g_mutex);
        handler = g_handler;
    }
    if (handler)
        return handler(text, caption, flags);
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        return tessara::MessageBox(text, caption, flags);
    std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
    // A yes/no box answers yes, or no when the second button is the default; any other box gets
    // OK.
    if ((flags & 0x0Fu) != kMbYesNo)
        return kIdOk;
    return (flags & kMbDefButton2) != 0 ? kIdNo : kIdYes;
}

HostMessageHandler SetHostMessageHandler(HostMessageHandler handler)
{
    std::lock_guard lock(g_mutex);
    HostMessageHandler previous = std::move(g_handler);
    g_handler = std::move(handler);
    return previous;
}
