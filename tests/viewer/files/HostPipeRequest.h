#pragma once

#include "outside/CNamedPipe.h"
#include "viewer/files/PipeMessage.h"

#include <atomic>
#include <chrono>
#include <thread>

// Plays the host on a thread: sends `request` over the viewer's pipe, keeps the
// view's answer in `reply` and sets `done` when it is over.
inline std::thread SendHostRequest(const PipeMessage& request, PipeMessage& reply, std::atomic<bool>& done)
{
    return std::thread([request, &reply, &done] {
        CNamedPipe pipe;
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!pipe.Open("\\\\.\\PIPE\\ORVANE_SendMessage2") && std::chrono::steady_clock::now() < limit)
            CNamedPipe::Wait("\\\\.\\PIPE\\ORVANE_SendMessage2", 50);
        reply = request;
        if (pipe.Write(reply.Data(), PipeMessage::kSize)) pipe.Read(reply.Data(), PipeMessage::kSize);
        done = true;
    });
}
