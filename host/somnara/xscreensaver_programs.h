// The `programs:` list of an XScreenSaver preferences file (~/.xscreensaver), read as the daemon
// reads it and edited line by line. The daemon joins a physical line ending in `\` to the next
// one (whatever that line holds, a comment included), then turns `\n` into the end of an entry;
// an entry is `[-][visual:] ["Name"] command`. xscreensaver-settings rewrites the whole file when
// it saves (tabs, long entries wrapped over two lines after an empty continuation line), so our
// entries are recognised by their program's name, whatever their path, name, options or layout.
//
// The edits touch only what they add: added entries are whole lines after the last entry (and,
// when that entry does not end with `\n`, a line holding only `\n` that ends it); removing them
// takes out the lines holding nothing but those entries, so adding then removing gives the text
// back byte for byte.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace somnara::host {

struct ProgramEntry {
    std::string program; // the base name of the command's first word: "somnara-fluid"
    bool enabled = true; // false: listed with a leading `-`
};

class ProgramsList {
  public:
    explicit ProgramsList(std::string text);

    // Whether the text has a programs resource (without one the daemon uses its built-in list,
    // which a list of ours alone would replace).
    bool found() const { return found_; }
    // Whether the resource's first line ends in CR LF: the daemon then joins no lines, so what
    // follows the first line is not part of the list.
    bool crlf() const { return crlf_; }
    const std::vector<ProgramEntry>& entries() const { return entries_; }

    // The text with the entries (`"Fluid"  somnara-fluid --root`) added after the last one.
    std::string WithAdded(const std::vector<std::string>& entries) const;
    // The text without the entries whose program is one of `programs` (enabled or disabled).
    std::string WithoutPrograms(const std::set<std::string>& programs) const;

  private:
    // One character of the resource's value after the daemon's joining and escapes.
    struct ValueChar {
        char c;
        size_t line;    // the physical line it came from
        bool separator; // a `\n`: the end of an entry
    };
    struct Line {
        std::string content; // without the line end
        bool newline = true; // ended by '\n' (false: the file's last line, without one)
        bool Continues() const { return !content.empty() && content.back() == '\\'; }
    };
    struct EntrySpan {
        size_t first, last; // value indices, the separator (when there is one) included
        ProgramEntry entry;
    };

    static std::vector<Line> SplitLines(const std::string& text);
    std::vector<ValueChar> LogicalLine(size_t first, size_t last) const;
    static std::optional<size_t> ValueOf(const std::vector<ValueChar>& line, std::string_view key);
    void FindEntries();
    std::vector<bool> LinesOfRemoved(const std::vector<bool>& removedChar) const;
    bool AddedToEndTheEntryBefore(size_t line, const std::vector<bool>& removedChar) const;
    std::string Join(const std::vector<Line>& lines) const;

    std::vector<Line> lines_;
    bool found_ = false, crlf_ = false;
    size_t header_ = 0, end_ = 0; // the resource's first and last physical lines
    std::vector<ValueChar> value_;
    std::vector<EntrySpan> spans_; // entries with a command, in order
    std::vector<ProgramEntry> entries_;
};

} // namespace somnara::host
