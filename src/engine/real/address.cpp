/*
 * Converts IPv4 addresses and masks between text and 32-bit numbers, with the first byte in the
 * top bits. parseIp reads a strict dotted quad, parseMask takes a dotted mask or a prefix length,
 * and parseAddressText applies both to the first two blank-separated words found by word. formatIp
 * and formatNetwork write numbers back, the latter in prefix form only for contiguous masks.
 */
#include "engine/real/address.h"

#include <bit>

namespace parlek::real {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

}  // namespace

std::optional<Ip> parseIp(std::string_view text) {
    Ip ip = 0;
    int parts = 0;
    std::size_t i = 0;
    while (parts < 4) {
        unsigned value = 0;
        std::size_t digits = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < 4) {
            value = value * 10 + static_cast<unsigned>(text[i] - '0');
            ++i;
            ++digits;
        }
        if (digits == 0 || digits > 3 || value > 255) return std::nullopt;
        ip = (ip << 8) | value;
        ++parts;
        if (parts < 4) {
            if (i >= text.size() || text[i] != '.') return std::nullopt;
            ++i;
        }
    }
    if (i != text.size()) return std::nullopt;
    return ip;
}

std::optional<Ip> parseMask(std::string_view text) {
    if (text.find('.') != std::string_view::npos) return parseIp(text);
    if (text.empty() || text.size() > 2) return std::nullopt;
    int bits = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        bits = bits * 10 + (c - '0');
    }
    if (bits > 32) return std::nullopt;
    // Zero bits is handled apart because shifting a 32-bit value by 32 is undefined; 24 gives
    // 255.255.255.0.
    return bits == 0 ? Ip{0} : static_cast<Ip>(~Ip{0} << (32 - bits));
}

std::optional<Address> parseAddressText(std::string_view text) {
    const std::string_view a = word(text, 0);
    const std::string_view m = word(text, 1);
    const auto ip = parseIp(a);
    const auto mask = parseMask(m);
    if (!ip || !mask) return std::nullopt;
    return Address{*ip, *mask};
}

std::string formatIp(Ip ip) {
    std::string s;
    s.reserve(15);
    for (int shift = 24; shift >= 0; shift -= 8) {
        s += std::to_string((ip >> shift) & 0xff);
        if (shift > 0) s += '.';
    }
    return s;
}

int prefixLength(Ip mask) {
    return std::popcount(mask);
}

std::string formatNetwork(Ip net, Ip mask) {
    const int bits = prefixLength(mask);
    const Ip contiguous = bits == 0 ? 0 : static_cast<Ip>(~Ip{0} << (32 - bits));
    if (contiguous != mask) return formatIp(net) + " " + formatIp(mask);
    return formatIp(net) + "/" + std::to_string(bits);
}

std::string_view word(std::string_view text, int index) {
    text = trimmed(text);
    for (int i = 0; !text.empty(); ++i) {
        std::size_t end = 0;
        while (end < text.size() && !isBlank(text[end])) ++end;
        if (i == index) return text.substr(0, end);
        text = trimmed(text.substr(end));
    }
    return {};
}

}  // namespace parlek::real
