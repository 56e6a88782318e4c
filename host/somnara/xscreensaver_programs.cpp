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

std::vector<ProgramsList::Line> ProgramsList::SplitLines(const std::string& text) {
    std::vector<Line> lines;
    for (size_t start = 0; start < text.size();) {
        const size_t newline = text.find('\n', start);
        if (newline == std::string::npos) {
            lines.push_back({text.substr(start), false});
            break;
        }
        lines.push_back({text.substr(start, newline - start), true});
        start = newline + 1;
    }
    return lines;
}

// The characters of physical lines first to last joined as the daemon joins them, then with
// their escapes turned into what they stand for.
std::vector<ProgramsList::ValueChar> ProgramsList::LogicalLine(size_t first, size_t last) const {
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
    return unescaped;
}

// Where the value of a `key: value` line begins when its key, blanks trimmed, is `key`.
std::optional<size_t> ProgramsList::ValueOf(const std::vector<ValueChar>& line,
                                            std::string_view key) {
    std::string found;
    size_t colon = 0;
    while (colon < line.size() && line[colon].c != ':')
        found += line[colon++].c;
    found.erase(0, std::min(found.find_first_not_of(" \t"), found.size()));
    found.erase(std::min(found.find_last_not_of(" \t") + 1, found.size()));
    if (colon == line.size() || found != key) return std::nullopt;
    return colon + 1;
}

ProgramsList::ProgramsList(std::string text) : lines_(SplitLines(text)) {
    // The last programs resource counts, as each one the daemon reads replaces the one before.
    for (size_t first = 0; first < lines_.size();) {
        size_t last = first;
        while (lines_[last].Continues() && last + 1 < lines_.size())
            ++last;
        std::vector<ValueChar> line = LogicalLine(first, last);
        if (const auto value = ValueOf(line, kResource)) {
            found_ = true;
            header_ = first;
            end_ = last;
            value_.assign(line.begin() + long(*value), line.end());
            crlf_ = lines_[first].content.ends_with('\r');
        }
        first = last + 1;
    }
    FindEntries();
}

// The value's entries, each up to and with the `\n` that ends it; those without a command
// (blanks between two `\n`) are no entries.
void ProgramsList::FindEntries() {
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
    std::vector<bool> removedLine = LinesOfRemoved(removedChar);
    for (size_t line = header_ + 2; line <= end_; ++line)
        if (removedLine[line] && !removedLine[line - 1] &&
            AddedToEndTheEntryBefore(line - 1, removedChar))
            removedLine[line - 1] = true;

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

// A line of the resource goes when all it holds belongs to removed entries; a line holding
// nothing, when it lies inside one of them.
std::vector<bool> ProgramsList::LinesOfRemoved(const std::vector<bool>& removedChar) const {
    std::vector<bool> removedLine(lines_.size(), false);
    size_t position = 0;
    for (size_t line = header_; line <= end_; ++line) {
        size_t count = 0, removed = 0;
        for (; position + count < value_.size() && value_[position + count].line == line; ++count)
            removed += removedChar[position + count];
        if (line != header_) // the header line holds the resource's name: it stays
            removedLine[line] =
                count > 0 ? removed == count
                          : position > 0 && position < value_.size() && removedChar[position - 1] &&
                                removedChar[position] && !value_[position - 1].separator;
        position += count;
    }
    return removedLine;
}

// Whether a line holding nothing but a `\n` was added with ours to end the entry before them:
// it ends an entry begun on an earlier line, and no kept entry follows that it keeps apart.
bool ProgramsList::AddedToEndTheEntryBefore(size_t line,
                                            const std::vector<bool>& removedChar) const {
    std::vector<size_t> held;
    for (size_t i = 0; i < value_.size(); ++i)
        if (value_[i].line == line && !Blank(value_[i].c)) held.push_back(i);
    if (held.size() != 1 || !value_[held[0]].separator) return false;
    const size_t separator = held[0];
    const auto beganEarlier = [&](const EntrySpan& s) {
        return s.last == separator && s.first < separator &&
               std::any_of(value_.begin() + long(s.first), value_.begin() + long(separator),
                           [&](const ValueChar& c) { return !Blank(c.c) && c.line < line; });
    };
    const auto keptAfter = [&](const EntrySpan& s) {
        return s.first > separator && !removedChar[s.first];
    };
    return std::any_of(spans_.begin(), spans_.end(), beganEarlier) &&
           std::none_of(spans_.begin(), spans_.end(), keptAfter);
}

} // namespace somnara::host
