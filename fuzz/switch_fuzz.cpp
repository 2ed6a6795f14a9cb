// `swto` and the switch session: random lines behind random prompts on a configured lab.
#include "console_fuzz.h"
#include "model/naming.h"
#include "switch/interpreter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace parlek;
    fuzz::driveConsole(data, size, ConsoleKind::Switch, kSwitches,
                       [](Lab& lab, std::string_view line) { swto(lab, line); });
    return 0;
}
