// parlek-cli: drives a lab without a window, one script command per line.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <string>

#include "model/program_dir.h"
#include "model/startup.h"
#include "model/store.h"
#include "model/text.h"

namespace {

constexpr const char* kUsage =
    "usage: parlek-cli [--dir DIR] run SCRIPT   (SCRIPT - reads standard input)\n";

// Commands of the script language whose parts of the program do not exist yet.
const std::set<std::string> kNotYet = {
    "add",   "delete",  "click",      "cable",        "unplug", "press",      "move",
    "canvas", "open",   "activate",   "close",        ">",      "type",       "key",
    "wait",  "save",    "load",       "undo",         "exit",   "clear-view", "clear-config",
    "score", "screen",  "transcript", "caption",      "ping",   "trace",      "messages"};

struct Failure {
    std::string reason;
};

// Text after the command word, untouched (keys and values may hold blanks).
std::string argumentOf(const std::string& line) {
    const auto p = line.find(' ');
    return p == std::string::npos ? std::string{} : line.substr(p + 1);
}

void runLine(parlek::Store& store, const std::string& line) {
    const std::string word = line.substr(0, line.find(' '));
    const std::string arg = argumentOf(line);
    parlek::Store::Batch batch(store);
    if (word == "get") {
        const auto sp = arg.find(' ');
        if (sp == std::string::npos || sp == 0) throw Failure{"get needs SECTION KEY"};
        std::cout << store.read(arg.substr(0, sp), arg.substr(sp + 1)) << '\n';
    } else if (word == "set") {
        const auto sp = arg.find(' ');
        const auto eq = arg.find('=', sp == std::string::npos ? 0 : sp);
        if (sp == std::string::npos || sp == 0 || eq == std::string::npos) {
            throw Failure{"set needs SECTION KEY=VALUE"};
        }
        if (!store.write(arg.substr(0, sp), arg.substr(sp + 1, eq - sp - 1), arg.substr(eq + 1))) {
            throw Failure{"the value could not be stored"};
        }
    } else if (word == "dump") {
        store.flush();
        std::cout << store.serialize();
    } else if (kNotYet.count(word) != 0) {
        throw Failure{"'" + word + "' is not available yet"};
    } else {
        throw Failure{"unknown command '" + word + "'"};
    }
}

int runScript(const std::string& dir, std::istream& in) {
    parlek::Store store;
    parlek::startStore(store, dir);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (parlek::trim(line).empty() || line.front() == '#') continue;
        try {
            runLine(store, line);
        } catch (const Failure& f) {
            std::cout.flush();
            std::cerr << "line " << number << ": " << f.reason << '\n';
            return 2;
        }
    }
    std::cout.flush();
    return 0;
}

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
    std::string tempDir;
    if (dir.empty()) {
        std::string tmpl = (std::filesystem::temp_directory_path() / "parlek-XXXXXX").string();
        if (mkdtemp(tmpl.data()) == nullptr) {
            std::cerr << "parlek-cli: cannot create a temporary directory\n";
            return 2;
        }
        dir = tempDir = tmpl;
    }
    const std::string script = argv[i + 1];
    int rc = 0;
    if (script == "-") {
        rc = runScript(dir, std::cin);
    } else {
        std::ifstream in(script);
        if (!in) {
            std::cerr << "parlek-cli: cannot read " << script << '\n';
            rc = 2;
        } else {
            rc = runScript(dir, in);
        }
    }
    if (!tempDir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(tempDir, ec);
    }
    return rc;
}
