/*
 * Handles each line entered in the router console window and each tick of the download timer.
 * `routerLine` reads the trimmed last screen line and asks `routerRowFor` which table decides it,
 * trying the boot menu, then telnet, then displays, then the interpreter's list, and runs that
 * row. Boot rows return at once and leave the transcript untouched. Every other line ends either
 * with a prompt-tail update or in `routerResult`, which prints the interpreter's answer and may
 * start a reboot or a download check. Downloads call `startProgress`, after which
 * `routerProgressTick` prints one "#" per tick and finishes with " OK!" and the system prompt.
 */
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

// The first mark comes 2 s after a download starts, later marks every 100 ms; with 200 marks the
// last "#" prints at 21.9 s and " OK!" on the next tick at 22 s.
constexpr int kFirstMarkMs = 2000;
constexpr int kMarkMs = 100;
constexpr int kBootMenuMarks = 200;
constexpr int kRomCopyMarks = 200;
constexpr int kTftpMarks = 210;
constexpr int kRomTftpMarks = 220;

// Printed by `serialDownload` and `romCopyCheck` when `consoleCabled` fails.
constexpr std::string_view kCableError = "error: the console of router connected not to PC.";

// Three consecutive, non-overlapping pieces of the joined boot text; each begins where the
// previous one ends.
struct BootSlices {
    std::string mainMenu;
    std::string speedMenu;
    std::string notice;
};

// The slices end just after the first "5):", the first "4):", and kNoticeTail
// characters after the first ".CC" of the joined text.
const BootSlices& bootSlices() {
    // Built once, on the first call, by joining the entries with `Screen::kBreak`; the leading
    // empty entry makes the text start with a break. The first "4):" is the speed prompt's, since
    // "4:Exit menu" has no parenthesis.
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
    // The user-view prompt, e.g. promptName "Quidway" gives "<Quidway>".
    return "<" + lab.promptName + ">";
}

std::string systemPrompt(const RouterContext& lab) {
    // The system-view prompt, e.g. "[Quidway]".
    return "[" + lab.promptName + "]";
}

Screen& routerScreen(RouterContext& lab) {
    return lab.screen(ConsoleKind::Router);
}

// Downloads need the router's console port cabled to a host.
bool consoleCabled(const RouterContext& lab) {
    // The store key is the router name followed by "console to", e.g. router "R1" reads "R1console
    // to"; any value starting with "PC" counts as cabled.
    const std::string& r = lab.currentRouter;
    return lab.store().get(r, r + "console to").starts_with("PC");
}

// The marks themselves are printed by `routerProgressTick`, which the Download timer drives;
// `routerLine` also restarts that timer while `progressRunning` is set.
void startProgress(RouterContext& lab, int marks) {
    lab.routerSession.progressCount = marks;
    lab.routerSession.progressRunning = true;
    lab.shell().startTimer(TimerId::Download, kFirstMarkMs);
}

// --- the boot menu's answers ---

using Line = std::string_view;

// The row only matches lines starting with the prompt, so the typed text begins right after it;
// `mid` is given a length of 9. A match replaces the whole screen with the main menu, and a
// mismatch prints a break and the user prompt.
void bootPassword(RouterContext& lab, Line line) {
    Screen& screen = routerScreen(lab);
    constexpr std::string_view passwordPrompt = "BootRom password:";
    const std::string typed(mid(line, passwordPrompt.size(), 9));
    if (typed == lab.store().get(lab.currentRouter, "BootRom password")) {
        screen.setText(bootSlices().mainMenu);
    } else {
        screen.appendLine("");
        screen.insert(userPrompt(lab));
    }
}

void setBootPassword(RouterContext& lab, Line line) {
    // Keeps the trimmed text after the first ':', e.g. "Set BootRom password: 123" stores "123",
    // then appends the main menu.
    lab.store().write(lab.currentRouter, "BootRom password", trim(mid(line, line.find(':') + 1)));
    routerScreen(lab).insert(bootSlices().mainMenu);
}

void speedMenu(RouterContext& lab, Line) {
    // Reached by main-menu choices 1 and 2 alike.
    routerScreen(lab).insert(bootSlices().speedMenu);
}

void askBootPassword(RouterContext& lab, Line) {
    routerScreen(lab).insert("Set BootRom password: ");
}

void leaveBootMenu(RouterContext& lab, Line) {
    // Replaces the whole screen, not just the last line, with the user prompt.
    routerScreen(lab).setText(userPrompt(lab));
}

