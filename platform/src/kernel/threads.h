// Internal: the platform's threads. Every thread started with _beginthread runs through a
// trampoline that can end it from anywhere, an exception handler running on the signal stack
// included, by jumping back to the trampoline, which then ends the thread normally.
#pragma once

#include <pthread.h>

#include <functional>

#include "os2/types.h"

namespace somnara::platform::kernel {

// The new thread's id, or -1 when it cannot be started. The stack is at least stackSize bytes.
int StartThread(void (*start)(void*), unsigned stackSize, void* arg);

// Ends the calling thread: a thread of ours through its trampoline; another thread with
// pthread_exit, the process's first thread by ending the process, as the old platform does.
[[noreturn]] void EndCallingThread(ULONG result);

// Runs action with the thread's pthread while the thread cannot end; false when the id names no
// live thread. Id 0 is the calling thread.
bool WithLiveThread(TID id, const std::function<void(pthread_t)>& action);

// How many threads started with StartThread have not ended.
unsigned RunningThreads();

// Waits until the thread has ended. NO_ERROR, or ERROR_INVALID_THREADID for an id that names no
// thread of ours (it returns at once then), or ERROR_THREAD_NOT_TERMINATED when not waiting.
APIRET WaitForThread(TID id, bool wait);

} // namespace somnara::platform::kernel
