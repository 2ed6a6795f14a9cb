// The Linux host console session: processes each entered line of the host console.
#pragma once

namespace parlek {

class Lab;

// Makes this session the host console's line processor.
void installHostSession(Lab& lab);
// The line timer's tick (`Timer1Timer` of the host console).
void hostLine(Lab& lab);

}  // namespace parlek
