// A plug-in of four empty entry points whose constructor does what a faulty plug-in
// may do while it is loaded: built once to end the process (TRIAL_PLUGIN_EXITS) and
// once to leave a process behind that holds standard error open (TRIAL_PLUGIN_LINGERS).
#include "hostfw/CVSvyPartPrg.h"
#include "hostfw/TPeldaHelpContext.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

#if defined(TRIAL_PLUGIN_EXITS)
__attribute__((constructor)) void EndTheProcess()
{
    _exit(0);
}
#elif defined(TRIAL_PLUGIN_LINGERS)
// Where standard error is a pipe, a process of the plug-in's holds it until the reader
// closes it (bounded against a hang of the test); its standard output goes nowhere.
constexpr int kHoldAtMostMs = 120 * 1000;

__attribute__((constructor)) void LeaveAProcessBehind()
{
    struct stat status {};
    if (::fstat(STDERR_FILENO, &status) != 0 || !S_ISFIFO(status.st_mode) || ::fork() != 0)
        return;
    const int nowhere = ::open("/dev/null", O_WRONLY);
    ::dup2(nowhere, STDOUT_FILENO);
    pollfd held{STDERR_FILENO, 0, 0};
    ::poll(&held, 1, kHoldAtMostMs);   // POLLERR once the reading end is closed
    _exit(0);
}
#endif

} // namespace

extern "C" __attribute__((visibility("default"))) CVSvyPartPrg* CREATEPARTPRG(CVPartDocument*)
{
    return nullptr;
}

extern "C" __attribute__((visibility("default"))) int WINDOWEDIT(VCmdData*)
{
    return 0;
}

extern "C" __attribute__((visibility("default"))) TPeldaHelpContext* ___PELDAHELP_CONTEXT(int, TPeldaHelpContext* out)
{
    return out;
}

extern "C" __attribute__((visibility("default"))) int ___PELDAHELP_NUM()
{
    return 0;
}
