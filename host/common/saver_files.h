// What a screen-saver program tells the daemons about itself, derived from its module's settings
// table: the XScreenSaver configuration file and the desktop entry that xfce4-screensaver and
// mate-screensaver read.
#pragma once

#include <string>

#include "somnara/settings_table.h"

namespace somnara::host {

struct SaverFacts {
    std::string program;     // "somnara-fluid"
    std::string label;       // "Fluid"
    std::string description; // one or more sentences
    const SomSettingsTable* table = nullptr;
};

// The module's table, label and description, read from the module file without starting it.
// Throws HostError(2, ...) for a file that is no module or has no settings table.
SaverFacts ReadSaverFacts(const std::string& modulePath, const std::string& program);

// What XScreenSaver's command line for the program always holds, beside the page's options:
// `--root`, and `--no-profile`, which makes the command line the whole truth under that daemon.
// Its settings page leaves an option out when its value is the XML's default, so the program
// must take the module's defaults (which the XML gives) and not the user profile's values.
inline constexpr const char* kDaemonArguments[] = {"--root", "--no-profile"};

std::string ConfigurationXml(const SaverFacts& saver);
// installedPath: where the program is installed. Exec names a program in the daemons' hack folder
// bare, as they put that folder on PATH, any other by its whole path; TryExec always by its whole
// path, since menu libraries look it up on the session's PATH, which lacks the hack folder.
std::string DesktopEntry(const SaverFacts& saver, const std::string& installedPath);

// Where Debian's daemons look for hacks.
inline constexpr const char* kHackFolder = "/usr/libexec/xscreensaver";
// The only folder where XScreenSaver reads the XML its settings page is built from
// ($SOMNARA_XSCREENSAVER_CONFIG stands for it in tests).
std::string XScreenSaverConfigFolder();

} // namespace somnara::host
