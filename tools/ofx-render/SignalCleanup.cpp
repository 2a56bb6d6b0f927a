#include "SignalCleanup.h"

#include "Util/NamedTemporaries.h"

#include <signal.h>

#include <initializer_list>

namespace {

void removeTemporariesAndStop(int signal)
{
    vexa::removeNamedTemporaries();
    // The handler was reset on entry (SA_RESETHAND): the signal, held until
    // this handler returns, then ends the process as it would have.
    ::raise(signal);
}

} // namespace

void removeTemporariesOnStopSignals()
{
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction before {};
        if (::sigaction(signal, nullptr, &before) != 0 || before.sa_handler == SIG_IGN)
            continue;
        struct sigaction action {};
        action.sa_handler = removeTemporariesAndStop;
        action.sa_flags = SA_RESETHAND;
        ::sigfillset(&action.sa_mask);
        ::sigaction(signal, &action, nullptr);
    }
}
