// The command reference (TForm21): every row of the three consoles' command tables,
// grouped by console and view, each with its syntax, a one-line meaning and an example
// line as it stands on the screen (prompt included), all taken from the row itself; and
// the keys of the console windows. The reference cannot drift from the interpreters:
// it has no text of its own for a command.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace parlek {

enum class RefConsole { Router, Switch, Host };

struct CommandEntry {
    RefConsole console;
    std::string_view view;     // where the command is typed, e.g. "系统视图 [Quidway]"
    std::string_view syntax;   // what to type; <...> marks a value to fill in
    std::string_view meaning;  // one line, Chinese
    // The row's example: the whole entered line, prompt included; for a key entry the
    // key's name ("Ctrl+B") as the line discipline knows it.
    std::string_view example;
    bool key = false;  // a key of the console window rather than a typed line
};

// All entries, grouped by console, then by view, in the order the window shows them.
std::span<const CommandEntry> commandReference();

// "路由器", "交换机", "Linux 主机".
std::string_view consoleTitle(RefConsole console);

// The reference as one text (the window's text form and what "显示全部" copies): a
// heading per console and per view, then per command its syntax, meaning and example.
std::string commandReferenceText();

}  // namespace parlek
