// Reading dialog scripts: one command a line, `#` lines are comments.
#include "script/script_parser.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "os2/win.h"

namespace somnara::platform::script {
namespace {

std::string Upper(std::string s) {
    // The cast matters: toupper is undefined for negative values, which a plain char can hold for
    // bytes above 127.
    for (char& c : s)
        c = (char)std::toupper((unsigned char)c);
    return s;
}

// Splits off the next blank-separated word; `rest` keeps what follows it, leading blanks removed.
std::string NextWord(std::string& rest) {
    size_t start = rest.find_first_not_of(" \t");
    if (start == std::string::npos) {
        rest.clear();
        return {};
    }
    size_t end = rest.find_first_of(" \t", start);
    std::string word =
        rest.substr(start, end == std::string::npos ? std::string::npos : end - start);
    rest = end == std::string::npos ? std::string() : rest.substr(end);
    // Dropping the blanks here lets callers test `rest.empty()` for "nothing more on the line", so
    // trailing blanks are no error.
    size_t next = rest.find_first_not_of(" \t");
    rest = next == std::string::npos ? std::string() : rest.substr(next);
    return word;
}

// The text argument: everything after the single blank that ends the previous word.
std::string TextAfter(const std::string& line, size_t wordsBefore) {
    // Works on the untouched line, because NextWord has already dropped the blanks that may belong
    // to the text. For "type 5  ab" with two words before, the search ends on the first blank
    // after 5, and the result is " ab" with its leading blank.
    size_t pos = line.find_first_not_of(" \t");
    for (size_t i = 0; i < wordsBefore && pos != std::string::npos; ++i) {
        pos = line.find_first_of(" \t", pos);
        // The line ends with the last word, so the text is empty; callers decide whether that is
        // allowed.
        if (pos == std::string::npos) return {};
        if (i + 1 < wordsBefore) pos = line.find_first_not_of(" \t", pos);
    }
    if (pos == std::string::npos) return {};
    return line.substr(pos + 1); // one separating blank; further blanks belong to the text
}

bool ParseLong(const std::string& word, LONG& out) {
    if (word.empty()) return false;
    // strtol sets errno on overflow but does not reset it, so an old value would look like a
    // failure.
    errno = 0;
    char* end = nullptr;
    long value = std::strtol(word.c_str(), &end, 10);
    // The whole word must be used up, which refuses "12x". The explicit limits matter where long
    // has 64 bits and a value too big for LONG would not be reported as ERANGE. On failure `out`
    // is left as it was.
    if (*end != '\0' || errno == ERANGE || value < INT32_MIN || value > INT32_MAX) return false;
    out = (LONG)value;
    return true;
}

// Ids are 16 bits wide: 65535 passes, 65536 and -1 do not.
bool ParseId(const std::string& word, ULONG& out) {
    LONG value = 0;
    if (!ParseLong(word, value) || value < 0 || value > 0xFFFF) return false;
    out = (ULONG)value;
    return true;
}

// Parses one line and is then thrown away. `rest` is used up word by word while `line` stays whole
// for TextAfter. `line` is a reference, so the string must outlive the parser, and the field order
// matters because ParseScript fills them by position.
struct LineParser {
    int lineNumber;
    const std::string& line;
    std::string rest;
    Command cmd;
    std::string error;

    // Returns false so that a caller can store the message and leave in one statement.
    bool Fail(const std::string& message) {
        error = message;
        return false;
    }

    bool TakeId(const char* command) {
        std::string word = NextWord(rest);
        if (word.empty()) return Fail(std::string(command) + ": missing control id");
        if (!ParseId(word, cmd.id))
            return Fail(std::string(command) + ": '" + word + "' is not a control id");
        return true;
    }

    bool NoMore(const char* command) {
        if (!rest.empty()) return Fail(std::string(command) + ": unexpected '" + rest + "'");
        return true;
    }

