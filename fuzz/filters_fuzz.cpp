// The packet-filter evaluators on arbitrary bindings and addresses. Fields of the input
// are separated by newlines: source, destination, binding, the owning router's
// "firewall default", a wildcard and a mask.
#include <cstdint>
#include <string>

#include "engine/filters.h"
#include "fuzz_support.h"
#include "model/store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace parlek;
    if (size > 4096) return 0;
    fuzz::Reader in(data, size);
    const std::string source(in.until('\n', 64));
    const std::string destination(in.until('\n', 64));
    const std::string binding(in.until('\n', 2048));
    const std::string byDefault(in.until('\n', 16));
    const std::string wildcard(in.until('\n', 64));
    const std::string mask(in.until('\n', 64));
    // An unbound store: the value stays in memory, nothing is written.
    Store store;
    store.write("ROA", "firewall default", byDefault);
    const bool permitted = access(store, source, destination, binding, "ROA");
    // With no rule that can match, the router's default decides.
    if (binding.find('|') == std::string::npos && permitted != (byDefault == "permit")) {
        fuzz::fail("a binding without rules did not take the default");
    }
    bacl(source, binding);
    WildtoMask(wildcard, mask);
    destin(wildcard, source, mask);
    return 0;
}
