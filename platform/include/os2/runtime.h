// Runtime-library calls whose behaviour the platform owns: thread start and end, and the clock
// the effects seed their random generator from (a host can fix it for reproducible runs).
#pragma once

#include <ctime>

#include "os2/types.h"

SOM_API int APIENTRY _beginthread(void (*start)(void*), void* stack, unsigned stackSize, void* arg);
SOM_API void APIENTRY _endthread(void);

// The current calendar time in seconds, as time() gives it, unless the host fixed a seed: then
// that seed. Effects call srandom(SeedTime()) where they seed from the clock.
SOM_API time_t APIENTRY SeedTime(void);
