// Packet filter evaluation: does a bound access list let a ping, or its reply, pass.
#pragma once

#include <string>
#include <string_view>

namespace parlek {

class Store;

// Forward packet against a binding ("number@rule|rule|"); unmatched packets take the
// owning router's "firewall default". True when permitted.
bool access(const Store& store, std::string_view source, std::string_view destination,
            std::string_view binding, std::string_view owningRouter);

// Reply (its source is the ping target) against a basic list; advanced lists pass it.
bool bacl(std::string_view replySource, std::string_view binding);

bool destin(std::string_view term, std::string_view address, std::string_view mask);

// Inverse mask to dotted mask; `mask` unchanged when the wildcard does not convert.
std::string WildtoMask(std::string_view wildcard, std::string_view mask);

}  // namespace parlek
