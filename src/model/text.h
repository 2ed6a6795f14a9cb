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

inline bool contains(std::string_view s, std::string_view part) {
    return s.find(part) != std::string_view::npos;
}

// Case-insensitive (ASCII) comparison and hashing, as the store looks names up.
bool equalsNoCase(std::string_view a, std::string_view b);
std::size_t hashNoCase(std::string_view s);

// Whole-text decimal integer with optional sign; false on anything else or overflow.
bool parseInt(std::string_view s, long long& out);

}  // namespace parlek
