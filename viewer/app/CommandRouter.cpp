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

bool CommandRouter::Queue(unsigned id, PressAct act)
{
    if (!act && !Handled(id)) return false;
    m_queued.push_back(PendingPress{id, std::move(act)});
    return true;
}

bool CommandRouter::Route(unsigned id)
{
    bool queued = false;
    return Route(id, {}, &queued) == PressTurn::Ran && !queued;
}

PressTurn CommandRouter::Route(unsigned id, PressAct act, bool* queued)
{
    *queued = false;
    if (m_duringLongWork.count(id) != 0) return RunNow(id, act);
    // Long work on this thread pumps events (with the view locked, or while the host
    // is asked), and so do a running command's boxes and dialogs: a command pressed
    // then waits for its end, behind those pressed before it, instead of starting a
    // second command under it. Work on the pipe worker does not: a command then
    // waits for the lock, as the worker waits for a command's.
    if (Busy() || !m_queued.empty()) {
        *queued = Queue(id, std::move(act));
        return PressTurn::Disabled;
    }
    return RunNow(id, act);
}

std::vector<unsigned> CommandRouter::RunQueued()
{
    std::vector<unsigned> ids;
    for (const Refused& refused : RunQueuedTurns()) ids.push_back(refused.id);
    return ids;
}

std::vector<CommandRouter::Refused> CommandRouter::RunQueuedTurns()
{
    std::vector<Refused> refused;
    while (!m_queued.empty() && !Busy()) {
        const PendingPress press = std::move(m_queued.front());
        m_queued.pop_front();
        if (const PressTurn turn = RunNow(press.id, press.act); turn != PressTurn::Ran)
            refused.push_back(Refused{press.id, turn});
    }
    return refused;
}

PressTurn CommandRouter::RunNow(unsigned id, const PressAct& act)
{
    const CommandMap::Handler* handler = nullptr;
    if (!act) {
        if (!QueryUi(id).enabled) return PressTurn::Disabled;
        for (const CommandMap* map : m_chain) {
            if (map != nullptr && (handler = map->FindCommand(id)) != nullptr) break;
        }
        if (handler == nullptr) return PressTurn::Disabled;
    }
    PressTurn turn = PressTurn::Ran;
    ++m_running;
    try {
        if (act)
            turn = act();
        else
            (*handler)();
    } catch (const std::exception& e) {
        tessara::Log("command %u failed: %s", id, e.what());
    } catch (...) {
        tessara::Log("command %u failed", id);
    }
    --m_running;
    if (m_running == 0 && !m_queued.empty() && m_commandEnded) m_commandEnded();
    return turn;
}
