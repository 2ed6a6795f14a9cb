#include "model/startup.h"

#include "model/naming.h"
#include "model/store.h"

namespace parlek {

void startStore(Store& store, const std::string& programDir) {
    const std::string path = programDir + "/sim.ini";
    store.bind(path);
    // bind has just loaded the old file. Deleting the bound path empties memory too, so the batch
    // below starts from nothing.
    store.deleteFile(path);
    Store::Batch batch(store);
    for (std::string_view sw : kSwitches) {
        std::string members;
        for (std::string_view port : kSwitchPorts) {
            members += sw;
            members += port;
            members += '|';
        }
        store.write(sw, "vlan", "1|");
        // Key "1" lists the members of VLAN 1, e.g. "SWAf1|SWAf2|...|SWAf8|".
        store.write(sw, "1", members);
    }
    store.write("Edit", "edit1", "");
}

}  // namespace parlek
