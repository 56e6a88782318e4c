// DosWaitThread, DosExit and DosSleep.
#include <sched.h>

#include <cstdio>
#include <cstdlib>

#include "kernel/threads.h"
#include "os2/dos.h"
#include "timer/sleep_until.h"

using namespace somnara::platform;

SOM_API APIRET APIENTRY DosWaitThread(TID* tid, ULONG option) {
    if (!tid || (option != DCWW_WAIT && option != DCWW_NOWAIT)) return ERROR_INVALID_PARAMETER;
    if (*tid == 0) {
        std::fprintf(stderr, "DosWaitThread: waiting for any thread (id 0) is not offered\n");
        return ERROR_INVALID_THREADID;
    }
    // The id is only read, never written back; with DCWW_NOWAIT a thread still running gives
    // ERROR_THREAD_NOT_TERMINATED at once.
    return kernel::WaitForThread(*tid, option == DCWW_WAIT);
}

SOM_API void APIENTRY DosExit(ULONG action, ULONG result) {
    if (action == EXIT_PROCESS) std::exit(static_cast<int>(result));
    // Reached for every action but EXIT_PROCESS, since std::exit does not return. The result is
    // used only when the process's first thread ends here, as the exit code.
    kernel::EndCallingThread(result);
}

SOM_API APIRET APIENTRY DosSleep(ULONG milliseconds) {
    if (milliseconds == 0) {
        sched_yield(); // gives up the rest of the time slice
        return NO_ERROR;
    }
    timer::SleepMilliseconds(milliseconds);
    return NO_ERROR;
}
