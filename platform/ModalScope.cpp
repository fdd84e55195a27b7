#include "platform/ModalScope.h"

#include <QGuiApplication>
#include <QThread>

#include <utility>

namespace tessara {

namespace {
thread_local int t_open = 0;
thread_local std::function<void()> t_ended;
} // namespace

ModalScope::ModalScope()
{
    ++t_open;
    // Everything the display sent until now (a round trip makes sure of it) is
    // delivered before the box blocks the windows it was meant for.
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (app != nullptr && QThread::currentThread() == app->thread()) QGuiApplication::sync();
}

ModalScope::~ModalScope()
{
    if (--t_open == 0 && t_ended) t_ended();
}

bool ModalScope::Open()
{
    return t_open > 0;
}

void ModalScope::SetEndedHook(std::function<void()> hook)
{
    t_ended = std::move(hook);
}

} // namespace tessara
