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
    // Starts a lab in programDir exactly as the desktop program starts. With echo, each
    // line of a verb that prints is written to out as "$ LINE" before its answer.
    ScriptRunner(const std::string& programDir, std::ostream& out, bool echo = false);
    ~ScriptRunner();

    // Runs the whole script; on an error writes "line N: reason" to err and returns 2.
    int run(std::istream& script, std::ostream& err);

    // The script verbs as a Markdown table, then the verbs whose lines echo prints.
    static void printVerbTable(std::ostream& out);

  private:
    void command(const std::string& line);
    // A start of the program in the program directory: a new lab and shell.
    void start();

    std::ostream& out_;
    std::string programDir_;
    bool echo_;
    std::unique_ptr<HeadlessShell> shell_;
    std::unique_ptr<Lab> lab_;
};

}  // namespace parlek
