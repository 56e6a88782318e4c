// The settings options of a screen-saver program, their overrides and its files for the daemons.
#include "settings_options.h"

#include <cstdlib>
#include <filesystem>

namespace somnara::host {

namespace {

// What the option takes, for -help.
std::string Allowed(const SomSetting& setting) {
    if (setting.kind == SOM_SETTING_COLOR) return "red, green, blue in hex; a leading # is taken";
    if (setting.kind != SOM_SETTING_SELECT)
        return std::to_string(setting.low) + " to " + std::to_string(setting.high);
    std::string names;
    // The separator goes before each name but the first, so items a and b read "a, b", and no
    // items give an empty text.
    for (uint16_t i = 0; i < setting.itemCount; ++i)
        names += (i ? ", " : "") + std::string(setting.items[i].name);
    return names;
}

} // namespace

// The handlers capture this object and pointers into the settings table, so both must stay alive
// for as long as parsing may call them. Building the table adds nothing to overrides_; only a
// handler that runs does.
SettingsOptionTable::SettingsOptionTable(const SomSettingsTable* table) {
    table_ = {
        {"print-xml", "", "print the XScreenSaver configuration file and end",
         [this](const std::string&) { printXml = true; }},
        {"print-desktop", "", "print the desktop entry for xfce4-screensaver and end",
         [this](const std::string&) { printDesktop = true; }},
        {"print-man", "", "print these options as a section of the manual page and end",
         [this](const std::string&) { printMan = true; }},
    };
    // A null table stops the loop at once and leaves just the three print options.
    for (uint16_t i = 0; table && i < table->settingCount; ++i) {
        const SomSetting* setting = &table->settings[i];
        const std::string label = DisplayLabel(setting->label);
        // A boolean becomes two flags without a value: lower-cpu-load stores 1 and
        // no-lower-cpu-load stores 0. Given both, each adds an entry, and their order decides.
        if (setting->kind == SOM_SETTING_BOOLEAN) {
            table_.push_back(
                {setting->name, "", label + ": on", [this, setting](const std::string&) {
                     overrides_.push_back({setting, 1});
                 }});
            table_.push_back({std::string("no-") + setting->name, "", label + ": off",
                              [this, setting](const std::string&) {
                                  overrides_.push_back({setting, 0});
                              }});
            continue;
        }
        const char* valueName = setting->kind == SOM_SETTING_COLOR    ? "RRGGBB"
                                : setting->kind == SOM_SETTING_SELECT ? "CHOICE"
                                                                      : "N";
        table_.push_back({setting->name, valueName, label + " (" + Allowed(*setting) + ")",
                          [this, setting](const std::string& value) {
                              // A refused value adds no override, since the exception leaves
                              // before push_back runs. It goes on as BadValue with the same text.
                              try {
                                  overrides_.push_back(ParseSettingValue(*setting, value));
                              } catch (const RefusedValue& refused) {
                                  throw BadValue(refused.what());
                              }
                          }});
    }
}

namespace {

// Text as roff reads it: backslashes and dashes escaped, no line starting with a control
// character.
std::string Roff(const std::string& text) {
    std::string out;
    // Escaping works on one input character at a time, so the backslashes it adds are not escaped
    // again: a-b\c becomes a\-b\ec.
    for (char c : text) {
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
    }
    // The zero-width \& keeps roff from taking the text for a request: .5 becomes \&.5. A leading
    // dash needs no such guard, as it already starts with a backslash here.
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
    return out;
}

} // namespace

std::string SettingsOptionTable::ManPageSection(const std::string& program,
                                                const std::string& label) const {
    std::string page = ".SS \"" + Roff(program + " (" + label + ")") + "\"\n";
    for (const OptionSpec& option : table_) {
        if (option.name.starts_with("print-")) continue; // the same for every program
        page += ".TP\n";
        // .BI sets its arguments in bold and italic by turns and joins them without a space, so
        // the space before the value name sits inside the quotes: \-color1 " RRGGBB".
        page += option.valueName.empty()
                    ? ".B \\-" + Roff(option.name) + "\n"
                    : ".BI \\-" + Roff(option.name) + " \" " + Roff(option.valueName) + "\"\n";
        page += Roff(option.help) + "\n";
    }
    return page;
}

std::string ModuleBeforeParsing(const std::string& fromProgramName,
                                const std::vector<std::string>& arguments) {
    std::string module = fromProgramName;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Stepping over the value keeps it from being examined as an option itself. A later
        // -module replaces an earlier one, and one that is the last word changes nothing here.
        if ((argument == "-module" || argument == "--module") && i + 1 < arguments.size())
            module = arguments[++i];
        else if (argument.starts_with("-module=") || argument.starts_with("--module="))
            module = argument.substr(argument.find('=') + 1);
    }
    return module;
}

std::string InstalledProgramPath(const std::string& module) {
    namespace fs = std::filesystem;
    fs::path folder;
    if (const char* dir = std::getenv("SOMNARA_PROGRAM_DIR"); dir && dir[0] != '\0') {
        folder = dir;
    } else {
        std::error_code error;
        // The link names the running executable. If it cannot be read, the folder is empty and the
        // result is the bare name, such as somnara-fluid.
        folder = fs::read_symlink("/proc/self/exe", error).parent_path();
    }
    return (folder / ("somnara-" + module)).string();
}

} // namespace somnara::host
