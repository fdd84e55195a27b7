#pragma once

// The host's side of one TIN registration (TIN→CAD登録) on the host's own pipe.

#include "outside/CNamedPipe.h"
#include "viewer/files/PipeCommandCodes.h"
#include "viewer/files/PipeMessage.h"

#include <atomic>
#include <cstdint>
#include <thread>

// Plays the host for one TIN registration: answers 1 to the request it reads and
// keeps it; a viewer that hangs up without asking leaves no request.
class RegisteringHost {
public:
    RegisteringHost()
    {
        m_created = m_pipe.Create(pipecmd::kHostPipeName);
        m_thread = std::thread([this] {
            if (!m_created || !m_pipe.Connect()) return;
            PipeMessage request;
            if (!m_pipe.Read(request.Data(), PipeMessage::kSize)) return;
            m_items.store(request.Int32At(PipeMessage::kItemCountOffset));
            m_requests.fetch_add(1);
            request.SetResult(1);
            m_pipe.Write(request.Data(), PipeMessage::kSize);
            std::uint8_t more = 0;
            m_pipe.Read(&more, 1);   // until the viewer hangs up (or Interrupt)
        });
    }
    ~RegisteringHost()
    {
        m_pipe.Interrupt();
        m_thread.join();
    }
    bool Created() const { return m_created; }
    int Requests() const { return m_requests.load(); }
    int Items() const { return m_items.load(); }

private:
    CNamedPipe m_pipe;
    bool m_created = false;
    std::atomic<int> m_requests{0};
    std::atomic<int> m_items{0};
    std::thread m_thread;
};
