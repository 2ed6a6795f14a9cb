// `into` and the router session: random lines behind random prompts on a configured lab.
#include "console_fuzz.h"
#include "model/naming.h"
#include "router/interpreter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace parlek;
    fuzz::driveConsole(data, size, ConsoleKind::Router, kRouters,
                       [](Lab& lab, std::string_view line) { into(lab, line); });
    return 0;
}
