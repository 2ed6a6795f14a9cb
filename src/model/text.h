// Text helpers that mirror how the device command languages take lines apart.
// Positions and "blank" handling follow the console conventions: a missing blank
// makes the text before it empty and the text after it the whole text.
#pragma once

#include <string>
#include <string_view>

namespace parlek {

// Removes control characters and blanks (anything up to ' ') from both ends.
std::string trim(std::string_view s);

// The text after the first blank, trimmed; a text without a blank, trimmed.
std::string kl(std::string_view s);

// The text before the first blank; empty when there is no blank.
std::string_view beforeBlank(std::string_view s);

// The text after the first blank, untrimmed; the whole text when there is no blank.
std::string_view afterBlank(std::string_view s);

// Clamped substring: out of range gives less, never a throw.
inline std::string_view mid(std::string_view s, std::size_t pos,
                            std::size_t n = std::string_view::npos) {
    return pos >= s.size() ? std::string_view{} : s.substr(pos, n);
}

// 1-based position of the first `part` in s; 0 when it does not occur.
inline int posOf(std::string_view s, std::string_view part) {
    const auto p = s.find(part);
    return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

inline int posOf(std::string_view s, char c) {
    const auto p = s.find(c);
    return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

// The prompt a console line was typed behind: up to its first "]" or ">".
inline std::string linePrompt(std::string_view line) {
    return std::string(mid(line, 0, static_cast<std::size_t>(posOf(line, "]") + posOf(line, ">"))));
}

inline bool contains(std::string_view s, std::string_view part) {
    return s.find(part) != std::string_view::npos;
}

// Case-insensitive (ASCII) comparison and hashing, as the store looks names up.
bool equalsNoCase(std::string_view a, std::string_view b);
std::size_t hashNoCase(std::string_view s);

// Whole-text decimal integer with optional sign; false on anything else or overflow.
bool parseInt(std::string_view s, long long& out);

}  // namespace parlek
