// Labs written as keys plus cables and composed with +, for the search tests.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "test_support.h"

namespace parlek::test {

struct Topology {
    std::vector<Key> keys;
    std::vector<std::pair<std::string, std::string>> cables;
};

inline Topology operator+(Topology a, const Topology& b) {
    a.keys.insert(a.keys.end(), b.keys.begin(), b.keys.end());
    a.cables.insert(a.cables.end(), b.cables.begin(), b.cables.end());
    return a;
}

inline Topology keys(std::vector<Key> k) {
    return {std::move(k), {}};
}
inline Topology cables(std::vector<std::pair<std::string, std::string>> c) {
    return {{}, std::move(c)};
}

// Cables first, so that keys can change what a cable wrote.
inline void build(LabFixture& lab, const Topology& t) {
    for (const auto& [a, b] : t.cables) lab.cable(a, b);
    Store::Batch batch(lab.store());
    for (const Key& k : t.keys) lab.store().write(k.section, k.key, k.value);
}

}  // namespace parlek::test
