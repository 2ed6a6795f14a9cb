// The router's routing-table display.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace parlek {

class Store;

// The lines of the table of one router.
std::vector<std::string> routingTable(const Store& store, std::string_view router);

// "1" when the next hop's router is connected to the destination network, "2" when
// not, "x" when the next hop belongs to nobody.
std::string metric(const Store& store, std::string_view entry);

}  // namespace parlek
