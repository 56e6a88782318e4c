// The table-driven option parser: dashes, `=value`, whole names, and the one-line errors.
#include "option_parser.h"

namespace somnara::host {

namespace {

// The first match wins, so a program option hides a module setting of the same name listed in a
// later table. The pointer refers to the caller's storage, since copying a span copies only the
// view.
const OptionSpec* FindOption(std::string_view name, const std::vector<OptionTable>& tables) {
    for (OptionTable table : tables)
        for (const OptionSpec& option : table)
            if (option.name == name) return &option;
    return nullptr;
}

} // namespace

std::string Quoted(std::string_view text) {
    std::string quoted = "'";
    for (const char c : text) {
        // The cast keeps bytes above 0x7F from comparing as negative where char is signed, so
        // UTF-8 text passes unescaped. A newline, 0x0A, becomes \x0a.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            static constexpr char kHex[] = "0123456789abcdef";
            quoted += "\\x";
            quoted += kHex[(c >> 4) & 0xF];
            quoted += kHex[c & 0xF];
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

// Each handler runs as soon as its option is read, so when a later argument throws, the effects of
// earlier ones remain.
void ParseOptions(const std::vector<std::string>& arguments,
                  const std::vector<OptionTable>& tables) {
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        std::string_view word = argument;
        if (word.starts_with("--"))
            word.remove_prefix(2);
        else if (word.starts_with("-"))
            word.remove_prefix(1);
        else
            throw UsageError("unexpected argument " + Quoted(argument) + " (options start with -)");
        // Only the first = splits: "-profile=a=b" gives the value "a=b". Without one, substr up to
        // npos takes the whole word as the name.
        const size_t equals = word.find('=');
        const std::string_view name = word.substr(0, equals);
        const OptionSpec* option = name.empty() ? nullptr : FindOption(name, tables);
        if (option == nullptr) throw UsageError("unknown option " + Quoted(argument));
        std::string value;
        if (option->valueName.empty()) {
            if (equals != std::string_view::npos)
                throw UsageError("-" + option->name + " takes no value");
        } else if (equals != std::string_view::npos) {
            value = word.substr(equals + 1);
        } else if (i + 1 < arguments.size()) {
            // The next argument is taken even if it starts with a dash, which lets "-seed -5"
            // work; the increment keeps it from being read as an option.
            value = arguments[++i];
        } else {
            throw UsageError("-" + option->name + " needs a value (" + option->valueName + ")");
        }
        try {
            option->handle(value);
        } catch (const BadValue& refused) {
            // "-max-fps 0" ends as "-max-fps '0': expected a whole number from 1 to 1000".
            throw UsageError("-" + option->name + " " + Quoted(value) + ": " + refused.what());
        }
    }
}

std::string DescribeOptions(const std::vector<OptionTable>& tables) {
    constexpr size_t kColumn = 22;
    std::string text;
    for (OptionTable table : tables)
        for (const OptionSpec& option : table) {
            std::string usage = "  -" + option.name;
            if (!option.valueName.empty()) usage += " " + option.valueName;
            // "  -max-fps N" is 12 characters long and gets 10 spaces to reach column 22; a usage
            // of 22 or more still gets one.
            usage.append(usage.size() < kColumn ? kColumn - usage.size() : 1, ' ');
            text += usage + option.help + "\n";
        }
    return text;
}

} // namespace somnara::host
