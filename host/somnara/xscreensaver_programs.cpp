// Line-level edits of the programs list in an XScreenSaver preferences file.
#include "xscreensaver_programs.h"

#include <algorithm>
#include <sstream>

namespace somnara::host {

namespace {

// Splits the text into lines, finds the run of continued lines that forms the programs resource,
// edits only that run and joins everything again. Existing entries are reduced to their bare
// command for comparison, while the lines themselves are kept as they were. When there is nothing
// to change, both edits return the text they were given, which lets a caller detect this by
// comparing.
constexpr std::string_view kResource = "programs:";
constexpr std::string_view kBlanks = " \t";

// The flag tells apart two texts that split into the same lines: a with and a without a newline at
// its end.
struct Lines {
    std::vector<std::string> lines;
    bool finalNewline = true;
};

Lines Split(const std::string& text) {
    Lines result;
    std::string line;
    std::istringstream in(text);
    while (std::getline(in, line))
        result.lines.push_back(line);
    result.finalNewline = text.empty() || text.back() == '\n';
    return result;
}

std::string Join(const Lines& lines) {
    std::string text;
    for (size_t i = 0; i < lines.lines.size(); ++i) {
        text += lines.lines[i];
        // Lines before the last get their newline back; the last one gets it only if the text had
        // it.
        if (i + 1 < lines.lines.size() || lines.finalNewline) text += '\n';
    }
    return text;
}

bool Continues(const std::string& line) {
    return !line.empty() && line.back() == '\\';
}

// The block of the programs resource: [first, last] line indices.
std::optional<std::pair<size_t, size_t>> ProgramsBlock(const Lines& lines) {
    for (size_t i = 0; i < lines.lines.size(); ++i) {
        // Only a line that begins with the name counts, so an indented or commented one is passed
        // over, and the first match wins.
        if (!lines.lines[i].starts_with(kResource)) continue;
        size_t last = i;
        while (Continues(lines.lines[last]) && last + 1 < lines.lines.size())
            ++last;
        return std::pair{i, last};
    }
    return std::nullopt;
}

// An entry line's command: without the disabled mark, a visual ("GL:"), blanks and the `\n`.
std::string EntryCommand(std::string line, bool firstLine) {
    // Example: "- GL: foo  --root  \n\" loses the final backslash, the \n, the dash and then GL:,
    // and ends as "foo --root".
    if (firstLine) line.erase(0, kResource.size());
    if (Continues(line)) line.pop_back();
    auto trim = [&] {
        line.erase(0, std::min(line.find_first_not_of(kBlanks), line.size()));
        // For a blank line find_last_not_of gives npos, and adding 1 wraps to 0, so the whole line
        // is erased.
        line.erase(std::min(line.find_last_not_of(kBlanks) + 1, line.size()));
    };
    trim();
    if (line.ends_with("\\n")) line.resize(line.size() - 2);
    trim();
    if (line.starts_with('-')) line.erase(0, 1);
    trim();
    // A colon counts as the end of a visual only before the first blank: in "foo --at 1:2" the
    // blank comes first, so nothing is cut.
    if (const size_t colon = line.find(':');
        colon != std::string::npos && line.find_first_of(kBlanks) > colon)
        line.erase(0, colon + 1);
    trim();
    std::string collapsed; // the daemon pads with tabs; compare words
    bool blank = false;
    for (char c : line) {
        if (c == ' ' || c == '\t') {
            blank = true;
            continue;
        }
        // The pending blank is written only when another word follows, so no blank is left at
        // either end.
        if (blank && !collapsed.empty()) collapsed += ' ';
        blank = false;
        collapsed += c;
    }
    return collapsed;
}

bool Listed(const std::vector<std::string>& commands, const std::string& command) {
    return std::find(commands.begin(), commands.end(), command) != commands.end();
}

} // namespace

std::optional<std::string> AddPrograms(const std::string& text,
                                       const std::vector<std::string>& commands) {
    Lines lines = Split(text);
    const auto block = ProgramsBlock(lines);
    if (!block) return std::nullopt;
    std::vector<std::string> present;
    for (size_t i = block->first; i <= block->second; ++i)
        present.push_back(EntryCommand(lines.lines[i], i == block->first));
    std::vector<std::string> added;
    for (const std::string& command : commands)
        if (!Listed(present, command) && !Listed(added, command)) added.push_back(command);
    // Covers an empty command list as well as one that is listed completely; disabled entries
    // count as listed.
    if (added.empty()) return text;

    std::string& last = lines.lines[block->second];
    // A bare "programs:" line has no command to end, so it gets only the joining backslash.
    const bool hasEntry = !present.back().empty();
    if (hasEntry && !last.ends_with("\\n")) last += "\\n"; // the last entry ends with \n already
    last += '\\';
    std::vector<std::string> entries;
    for (size_t i = 0; i < added.size(); ++i)
        entries.push_back("\t\t\t\t" + added[i] + "\t\t\t    \\n" +
                          (i + 1 < added.size() ? "\\" : ""));
    // The insertion may move the strings, so the reference to the last line must not be used after
    // it.
    lines.lines.insert(lines.lines.begin() + long(block->second) + 1, entries.begin(),
                       entries.end());
    return Join(lines);
}

std::string RemovePrograms(const std::string& text, const std::vector<std::string>& commands) {
    Lines lines = Split(text);
    const auto block = ProgramsBlock(lines);
    if (!block) return text;
    std::vector<std::string> kept;
    bool removed = false, removedLast = false;
    for (size_t i = block->first; i <= block->second; ++i) {
        const bool first = i == block->first;
        // The first line carries the resource name and stays even if its command matches, so kept
        // is never empty when its back is read below.
        if (!first && Listed(commands, EntryCommand(lines.lines[i], false))) {
            removed = true;
            // True at the end only if the block's last line was removed; the new last line must
            // then lose its backslash, or it would join the line after the resource.
            removedLast = i == block->second;
            continue;
        }
        kept.push_back(lines.lines[i]);
    }
    if (!removed) return text;
    // The new last line ends the resource, as the removed last line did.
    if (removedLast && Continues(kept.back())) kept.back().pop_back();
    lines.lines.erase(lines.lines.begin() + long(block->first),
                      lines.lines.begin() + long(block->second) + 1);
    lines.lines.insert(lines.lines.begin() + long(block->first), kept.begin(), kept.end());
    return Join(lines);
}

} // namespace somnara::host
