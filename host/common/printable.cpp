// Escaping control characters in quoted names and paths, and cutting huge ones.
#include "printable.h"

namespace somnara::host {

std::string EscapeControls(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string printable;
    printable.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7F) {
            printable += c;
            continue;
        }
        printable += "\\x";
        printable += kHex[byte >> 4];
        printable += kHex[byte & 0xF];
    }
    return printable;
}

std::string Printable(std::string_view text) {
    if (text.size() <= kShownCharacters) return EscapeControls(text);
    // Cut before escaping, and never inside a UTF-8 sequence.
    size_t cut = kShownCharacters;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return EscapeControls(text.substr(0, cut)) + "...";
}

} // namespace somnara::host
