// Lab-file loading: a random file loaded through "装入文件" into a running lab, then
// the timers, the configuration summary and the self-test run on what was loaded.
#include <cstdint>
#include <string>

#include "classroom/self_test.h"
#include "fuzz_support.h"
#include "workspace/lab_files.h"
#include "workspace/overlays.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace parlek;
    if (size > 16384) return 0;
    fuzz::FuzzLab f;
    Lab& lab = *f.lab;
    const std::string file = fuzz::scratchDir() + "/input.lab";
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    if (!writeFileAtomic(file, bytes, Durability::Working)) fuzz::fail("writing the lab file");
    if (!loadLabFile(lab, file)) fuzz::fail("a readable lab file was refused");
    if (!f.shell.settle()) fuzz::fail("the timers never came to rest");
    N12Click(lab);
    selfTest(lab);
    f.shell.takeMessages();
    f.checkStore();
    return 0;
}