void serialDownload(RouterContext& lab, Line) {
    Screen& screen = routerScreen(lab);
    if (consoleCabled(lab)) {
        screen.insert(bootSlices().notice);
        // The notice ends with the XMODEM hint, and the marks follow it.
        startProgress(lab, kBootMenuMarks);
    } else {
        screen.appendLine(kCableError);
    }
}

void shortLine(RouterContext& lab, Line) {
    // Lines under two characters, such as a bare Enter after a reboot.
    routerScreen(lab).insert(userPrompt(lab));
}

using BootRow = CommandRow<Line, void (*)(RouterContext&, Line)>;

// Tried before anything else; a line they decide leaves the transcript alone.
constexpr BootRow kBootRows[] = {
    {"BootRom password:", [](Line l) { return l.starts_with("BootRom password:"); }, bootPassword,
     "BootRom password:<密码>", "BootRom 密码对则显示 Boot 菜单(开始时密码为空)"},
    {"Set BootRom password: 123", [](Line l) { return contains(l, "Set BootRom password: "); },
     setBootPassword, "Set BootRom password: <密码>", "输入新的 BootRom 密码"},
    {"Enter your choice(1-5):1",
     [](Line l) { return contains(l, "(1-5):1") || contains(l, "(1-5):2"); }, speedMenu,
     "Enter your choice(1-5):<1|2>", "下载应用程序或 Bootrom 程序，接着选择速率"},
    {"Enter your choice(1-5):3", [](Line l) { return contains(l, "(1-5):3"); }, askBootPassword,
     "Enter your choice(1-5):3", "修改 BootRom 密码"},
    {"Enter your choice(1-5):4", [](Line l) { return contains(l, "(1-5):4"); }, leaveBootMenu,
     "Enter your choice(1-5):4", "退出菜单"},
    {"Enter your choice(1-4):3",
     [](Line l) {
         // Speed choices 1 to 3 all start the serial download. Choice 4 is not listed here and
         // falls to the later catch-all row, which also takes main-menu choice 5. Because that
         // catch-all matches any "(1-5):" or "(1-4):" answer, it must stay after the specific
         // choices.
         return contains(l, "(1-4):1") || contains(l, "(1-4):2") || contains(l, "(1-4):3");
     },
     serialDownload, "Enter your choice(1-4):<1|2|3>",
     "选择速率后从串口下载；console 口要接到主机"},
    {"Enter your choice(1-5):5",
     [](Line l) { return contains(l, "(1-5):") || contains(l, "(1-4):"); }, leaveBootMenu,
     "Enter your choice(1-5):5", "重新启动；速率菜单中的 4 (Enter your choice(1-4):4) 退出并重启"},
    {"", [](Line l) { return l.size() < 2; }, shortLine, "(空行)",
     "显示用户视图提示符；重启后按回车回到用户视图"},
};

// `routerRowFor` treats a row number of 0 from `rowFor` as "no row matched" and moves on to the
// next table.
constexpr CommandTable<BootRow> kBootTable{"boot", kBootRows};

// --- telnet ---

// What a telnet line or a vty password answer did.
struct TelnetStep {
    bool handled = false;  // the interpreter is not consulted
    bool opened = false;   // a console was opened; the caption stays
    std::string printed;   // the new prompt line, if any
};

