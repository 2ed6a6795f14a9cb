// Checks and normalisation of typed addresses and masks.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace parlek {

class Store;

// Appends one line to a console.
using LineOut = std::function<void(const std::string& line)>;

// "addr len" -> "addr dotted-mask"; a dotted mask is returned unchanged.
std::string ckmk(std::string_view text);

// Numeric shape of the address (and mask) at the end of a whole command line.
bool ckip(std::string_view line);

// The address text may go into `slot` of the router: it starts with 1-9 and no other
// slot of the router holds an address in the same network. Prints the refusal.
bool ipip(const Store& store, std::string_view router, std::string_view text, std::string_view slot,
          const LineOut& out);

// Router address slots in the order `ipip` visits them.
inline constexpr std::string_view kAddressSlots[] = {"f0", "f0a", "f0b", "f1", "f1a", "f1b",
                                                     "s0", "s0a", "s0b", "s1", "s1a", "s1b"};

// Short classful-looking mask label for the routing table: "/8", "/16", "/24", "/xx".
std::string netmk(std::string_view text);

}  // namespace parlek
