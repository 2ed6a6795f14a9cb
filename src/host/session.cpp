/*
 * Runs one entered line of the host console. hostLine takes the screen's last line and freezes it
 * with the host's prompts and password into a Line. kTable picks a row whose action edits the
 * store or screen and returns a Next. hostLine then records Next's prompt in lab.keys.hostPrompt,
 * prints it unless told not to, and passes any new canvas label out. The host's address and
 * gateway live in the store under the host's section as "<host> ip" and "<host> gw". gw checks a
 * gateway against the stored address.
 */
#include "host/session.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

#include "console/command_row.h"
#include "console/line_discipline.h"
#include "engine/answer.h"
#include "engine/lookups.h"
#include "engine/outcome.h"
#include "engine/validation.h"
#include "host/host_state.h"
#include "model/text.h"

namespace parlek {

namespace {

constexpr ConsoleKind kHost = ConsoleKind::Host;

// Memo3 of the host window: what "?" shows after the root prompt.
constexpr std::array<std::string_view, 11> kCommandHelp{
    "",
    "ifconfig eth0 <ip address> netmask <netmask>",
    "ifconfig eth0 <ip address> netmask <netmask> down",
    "ifconfig",
    "route add default gw <ip address>",
    "route del default gw",
    "route",
    "ping <ip address>",
    "telnet <ip address>",
    "shutdown -h now",
    "init 0",
};

// For host "PCA" this gives "[root@PCA root]# ", which ends in a blank that the row tests rely on.
std::string rootPrompt(std::string_view host) {
    return "[root@" + std::string(host) + " root]# ";
}

std::string loginPrompt(std::string_view host) {
    return std::string(host) + " login: ";
}

// The text that starts `offset` characters after the start of the first `mark`. As in
// the consoles' position arithmetic, an absent mark stands just before the text.
std::string textAfter(std::string_view s, std::string_view mark, std::size_t offset) {
    const auto p = s.find(mark);
    // textAfter("ROA vty password: abc", ":", 2) finds ':' at 16 and returns "abc". With no mark,
    // an offset of 5 starts at index 4.
    const std::size_t start = p == std::string_view::npos ? offset - 1 : p + offset;
    return start < s.size() ? std::string(s.substr(start)) : std::string();
}

// Names that the telnet outcome opens as a host console ("pcb" as well as "PCB").
bool namesHost(std::string_view target) {
    if (target.size() < 3) return false;
    const auto upper = [](char c) {
        return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    };
    // Only the first and third characters are checked, so "PCB" and "pch" pass and "PCZ" does not.
    return upper(target[0]) == 'P' && upper(target[2]) >= 'A' && upper(target[2]) <= 'H';
}

// One entered line and what it is compared with, fixed for the whole step.
struct Line {
    std::string host;
    std::string text;  // the last line of the screen, trimmed
    std::string prompt;
    std::string login;
    std::string password;
};

// The password is read from settings again for every line.
Line takeLine(const HostContext& lab, std::string_view text) {
    return {lab.currentHost, trim(text), rootPrompt(lab.currentHost), loginPrompt(lab.currentHost),
            hostPassword(lab)};
}

// What a row leaves for the end of the step.
struct Next {
    // Most actions pass just a prompt, which means print it and keep the window open.
    Next(std::string p, bool printed = true, bool gone = false)
        : prompt(std::move(p)), print(printed), closed(gone) {}
    std::string prompt;
    bool print = true;    // false when telnet put another host's transcript on the screen
    bool closed = false;  // shutdown: the window is gone, nothing printed or saved
    // A new address for the host's canvas label ("A M").
    std::string labelHost;
    std::string labelAddress;
};

Screen& screenOf(HostContext& lab) {
    return lab.screen(kHost);
}

// An empty message still appends a blank line, as actLogout does.
Next say(HostContext& lab, std::string_view message, std::string prompt) {
    screenOf(lab).appendLine(message);
    return {std::move(prompt)};
}

std::string ipKey(const Line& l) {
    return l.host + " ip";
}
std::string gwKey(const Line& l) {
    return l.host + " gw";
}

// A granted telnet ("yes" + target). After a host target the window shows that host's
// transcript, whose own prompt becomes the one the history returns to.
Next granted(HostContext& lab, const Line& l, std::string_view target) {
    if (!namesHost(target)) return {l.prompt};
    // lab.currentHost is read after telnetAndOpen has run. print is false so hostLine does not
    // insert a prompt over the opened transcript.
    const bool loggedIn = contains(screenOf(lab).lastLine(), "#");
    return {loggedIn ? rootPrompt(lab.currentHost) : loginPrompt(lab.currentHost), false};
}

Next actTelnet(HostContext& lab, const Line& l) {
    const std::string result = telnetAndOpen(lab, l.text);
    if (!result.empty() && result[0] == 'y') {
        // A result such as "yesPCB" gives target "PCB". Only its first three characters are kept
        // as the telnet target.
        const std::string target = result.substr(std::min<std::size_t>(3, result.size()));
        lab.telnetTarget = target.substr(0, 3);
        return granted(lab, l, target);
    }
    if (result == "nolog") return say(lab, "telnet is denied!", l.prompt);
    if (result == "no") return say(lab, "connect error!", l.prompt);
    // Any other answer names a device that wants its vty password. That prompt then makes the next
    // line match the vty row.
    lab.telnetTarget = result;
    return {result + " vty password: "};
}

Next actVtyPassword(HostContext& lab, const Line& l) {
    // The typed password starts two characters after the first ':'. It is compared with the
    // target's stored "vty-passwd".
    if (textAfter(l.text, ":", 2) != lab.store().get(lab.telnetTarget, "vty-passwd")) {
        return say(lab, "password error!", l.prompt);
    }
    const std::string result = telnetAndOpen(lab, lab.telnetTarget, TelnetCall::PasswordAccepted);
    return granted(lab, l,
                   std::string_view(result).substr(std::min<std::size_t>(3, result.size())));
}

Next actLogout(HostContext& lab, const Line& l) {
    return say(lab, "", l.login);
}

Next actUser(HostContext&, const Line&) {
    return {"password: "};
}

Next actPassword(HostContext&, const Line& l) {
    return {l.prompt};
}

// The transcript goes so that the next opening starts at the login banner again.
Next actShutdown(HostContext& lab, const Line& l) {
    // closeConsole comes first; visible is then set false regardless of what the shell did.
    lab.shell().closeConsole(kHost);
    lab.console(kHost).visible = false;
    if (std::string* saved = lab.transcript(l.host)) saved->clear();
    // closed makes hostLine return before printing anything.
    return {l.login, false, true};
}

Next actInterfaceDown(HostContext& lab, const Line& l) {
    // The key is blanked rather than removed, so ifconfig shows no eth0 line and gw asks for an
    // address.
    lab.store().write(l.host, ipKey(l), "");
    return {l.prompt};
}

// ifconfig eth0 A netmask M: stored as "A M".
Next actSetAddress(HostContext& lab, const Line& l) {
    const std::string rest = textAfter(l.text, "eth0", 5);
    const std::string mask = textAfter(rest, "k", 2);
    const auto blank = rest.find(' ');
    const std::string address = blank == std::string::npos ? "" : rest.substr(0, blank);
    const std::string stored = blank == std::string::npos ? mask : address + " " + mask;
    lab.store().write(l.host, ipKey(l), stored);
    Next next(l.prompt);
    next.labelHost = l.host;
    next.labelAddress = address + " " + mask;
    return next;
}

Next actShowAddress(HostContext& lab, const Line& l) {
    Screen& screen = screenOf(lab);
    const std::string value = lab.store().read(l.host, ipKey(l));
    screen.appendLine("");
    if (!value.empty()) {
        // Without a blank the whole value counts as the mask, as for the gateway check.
        const auto blank = value.find(' ');
        const bool split = blank != std::string::npos;
        screen.appendLine(" eth0      inet addr: " + (split ? value.substr(0, blank + 1) : "") +
                          "  mask:" + value.substr(split ? blank : 0, 16));
    }
    screen.appendLine("");
    screen.appendLine("loopback inet addr: 127.0.0.1   mask: 255.0.0.0");
    screen.appendLine("");
    return {l.prompt};
}

Next actAddGateway(HostContext& lab, const Line& l) {
    const std::string address = textAfter(l.text, "gw", 3);
    // An empty address is ignored silently. Otherwise gw prints any refusal, and nothing is stored
    // unless it accepts.
    if (!address.empty() && gw(lab, address)) lab.store().write(l.host, gwKey(l), address);
    return {l.prompt};
}

Next actDeleteGateway(HostContext& lab, const Line& l) {
    lab.store().remove(l.host, gwKey(l));
    return {l.prompt};
}

Next actShowGateway(HostContext& lab, const Line& l) {
    Screen& screen = screenOf(lab);
    screen.appendLine("");
    // With no gateway stored, the value after the label is whatever read returns for the absent
    // key.
    screen.appendLine("default gateway: " + lab.store().read(l.host, gwKey(l)));
    screen.appendLine("");
    return {l.prompt};
}

Next actPing(HostContext& lab, const Line& l) {
    const bool reachable = reaches(lab, textAfter(l.text, "g", 2));
    screenOf(lab).appendLines(hostYesno(lab, reachable));
    return {l.prompt};
}

Next actLoginHint(HostContext& lab, const Line& l) {
    Screen& screen = screenOf(lab);
    screen.appendLine("");
    screen.appendLine("user is root and password is " + l.password);
    screen.appendLine("");
    return {l.login};
}

Next actHelp(HostContext& lab, const Line& l) {
    for (std::string_view text : kCommandHelp) screenOf(lab).appendLine(text);
    return {l.prompt};
}

Next actUnknown(HostContext& lab, const Line& l) {
    // Unknown text typed after a root prompt keeps the root prompt. Anything else, such as text at
    // the password prompt, falls back to the login prompt.
    return say(lab, "?", contains(l.text, "#") ? l.prompt : l.login);
}

using HostRow = CommandRow<const Line&, Next (*)(HostContext&, const Line&)>;

// Each row holds an example line, its test, its action, a syntax and a description. The last row
// accepts every line.
constexpr HostRow kRows[] = {
    {"[root@PCA root]# telnet 10.0.0.1",
     [](const Line& l) { return contains(l.text, "# telnet "); }, &actTelnet, "telnet <地址>",
     "远程登录到路由器、交换机或另一台主机"},
    {"ROA vty password: abc", [](const Line& l) { return contains(l.text, "vty password: "); },
     &actVtyPassword, "<设备名> vty password: <密码>", "在提示后输入对方的 vty 密码"},
    {"[root@PCA root]# logout", [](const Line& l) { return contains(l.text, "# log"); }, &actLogout,
     "logout", "退出登录"},
    {"PCA login: root", [](const Line& l) { return l.text == l.login + "root"; }, &actUser, "root",
     "用户名固定为 root"},
    // The line is trimmed, so blanks around the password cannot take part.
    {"password: qvenk", [](const Line& l) { return l.text == trim("password: " + l.password); },
     &actPassword, "qvenk", "root 的密码(在登录提示后输入 ? 可以看到)"},
    {"[root@PCA root]# shutdown -h now",
     [](const Line& l) {
         // The test does not require a root prompt, so either spelling anywhere in the line
         // matches.
         return contains(l.text, "shutdown -h now") || contains(l.text, "init 0");
     },
     &actShutdown, "shutdown -h now", "关机：关闭窗口，下次打开重新登录；init 0 相同"},
    {"[root@PCA root]# ifconfig eth0 10.0.0.2 netmask 255.0.0.0 down",
     [](const Line& l) { return contains(l.text, "ifconfig eth0 ") && contains(l.text, "down"); },
     &actInterfaceDown, "ifconfig eth0 <地址> netmask <掩码> down", "删除网卡地址"},
    {"[root@PCA root]# ifconfig eth0 10.0.0.2 netmask 255.0.0.0",
     [](const Line& l) {
         // The address must also pass ckip's dotted shape check, or this row does not take the
         // line.
         return contains(l.text, "ifconfig eth0 ") && contains(l.text, "netmask") && ckip(l.text);
     },
     &actSetAddress, "ifconfig eth0 <地址> netmask <掩码>", "设置网卡地址，画布上显示在主机下面"},
    {"[root@PCA root]# ifconfig",
     [](const Line& l) {
         // The prompt ends in a blank, so the second form accepts one extra blank before the
         // command.
         return l.text == l.prompt + "ifconfig" || l.text == l.prompt + " ifconfig";
     },
     &actShowAddress, "ifconfig", "显示网卡地址"},
    {"[root@PCA root]# route add default gw 10.0.0.1",
     [](const Line& l) {
         return contains(l.text, "route add 0.0.0.0 g") || contains(l.text, "route add default gw");
     },
     &actAddGateway, "route add default gw <地址>",
     "设置默认网关；网关要和本机在同一网络；route add 0.0.0.0 gw <地址> 相同"},
    {"[root@PCA root]# route del default gw",
     [](const Line& l) {
         return contains(l.text, "route del 0.0.0.0 g") || contains(l.text, "route del default gw");
     },
     &actDeleteGateway, "route del default gw", "删除默认网关"},
    {"[root@PCA root]# route",
     [](const Line& l) { return l.text == l.prompt + "route" || l.text == l.prompt + " route"; },
     &actShowGateway, "route", "显示默认网关"},
    {"[root@PCA root]# ping 10.0.0.3",
     [](const Line& l) { return contains(l.text, "ping") && contains(l.text, "#"); }, &actPing,
     "ping <地址>", "测试能否到达该地址"},
    {"PCA login: ?", [](const Line& l) { return contains(l.text, "?") && contains(l.text, ":"); },
     &actLoginHint, "?", "显示用户名和密码"},
    {"[root@PCA root]# ?",
     [](const Line& l) { return contains(l.text, "?") && contains(l.text, "#"); }, &actHelp, "?",
     "显示主机命令一览"},
    {"[root@PCA root]# ls", [](const Line&) { return true; }, &actUnknown, "<其他>",
     "不认识的命令：显示 ?；不在命令提示符后则回到登录提示"},
};

constexpr CommandTable<HostRow> kTable{"host", kRows};

}  // namespace

std::string hostPassword(const HostContext& lab) {
    // "qvenk" is passed as the default for when the setting is absent.
    return lab.settings.get("host_password", "qvenk");
}

bool gw(HostContext& lab, std::string_view address) {
    Screen& screen = screenOf(lab);
    if (contains(address, " ")) {
        screen.appendLine("?");
        return false;
    }
    const std::string& host = lab.currentHost;
    const std::string stored = lab.store().read(host, host + " ip");
    if (stored.empty()) {
        screen.appendLine("please set eth0 ip address!");
        return false;
    }
    const auto blank = stored.find(' ');
    // The mask keeps its leading blank and is cut to 17 characters. Without a blank, the whole
    // stored value counts as the mask.
    const std::string mask = stored.substr(blank == std::string::npos ? 0 : blank, 17);
    if (mask.size() <= 8) {
        screen.appendLine("netmask error!");
        return false;
    }
    if (netid(stored) != netid(std::string(address) + mask)) {
        screen.appendLine("netid error!");
        return false;
    }
    return true;
}

std::vector<TableText> hostTables() {
    return {kTable.text()};
}

RowRef hostRowFor(const HostContext& lab, std::string_view line) {
    // The Line is built the same way as in hostLine, so the reported row is the one hostLine would
    // run.
    return {kTable.name(), kTable.rowFor(takeLine(lab, line))};
}

LineOutcome hostLine(HostContext& lab) {
    // The line timer is stopped and the host's entry in keys.fl is reset, before the line is read.
    lab.keys.fl[consoleIndex(kHost)] = 0;
    lab.shell().stopTimer(lineTimer(kHost));
    Screen& screen = screenOf(lab);
    // historyBase is taken before the action writes, so it marks where this step's output starts.
    lab.historyBase = screen.lineCount();
    const Line l = takeLine(lab, screen.lastLine());
    // The root prompt is published before the row runs. After the row, it is replaced by the row's
    // prompt.
    lab.keys.hostPrompt = l.prompt;

    const Next next = kTable.row(kTable.rowFor(l)).run(lab, l);
    lab.keys.hostPrompt = next.prompt;
    if (next.closed) return LineOutcome::untouched();
    if (next.print) screen.insert(next.prompt);
    // The window may show another host now (telnet); its transcript takes the screen.
    LineOutcome outcome;
    outcome.labelHost = next.labelHost;
    outcome.labelAddress = next.labelAddress;
    return outcome;
}

}  // namespace parlek
