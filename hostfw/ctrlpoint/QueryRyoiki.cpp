#include "hostfw/ctrlpoint/QueryRyoiki.h"

#include "hostfw/HostMessages.h"

#include <atomic>

namespace {
std::atomic<int> g_calls{0};
std::atomic<int> g_lastMode{0};
} // namespace

int QueryRyoiki(QWidget*, int mode)
{
    ++g_calls;
    g_lastMode = mode;
    // The host picks the area on its drawing; this stand-in has none to pick from.
    HostMessageBox(kQueryRyoikiNotOffered, "領域指定", kMbOk | kMbIconInformation);
    return 0;
}

int QueryRyoikiCallCount()
{
    return g_calls;
}

int QueryRyoikiLastMode()
{
    return g_lastMode;
}
