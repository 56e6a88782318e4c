// Strings from a module's string table.
#include <cstring>

#include "os2/resources.h"
#include "os2/win.h"

namespace {

PCSZ FindString(HMODULE module, ULONG id) {
    const MODULERESOURCES* resources = SomQueryModuleResources(module);
    if (resources == nullptr || resources->strings == nullptr) return nullptr;
    for (ULONG i = 0; i < resources->stringCount; ++i)
        if (resources->strings[i].id == id) return resources->strings[i].text;
    return nullptr;
}

} // namespace

// Copies at most bufferLength - 1 characters and a terminating zero; returns the characters
// copied, 0 when the string is missing (the buffer then holds an empty string).
SOM_API LONG APIENTRY WinLoadString(HAB, HMODULE module, ULONG id, LONG bufferLength, PSZ buffer) {
    if (buffer == nullptr || bufferLength <= 0) return 0;
    PCSZ text = FindString(module, id);
    if (text == nullptr) {
        buffer[0] = '\0';
        return 0;
    }
    const size_t count = strnlen(text, static_cast<size_t>(bufferLength - 1));
    std::memcpy(buffer, text, count);
    buffer[count] = '\0';
    return static_cast<LONG>(count);
}
