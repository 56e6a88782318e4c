// The configuration file and desktop entry of a screen-saver program, from its settings table.
#include "saver_files.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "host_options.h"
#include "setting_values.h"
#include "somnara/saver_protocol.h"

namespace somnara::host {

namespace {

// Describes a screen-saver program in two texts, a configuration XML and a desktop entry.
// ReadSaverFacts must come first: it loads the module and gathers the facts that the other two
// functions only format. For the XML, a record filled with the module's defaults supplies each
// setting's default as text, and the setting's kind selects the element builder. Attribute values
// pass through Attribute, which escapes them. The facts hold a pointer into the loaded library, so
// they depend on it staying mapped.
std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            // The output is not scanned again, so an ampersand is escaped once: "a<b" becomes
            // "a&lt;b", and a literal "&lt;" becomes "&amp;lt;".
            out += c;
        }
    }
    return out;
}

std::string Attribute(const char* name, const std::string& value) {
    return std::string(" ") + name + "=\"" + Escaped(value) + "\"";
}

// The module's defaults, as a new record gets them.
std::vector<uint8_t> DefaultRecord(const SomSettingsTable& table) {
    // Zeroed first, so a table without applyDefaults yields a record of zeros. The callback writes
    // through a bare pointer, so recordLength must cover everything it sets.
    std::vector<uint8_t> record(table.recordLength, 0);
    if (table.applyDefaults) table.applyDefaults(record.data());
    return record;
}

// The percent sign in arg marks where the configuration dialog puts the chosen number: a setting
// named speed gives "--speed %".
std::string NumberElement(const SomSetting& setting, const std::string& value) {
    const bool slider = setting.kind == SOM_SETTING_SLIDER;
    std::string element = "  <number" + Attribute("id", setting.name) +
                          Attribute("type", slider ? "slider" : "spinbutton") +
                          Attribute("arg", std::string("--") + setting.name + " %") +
                          Attribute("_label", DisplayLabel(setting.label));
    // End labels are optional and go on sliders only, as a spin button has no ends to label.
    if (slider && setting.lowLabel) element += Attribute("_low-label", setting.lowLabel);
    if (slider && setting.highLabel) element += Attribute("_high-label", setting.highLabel);
    return element + Attribute("low", std::to_string(setting.low)) +
           Attribute("high", std::to_string(setting.high)) + Attribute("default", value) + "/>\n";
}

// The default is the state without the option, so the option says the other one.
std::string BooleanElement(const SomSetting& setting, const std::string& value) {
    const std::string name = setting.name;
    // A setting named clouds that defaults to "1" gets arg-unset="--no-clouds"; one that defaults
    // to off gets arg-set="--clouds".
    const char* arg = value == "1" ? "arg-unset" : "arg-set";
    return "  <boolean" + Attribute("id", name) + Attribute("_label", DisplayLabel(setting.label)) +
           Attribute(arg, value == "1" ? "--no-" + name : "--" + name) + "/>\n";
}

// The default item carries no argument.
std::string SelectElement(const SomSetting& setting, const std::string& value) {
    std::string element = "  <select" + Attribute("id", setting.name) + ">\n";
    for (uint16_t i = 0; i < setting.itemCount; ++i) {
        const SomSelectItem& item = setting.items[i];
        element += "    <option" + Attribute("id", std::string(setting.name) + "-" + item.name) +
                   Attribute("_label", item.label);
        // With items slow and fast and the default slow, only fast gets an argument. The
        // comparison uses the item's name, not its label, so the default's text must be spelled
        // exactly like the name.
        if (value != item.name)
            element += Attribute("arg-set", std::string("--") + setting.name + " " + item.name);
        element += "/>\n";
    }
    return element + "  </select>\n";
}

// The page shows a text field, blank until the user types: the label says what to type and
// what a blank field means.
std::string ColorElement(const SomSetting& setting, const std::string& value) {
    const std::string label =
        DisplayLabel(setting.label) + " (rrggbb, blank for the default " + value + ")";
    return "  <string" + Attribute("id", setting.name) + Attribute("_label", label) +
           Attribute("arg", std::string("--") + setting.name + " %") + "/>\n";
}

