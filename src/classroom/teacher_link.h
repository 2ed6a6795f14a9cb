// The classroom side of a run: the link to the teacher machine (exercise transfer,
// exam start, working-time clock) and the classroom windows the core keeps.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "classroom/summaries.h"

namespace parlek {

class Lab;

// The status bar text of a fresh main window; the clock extends it every second.
inline constexpr std::string_view kStartStatusText =
    " 双击设备打开终端；单击端口画线，再单击另一端口完成连线；右键删除设备。";

// A received exercise larger than this is dropped: a datagram stream cannot fill
// the memory or the disk.
inline constexpr std::size_t kMaxExerciseBytes = 1 << 20;

struct TeacherLink {
    // Learnt from a beacon; empty until one arrives.
    std::string teacherAddress;
    bool receiveMode = false;
    bool headerExpected = false;
    long long chunksRemaining = 0;
    // The pieces of sim.txt received so far. sim.txt is replaced as a whole when the
    // transfer ends (last piece or "sendfend"), so a broken transfer never leaves a
    // half-written file behind a crash.
    std::string incoming;
    bool fileOpen = false;
    // Minutes as sent by the teacher (up to three characters); empty: no exam.
    std::string examDuration;
    int elapsedMinutes = 0;
    int elapsedSeconds = 0;
    // Set when an exam ended: the clock stays stopped for the rest of the run.
    bool clockStopped = false;
};

// The exercise window TForm3.
struct ExerciseWindow {
    std::string caption = "作业内容";
    std::string text;
    bool visible = false;
};

struct Classroom {
    TeacherLink link;
    // Cleared by loading a lab saved on another workstation.
    bool submissionAllowed = true;
    // The main window takes input; the exam end clears it, the hot key toggles it.
    bool mainEnabled = true;
    std::string statusText = std::string(kStartStatusText);
    ExerciseWindow exercise;
    ScoreReport report;
    // This workstation's IPv4 address; when empty it is looked up at submission.
    std::string workstationAddress;
};

// NMUDP1DataReceived: one datagram from `senderAddress` (dotted IPv4; an IPv4-mapped
// IPv6 text is accepted). Only its first protocol::kDatagramBuffer bytes are read.
// Answers go out through Shell::sendDatagram.
void NMUDP1DataReceived(Lab& lab, std::string_view senderAddress, std::string_view bytes);

// Timer4Timer: one tick of the one-second working-time clock (TimerId::Clock).
void Timer4Timer(Lab& lab);

// The status bar text for the clock values as they stand.
std::string clockStatus(const TeacherLink& link);

// The main window's caption: the start-up caption followed by the teacher address.
std::string mainTitle(const Lab& lab);

}  // namespace parlek
