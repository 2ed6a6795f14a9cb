// Every command table of the three consoles, walked the same way: each row's example
// is decided by that very row when its console takes the line, entering it in a fresh
// lab gets an answer (a "?" only from the rows that take anything else), and every row
// stands in the command reference with its own texts.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "console/command_row.h"
#include "console/line_discipline.h"
#include "host/session.h"
#include "lab/headless_shell.h"
#include "lab/lab.h"
#include "lab/startup.h"
#include "model/text.h"
#include "reference/command_reference.h"
#include "router/session.h"
#include "switch/session.h"
#include "test_support.h"

namespace parlek {

void PrintTo(const RowRef& r, std::ostream* os) {
    *os << r.table << " row " << r.row;
}

namespace {

using test::LabFixture;
using test::TempDir;

struct Console {
    RefConsole reference;
    ConsoleKind kind;
    const char* device;
    std::vector<TableText> tables;
    // The table whose last row takes whatever no other row takes.
    std::string_view anythingElse;
};

std::vector<Console> consoles() {
    return {
        {RefConsole::Router, ConsoleKind::Router, "ROA", routerTables(), "into"},
        {RefConsole::Switch, ConsoleKind::Switch, "SWA", switchTables(), "swto"},
        {RefConsole::Host, ConsoleKind::Host, "PCA", hostTables(), "host"},
    };
}

// Walks every row of every table: f(console, table, row number, row).
void forEveryRow(
    const std::function<void(const Console&, const TableText&, int, const RowText&)>& f) {
    for (const Console& c : consoles()) {
        for (const TableText& t : c.tables) {
            for (std::size_t i = 0; i < t.rows.size(); ++i) {
                f(c, t, static_cast<int>(i) + 1, t.rows[i]);
            }
        }
    }
}

TEST(CommandTables, EveryExampleIsDecidedByItsOwnRow) {
    LabFixture f;
    f.lab().currentHost = "PCA";
    int rows = 0;
    forEveryRow([&](const Console& c, const TableText& t, int n, const RowText& row) {
        ++rows;
        RowRef decided;
        switch (c.kind) {
            case ConsoleKind::Router:
                decided = routerRowFor(row.example);
                break;
            case ConsoleKind::Switch:
                decided = switchRowFor(row.example);
                break;
            case ConsoleKind::Host:
                decided = hostRowFor(f.lab(), row.example);
                break;
        }
        EXPECT_EQ(decided, (RowRef{t.name, n})) << row.example;
        EXPECT_FALSE(row.syntax.empty() || row.meaning.empty()) << t.name << " row " << n;
    });
    EXPECT_GT(rows, 84 + 56 + 16);
}

// The lines a console prints after a line is entered on a fresh run, with the line
// standing alone on the screen as a line recalled from history would.
std::vector<std::string> answerTo(ConsoleKind kind, const char* device, std::string_view line) {
    TempDir dir;
    HeadlessShell shell;
    Lab lab(dir.path().string(), &shell);
    shell.attach(lab);
    startRun(lab);
    shell.settle();
    // A password answer follows a telnet that named its target.
    {
        Store::Batch batch(lab.store());
        lab.store().write("ROA", "vty-passwd", "abc");
        lab.store().write("ROB", "vty-passwd", "abc");
    }
    if (contains(line, " vty password: ")) lab.telnetTarget = std::string(line.substr(0, 3));
    lab.openDevice(device);
    shell.settle();
    lab.screen(kind).setText(line);
    typeKey(lab, kind, *keyByName("Enter"));
    shell.settle();
    std::vector<std::string> lines = lab.screen(kind).lines();
    if (!lines.empty() && lines.front() == line) lines.erase(lines.begin());
    return lines;
}

TEST(CommandTables, EveryExampleRunsInItsConsole) {
    forEveryRow([](const Console& c, const TableText& t, int n, const RowText& row) {
        const bool takesAnything = t.name == c.anythingElse && n == static_cast<int>(t.rows.size());
        bool unknown = false;
        for (const std::string& line : answerTo(c.kind, c.device, row.example)) {
            unknown = unknown || line == "?";
            EXPECT_NE(line, " protocol ?") << row.example;
        }
        EXPECT_EQ(unknown, takesAnything) << consoleTitle(c.reference) << ": " << row.example;
    });
}

TEST(CommandTables, EveryRowStandsInTheReference) {
    const auto entries = commandReference();
    const std::string text = commandReferenceText();
    std::size_t rows = 0;
    forEveryRow([&](const Console& c, const TableText& t, int n, const RowText& row) {
        ++rows;
        int found = 0;
        for (const CommandEntry& e : entries) {
            found += !e.key && e.console == c.reference && e.syntax == row.syntax &&
                     e.meaning == row.meaning && e.example == row.example;
        }
        EXPECT_EQ(found, 1) << consoleTitle(c.reference) << " " << t.name << " row " << n << ": "
                            << row.example;
        const std::string shown = "  " + std::string(row.syntax) + "\n      " +
                                  std::string(row.meaning) +
                                  "\n      例: " + std::string(row.example) + "\n";
        EXPECT_NE(text.find(shown), std::string::npos) << row.example;
    });
    // Nothing but the rows and the console keys.
    std::size_t commands = 0;
    for (const CommandEntry& e : entries) commands += e.key ? 0 : 1;
    EXPECT_EQ(commands, rows);
}

}  // namespace
}  // namespace parlek
