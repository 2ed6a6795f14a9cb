// What a run keeps of the classroom: the teacher link, the exam clock and the
// classroom windows. The classroom floor above the lab acts on it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace parlek {

// The two side-by-side panes of the score window TForm99.
struct ScoreWindow {
    // Left pane: the exercise, line by line.
    std::vector<std::string> exercise;
    // Right pane: line i scores exercise line i ("", "*" or the weight kept), then
    // "sum:=" + total.
    std::vector<std::string> scores;
    // Beside each score line: why a ping rule failed (the search's recorded reason),
    // or why it could not be checked; empty for every other line.
    std::vector<std::string> reasons;
    long long total = 0;
    // False when a malformed weight stopped the scoring.
    bool complete = false;
    bool visible = false;
};

// The printable score report TForm4: a title band and the text band's lines.
struct ScoreReport {
    std::string caption = "测验成绩统计";
    std::vector<std::string> lines;
    bool visible = false;
};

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
    // While the exam-start message waits: a tick that still comes is ignored.
    bool clockPaused = false;
};

// The exercise window TForm3.
struct ExerciseWindow {
    std::string caption = "作业内容";
    std::string text;
    bool visible = false;
};

struct Classroom {
    TeacherLink link;
    // The main window takes input; the exam end clears it, the hot key toggles it.
    bool mainEnabled = true;
    std::string statusText = std::string(kStartStatusText);
    ExerciseWindow exercise;
    ScoreReport report;
    // This workstation's IPv4 address; when empty it is looked up at submission.
    std::string workstationAddress;
};

}  // namespace parlek
