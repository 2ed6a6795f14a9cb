/*
 * Splits, trims, compares and converts console text by byte, folding only A–Z, so bytes above 127
 * such as UTF-8 Chinese pass through unchanged and never count as blanks or letters.
 */
#include "model/text.h"

#include <charconv>
#include <cstdint>

namespace parlek {

namespace {
// Every byte from 0 to 32 is trimmable; the unsigned cast keeps bytes above 127 from turning
// negative and being trimmed.
constexpr bool isTrimmed(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}
constexpr unsigned char lower(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c;
}
}  // namespace

std::string trim(std::string_view s) {
    std::size_t b = 0;
    std::size_t e = s.size();
    while (b < e && isTrimmed(s[b])) ++b;
    while (e > b && isTrimmed(s[e - 1])) --e;
    return std::string(s.substr(b, e - b));
}

// Example: "display ip" gives "ip"; a leading blank, as in " abc", splits at position 0 and gives
// "abc".
std::string kl(std::string_view s) {
    const auto p = s.find(' ');
    if (p == std::string_view::npos) return trim(s);
    return trim(s.substr(p + 1));
}

std::string_view beforeBlank(std::string_view s) {
    const auto p = s.find(' ');
    return p == std::string_view::npos ? std::string_view{} : s.substr(0, p);
}

std::string_view afterBlank(std::string_view s) {
    const auto p = s.find(' ');
    return p == std::string_view::npos ? s : s.substr(p + 1);
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(static_cast<unsigned char>(a[i])) != lower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// Folds with the same lower() as equalsNoCase, so names that compare equal always hash equal.
std::size_t hashNoCase(std::string_view s) {
    // FNV-1a over folded bytes: names are short, so this beats building a folded copy.
    std::uint64_t h = 1469598103934665603ull;
    for (char c : s) {
        h ^= lower(static_cast<unsigned char>(c));
        h *= 1099511628211ull;
    }
    return static_cast<std::size_t>(h);
}

bool parseInt(std::string_view s, long long& out) {
    // out is written only on success; "", "+", trailing text or an overflowing value leave it as
    // it was.
    if (s.empty()) return false;
    std::size_t i = 0;
    if (s[0] == '+') i = 1;  // from_chars takes '-' but not '+'
    if (i == s.size()) return false;
    const char* first = s.data() + i;
    const char* last = s.data() + s.size();
    long long v = 0;
    auto [ptr, ec] = std::from_chars(first, last, v);
    if (ec != std::errc{} || ptr != last) return false;
    // A plus before a minus, as in "+-5", would otherwise pass because from_chars reads the "-5".
    if (i == 1 && s.size() > 1 && s[1] == '-') return false;
    out = v;
    return true;
}

}  // namespace parlek
