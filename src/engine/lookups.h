// Topology and address lookups answered straight from the store. None writes it,
// and none fails: bad or missing data gives empty, false or -1.
#pragma once

#include <string>
#include <string_view>

namespace parlek {

class Store;

// A decimal number of one to three digits (shape, not range).
bool js(std::string_view s);

// Network identifier of an address text ("addr mask", a route entry, or a bare
// address with a classful mask); empty when there is none.
std::string netid(std::string_view text);

// A link value without its drawing mark.
std::string_view ltodelf(std::string_view linkValue);

// Owner of an address: host, switch, switch VLAN interface or port, router port
// (sub-interfaces report the physical port). `found` receives each value probed, so it
// ends as the matching address text on success; it is untouched on an early refusal.
std::string searchjk(const Store& store, std::string_view address, std::string& found);

// Some host has exactly this address and is cabled straight to that device.
bool pccompip(const Store& store, std::string_view address, std::string_view deviceOrPort);

// The router port is enabled ("up") and cabled.
bool wk(const Store& store, std::string_view router, std::string_view port);

// 0 when both router ports are up, addressed and in one network; -1 otherwise.
int ckjk(const Store& store, std::string_view a, std::string_view b);

// A router port reachable through the switch of the given switch port (at most two
// switches deep, first in port order); empty when none.
std::string findro(const Store& store, std::string_view switchPort);

}  // namespace parlek
