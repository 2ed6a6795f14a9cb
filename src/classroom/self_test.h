// The self-test: scores the lab against the rules of the exercise sim.txt (aa1Click).
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lab/classroom_state.h"

namespace parlek {

class Lab;

// Used when sim.txt is absent.
inline constexpr std::array<std::string_view, 43> kDefaultExercise{
    "要求:",
    "PCB与PCF在vlan 1",
    "PCE与PCG在vlan 2",
    "",
    "ping PCB->PCE;2",
    "ping PCB->PCF;2",
    "ping PCB->PCG;2",
    "ping PCB->SWA;2",
    "ping PCB->SWB;2",
    "ping PCB->PCA;2",
    "ping PCA->PCB;2",
    "ping PCA->PCE;2",
    "",
    "ping ROA->PCA;5",
    "ping PCA->PCC;5",
    "!ping PCA->PCD;5",
    "ping PCD->PCA;5",
    "",
    "ping PCA->ROAs1;5",
    "ping PCA->ROCs0;5",
    "ping PCA->ROCs1;5",
    "ping PCA->ROBs1;5",
    "ping PCA->RODf1;5",
    "ping PCA->RODf0;5",
    "",
    "ping PCA->PCH;5",
    "ping PCH->PCA;5",
    "",
    "SWAf1=trunk;2",
    "SWAf1 dot1q=yes;2",
    "SWBf2=trunk;2",
    "SWBf2 dot1q=yes;2",
    "SWBf8=trunk;2",
    "SWBf8 dot1q=yes;2",
    "SWAf6=2;2",
    "SWBf6=2;2",
    "",
    "set RouterA",
    "hostname:=first;2",
    "vty-passwd=telnet;2",
    "s-password:=word;2",
    "IOS=ok!;2",
    "end",
};

// An exercise file larger than this is refused rather than read.
inline constexpr std::size_t kMaxExerciseFileBytes = 16 << 20;

// The lines of a text as a memo shows them: split at CR LF, LF or CR; a final line
// break adds no empty line.
std::vector<std::string> textLines(std::string_view text);

// The exercise lines of an exercise file's bytes (UTF-8, GBK or UTF-16 with its
// byte-order mark); nothing when the bytes are in none of them.
std::optional<std::vector<std::string>> exerciseText(std::string_view bytes);
// The same for files of the program's own, never refused: bytes in none of them are
// taken as GBK.
std::vector<std::string> exerciseLines(std::string_view bytes);
std::vector<std::string> defaultExercise();

// The exercise of the program directory: sim.txt when it exists, else the built-in
// one. Nothing (after a message) when sim.txt exists but cannot be used.
std::optional<std::vector<std::string>> currentExercise(Lab& lab);

// Scores the lab against the exercise lines: the rule checks, the total stored in
// section "成绩" key "sum". A ping rule makes its source the current device of its kind
// and that kind the active one. A malformed weight stops with a message naming the
// line; the panes keep the lines scored so far and nothing is stored. The score
// window's visibility is left as it was.
ScoreWindow scoreExercise(Lab& lab, const std::vector<std::string>& exercise);

// The scoring of the current exercise into lab.scoreWindow, without showing it (the
// homework submission's run). False when it stopped early.
bool selfTest(Lab& lab);

// Status note after the self-test, followed by the total.
inline constexpr std::string_view kScoreNote = "测验得分: ";

// " 计算测验得分": the scoring, then the score window shows and the status note gives
// the total.
void aa1Click(Lab& lab);

// The message for a weight that is not a decimal integer on exercise line `number`.
std::string badWeightMessage(std::size_t number, std::string_view line);

}  // namespace parlek
