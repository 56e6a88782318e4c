// _beginthread and _endthread of the runtime library, on the platform's threads, and how many of
// them run.
#include "kernel/threads.h"
#include "os2/runtime.h"
#include "somnara/video.h"

SOM_API int APIENTRY _beginthread(void (*start)(void*), void* stack, unsigned stackSize,
                                  void* arg) {
    (void)stack; // the stack is always allocated by the thread library
    return somnara::platform::kernel::StartThread(start, stackSize, arg);
}

SOM_API void APIENTRY _endthread(void) {
    somnara::platform::kernel::EndCallingThread(0);
}

unsigned somnara::platform::RunningModuleThreads() {
    return kernel::RunningThreads();
}
