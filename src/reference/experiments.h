// The reference experiments (TForm22): each one is a directory of the reference tree
// holding a start lab, a solution lab, an exercise in the self-test's format, the
// instructions, and the parlek-cli script that made the two labs.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "workspace/canvas.h"

namespace parlek {

struct Experiment {
    std::string_view name;       // short tab caption
    std::string_view title;      // heading of the tab
    std::string_view directory;  // under the reference root
};

inline constexpr std::string_view kStartLab = "start.lab";
inline constexpr std::string_view kSolutionLab = "solution.lab";
inline constexpr std::string_view kExerciseFile = "exercise.txt";
inline constexpr std::string_view kInstructionsFile = "instructions.txt";
inline constexpr std::string_view kBuildScript = "build.txt";

// In the order of the tabs: from one switch to routing, filters and device management.
std::span<const Experiment> experiments();

// root/directory/file.
std::string experimentFile(const std::string& root, const Experiment& experiment,
                           std::string_view file);

// The directory of the running executable, or empty.
std::string executableDir();

// Where the reference tree is: the installed share/parlek/reference beside the
// executable's bin directory, else the source tree's reference/ (a build tree).
// Empty when neither exists.
std::string findReferenceDir(const std::string& executableDir);

// The highest score an exercise can give: the sum of its rule weights up to "end".
// A weight that is not a decimal integer counts nothing.
long long fullMarks(const std::vector<std::string>& exercise);

// The text of a reference file (UTF-8), or nothing when it cannot be read.
std::optional<std::string> readReferenceText(const std::string& path);

// The canvas a lab file shows once loaded: a fresh run in a scratch directory, the
// lab loaded through "装入文件" and its redraw done, so devices, labels and link lines
// stand where the program draws them. Nothing when the file cannot be loaded.
std::optional<Canvas> labCanvas(const std::string& labFile);

}  // namespace parlek
