#include "classroom/grading.h"

#include "lab/headless_shell.h"
#include "lab/lab.h"
#include "lab/startup.h"
#include "model/file_ops.h"
#include "workspace/lab_files.h"

namespace parlek {

namespace {

std::string joined(const std::vector<std::string>& messages) {
    std::string out;
    for (const std::string& m : messages) {
        if (!out.empty()) out += ' ';
        out += m;
    }
    return out;
}

// A graded run's files are thrown away: memory-backed when the system has it, so that
// replacing sim.ini never waits for a disk.
constexpr std::string_view kMemoryDir = "/dev/shm";

}  // namespace

struct LabRunner::Run {
    ScratchDir dir{"parlek-grade", kMemoryDir};
    std::unique_ptr<HeadlessShell> shell = std::make_unique<HeadlessShell>();
    std::unique_ptr<Lab> lab;
};

LabRunner::LabRunner() : run_(std::make_unique<Run>()) {}

LabRunner::~LabRunner() = default;

Lab& LabRunner::lab() {
    if (!run_->lab) {
        run_->lab = std::make_unique<Lab>(run_->dir.path(), run_->shell.get());
        run_->shell->attach(*run_->lab);
    }
    return *run_->lab;
}

bool LabRunner::load(const std::string& labFile, std::string& message) {
    if (run_->dir.path().empty()) {
        message = "cannot create a temporary directory";
        return false;
    }
    // A new Lab and shell per file: the run's program-wide values, canvas and timers
    // start as a student's program starts; only the directory is kept.
    run_->lab.reset();
    run_->shell = std::make_unique<HeadlessShell>();
    run_->lab = std::make_unique<Lab>(run_->dir.path(), run_->shell.get());
    Lab& l = *run_->lab;
    HeadlessShell& shell = *run_->shell;
    shell.attach(l);
    startRun(l);
    if (!reachability_.empty()) l.settings.set("reachability", reachability_);
    shell.settle();
    shell.takeMessages();
    if (!loadLabFile(l, labFile)) {
        message = joined(shell.takeMessages());
        return false;
    }
    // The redraw and the route pass that follow a load, as in a running program.
    shell.settle();
    shell.takeMessages();  // the foreign-lab notice has no bearing on the score
    return true;
}

GradeResult LabRunner::grade(const std::string& labFile, const std::vector<std::string>& exercise) {
    GradeResult result;
    if (!load(labFile, result.message)) return result;
    result.score = scoreExercise(*run_->lab, exercise);
    result.ok = result.score.complete;
    if (!result.ok) result.message = joined(run_->shell->takeMessages());
    return result;
}

GradeResult gradeLabFile(const std::string& labFile, const std::vector<std::string>& exercise,
                         const std::string& reachability) {
    LabRunner runner;
    runner.setReachability(reachability);
    return runner.grade(labFile, exercise);
}

}  // namespace parlek
