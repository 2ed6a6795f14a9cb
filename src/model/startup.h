// The store as a run starts it.
#pragma once

#include <string>

namespace parlek {

class Store;

// Binds the store to sim.ini of the program directory, deletes the previous file and
// writes the initial keys: every switch holds VLAN 1 with all eight ports.
void startStore(Store& store, const std::string& programDir);

}  // namespace parlek
