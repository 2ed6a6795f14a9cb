#include "host/session.h"

namespace parlek {

void installHostSession(Lab&) {}
void hostLine(Lab&) {}

}  // namespace parlek
