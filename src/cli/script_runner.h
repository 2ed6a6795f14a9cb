// Runs a parlek-cli script against one lab: one command per line.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>

namespace parlek {

class Lab;
class HeadlessShell;

class ScriptRunner {
  public:
    // Starts a lab in programDir exactly as the desktop program starts.
    ScriptRunner(const std::string& programDir, std::ostream& out);
    ~ScriptRunner();

    // Runs the whole script; on an error writes "line N: reason" to err and returns 2.
    int run(std::istream& script, std::ostream& err);

  private:
    void command(const std::string& line);
    // A start of the program in the program directory: a new lab and shell.
    void start();

    std::ostream& out_;
    std::string programDir_;
    std::unique_ptr<HeadlessShell> shell_;
    std::unique_ptr<Lab> lab_;
};

}  // namespace parlek