    // The fields of `cmd` are filled while reading, so after a false result it may be half set and
    // must not be used.
    bool Parse() {
        cmd.line = lineNumber;
        std::string word = NextWord(rest);
        // Only the copy used for comparing is in upper case; messages quote the word as the script
        // has it.
        std::string name = Upper(word);
        if (name == "CLICK" || name == "FOCUS") {
            cmd.kind = name == "CLICK" ? CommandKind::Click : CommandKind::Focus;
            return TakeId(word.c_str()) && NoMore(word.c_str());
        }
        if (name == "SLIDE") {
            cmd.kind = CommandKind::Slide;
            if (!TakeId("slide")) return false;
            std::string pos = NextWord(rest);
            if (pos.empty()) return Fail("slide: missing position");
            // Negative numbers pass here too; the range depends on the slider and is checked when
            // the line runs.
            if (!ParseLong(pos, cmd.position))
                return Fail("slide: '" + pos + "' is not a position");
            return NoMore("slide");
        }
        if (name == "TYPE" || name == "SELECT") {
            cmd.kind = name == "TYPE" ? CommandKind::Type : CommandKind::Select;
            if (!TakeId(word.c_str())) return false;
            // Two words come before the text: the command and the id.
            cmd.text = TextAfter(line, 2);
            // An empty text is meaningful for type, where it clears the field, but names no item
            // for select.
            if (cmd.kind == CommandKind::Select && cmd.text.empty())
                return Fail("select: missing item text");
            return true;
        }
        if (name == "KEY") {
            cmd.kind = CommandKind::Key;
            std::string keyName = NextWord(rest);
            if (keyName.empty()) return Fail("key: missing key name");
            auto key = ParseKeyName(keyName);
            if (!key) return Fail("key: unknown key '" + keyName + "'");
            cmd.key = *key;
            return NoMore("key");
        }
        if (name == "DUMP") {
            cmd.kind = CommandKind::Dump;
            return NoMore("dump");
        }
        if (name == "SHOT") {
            cmd.kind = CommandKind::Shot;
            // The rest of the line is the name, so file names may contain blanks.
            cmd.text = TextAfter(line, 1);
            if (cmd.text.empty()) return Fail("shot: missing file name");
            return true;
        }
        if (name == "EXPECT") return ParseExpect();
        return Fail("unknown command '" + word + "'");
    }

