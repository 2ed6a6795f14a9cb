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

}  // namespace

GradeResult gradeLabFile(const std::string& labFile, const std::vector<std::string>& exercise,
                         const std::string& reachability) {
    GradeResult result;
    ScratchDir dir("parlek-grade");
    if (dir.path().empty()) {
        result.message = "cannot create a temporary directory";
        return result;
    }
    HeadlessShell shell;
    Lab lab(dir.path(), &shell);
    shell.attach(lab);
    startRun(lab);
    if (!reachability.empty()) lab.settings.set("reachability", reachability);
    shell.settle();
    shell.takeMessages();
    if (!loadLabFile(lab, labFile)) {
        result.message = joined(shell.takeMessages());
        return result;
    }
    // The redraw and the route pass that follow a load, as in a running program.
    shell.settle();
    shell.takeMessages();  // the foreign-lab notice has no bearing on the score
    result.score = scoreExercise(lab, exercise);
    result.ok = result.score.complete;
    if (!result.ok) result.message = joined(shell.takeMessages());
    return result;
}

}  // namespace parlek
