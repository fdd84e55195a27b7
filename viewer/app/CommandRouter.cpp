#include "viewer/app/CommandRouter.h"
#include "platform/Log.h"
#include "platform/ModalScope.h"
#include "viewer/render/LongWorkGuard.h"

#include <QtGlobal>

#include <exception>

bool CommandRouter::Handled(unsigned id) const
{
    for (const CommandMap* map : m_chain) {
        if (map != nullptr && map->FindCommand(id) != nullptr) return true;
    }
    return false;
}

CommandUi CommandRouter::QueryUi(unsigned id) const
{
    CommandUi ui;
    for (const CommandMap* map : m_chain) {
        if (map == nullptr) continue;
        if (const CommandMap::UpdateHandler* update = map->FindUpdate(id)) {
            try {
                (*update)(ui);
            } catch (const std::exception& e) {
                tessara::Log("command %u: update failed: %s", id, e.what());
            }
            return ui;
        }
    }
    ui.enabled = Handled(id);
    return ui;
}

bool CommandRouter::Busy() const
{
    return m_running > 0 || LongWorkGuard::CommandsWaitOnThisThread() || tessara::ModalScope::Open();
}

bool CommandRouter::Queue(unsigned id)
{
    if (!Handled(id)) return false;
    m_queued.push_back(id);
    return true;
}

bool CommandRouter::Route(unsigned id)
{
    if (m_duringLongWork.count(id) != 0) return RunNow(id);
    // Long work on this thread pumps events (with the view locked, or while the host
    // is asked), and so do a running command's boxes and dialogs: a command pressed
    // then waits for its end, behind those pressed before it, instead of starting a
    // second command under it. Work on the pipe worker does not: a command then
    // waits for the lock, as the worker waits for a command's.
    if (Busy() || !m_queued.empty()) {
        Queue(id);
        return false;
    }
    return RunNow(id);
}

std::vector<unsigned> CommandRouter::RunQueued()
{
    std::vector<unsigned> refused;
    while (!m_queued.empty() && !Busy()) {
        const unsigned id = m_queued.front();
        m_queued.pop_front();
        if (!RunNow(id)) refused.push_back(id);
    }
    return refused;
}

bool CommandRouter::RunNow(unsigned id)
{
    if (!QueryUi(id).enabled) return false;
    for (const CommandMap* map : m_chain) {
        if (map == nullptr) continue;
        if (const CommandMap::Handler* handler = map->FindCommand(id)) {
            ++m_running;
            try {
                (*handler)();
            } catch (const std::exception& e) {
                tessara::Log("command %u failed: %s", id, e.what());
            } catch (...) {
                tessara::Log("command %u failed", id);
            }
            --m_running;
            if (m_running == 0 && !m_queued.empty() && m_commandEnded) m_commandEnded();
            return true;
        }
    }
    return false;
}
