// The router's display commands: each appends its lines to the router console for the
// current router and sets the session's display marker.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace parlek {

class RouterContext;
class Store;

// Current configuration (`display current-configuration`).
void shrun(RouterContext& lab);
// Saved configuration: the same display read from sims.ini.
void shsta(RouterContext& lab);
// Packet filters (`display acl`).
void shaccess(RouterContext& lab);
// Appends the current router's routing table to the router console.
void shiprou(RouterContext& lab);
// CDP neighbours (`display cdp`).
void shcdp(RouterContext& lab);
// One interface each (`display interface ethernet 0` ...).
void shintf0(RouterContext& lab);
void shintf1(RouterContext& lab);
void shints0(RouterContext& lab);
void shints1(RouterContext& lab);
// All four interfaces in port order (`display interface`).
void showInterfaces(RouterContext& lab);
// The version banner (`display version`).
void showVersion(RouterContext& lab);
// The lab's NAT address pool, one line.
void showPool(RouterContext& lab);

// The texts behind the displays, one entry per console line.
std::vector<std::string> currentConfiguration(const Store& store, std::string_view router);
std::vector<std::string> packetFilters(const Store& store, std::string_view router);
std::vector<std::string> cdpNeighbours(const Store& store, std::string_view router);
// The neighbour line of one cabled port; empty for a neighbour of no known kind.
std::string discdp(const Store& store, std::string_view localLabel, std::string_view link);
// port: "f0", "f1", "s0" or "s1".
std::vector<std::string> interfaceDisplay(const Store& store, std::string_view router,
                                          std::string_view port);
const std::vector<std::string>& versionBanner();

}  // namespace parlek
