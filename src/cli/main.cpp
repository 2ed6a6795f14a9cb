// parlek-cli: drives a lab without a window, one script command per line.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "cli/script_runner.h"
#include "model/program_dir.h"

namespace {

constexpr const char* kUsage =
    "usage: parlek-cli [--dir DIR] run SCRIPT   (SCRIPT - reads standard input)\n";

// A fresh directory for a run without --dir, removed afterwards.
class TempDir {
  public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "parlek-XXXXXX").string();
        if (mkdtemp(tmpl.data()) != nullptr) path_ = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

}  // namespace

int main(int argc, char** argv) {
    std::string dir;
    int i = 1;
    if (i + 1 < argc && std::string(argv[i]) == "--dir") {
        dir = argv[i + 1];
        i += 2;
        if (!parlek::ensureWritableDir(dir)) {
            std::cerr << "parlek-cli: cannot use directory " << dir << '\n';
            return 2;
        }
    }
    if (argc - i != 2 || std::string(argv[i]) != "run") {
        std::cerr << kUsage;
        return 2;
    }
    TempDir temp;
    if (dir.empty()) {
        if (temp.path().empty()) {
            std::cerr << "parlek-cli: cannot create a temporary directory\n";
            return 2;
        }
        dir = temp.path();
    }
    const std::string script = argv[i + 1];
    std::ifstream file;
    if (script != "-") {
        file.open(script);
        if (!file) {
            std::cerr << "parlek-cli: cannot read " << script << '\n';
            return 2;
        }
    }
    parlek::ScriptRunner runner(dir, std::cout);
    return runner.run(script == "-" ? std::cin : file, std::cerr);
}
