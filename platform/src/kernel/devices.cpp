// DosOpen, DosDevIOCtl and DosClose over the devices the platform offers: the millisecond timer
// "TIMER0$" alone. Other names are not found.
#include <strings.h>

#include <map>
#include <memory>
#include <mutex>

#include "os2/dos.h"
#include "timer/timer_device.h"

using namespace somnara::platform;

namespace {

std::mutex devicesMutex;
std::map<HFILE, std::shared_ptr<timer::TimerState>> openTimers;
HFILE nextHandle = 0x100; // clear of the handles of standard input, output and error

bool NamesTimer(PCSZ name) {
    return strcasecmp(name, "TIMER0$") == 0 || strcasecmp(name, "\\DEV\\TIMER0$") == 0;
}

} // namespace

SOM_API APIRET APIENTRY DosOpen(PCSZ name, PHFILE file, PULONG action, ULONG size, ULONG attributes,
                                ULONG openFlags, ULONG openMode, PVOID eaBuffer) {
    (void)size; // a device has no size, attributes or extended attributes
    (void)attributes;
    (void)openFlags;
    (void)openMode;
    (void)eaBuffer;
    if (!name || !file) return ERROR_INVALID_PARAMETER;
    if (!NamesTimer(name) || !timer::TimerAvailable()) return ERROR_FILE_NOT_FOUND;
    std::lock_guard lock(devicesMutex);
    const HFILE handle = nextHandle++;
    openTimers.emplace(handle, std::make_shared<timer::TimerState>());
    *file = handle;
    if (action) *action = FILE_EXISTED;
    return NO_ERROR;
}

SOM_API APIRET APIENTRY DosDevIOCtl(HFILE device, ULONG category, ULONG function, PVOID params,
                                    ULONG paramsMax, PULONG paramsLength, PVOID data, ULONG dataMax,
                                    PULONG dataLength) {
    std::shared_ptr<timer::TimerState> state;
    {
        std::lock_guard lock(devicesMutex);
        auto it = openTimers.find(device);
        if (it == openTimers.end()) return ERROR_INVALID_HANDLE;
        state = it->second; // kept while waiting, even if another thread closes the handle
    }
    return timer::TimerControl(*state, category, function, params, paramsMax, paramsLength, data,
                               dataMax, dataLength);
}

SOM_API APIRET APIENTRY DosClose(HFILE file) {
    std::lock_guard lock(devicesMutex);
    return openTimers.erase(file) ? NO_ERROR : ERROR_INVALID_HANDLE;
}