// A path as a desktop entry's Exec key needs it: quoted when it holds a reserved character, the
// quoting backslashes and the path's own doubled once more as the key's string escapes ask.
std::string ExecArgument(const std::string& path) {
    // A path without reserved characters goes out bare.
    if (path.find_first_of(" \t\n\"'\\><~|&;$*?#()`") == std::string::npos) return path;
    std::string quoted = "\"";
    for (char c : path) {
        // A dollar sign comes out as two backslashes and the sign, a backslash as four
        // backslashes. Reading the key's string halves the backslashes, and undoing the quotes
        // then removes the rest, which restores the path.
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += "\\\\";
        quoted += c == '\\' ? std::string("\\\\") : std::string(1, c);
    }
    return quoted + "\"";
}

} // namespace

SaverFacts ReadSaverFacts(const std::string& modulePath, const std::string& program) {
    void* library = dlopen(modulePath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) throw HostError(2, modulePath + ": not a somnara module");
    SaverFacts facts;
    facts.program = program;
    facts.table = static_cast<const SomSettingsTable*>(dlsym(library, protocol::kSettingsSymbol));
    if (!facts.table)
        throw HostError(2, modulePath + ": the module describes no settings (no " +
                               protocol::kSettingsSymbol + ")");
    // "Fluid (DIVE) - Somnara module": the title, and the blitter it uses, which means nothing
    // to a daemon's list of savers.
    const auto* text = static_cast<const char*>(dlsym(library, protocol::kDescriptionSymbol));
    facts.description = text ? text : program;
    facts.label = facts.description.substr(0, facts.description.find(" - "));
    if (const size_t tag = facts.label.find(" (DIVE)"); tag != std::string::npos)
        facts.label.erase(tag);
    // The library stays loaded: the table lives in it.
    return facts;
}

std::string ConfigurationXml(const SaverFacts& saver) {
    const std::vector<uint8_t> defaults = DefaultRecord(*saver.table);
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<screensaver" +
                      Attribute("name", saver.program) + Attribute("_label", saver.label) + ">\n\n";
    for (const char* argument : kDaemonArguments)
        xml += "  <command" + Attribute("arg", argument) + "/>\n";
    xml += "\n";
    for (uint16_t i = 0; i < saver.table->settingCount; ++i) {
        const SomSetting& setting = saver.table->settings[i];
        if (setting.ownWindowOnly) continue; // the daemon's window is the output
        const std::string value = SettingValueText(setting, defaults);
        switch (setting.kind) {
        case SOM_SETTING_SLIDER:
        case SOM_SETTING_NUMBER_FIELD:
            xml += NumberElement(setting, value);
            break;
        case SOM_SETTING_BOOLEAN:
            xml += BooleanElement(setting, value);
            break;
        case SOM_SETTING_SELECT:
            xml += SelectElement(setting, value);
            break;
        case SOM_SETTING_COLOR:
            xml += ColorElement(setting, value);
            break;
        }
    }
    xml += "  <boolean id=\"showfps\" _label=\"Show frame rate\" arg-set=\"--fps\"/>\n\n";
    xml += "  <_description>\n" + Escaped(saver.description) + "\n  </_description>\n";
    return xml + "</screensaver>\n";
}

std::string XScreenSaverConfigFolder() {
    const char* folder = std::getenv("SOMNARA_XSCREENSAVER_CONFIG");
    return folder && folder[0] == '/' ? folder : "/usr/share/xscreensaver/config";
}

std::string DesktopEntry(const SaverFacts& saver, const std::string& installedPath) {
    const std::filesystem::path path(installedPath);
    // For /usr/libexec/xscreensaver/somnara-fluid this gives somnara-fluid; a program in any other
    // folder keeps its whole path, quoted if needed.
    const std::string exec =
        path.parent_path() == kHackFolder ? path.filename().string() : ExecArgument(installedPath);
    std::string entry = "[Desktop Entry]\nType=Application\n";
    entry += "Name=" + saver.label + "\n";
    entry += "Comment=" + saver.description + "\n";
    entry += "Exec=" + exec + " --root\n";
    entry += "TryExec=" + ExecArgument(installedPath) + "\n";
    entry += "StartupNotify=false\nTerminal=false\nCategories=Screensaver;\n";
    return entry + "OnlyShowIn=MATE;XFCE;\n";
}

} // namespace somnara::host