// Always handled, so the interpreter never sees a telnet line. An answer starting with "yes"
// opened a console and prints nothing here. "no" and "nolog" print an error and reprint the line's
// prompt. Any other answer is kept as the target device and prompts for its vty password, which
// the next row then catches.
TelnetStep telnetDialogue(RouterContext& lab, Line line) {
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

TelnetStep passwordAnswer(RouterContext& lab, Line line) {
    TelnetStep step;
    // Skips the colon and the space after it, e.g. "ROB vty password: abc" gives "abc". The row
    // guarantees a ':' is present. Because the line is trimmed, an empty answer ends at the colon
    // and puts `from` one past the end, which the guard turns into an empty string.
    const std::size_t from = line.find(':') + 2;
    const std::string typed(from <= line.size() ? line.substr(from) : Line{});
    // A wrong password is left to the interpreter, which answers "?".
    if (typed == lab.store().get(lab.telnetTarget, "vty-passwd")) {
        // `telnetTarget` was set by `telnetDialogue` when it asked for this password.
        telnetAndOpen(lab, lab.telnetTarget, TelnetCall::PasswordAccepted);
        step.handled = true;
        step.opened = true;
    }
    return step;
}

using TelnetRow = CommandRow<Line, TelnetStep (*)(RouterContext&, Line)>;

constexpr TelnetRow kTelnetRows[] = {
    {"[Quidway]telnet 10.0.0.2", [](Line l) { return contains(l, "]telnet "); }, telnetDialogue,
     "telnet <地址>", "远程登录到该地址的设备"},
    {"ROB vty password: abc", [](Line l) { return contains(l, "vty password: "); }, passwordAnswer,
     "<设备名> vty password: <密码>", "在提示后输入对方的 vty 密码"},
};

constexpr CommandTable<TelnetRow> kTelnetTable{"telnet", kTelnetRows};

// --- displays ---

// Displays answer only behind a bracketed prompt.
bool displays(Line l, std::string_view text) {
    // Requiring "]dis" limits displays to lines typed after a system-view prompt, and the second
    // check lets abbreviations pass, e.g. "[Quidway]dis ip ro".
    return contains(l, "]dis") && contains(l, text);
}

bool interfaceDisplay(Line l, std::string_view kind, std::string_view number) {
    // The kind is " e" or " s" and the number "0" or "1", so "[Quidway]dis int s 1" picks serial
    // 1.
    return displays(l, " int") && contains(l, kind) && contains(l, number);
}

using DisplayRow = CommandRow<Line, void (*)(RouterContext&)>;

// The first matching row wins. The four interface rows therefore come before the bare " int" row,
// which would otherwise catch them all.
constexpr DisplayRow kDisplayRows[] = {
    {"[Quidway]display ip routing-table", [](Line l) { return displays(l, " ip ro"); }, shiprou,
     "display ip routing-table", "显示路由表"},
    {"[Quidway]display acl", [](Line l) { return displays(l, " acl"); }, shaccess, "display acl",
     "显示防火墙默认动作和各接口的包过滤"},
    {"[Quidway]display cdp neighbor", [](Line l) { return displays(l, " cdp"); }, shcdp,
     "display cdp neighbor", "显示直接相连的邻居设备"},
    {"[Quidway]display current-configuration", [](Line l) { return displays(l, " cur"); }, shrun,
     "display current-configuration", "显示当前配置"},
    {"[Quidway]display saved-configuration", [](Line l) { return displays(l, " sav"); }, shsta,
     "display saved-configuration", "显示已保存配置"},
    {"[Quidway]display nat pool", [](Line l) { return displays(l, " pool"); }, showPool,
     "display nat pool", "显示 NAT 地址池"},
    {"[Quidway]display interface ethernet 0", [](Line l) { return interfaceDisplay(l, " e", "0"); },
     shintf0, "display interface ethernet 0", "显示以太网接口 Ethernet0"},
    {"[Quidway]display interface ethernet 1", [](Line l) { return interfaceDisplay(l, " e", "1"); },
     shintf1, "display interface ethernet 1", "显示以太网接口 Ethernet1"},
    {"[Quidway]display interface serial 0", [](Line l) { return interfaceDisplay(l, " s", "0"); },
     shints0, "display interface serial 0", "显示串口 Serial0"},
    {"[Quidway]display interface serial 1", [](Line l) { return interfaceDisplay(l, " s", "1"); },
     shints1, "display interface serial 1", "显示串口 Serial1"},
    {"[Quidway]display version", [](Line l) { return displays(l, " ver"); }, showVersion,
     "display version", "显示软件版本"},
    {"[Quidway]display interface", [](Line l) { return displays(l, " int"); }, showInterfaces,
     "display interface", "显示全部四个接口"},
};

constexpr CommandTable<DisplayRow> kDisplayTable{"display", kDisplayRows};

// The TFTP download of the system view: host PCA is the lab's only TFTP server.
void tftpCheck(RouterContext& lab) {
    const std::string& server = lab.router.romTftpServer;
    // The stored PCA address is compared up to its first blank; the download also needs `pcping`
    // to reach the server. On failure the error goes on the current line rather than a new one.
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
    // On success no "rommon>" is printed here; the progress ticks end with the system prompt
    // instead.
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
    // The PCA entry must equal the typed server address, a blank and the typed mask exactly, and
    // share a network id with the router's f0 address.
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
    // With no stored hostname the prompt name falls back to "Quidway"; the tail is reset to ">",
    // the user view.
    lab.promptName = name.empty() ? "Quidway" : name;
    lab.keys.promptTail[consoleIndex(ConsoleKind::Router)] = ">";
}

void updatePromptTail(RouterContext& lab, std::string_view printed) {
    std::string& tail = lab.keys.promptTail[consoleIndex(ConsoleKind::Router)];
    // ">" is checked last, so a printed text containing both brackets leaves the tail at ">"; a
    // text containing neither leaves the tail unchanged.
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
    // An answer equal to the line means the interpreter did not recognise it. The bracket tests
    // compare `posOf` with the length, so a line whose '>' or ']' sits at the last position, a
    // bare prompt, is echoed without "?". Any other unrecognised line gets "?" and its prompt
    // reprinted.
    if (result == line && std::cmp_not_equal(posOf(line, '>'), length) &&
        std::cmp_not_equal(posOf(line, ']'), length)) {
        result = linePrompt(line);
        screen.appendLine("?");
    }
    if (result == " protocol ?") {
        screen.appendLine(" protocol ?");
        // Keeps the line up to its ']', e.g. "[Quidway]ip x" leaves "[Quidway]" as the new prompt.
        result = std::string(line.substr(0, static_cast<std::size_t>(posOf(line, ']'))));
    }
    screen.insert(result);
    updatePromptTail(lab, result);
    // These answers are inserted first, so each check's messages and progress marks follow them on
    // screen.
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

std::vector<TableText> routerTables() {
    // Listed in the same order in which `routerRowFor` tries the tables.
    return {kBootTable.text(), kTelnetTable.text(), kDisplayTable.text(), intoTable()};
}

RowRef routerRowFor(std::string_view line) {
    if (const int row = kBootTable.rowFor(line)) return {kBootTable.name(), row};
    if (const int row = kTelnetTable.rowFor(line)) return {kTelnetTable.name(), row};
    if (const int row = kDisplayTable.rowFor(line)) return {kDisplayTable.name(), row};
    // The interpreter's list is the fallback and always supplies a row, possibly kNoRow.
    return {"into", intoRow(line)};
}

LineOutcome routerLine(RouterContext& lab) {
    lab.shell().stopTimer(TimerId::RouterLine);
    RouterSession& session = lab.routerSession;
    // A line entered during a download delays the next mark, as a timer whose
    // interval is set anew restarts.
    if (session.progressRunning) lab.shell().startTimer(TimerId::Download, kFirstMarkMs);
    session.displayMarker = false;
    Screen& screen = routerScreen(lab);
    // Marks where this line's output starts in the screen.
    lab.historyBase = screen.lineCount();
    std::string line = trim(screen.lastLine());
    // Held for the whole handling of the line, so every store access below happens while it is
    // alive.
    Store::Batch batch(lab.store());
    const RowRef decided = routerRowFor(line);
    if (decided.table == kBootTable.name()) {
        kBootTable.row(decided.row).run(lab, line);
        // Boot rows draw their own output and skip the prompt and result handling below.
        return LineOutcome::untouched();
    }

    TelnetStep step;
    if (decided.table == kTelnetTable.name()) {
        step = kTelnetTable.row(decided.row).run(lab, line);
    } else if (decided.table == kDisplayTable.name()) {
        kDisplayTable.row(decided.row).run(lab);
        session.displayMarker = true;
    }
    // After a display the interpreter is given a bare system prompt, so it only reprints the
    // prompt.
    if (session.displayMarker) line = systemPrompt(lab);
    if (contains(line, "rommon>dir f")) {
        // The listing comes from the router's "falsh" entry, followed by a blank line.
        screen.appendLine(lab.store().get(lab.currentRouter, "falsh"));
        screen.appendLine("");
    }
    if (step.handled) {
        updatePromptTail(lab, step.printed);
    } else {
        routerResult(lab, line, into(lab, line));
    }

    // Passes false when telnet opened a console, as the `opened` field says the caption then
    // stays.
    return LineOutcome::saved(!step.opened);
}

void routerProgressTick(RouterContext& lab) {
    RouterSession& session = lab.routerSession;
    Screen& screen = routerScreen(lab);
    // One "#" per tick while marks remain, each re-arming the timer for 100 ms. The tick that
    // finds the count at zero stops the timer and clears `progressRunning`, so a count of 200
    // prints 200 marks before " OK!".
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
