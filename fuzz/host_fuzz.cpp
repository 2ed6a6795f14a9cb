// The host session: random lines behind random prompts on a configured lab. The host
// has no separate interpreter, so every line goes through the console.
#include "console_fuzz.h"
#include "model/naming.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace parlek;
    fuzz::driveConsole(data, size, ConsoleKind::Host, kHosts, nullptr);
    return 0;
}
