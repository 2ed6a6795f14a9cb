#include "classroom/grading.h"

#include <cstdlib>
#include <filesystem>

#include "model/lab.h"
#include "workspace/headless_shell.h"
#include "workspace/lab_files.h"
#include "workspace/startup.h"

namespace parlek {

namespace {

class ScratchDir {
  public:
    ScratchDir() {
        std::error_code ec;
        const auto base = std::filesystem::temp_directory_path(ec);
        std::string tmpl =
            ((ec ? std::filesystem::path("/tmp") : base) / "parlek-grade-XXXXXX").string();
        if (mkdtemp(tmpl.data()) != nullptr) path_ = tmpl;
    }
    ~ScratchDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

std::string joined(const std::vector<std::string>& messages) {
    std::string out;
    for (const std::string& m : messages) {
        if (!out.empty()) out += ' ';
        out += m;
    }
    return out;
}

}  // namespace

GradeResult gradeLabFile(const std::string& labFile, const std::vector<std::string>& exercise) {
    GradeResult result;
    ScratchDir dir;
    if (dir.path().empty()) {
        result.message = "cannot create a temporary directory";
        return result;
    }
    HeadlessShell shell;
    Lab lab(dir.path(), &shell);
    shell.attach(lab);
    startRun(lab);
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
