// The one mark of what the platform and the modules export: everything else stays hidden
// (the build uses -fvisibility=hidden).
#pragma once

#define SOM_EXPORT __attribute__((visibility("default")))
// An exported function or object with C linkage, named as the platform spells it.
#define SOM_API extern "C" SOM_EXPORT
