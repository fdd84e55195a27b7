/*
 * Records each message box request and answers it from a queue of scripted answers, using the
 * unattended answer for the box's flags once the queue is empty. All state sits behind one mutex.
 * Show copies the hook while holding the lock and calls it only after the lock is released, so a
 * hook may call back into the service (queue answers, read the shown boxes) without deadlocking.
 */
#include "platform/ScriptedMessageBoxes.h"

namespace tessara {

int ScriptedMessageBoxes::Show(std::string_view text, std::string_view caption, unsigned flags, QWidget*)
{
    Shown shown{std::string(text), std::string(caption), flags, UnattendedAnswer(flags)};
    std::function<void(const Shown&)> whileOpen;
    {
        const std::lock_guard lock(m_mutex);
        if (!m_answers.empty()) {
            shown.answer = m_answers.front();
            m_answers.pop_front();
        }
        m_shown.push_back(shown);
        // The hook is copied under the lock, so a SetWhileOpen on another thread cannot replace it
        // while this call runs.
        whileOpen = m_whileOpen;
    }
    if (whileOpen) whileOpen(shown);
    return shown.answer;
}

void ScriptedMessageBoxes::SetWhileOpen(std::function<void(const Shown&)> hook)
{
    const std::lock_guard lock(m_mutex);
    m_whileOpen = std::move(hook);
}

void ScriptedMessageBoxes::QueueAnswer(int answer)
{
    const std::lock_guard lock(m_mutex);
    m_answers.push_back(answer);
}

std::vector<ScriptedMessageBoxes::Shown> ScriptedMessageBoxes::ShownBoxes() const
{
    const std::lock_guard lock(m_mutex);
    return m_shown;
}

std::size_t ScriptedMessageBoxes::Count() const
{
    const std::lock_guard lock(m_mutex);
    return m_shown.size();
}

void ScriptedMessageBoxes::Clear()
{
    const std::lock_guard lock(m_mutex);
    m_shown.clear();
    // Answers queued but not yet used are dropped as well, so the next Show falls back to the
    // unattended answer.
    m_answers.clear();
}

} // namespace tessara
