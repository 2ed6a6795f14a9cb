#include "switch/session.h"

#include <string>

#include "console/line_discipline.h"
#include "engine/outcome.h"
#include "model/text.h"
#include "switch/displays.h"
#include "switch/interpreter.h"
#include "switch/switch_state.h"

namespace parlek {

namespace {

constexpr ConsoleKind kSwitch = ConsoleKind::Switch;

std::string& promptTail(SwitchContext& lab) {
    return lab.keys.promptTail[consoleIndex(kSwitch)];
}

// The display commands, served in this order; "dis" may stand anywhere in the line.
bool display(SwitchContext& lab, const std::string& line) {
    if (!contains(line, "dis")) return false;
    Screen& screen = lab.screen(kSwitch);
    if (contains(line, " cur")) {
        sw::shrun(lab);
    } else if (contains(line, " save")) {
        sw::shsta(lab);
    } else if (contains(line, " vlan")) {
        sw::shvln(lab);
    } else if (contains(line, " vtp")) {
        sw::shvtp(lab);
    } else if (contains(line, " link")) {
        screen.appendLine("link-aggregation: " +
                          std::string(lab.store().get(lab.currentSwitch, "link-a")));
        screen.appendLine("");
    } else {
        return false;
    }
    screen.insert("[" + lab.promptName + "]");
    return true;
}

// "]telnet " lines. Returns true when a console was opened.
bool telnetDialogue(SwitchContext& lab, const std::string& line, std::string& printed) {
    Screen& screen = lab.screen(kSwitch);
    const std::string result = telnetAndOpen(lab, line);
    lab.telnetTarget = result;
    if (result.rfind("yes", 0) == 0) return true;
    if (result == "nolog" || result == "no") {
        screen.appendLine(result == "no" ? "connect error!" : "telnet is denied!");
        printed = linePrompt(line);
    } else {
        printed = result + " vty password: ";
    }
    screen.insert(printed);
    return false;
}

// The vty password typed after "NAME vty password: ".
bool passwordAccepted(SwitchContext& lab, const std::string& line) {
    const auto colon = line.find(':');
    const std::string typed = colon != std::string::npos && colon + 2 <= line.size()
                                  ? line.substr(colon + 2)
                                  : std::string();
    if (typed != lab.store().get(lab.telnetTarget, "vty-passwd")) return false;
    telnetAndOpen(lab, lab.telnetTarget, TelnetCall::PasswordAccepted);
    return true;
}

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

LineOutcome switchLine(SwitchContext& lab) {
    lab.shell().stopTimer(lineTimer(kSwitch));
    Screen& screen = lab.screen(kSwitch);
    lab.historyBase = screen.lineCount();
    const std::string line = trim(screen.lastLine());
    Store::Batch batch(lab.store());

    std::string printed;
    bool opened = false;
    bool answered = false;
    if (contains(line, "]telnet ")) {
        answered = true;
        opened = telnetDialogue(lab, line, printed);
    } else if (contains(line, "vty password: ") && passwordAccepted(lab, line)) {
        answered = true;
        opened = true;
    } else if (!contains(line, "vty password: ") && display(lab, line)) {
        // A display leaves the transcript, the summary and the caption as they are.
        return LineOutcome::untouched();
    }

    if (!answered && !line.empty()) {
        printed = swto(lab, line);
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

    if (contains(printed, ">")) promptTail(lab) = ">";
    if (contains(printed, "]")) promptTail(lab) = "]";
    if (printed == "new") {
        screen.clear();
        lab.promptName = lab.store().read(lab.currentSwitch, "hostname:", "Quidway");
        if (lab.promptName.empty()) lab.promptName = "Quidway";
        screen.insert("<" + lab.promptName + ">");
        promptTail(lab) = ">";
    }

    // A telnet to another switch has rebound this window: the save goes to that switch.
    return LineOutcome::saved(!opened);
}

}  // namespace parlek