    bool ParseExpect() {
        std::string what = NextWord(rest);
        std::string whatUpper = Upper(what);
        if (what.empty()) return Fail("expect: missing what to expect");
        if (whatUpper == "CAPTION" || whatUpper == "MESSAGE") {
            cmd.kind =
                whatUpper == "CAPTION" ? CommandKind::ExpectCaption : CommandKind::ExpectMessage;
            // The text may be empty, which expects an empty caption or message.
            cmd.text = TextAfter(line, 2);
            return true;
        }
        cmd.kind = CommandKind::ExpectItem;
        // The two fixed words were tried first; whatever else stands here has to be an id.
        if (!ParseId(what, cmd.id))
            return Fail("expect: '" + what + "' is neither caption, message nor a control id");
        std::string property = NextWord(rest);
        std::string propertyUpper = Upper(property);
        if (property.empty()) return Fail("expect " + what + ": missing property");
        if (propertyUpper == "TEXT") {
            cmd.property = ItemProperty::Text;
            // Three words come before the text here: expect, the id and the property.
            cmd.text = TextAfter(line, 3);
            return true;
        }
        // Stays empty when the line ends here. The branches below need no separate test, since
        // none of them accepts an empty value.
        std::string value = NextWord(rest);
        if (propertyUpper == "CHECKED" || propertyUpper == "ENABLED") {
            cmd.property =
                propertyUpper == "CHECKED" ? ItemProperty::Checked : ItemProperty::Enabled;
            if (value != "0" && value != "1")
                return Fail("expect " + what + " " + property + ": the value must be 1 or 0");
            cmd.number = value == "1";
            return NoMore("expect");
        }
        if (propertyUpper == "VALUE") {
            cmd.property = ItemProperty::Value;
            if (!ParseLong(value, cmd.number))
                return Fail("expect " + what + " value: '" + value + "' is not a number");
            return NoMore("expect");
        }
        if (propertyUpper == "COLOR") {
            cmd.property = ItemProperty::Color;
            // Length and digits are checked before converting, so strtoul never meets a sign, a 0x
            // prefix or an overflow: "ff8000" becomes 0xFF8000.
            if (value.size() != 6 ||
                value.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
                return Fail("expect " + what + " color: '" + value +
                            "' is not six hex digits RRGGBB");
            cmd.color = (ULONG)std::strtoul(value.c_str(), nullptr, 16);
            return NoMore("expect");
        }
        return Fail("expect " + what + ": unknown property '" + property +
                    "' (text, checked, enabled, value or color)");
    }
};

} // namespace

std::optional<input::CharMessage> ParseKeyName(const std::string& name) {
    using input::Key;
    std::string key = Upper(name);
    struct Named {
        const char* name;
        input::KeyEvent event;
    };
    static const Named kNamed[] = {
        {"ENTER", {.key = Key::Return}},
        {"ESCAPE", {.key = Key::Escape}},
        {"ESC", {.key = Key::Escape}},
        {"TAB", {.key = Key::Tab}},
        {"BACKTAB", {.key = Key::Tab, .shift = true}},
        {"SPACE", {.key = Key::Space}},
        {"UP", {.key = Key::Up}},
        {"DOWN", {.key = Key::Down}},
        {"LEFT", {.key = Key::Left}},
        {"RIGHT", {.key = Key::Right}},
        {"HOME", {.key = Key::Home}},
        {"END", {.key = Key::End}},
        {"BACKSPACE", {.key = Key::Backspace}},
        {"DELETE", {.key = Key::Delete}},
    };
    // The name is already in upper case, so the table has to be as well.
    for (const Named& n : kNamed)
        if (key == n.name) return input::ToCharMessage(n.event);
    // Exactly one letter or digit may follow the plus sign. "Alt+S" was raised to "ALT+S" above,
    // and the character is lowered again to s, as Alt is pressed without Shift.
    if (key.size() == 5 && key.compare(0, 4, "ALT+") == 0 && std::isalnum((unsigned char)key[4]))
        return input::ToCharMessage({.key = Key::Character,
                                     .character = (char)std::tolower((unsigned char)key[4]),
                                     .alt = true});
    return std::nullopt;
}

const char* PropertyName(ItemProperty property) {
    switch (property) {
    case ItemProperty::Text:
        return "text";
    case ItemProperty::Checked:
        return "checked";
    case ItemProperty::Enabled:
        return "enabled";
    case ItemProperty::Value:
        return "value";
    case ItemProperty::Color:
        return "color";
    }
    // Reached only for a value outside the enumeration.
    return "?";
}

ParsedScript ParseScript(const std::string& text) {
    ParsedScript result;
    size_t start = 0;
    int lineNumber = 0;
    // The comparison includes the end of the text, so an empty script passes through once as a
    // blank line and yields no commands and no error.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        // The last line needs no newline; an `end` equal to the size marks it.
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        // Counted before blank and comment lines are skipped, so that messages give the line an
        // editor shows.
        ++lineNumber;
        // Accepts files with CR LF line ends; a CR left in place would become part of the last
        // word or text.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t first = line.find_first_not_of(" \t");
        // A # counts only as the first non-blank character; further along it belongs to the
        // command, for example to a typed text.
        if (first == std::string::npos || line[first] == '#') {
            if (end == text.size()) break;
            continue;
        }
        // The line goes in twice: once to stay whole, once to be used up.
        LineParser parser{lineNumber, line, line, {}, {}};
        if (!parser.Parse()) {
            // Reading stops at the first bad line, so later errors are not reported.
            result.error = ParseError{lineNumber, parser.error};
            return result;
        }
        result.commands.push_back(parser.cmd);
        if (end == text.size()) break;
    }
    return result;
}

} // namespace somnara::platform::script
