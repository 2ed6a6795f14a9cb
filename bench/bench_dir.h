// A temporary program directory for one benchmark, removed afterwards.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace parlek::bench {

// Copying is deleted so that only one object removes the directory.
struct Dir {
    std::string path;
    Dir() {
        std::string t = (std::filesystem::temp_directory_path() / "parlek-bench-XXXXXX").string();
        // mkdtemp rewrites the XXXXXX in t in place and creates the directory; path is set only
        // once that succeeds.
        if (mkdtemp(t.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path = t;
    }
    ~Dir() {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(path, ec);
    }
    Dir(const Dir&) = delete;
    Dir& operator=(const Dir&) = delete;
};

}  // namespace parlek::bench
