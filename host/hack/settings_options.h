// The options a screen-saver program takes from its module's settings table: one per setting
// (`-resolution 320x200`, `-color1 ff8000`, `-lower-cpu-load` / `-no-lower-cpu-load`), and
// -print-xml / -print-desktop, which describe them to the daemons, and -print-man, which
// describes them in the manual page. The values override the
// profile for one run, in the program's in-memory copy of it.
#pragma once

#include <string>
#include <vector>

#include "option_parser.h"
#include "saver_files.h"
#include "setting_overrides.h"
#include "setting_values.h"

namespace somnara::host {

class SettingsOptionTable {
  public:
    explicit SettingsOptionTable(const SomSettingsTable* table); // null: no settings options
    SettingsOptionTable(const SettingsOptionTable&) = delete;    // the handlers hold this table
    SettingsOptionTable& operator=(const SettingsOptionTable&) = delete;
    OptionTable table() const { return table_; }
    const std::vector<SettingValue>& overrides() const { return overrides_; }
    // The settings options as a section of somnara-hack(6), in the words -help uses.
    std::string ManPageSection(const std::string& program, const std::string& label) const;
    bool printXml = false, printDesktop = false, printMan = false;

  private:
    std::vector<SettingValue> overrides_; // in command-line order: the last one wins
    std::vector<OptionSpec> table_;
};

// The module named by the program's name, or by a -module option before parsing proper.
std::string ModuleBeforeParsing(const std::string& fromProgramName,
                                const std::vector<std::string>& arguments);

// Where the program is installed: its own folder (or $SOMNARA_PROGRAM_DIR, which the build sets
// to describe the program as it will be installed) and its name for the module.
std::string InstalledProgramPath(const std::string& module);

} // namespace somnara::host
