/*
 * Processes each line entered on the switch console. An entered line meets the telnet table first,
 * then the display table, and otherwise goes to `swto`; `switchRowFor` fixes that order and
 * `switchLine` acts on the table and row it returns. A telnet step or the text `swto` returns
 * becomes the printed prompt. Its closing ">" or "]" is kept in the prompt tail, and a "new"
 * result redraws the console as after a reboot. `passwordReset` runs only through the key hook
 * that `installSwitchSession` sets.
 */
#include "switch/session.h"

#include <string>

#include "console/command_row.h"
#include "console/line_discipline.h"
#include "engine/outcome.h"
#include "model/text.h"
#include "switch/displays.h"
#include "switch/interpreter.h"
#include "switch/switch_state.h"

namespace parlek {

namespace {

constexpr ConsoleKind kSwitch = ConsoleKind::Switch;

// Returns a reference, so assigning through it overwrites the switch console's own slot in
// `lab.keys.promptTail`.
std::string& promptTail(SwitchContext& lab) {
    return lab.keys.promptTail[consoleIndex(kSwitch)];
}

using Line = std::string_view;

// --- displays ---

void showLinkAggregation(SwitchContext& lab) {
    Screen& screen = lab.screen(kSwitch);
    screen.appendLine("link-aggregation: " +
                      std::string(lab.store().get(lab.currentSwitch, "link-a")));
    screen.appendLine("");
}

// "dis" may stand anywhere in the line, so displays answer in every view.
bool displays(Line l, std::string_view text) {
    // Both pieces must occur, e.g. "<Quidway>display current-configuration" holds "dis" and "
    // cur"; the leading space in each second piece keeps it a separate word.
    return contains(l, "dis") && contains(l, text);
}

using DisplayRow = CommandRow<Line, void (*)(SwitchContext&)>;

// Each row holds a sample line, a match predicate, the handler that draws the display, and syntax
// and description text for the table listing.
constexpr DisplayRow kDisplayRows[] = {
    {"<Quidway>display current-configuration", [](Line l) { return displays(l, " cur"); },
     sw::shrun, "display current-configuration", "显示当前配置"},
    {"[Quidway]display saved-configuration", [](Line l) { return displays(l, " save"); }, sw::shsta,
     "display saved-configuration", "显示已保存配置"},
    {"[Quidway]display vlan", [](Line l) { return displays(l, " vlan"); }, sw::shvln,
     "display vlan", "显示 VLAN 及其端口；VTP 客户端还显示学到的 VLAN"},
    {"[Quidway]display vtp", [](Line l) { return displays(l, " vtp"); }, sw::shvtp, "display vtp",
     "显示 VTP 域名、模式和密码"},
    {"[Quidway]display link-aggregation", [](Line l) { return displays(l, " link"); },
     showLinkAggregation, "display link-aggregation", "显示端口汇聚"},
};

constexpr CommandTable<DisplayRow> kDisplayTable{"display", kDisplayRows};

// --- telnet ---

// What a telnet line or a vty password answer did.
struct TelnetStep {
    bool answered = false;  // the interpreter is not consulted
    bool opened = false;    // a console was opened
    std::string printed;    // the new prompt line, if any
};

// The result of `telnetAndOpen` picks the case. A result starting with "yes" opened a console and
// prints nothing here. "no" and "nolog" print an error and the same prompt again. Any other result
// is taken as the target's name, e.g. "ROB" prints "ROB vty password: ".
TelnetStep telnetDialogue(SwitchContext& lab, Line line) {
    TelnetStep step;
    step.answered = true;
    Screen& screen = lab.screen(kSwitch);
    const std::string result = telnetAndOpen(lab, line);
    // Stored for every result so that the next line, the password answer, knows which switch's
    // "vty-passwd" to check.
    lab.telnetTarget = result;
    if (result.rfind("yes", 0) == 0) {
        step.opened = true;
        return step;
    }
    if (result == "nolog" || result == "no") {
        screen.appendLine(result == "no" ? "connect error!" : "telnet is denied!");
        step.printed = linePrompt(line);
    } else {
        step.printed = result + " vty password: ";
    }
    screen.insert(step.printed);
    return step;
}

// The vty password typed after "NAME vty password: "; a wrong one goes on to `swto`.
TelnetStep passwordAnswer(SwitchContext& lab, Line line) {
    TelnetStep step;
    // The password starts two characters after the first colon, skipping ": ". In "ROB vty
    // password: abc" the colon is at 16, so `typed` is "abc"; with no room after the colon,
    // `typed` is empty.
    const auto colon = line.find(':');
    const std::string typed(colon != Line::npos && colon + 2 <= line.size() ? line.substr(colon + 2)
                                                                            : Line{});
    // `answered` stays false, so `switchLine` hands the line to `swto`.
    if (typed != lab.store().get(lab.telnetTarget, "vty-passwd")) return step;
    telnetAndOpen(lab, lab.telnetTarget, TelnetCall::PasswordAccepted);
    step.answered = true;
    step.opened = true;
    return step;
}

using TelnetRow = CommandRow<Line, TelnetStep (*)(SwitchContext&, Line)>;

constexpr TelnetRow kTelnetRows[] = {
    {"[Quidway]telnet 10.0.0.1", [](Line l) { return contains(l, "]telnet "); }, telnetDialogue,
     "telnet <地址>", "远程登录到该地址的设备"},
    {"ROB vty password: abc", [](Line l) { return contains(l, "vty password: "); }, passwordAnswer,
     "<设备名> vty password: <密码>", "在提示后输入对方的 vty 密码"},
};

constexpr CommandTable<TelnetRow> kTelnetTable{"telnet", kTelnetRows};

// Clears the switch console's `fl` slot, leaves the console at a bare "switch>" user prompt and
// removes both stored passwords of the current switch. The removals run inside one batch.
void passwordReset(SwitchContext& lab, int vk) {
    lab.keys.fl[consoleIndex(kSwitch)] = 0;
    Screen& screen = lab.screen(kSwitch);
    screen.clear();
    screen.appendLine("the password is cleared !");
    screen.appendLine("");
    screen.insert("switch>");
    promptTail(lab) = ">";
    // Ctrl+Break keeps the prompt name; the stored "hostname:" is never touched.
    if (vk == kKeyDelete) lab.promptName = "switch";
    Store::Batch batch(lab.store());
    lab.store().remove(lab.currentSwitch, "s-password:");
    lab.store().remove(lab.currentSwitch, "password:");
}

}  // namespace

void installSwitchSession(SwitchContext& lab) {
    lab.keys.switchPasswordReset = [&lab](int vk) { passwordReset(lab, vk); };
}

// Same order as `switchRowFor` tries them.
std::vector<TableText> switchTables() {
    return {kTelnetTable.text(), kDisplayTable.text(), swtoTable()};
}

RowRef switchRowFor(std::string_view line) {
    // A zero row means no match, so the line falls through to the next table.
    if (const int row = kTelnetTable.rowFor(line)) return {kTelnetTable.name(), row};
    if (const int row = kDisplayTable.rowFor(line)) return {kDisplayTable.name(), row};
    // `swto` decides every line the two tables leave; its row may be kNoRow.
    return {"swto", swtoRow(line)};
}

LineOutcome switchLine(SwitchContext& lab) {
    lab.shell().stopTimer(lineTimer(kSwitch));
    Screen& screen = lab.screen(kSwitch);
    // Taken before anything is appended for this line.
    lab.historyBase = screen.lineCount();
    // The last screen line is the entered line, prompt included.
    const std::string line = trim(screen.lastLine());
    Store::Batch batch(lab.store());

    const RowRef decided = switchRowFor(line);
    TelnetStep step;
    if (decided.table == kTelnetTable.name()) {
        step = kTelnetTable.row(decided.row).run(lab, line);
    } else if (decided.table == kDisplayTable.name()) {
        kDisplayTable.row(decided.row).run(lab);
        screen.insert("[" + lab.promptName + "]");
        // A display leaves the transcript, the summary and the caption as they are.
        return LineOutcome::untouched();
    }

    std::string& printed = step.printed;
    // An empty line skips `swto`; `printed` stays empty and nothing is inserted.
    if (!step.answered && !line.empty()) {
        printed = swto(lab, line);
        // `swto` returned the line unchanged, so it did not recognise it. A line ending in "]" or
        // ">" is a bare prompt and is echoed as it is. Otherwise "?" is printed and the prompt is
        // redrawn: "[Quidway]foo" gives "?" and then "[Quidway]".
        if (printed == line) {
            const auto close = line.find(']');
            const auto angle = line.find('>');
            const auto last = line.size() - 1;
            if (close != last && angle != last) {
                screen.appendLine("?");
                printed = linePrompt(line);
            }
        }
        screen.insert(printed);
    }

    // When both characters occur, "]" wins because it is checked second.
    if (contains(printed, ">")) promptTail(lab) = ">";
    if (contains(printed, "]")) promptTail(lab) = "]";
    // "new" means a reboot. The prompt name comes from the stored "hostname:" and falls back to
    // "Quidway" when that entry is absent or empty.
    if (printed == "new") {
        screen.clear();
        lab.promptName = lab.store().read(lab.currentSwitch, "hostname:", "Quidway");
        if (lab.promptName.empty()) lab.promptName = "Quidway";
        screen.insert("<" + lab.promptName + ">");
        promptTail(lab) = ">";
    }

    // A telnet to another switch has rebound this window: the save goes to that switch.
    return LineOutcome::saved(!step.opened);
}

}  // namespace parlek
