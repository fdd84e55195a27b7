#pragma once

#include "platform/MessageBoxService.h"

#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace tessara {

// Test double: records every box and answers from a queue (the unattended answer
// once the queue is empty).
class ScriptedMessageBoxes : public MessageBoxService {
public:
    struct Shown {
        std::string text;
        std::string caption;
        unsigned flags = 0;
        int answer = 0;
    };

    int Show(std::string_view text, std::string_view caption, unsigned flags, QWidget* owner) override;

    void QueueAnswer(int answer);
    // Called with each box before its answer is returned, as if the user took that
    // long to answer: tests make other threads act while a question is open. Runs
    // on the asking thread, outside the service's lock; null removes it.
    void SetWhileOpen(std::function<void(const Shown&)> hook);
    std::vector<Shown> ShownBoxes() const;
    std::size_t Count() const;
    void Clear();

private:
    mutable std::mutex m_mutex;
    std::deque<int> m_answers;
    std::vector<Shown> m_shown;
    std::function<void(const Shown&)> m_whileOpen;
};

} // namespace tessara
