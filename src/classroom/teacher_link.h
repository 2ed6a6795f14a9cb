// The classroom side of a run: the link to the teacher machine (exercise transfer,
// exam start, working-time clock) and the classroom windows the core keeps.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "classroom/summaries.h"
#include "lab/classroom_state.h"

namespace parlek {

class Lab;

// NMUDP1DataReceived: one datagram from `senderAddress` (dotted IPv4; an IPv4-mapped
// IPv6 text is accepted). Only its first protocol::kDatagramBuffer bytes are read.
// Answers go out through Shell::sendDatagram.
void NMUDP1DataReceived(Lab& lab, std::string_view senderAddress, std::string_view bytes);

// Makes Timer4Timer the lab's clock tick: every run with a teacher link calls it
// after startRun.
void installClassroom(Lab& lab);

// Timer4Timer: one tick of the one-second working-time clock (TimerId::Clock).
void Timer4Timer(Lab& lab);

// The status bar text for the clock values as they stand.
std::string clockStatus(const TeacherLink& link);

// The main window's caption: the start-up caption followed by the teacher address.
std::string mainTitle(const Lab& lab);

}  // namespace parlek
