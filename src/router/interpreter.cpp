#include "router/interpreter.h"

namespace parlek {

std::string into(Lab&, std::string_view line) { return std::string(line); }

}  // namespace parlek
