#include "router/session.h"

#include <array>
#include <utility>

#include "console/line_discipline.h"
#include "engine/lookups.h"
#include "engine/outcome.h"
#include "engine/reachability.h"
#include "engine/routing_table.h"
#include "model/text.h"
#include "router/displays.h"
#include "router/interpreter.h"
#include "router/router_state.h"

namespace parlek {

namespace {

// The boot text the router window holds; three slices of it are printed.
constexpr std::array<std::string_view, 25> kBootText{
    "",
    "Boot Menu:",
    "1:Download application program",
    "2:Download Bootrom program",
    "3:Modify Bootrom password",
    "4:Exit menu",
    "5:Reboot",
    "  Enter your choice(1-5):",
    "Downloading application program ",
    "from serial ... (rs232)",
    "please choose your download speed:",
    "1:9600bps",
    "2:19200bps",
    "3:38400bps",
    "4:Exit and reboot",
    "  Enter your choice(1-4):",
    "Download speed is 38400bps. ",
    "Please change the terminal's speed to 38400bps. ",
    "And select XMODEM ",
    "protocol. Press ENTER key when ready.",
    "",
    "Downloading ...CC    (please select [File]->[Send])",
    "",
    "Download completed.",
    "Write flash auccessfully!",
};

// The rest of the ".CC" line and its line break.
constexpr std::size_t kNoticeTail = 36;

constexpr int kFirstMarkMs = 2000;
constexpr int kMarkMs = 100;
constexpr int kBootMenuMarks = 200;
constexpr int kRomCopyMarks = 200;
constexpr int kTftpMarks = 210;
constexpr int kRomTftpMarks = 220;

constexpr std::string_view kCableError = "error: the console of router connected not to PC.";

struct BootSlices {
    std::string mainMenu;
    std::string speedMenu;
    std::string notice;
};

// The slices end just after the first "5):", the first "4):", and kNoticeTail
// characters after the first ".CC" of the joined text.
const BootSlices& bootSlices() {
    static const BootSlices slices = [] {
        std::string text;
        for (std::size_t i = 0; i < kBootText.size(); ++i) {
            if (i > 0) text += Screen::kBreak;
            text += kBootText[i];
        }
        const std::size_t menuEnd = text.find("5):") + 3;
        const std::size_t speedEnd = text.find("4):") + 3;
        const std::size_t noticeEnd = text.find(".CC") + 3 + kNoticeTail;
        return BootSlices{text.substr(0, menuEnd), text.substr(menuEnd, speedEnd - menuEnd),
                          text.substr(speedEnd, noticeEnd - speedEnd)};
    }();
    return slices;
}

// Position counted from 1, 0 when absent.
std::string userPrompt(const RouterContext& lab) {
    return "<" + lab.promptName + ">";
}

std::string systemPrompt(const RouterContext& lab) {
    return "[" + lab.promptName + "]";
}

Screen& routerScreen(RouterContext& lab) {
    return lab.screen(ConsoleKind::Router);
}

// Downloads need the router's console port cabled to a host.
bool consoleCabled(const RouterContext& lab) {
    const std::string& r = lab.currentRouter;
    return lab.store().get(r, r + "console to").starts_with("PC");
}

void startProgress(RouterContext& lab, int marks) {
    lab.routerSession.progressCount = marks;
    lab.routerSession.progressRunning = true;
    lab.shell().startTimer(TimerId::Download, kFirstMarkMs);
}

// Steps of the boot menu; true when the line was one of its answers.
bool bootMenuLine(RouterContext& lab, const std::string& line) {
    Screen& screen = routerScreen(lab);
    const BootSlices& boot = bootSlices();
    constexpr std::string_view passwordPrompt = "BootRom password:";
    if (line.starts_with(passwordPrompt)) {
        const std::string typed = line.substr(passwordPrompt.size(), 9);
        if (typed == lab.store().get(lab.currentRouter, "BootRom password")) {
            screen.setText(boot.mainMenu);
        } else {
            screen.appendLine("");
            screen.insert(userPrompt(lab));
        }
    } else if (contains(line, "Set BootRom password: ")) {
        lab.store().write(lab.currentRouter, "BootRom password",
                          trim(line.substr(line.find(':') + 1)));
        screen.insert(boot.mainMenu);
    } else if (contains(line, "(1-5):1") || contains(line, "(1-5):2")) {
        screen.insert(boot.speedMenu);
    } else if (contains(line, "(1-5):3")) {
        screen.insert("Set BootRom password: ");
    } else if (contains(line, "(1-5):4")) {
        screen.setText(userPrompt(lab));
    } else if (contains(line, "(1-4):1") || contains(line, "(1-4):2") ||
               contains(line, "(1-4):3")) {
        if (consoleCabled(lab)) {
            screen.insert(boot.notice);
            startProgress(lab, kBootMenuMarks);
        } else {
            screen.appendLine(kCableError);
        }
    } else if (contains(line, "(1-5):") || contains(line, "(1-4):")) {
        screen.setText(userPrompt(lab));
    } else if (line.size() < 2) {
        screen.insert(userPrompt(lab));
    } else {
        return false;
    }
    return true;
}

// What a telnet line or a vty password answer did.
struct TelnetStep {
    bool handled = false;  // the interpreter is not consulted
    bool opened = false;   // a console was opened; the caption stays
    std::string printed;   // the new prompt line, if any
};

TelnetStep telnetDialogue(RouterContext& lab, const std::string& line) {
    TelnetStep step;
    step.handled = true;
    const std::string answer = telnetAndOpen(lab, line);
    if (answer.starts_with("yes")) {
        step.opened = true;
        return step;
    }
    Screen& screen = routerScreen(lab);
    if (answer == "nolog" || answer == "no") {
        screen.appendLine(answer == "no" ? "connect error!" : "telnet is denied!");
        step.printed = linePrompt(line);
    } else {
        lab.telnetTarget = answer;
        step.printed = answer + " vty password: ";
    }
    screen.insert(step.printed);
    return step;
}

TelnetStep passwordAnswer(RouterContext& lab, const std::string& line) {
    TelnetStep step;
    const std::size_t from = line.find(':') + 2;
    const std::string typed = from <= line.size() ? line.substr(from) : std::string();
    // A wrong password is left to the interpreter, which answers "?".
    if (typed == lab.store().get(lab.telnetTarget, "vty-passwd")) {
        telnetAndOpen(lab, lab.telnetTarget, TelnetCall::PasswordAccepted);
        step.handled = true;
        step.opened = true;
    }
    return step;
}

// Display dispatch: the first row whose texts all occur in the line is served.
struct DisplayRow {
    std::array<std::string_view, 3> texts;
    void (*show)(RouterContext&);
};
constexpr std::array<DisplayRow, 12> kDisplayRows{{
    {{" ip ro"}, shiprou},
    {{" acl"}, shaccess},
    {{" cdp"}, shcdp},
    {{" cur"}, shrun},
    {{" sav"}, shsta},
    {{" pool"}, showPool},
    {{" int", " e", "0"}, shintf0},
    {{" int", " e", "1"}, shintf1},
    {{" int", " s", "0"}, shints0},
    {{" int", " s", "1"}, shints1},
    {{" ver"}, showVersion},
    {{" int"}, showInterfaces},
}};

void displayLine(RouterContext& lab, const std::string& line) {
    // Displays answer only behind a bracketed prompt.
    if (!contains(line, "]dis")) return;
    for (const DisplayRow& row : kDisplayRows) {
        bool all = true;
        for (const std::string_view t : row.texts) all = all && contains(line, t);
        if (!all) continue;
        row.show(lab);
        lab.routerSession.displayMarker = true;
        return;
    }
}

// The TFTP download of the system view: host PCA is the lab's only TFTP server.
void tftpCheck(RouterContext& lab) {
    const std::string& server = lab.router.romTftpServer;
    const std::string pca = lab.store().read("PCA", "PCA ip", "11 1");
    if (beforeBlank(pca) == server && pcping(lab, server)) {
        routerScreen(lab).appendLine("");
        startProgress(lab, kTftpMarks);
    } else {
        routerScreen(lab).insert(" connetcd error!");
    }
}

void romCopyCheck(RouterContext& lab) {
    Screen& screen = routerScreen(lab);
    if (consoleCabled(lab)) {
        screen.appendLine("");
        startProgress(lab, kRomCopyMarks);
        return;
    }
    screen.appendLine(kCableError);
    screen.appendLine("");
    screen.insert("rommon>");
}

void romDownloadCheck(RouterContext& lab) {
    Screen& screen = routerScreen(lab);
    const RouterState& rom = lab.router;
    const Store& store = lab.store();
    const std::string pca = store.read("PCA", "PCA ip", "1");
    const std::string& r = lab.currentRouter;
    if (pca != rom.romTftpServer + " " + rom.romMask ||
        netid(pca) != netid(store.get(r, r + "f0 ip"))) {
        screen.appendLine("ip address error!");
    } else if (consoleCabled(lab) && !store.get("PCA", "PCA to").empty()) {
        screen.appendLine("");
        startProgress(lab, kRomTftpMarks);
        screen.insert("rommon>");
        return;
    } else {
        screen.appendLine("please connected console to PC !");
    }
    screen.appendLine("");
    screen.insert("rommon>");
}

void reboot(RouterContext& lab) {
    Screen& screen = routerScreen(lab);
    screen.clear();
    screen.appendLine("Press Ctrl-B to enter updata IOS or BootRom ");
    const std::string name(lab.store().get(lab.currentRouter, "hostname:"));
    lab.promptName = name.empty() ? "Quidway" : name;
    lab.keys.promptTail[consoleIndex(ConsoleKind::Router)] = ">";
}

void updatePromptTail(RouterContext& lab, std::string_view printed) {
    std::string& tail = lab.keys.promptTail[consoleIndex(ConsoleKind::Router)];
    if (contains(printed, "]")) tail = "]";
    if (contains(printed, ">")) tail = ">";
}

}  // namespace

std::string_view bootMainMenu() {
    return bootSlices().mainMenu;
}

std::string_view bootSpeedMenu() {
    return bootSlices().speedMenu;
}

std::string_view bootDownloadNotice() {
    return bootSlices().notice;
}

std::string routerResult(RouterContext& lab, std::string_view line, std::string result) {
    Screen& screen = routerScreen(lab);
    const std::size_t length = line.size();
    if (result == line && std::cmp_not_equal(posOf(line, '>'), length) &&
        std::cmp_not_equal(posOf(line, ']'), length)) {
        result = linePrompt(line);
        screen.appendLine("?");
    }
    if (result == " protocol ?") {
        screen.appendLine(" protocol ?");
        result = std::string(line.substr(0, static_cast<std::size_t>(posOf(line, ']'))));
    }
    screen.insert(result);
    updatePromptTail(lab, result);
    if (result == "new") {
        reboot(lab);
    } else if (result == "updata IOS") {
        tftpCheck(lab);
    } else if (result == "copying") {
        romCopyCheck(lab);
    } else if (result.starts_with("download")) {
        romDownloadCheck(lab);
    }
    return result;
}

LineOutcome routerLine(RouterContext& lab) {
    lab.shell().stopTimer(TimerId::RouterLine);
    RouterSession& session = lab.routerSession;
    // A line entered during a download delays the next mark, as a timer whose
    // interval is set anew restarts.
    if (session.progressRunning) lab.shell().startTimer(TimerId::Download, kFirstMarkMs);
    session.displayMarker = false;
    Screen& screen = routerScreen(lab);
    lab.historyBase = screen.lineCount();
    std::string line = trim(screen.lastLine());
    Store::Batch batch(lab.store());
    if (bootMenuLine(lab, line)) return LineOutcome::untouched();

    TelnetStep step;
    if (contains(line, "]telnet ")) {
        step = telnetDialogue(lab, line);
    } else if (contains(line, "vty password: ")) {
        step = passwordAnswer(lab, line);
    } else {
        displayLine(lab, line);
    }
    if (session.displayMarker) line = systemPrompt(lab);
    if (contains(line, "rommon>dir f")) {
        screen.appendLine(lab.store().get(lab.currentRouter, "falsh"));
        screen.appendLine("");
    }
    if (step.handled) {
        updatePromptTail(lab, step.printed);
    } else {
        routerResult(lab, line, into(lab, line));
    }

    return LineOutcome::saved(!step.opened);
}

void routerProgressTick(RouterContext& lab) {
    RouterSession& session = lab.routerSession;
    Screen& screen = routerScreen(lab);
    if (session.progressCount > 0) {
        --session.progressCount;
        screen.insert("#");
        lab.shell().startTimer(TimerId::Download, kMarkMs);
        return;
    }
    lab.shell().stopTimer(TimerId::Download);
    session.progressRunning = false;
    screen.appendLine(" OK!");
    screen.appendLine("");
    screen.insert(systemPrompt(lab));
}

}  // namespace parlek
