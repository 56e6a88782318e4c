// A program's settings options applied for one run: written into the module's record in the
// profile the module reads (the program's in-memory copy), which the module then reads again.
#pragma once

#include <string>
#include <vector>

#include "module_loader.h"
#include "setting_values.h"

namespace somnara::host {

// Call after the module was opened, before the start request. The module's first request makes
// its defaults (in memory) when it has no record yet; the overrides go on top, in order.
// Throws HostError(1, ...) when the record cannot be read or written there.
void ApplySettingOverrides(Module& module, const SomSettingsTable& table,
                           const std::vector<SettingValue>& overrides, const std::string& profile,
                           HAB anchorBlock);

} // namespace somnara::host
