// Internal: a dialog script read into commands. Parsing checks only the shape of each line; whether
// a control exists and has the right kind is found out when the line is carried out.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "input/key_event.h"
#include "os2/types.h"

namespace somnara::platform::script {

enum class CommandKind {
    Click,
    Slide,
    Type,
    Select,
    Focus,
    Key,
    ExpectCaption,
    ExpectMessage,
    ExpectItem,
    Dump,
    Shot
};

enum class ItemProperty { Text, Checked, Enabled, Value, Color };

struct Command {
    int line = 0; // 1-based line of the script
    CommandKind kind = CommandKind::Dump;
    ULONG id = 0;      // the control of click, slide, type, select, focus and expect ID
    LONG position = 0; // slide: the increment
    std::string text;  // type, select, expect: the rest of the line; shot: the file
    ItemProperty property = ItemProperty::Text;
    LONG number = 0;        // expect checked / enabled (0 or 1), value
    ULONG color = 0;        // expect color: 0x00RRGGBB
    input::CharMessage key; // `key`: as the keyboard would deliver it
};

struct ParseError {
    int line = 0;
    std::string message; // what is wrong, without the line number
};

struct ParsedScript {
    std::vector<Command> commands;
    std::optional<ParseError> error; // the first bad line; commands hold the lines before it
};

// Reads a whole script; comment lines (first non-blank character '#') and blank lines are skipped.
ParsedScript ParseScript(const std::string& text);

// Parses one key name: ENTER, ESCAPE, TAB, BACKTAB, SPACE, UP, DOWN, LEFT, RIGHT, HOME, END,
// BACKSPACE, DELETE or ALT+letter (names in either case).
std::optional<input::CharMessage> ParseKeyName(const std::string& name);

const char* PropertyName(ItemProperty property);

} // namespace somnara::platform::script
