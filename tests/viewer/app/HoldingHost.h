#pragma once

// The host's side of client commands (CAD取得, CAD更新, ...) on the host's own pipe,
// holding its first reply back.

#include "outside/CNamedPipe.h"
#include "viewer/files/PipeCommandCodes.h"
#include "viewer/files/PipeMessage.h"

#include <atomic>
#include <chrono>
#include <thread>

// Plays the host for up to `requests` requests: the first reply (success) waits
// until Release, the others come at once. Counts the requests in the order they came.
class HoldingHost {
public:
    explicit HoldingHost(int requests = 2)
    {
        m_created = m_pipe.Create(pipecmd::kHostPipeName);
        m_thread = std::thread([this, requests] {
            for (int i = 0; i < requests && m_created; ++i) {
                if (!m_pipe.Connect()) return;
                PipeMessage request;
                if (!m_pipe.Read(request.Data(), PipeMessage::kSize)) return;
                m_requests.fetch_add(1);
                while (i == 0 && !m_released.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
                request.SetResult(1);
                if (!m_pipe.Write(request.Data(), PipeMessage::kSize)) return;
            }
        });
    }
    ~HoldingHost()
    {
        m_released = true;
        m_pipe.Interrupt();
        m_thread.join();
    }
    HoldingHost(const HoldingHost&) = delete;
    HoldingHost& operator=(const HoldingHost&) = delete;

    bool Created() const { return m_created; }
    int Requests() const { return m_requests.load(); }
    void Release() { m_released = true; }

private:
    CNamedPipe m_pipe;
    bool m_created = false;
    std::atomic<int> m_requests{0};
    std::atomic<bool> m_released{false};
    std::thread m_thread;
};
