/*
 * Turns one pipe record into a call on the command target and writes the answer back into the same
 * record. Dispatch guards DispatchUnguarded, which switches on the code byte. For the commands
 * that carry a path, it decodes the path from a fixed offset, calls the target, and stores the
 * result, plus a count for some commands, at fixed offsets. Outcome::Stop comes only from
 * kStopServer and tells the caller to end after the reply.
 */
#include "viewer/files/PipeCommandDispatcher.h"
#include "platform/Log.h"

#include "viewer/files/PipeCommandCodes.h"
#include "viewer/files/PipeCommandTarget.h"
#include "viewer/files/PipeMessage.h"
#include "viewer/files/PipePaths.h"

#include <cstdio>
#include <exception>

// Any throw still yields a Served reply with result 0. Fields a handler set before throwing keep
// their values.
PipeCommandDispatcher::Outcome PipeCommandDispatcher::Dispatch(PipeMessage& message) noexcept
{
    try {
        return DispatchUnguarded(message);
    } catch (const std::exception& e) {
        tessara::Log("pipe command %u failed: %s; answered with result 0",
                     unsigned(message.Code()), e.what());
    } catch (...) {
        tessara::Log("pipe command %u failed; answered with result 0", unsigned(message.Code()));
    }
    message.SetResult(0);
    return Outcome::Served;
}

PipeCommandDispatcher::Outcome PipeCommandDispatcher::DispatchUnguarded(PipeMessage& message)
{
    using namespace pipecmd;
    const std::uint8_t code = message.Code();
    switch (code) {
    case kLoadHostData:
    case kWriteExchange:
    case kPointsInPolygons:
    case kWriteShownTins:
    case kLoadHostPolygons: {
        const auto path = PipePathAt(message, PipeMessage::kPathOffset);
        if (!path) {
            // No terminator within the field, or not CP932: nothing to act on.
            tessara::Log("pipe command %u refused: its path has no terminator or is not CP932", unsigned(code));
            message.SetResult(0);
            // These commands report a count in a second field, so it is zeroed as well. Otherwise
            // the reply would carry whatever the request held there.
            if (code == kWriteExchange) message.SetInt32At(PipeMessage::kItemCountOffset, 0);
            if (code == kPointsInPolygons || code == kWriteShownTins)
                message.SetInt32At(PipeMessage::kHandlerResultOffset, 0);
            return Outcome::Served;
        }
        if (code == kLoadHostData) {
            message.SetResult(m_target.LoadHostDataFile(*path));
        } else if (code == kWriteExchange) {
            const int items = m_target.WriteExchangeFile(
                *path, message.Int32At(PipeMessage::kExchangeFlagsOffset),
                message.Int32At(PipeMessage::kPointLimitOffset));
            message.SetInt32At(PipeMessage::kItemCountOffset, items);
            // The count goes back as the target returned it. The result is 1 only for a positive
            // count: 0 items gives result 0, count 0.
            message.SetResult(items > 0 ? 1 : 0);
        } else if (code == kPointsInPolygons) {
            message.SetInt32At(PipeMessage::kHandlerResultOffset, m_target.ExportPointsInPolygons(*path));
            // The result is 1 whatever the handler returned. The host reads the handler's own
            // value from the separate field, so a count of 0 is still a served command.
            message.SetResult(1);
        } else if (code == kWriteShownTins) {
            message.SetInt32At(PipeMessage::kHandlerResultOffset, m_target.WriteShownTins(*path));
            message.SetResult(1);
        } else {
            message.SetResult(m_target.ReadHostPolygonFile(*path));
        }
        return Outcome::Served;
    }
    case kClearHostPolygons:
        message.SetResult(m_target.ClearHostPolygons());
        return Outcome::Served;
    case kStopServer:
        message.SetResult(1);
        return Outcome::Stop;
    case kNoOperation:
        message.SetResult(1);
        return Outcome::Served;
    // For an unknown code the result field is left as received too.
    default:
        // Not served: the record goes back exactly as it came.
        return Outcome::Served;
    }
}
