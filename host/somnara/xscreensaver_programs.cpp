// Reading the programs list of an XScreenSaver preferences file as the daemon does, and the
// line-level edits that add our entries and take them out again.
#include "xscreensaver_programs.h"

#include <algorithm>

namespace somnara::host {

namespace {

constexpr std::string_view kResource = "programs";

bool Blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

// "-  GL:  \"Fluid\"  somnara-fluid --root": the enabled mark, the visual, the name, then the
// command, whose first word names the program.
ProgramEntry ParseEntry(const std::string& text) {
    ProgramEntry entry;
    size_t at = 0;
    const auto skipBlanks = [&] {
        while (at < text.size() && Blank(text[at]))
            ++at;
    };
    skipBlanks();
    if (at < text.size() && text[at] == '-') {
        entry.enabled = false;
        ++at;
        skipBlanks();
    }
    size_t word = at;
    while (word < text.size() && !Blank(text[word]) && text[word] != ':')
        ++word;
    if (word < text.size() && text[word] == ':') { // a visual such as GL: or default:
        at = word + 1;
        skipBlanks();
    }
    if (at < text.size() && text[at] == '"') {
        const size_t close = text.find('"', at + 1);
        at = close == std::string::npos ? text.size() : close + 1;
        skipBlanks();
    }
    size_t end = at;
    while (end < text.size() && !Blank(text[end]))
        ++end;
    const std::string command = text.substr(at, end - at);
    entry.program = command.substr(command.rfind('/') + 1);
    return entry;
}

} // namespace

ProgramsList::ProgramsList(std::string text) {
    for (size_t start = 0; start < text.size();) {
        const size_t newline = text.find('\n', start);
        if (newline == std::string::npos) {
            lines_.push_back({text.substr(start), false});
            break;
        }
        lines_.push_back({text.substr(start, newline - start), true});
        start = newline + 1;
    }

    // Each logical line: its physical lines joined, then the escapes; the last programs
    // resource counts, as each one the daemon reads replaces the one before.
    for (size_t first = 0; first < lines_.size();) {
        size_t last = first;
        while (lines_[last].Continues() && last + 1 < lines_.size())
            ++last;
        std::vector<ValueChar> joined;
        for (size_t i = first; i <= last; ++i) {
            std::string_view content = lines_[i].content;
            if (lines_[i].Continues()) content.remove_suffix(1);
            for (const char c : content)
                joined.push_back({c, i, false});
        }
        std::vector<ValueChar> unescaped;
        for (size_t i = 0; i < joined.size(); ++i) {
            if (joined[i].c != '\\') {
                unescaped.push_back(joined[i]);
                continue;
            }
            if (++i == joined.size()) break; // a backslash at the very end stands for nothing
            const char next = joined[i].c;
            const char c = next == 'n' ? '\n' : next == 't' ? '\t' : next == 'r' ? '\r' : next;
            unescaped.push_back({c, joined[i].line, next == 'n'});
        }
        std::string key;
        size_t colon = 0;
        while (colon < unescaped.size() && unescaped[colon].c != ':')
            key += unescaped[colon++].c;
        key.erase(0, std::min(key.find_first_not_of(" \t"), key.size()));
        key.erase(std::min(key.find_last_not_of(" \t") + 1, key.size()));
        if (colon < unescaped.size() && key == kResource) {
            found_ = true;
            header_ = first;
            end_ = last;
            value_.assign(unescaped.begin() + long(colon) + 1, unescaped.end());
            crlf_ = lines_[first].content.ends_with('\r');
        }
        first = last + 1;
    }

    for (size_t first = 0; first < value_.size();) {
        size_t last = first;
        while (last + 1 < value_.size() && !value_[last].separator)
            ++last;
        std::string text;
        for (size_t i = first; i <= last; ++i)
            if (!value_[i].separator) text += value_[i].c;
        const ProgramEntry entry = ParseEntry(text);
        if (!entry.program.empty()) {
            spans_.push_back({first, last, entry});
            entries_.push_back(entry);
        }
        first = last + 1;
    }
}

std::string ProgramsList::Join(const std::vector<Line>& lines) const {
    std::string text;
    for (const Line& line : lines)
        text += line.content + (line.newline ? "\n" : "");
    return text;
}

std::string ProgramsList::WithAdded(const std::vector<std::string>& entries) const {
    if (!found_ || entries.empty()) return Join(lines_);
    // After the last entry with a command; a stray comment that a trailing `\` joined to the
    // list stays after ours.
    const EntrySpan* anchor = nullptr;
    for (const EntrySpan& span : spans_)
        if (!span.entry.program.starts_with('#')) anchor = &span;
    size_t anchorLine = header_;
    if (anchor)
        for (size_t i = anchor->first; i <= anchor->last; ++i)
            if (!Blank(value_[i].c)) anchorLine = std::max(anchorLine, value_[i].line);

    std::vector<Line> added;
    if (anchor && !value_[anchor->last].separator) added.push_back({"\t\t\t\t\\n\\", true});
    for (const std::string& entry : entries)
        added.push_back({"\t\t\t\t" + entry + "\t\t\t    \\n\\", true});

    std::vector<Line> lines = lines_;
    Line& before = lines[anchorLine];
    if (anchorLine == end_ && !before.Continues()) { // ours now end the resource
        before.content += '\\';
        added.back().content.pop_back();
    }
    if (!before.newline) { // the file's last line: ours now end the file as it did
        before.newline = true;
        added.back().newline = false;
    }
    lines.insert(lines.begin() + long(anchorLine) + 1, added.begin(), added.end());
    return Join(lines);
}

std::string ProgramsList::WithoutPrograms(const std::set<std::string>& programs) const {
    if (!found_) return Join(lines_);
    std::vector<bool> removedChar(value_.size(), false);
    for (const EntrySpan& span : spans_)
        if (programs.count(span.entry.program))
            std::fill(removedChar.begin() + long(span.first),
                      removedChar.begin() + long(span.last) + 1, true);

    // A line goes when all it holds belongs to removed entries; a line holding nothing, when it
    // lies inside one of them.
    std::vector<bool> removedLine(lines_.size(), false);
    size_t position = 0;
    for (size_t line = header_; line <= end_; ++line) {
        size_t count = 0, removed = 0;
        for (; position + count < value_.size() && value_[position + count].line == line; ++count)
            removed += removedChar[position + count];
        if (line != header_) {
            if (count > 0)
                removedLine[line] = removed == count;
            else
                removedLine[line] = position > 0 && position < value_.size() &&
                                    removedChar[position - 1] && removedChar[position] &&
                                    !value_[position - 1].separator;
        }
        position += count;
    }

    // A line holding nothing but the `\n` that ends the entry before ours was added with ours,
    // unless entries follow that it keeps apart.
    for (size_t line = header_ + 2; line <= end_; ++line) {
        if (!removedLine[line] || removedLine[line - 1]) continue;
        std::vector<size_t> held;
        for (size_t i = 0; i < value_.size(); ++i)
            if (value_[i].line == line - 1 && !Blank(value_[i].c)) held.push_back(i);
        if (held.size() != 1 || !value_[held[0]].separator) continue;
        const size_t separator = held[0];
        const bool endsAnEntry = std::any_of(spans_.begin(), spans_.end(), [&](const auto& s) {
            return s.last == separator && s.first < separator &&
                   std::any_of(
                       value_.begin() + long(s.first), value_.begin() + long(separator),
                       [&](const ValueChar& c) { return !Blank(c.c) && c.line < line - 1; });
        });
        const bool keptAfter = std::any_of(spans_.begin(), spans_.end(), [&](const auto& s) {
            return s.first > separator && !removedChar[s.first];
        });
        if (endsAnEntry && !keptAfter) removedLine[line - 1] = true;
    }

    std::vector<Line> lines;
    size_t lastKeptInResource = header_;
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (removedLine[i]) continue;
        if (i <= end_) lastKeptInResource = lines.size();
        lines.push_back(lines_[i]);
    }
    // The resource ended where the removed last line ended it.
    if (removedLine[end_] && !lines_[end_].Continues() && lines[lastKeptInResource].Continues())
        lines[lastKeptInResource].content.pop_back();
    if (removedLine.back() && !lines_.back().newline) lines.back().newline = false;
    return Join(lines);
}

} // namespace somnara::host
