// IPv4 addresses and masks as the store writes them, as numbers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace parlek::real {

using Ip = std::uint32_t;

// A strict dotted quad: four decimal numbers 0..255.
std::optional<Ip> parseIp(std::string_view text);

// A dotted mask, or a prefix length 0..32. Any bit pattern is taken as written.
std::optional<Ip> parseMask(std::string_view text);

struct Address {
    Ip ip = 0;
    Ip mask = 0;
    Ip network() const { return ip & mask; }
    bool contains(Ip other) const { return (other & mask) == network(); }
};

// "address mask" as stored for an interface or host; blanks around are ignored.
std::optional<Address> parseAddressText(std::string_view text);

std::string formatIp(Ip ip);

// "10.0.0.0/8"; a mask that is not contiguous is written out ("10.0.0.0 255.0.255.0").
std::string formatNetwork(Ip net, Ip mask);

int prefixLength(Ip mask);

// The blank-separated word `index` of a text (0 = first); empty when there is none.
std::string_view word(std::string_view text, int index);

}  // namespace parlek::real
