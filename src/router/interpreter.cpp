#include "router/interpreter.h"

#include <iterator>

#include "engine/answer.h"
#include "engine/lookups.h"
#include "engine/outcome.h"
#include "engine/validation.h"
#include "model/lab.h"
#include "model/text.h"

namespace parlek {

namespace {

using Line = std::string_view;
constexpr auto npos = std::string_view::npos;

bool has(Line s, std::string_view part) {
    return contains(s, part);
}

// Clamped like the consoles' own substring: out of range gives less, never a throw.
std::string_view mid(std::string_view s, std::size_t pos, std::size_t n = npos) {
    return pos >= s.size() ? std::string_view{} : s.substr(pos, n);
}

// The text after the first occurrence of `part`; empty when it does not occur.
std::string_view after(std::string_view s, std::string_view part) {
    const auto p = s.find(part);
    return p == npos ? std::string_view{} : mid(s, p + part.size());
}

// The text up to and including the first `c`; empty when there is none.
std::string_view through(std::string_view s, char c) {
    const auto p = s.find(c);
    return p == npos ? std::string_view{} : s.substr(0, p + 1);
}

bool endsWithOneOf(Line l, std::string_view last) {
    return !l.empty() && last.find(l.back()) != npos;
}

bool serialOrEthernet(Line l) {
    return has(l, "-S") || has(l, "-E");
}

bool allDigits(std::string_view s) {
    if (s.empty()) return false;
    for (char ch : s) {
        if (ch < '0' || ch > '9') return false;
    }
    return true;
}

// Value of a text of decimal digits; false for anything else.
bool digitsValue(std::string_view s, long long& value) {
    return allDigits(s) && parseInt(s, value);
}

// One line being interpreted, with access to the current router's keys.
struct Command {
    Lab& lab;
    Line line;

    const std::string& router() const { return lab.currentRouter; }
    std::string& interface() { return lab.router.currentInterface; }
    std::string get(std::string_view key) const { return lab.store().read(router(), key); }
    void set(std::string_view key, std::string_view value) {
        lab.store().write(router(), key, value);
    }
    void drop(std::string_view key) { lab.store().remove(router(), key); }
    // Address, VLAN and filter keys carry the router name: "ROAf0 ip".
    std::string portKey(std::string_view suffix) const {
        return router() + lab.router.currentInterface + std::string(suffix);
    }
    // Shutdown and clock keys do not: "f0-shutdown".
    std::string ifKey(std::string_view suffix) const {
        return lab.router.currentInterface + std::string(suffix);
    }
    void print(const std::string& text) { lab.screen(ConsoleKind::Router).appendLine(text); }
    // The line's own prompt: the default result.
    std::string prompt() const {
        return std::string(through(line, ']')) + std::string(through(line, '>'));
    }
    std::string view(std::string_view tail = {}) const {
        return "[" + lab.promptName + std::string(tail) + "]";
    }
    std::string unknown() const { return std::string(line); }
};

// --- "|"-terminated lists ("ip route", "network") ---

// Rebuilds the list without the entries equal to `entry`, writes it back and returns it.
std::string removeEntry(Command& c, std::string_view key, std::string_view entry) {
    const std::string list = c.get(key);
    std::string kept;
    std::string_view rest = list;
    while (!rest.empty()) {
        const auto bar = rest.find('|');
        const std::string_view item = rest.substr(0, bar);
        if (bar == npos) {
            kept += item;  // an unterminated tail is left as it was
            break;
        }
        if (item != entry) {
            kept += item;
            kept += '|';
        }
        rest.remove_prefix(bar + 1);
    }
    if (kept != list) c.set(key, kept);
    return kept;
}

// The entry is stored once, at the end.
void appendEntry(Command& c, std::string_view key, std::string_view entry) {
    c.set(key, removeEntry(c, key, entry) + std::string(entry) + "|");
}

// --- ROM monitor and download dialogues ---

std::string romCopy(Command& c) {
    if (const auto p = c.line.find("flash:"); p != npos) c.set("falsh", c.line.substr(p));
    return "copying";
}

std::string romPrompt(Command&) {
    return "rommon>";
}

std::string romConfreg(Command& c) {
    c.set("confreg", kl(c.line));
    return "rommon>";
}

std::string romIp(Command& c) {
    c.lab.router.romIp = after(c.line, "=");
    return "rommon>";
}

std::string romMask(Command& c) {
    RouterState& r = c.lab.router;
    r.romMask = after(c.line, "=");
    c.set(c.router() + "f0 ip", r.romIp + " " + r.romMask);
    return "rommon>";
}

std::string romServer(Command& c) {
    c.lab.router.romTftpServer = after(c.line, "=");
    return "rommon>";
}

std::string romFile(Command& c) {
    c.lab.router.romTftpFile = after(c.line, "=");
    return "rommon>";
}

std::string tftpServer(Command& c) {
    c.lab.router.romTftpServer = after(c.line, ":");
    return "flash name:";
}

std::string tftpFlash(Command& c) {
    c.set("falsh", after(c.line, ":"));
    return "updata IOS";
}

std::string romDownload(Command& c) {
    c.set("falsh", c.lab.router.romTftpFile);
    return "download IOS from tfpt to flash now";
}

std::string reboot(Command&) {
    return "new";
}

std::string tftpDialogue(Command&) {
    return "tftp server ip address:";
}

// --- views, names and passwords ---

std::string enterSystem(Command& c) {
    c.print("Enter system view, return to user view with Ctrl+Z.");
    if (!c.get("s-password:").empty()) return "password:";
    return c.view();
}

std::string superAnswer(Command& c) {
    std::string expected = c.get("s-password:");
    if (expected.empty()) expected = c.get("password:");
    if (mid(c.line, 9) == expected) return c.view();
    return "<" + c.lab.promptName + ">";
}

std::string ping(Command& c) {
    const std::string target(mid(c.line, c.line.find("ping") + 5));
    yesno(c.lab, reaches(c.lab, target), target);
    return c.prompt();
}

std::string quit(Command& c) {
    if (through(c.line, ']') == c.view()) return "<" + c.lab.promptName + ">";
    return c.view();
}

std::string sysname(Command& c) {
    c.lab.promptName = kl(c.line);
    c.set("hostname:", c.lab.promptName);
    return c.view();
}

std::string none(Command& c) {
    return c.prompt();
}

std::string unknown(Command& c) {
    return c.unknown();
}

// --- configuration files ---

std::string save(Command& c) {
    c.lab.store().copyFile(c.lab.filePath("sim.ini"), c.lab.filePath("sims.ini"));
    c.print("Save current configuration to flash memory successfully.");
    c.print("");
    return c.prompt();
}

std::string restore(Command& c) {
    c.lab.store().copyFile(c.lab.filePath("sims.ini"), c.lab.filePath("sim.ini"));
    return c.prompt();
}

std::string clearWorking(Command& c) {
    c.lab.store().deleteFile(c.lab.filePath("sim.ini"));
    c.print("Clear the current configuration in memory successfully.");
    c.print("");
    return c.prompt();
}

std::string clearSaved(Command& c) {
    c.lab.store().deleteFile(c.lab.filePath("sims.ini"));
    c.print("Clear the configuration in flash memory successfully.");
    c.print("");
    return c.prompt();
}

// --- static routes and dynamic-routing networks ---

std::string addRoute(Command& c) {
    const std::string entry = kl(kl(c.line));
    const std::string id = netid(entry);
    // An entry without any network identifier is no network address either.
    if (id.empty() || beforeBlank(entry) != id) {
        c.print("network address error !");
        c.print("");
        return c.prompt();
    }
    appendEntry(c, "ip route", entry);
    return c.prompt();
}

std::string removeRoute(Command& c) {
    const std::string entry = kl(kl(kl(c.line)));
    if (!entry.empty()) removeEntry(c, "ip route", entry);
    return c.prompt();
}

std::string addNetwork(Command& c) {
    std::string entry = kl(c.line);
    if (entry == "all") {
        c.set("network", "all|");
        return c.prompt();
    }
    if (!has(entry, " ")) {
        const auto dot = entry.find('.');
        long long first = 0;
        // A first part that is no number has no class: not recognised.
        if (dot == npos || !digitsValue(entry.substr(0, dot), first)) return c.unknown();
        entry += first <= 126 ? " 255.0.0.0" : first <= 191 ? " 255.255.0.0" : " 255.255.255.0";
    }
    appendEntry(c, "network", entry);
    return c.prompt();
}

std::string removeNetwork(Command& c) {
    removeEntry(c, "network", after(c.line, "undo network "));
    return c.prompt();
}

// --- access lists and packet filters ---

std::string selectAcl(Command& c) {
    c.lab.router.aclNumber = kl(c.line);
    return c.view("-acl-" + c.lab.router.aclNumber);
}

std::string addRule(Command& c) {
    if (has(c.line, "normal") == has(c.line, "p ")) return " protocol ?";
    const auto permit = c.line.find("permit");
    const auto deny = c.line.find("deny");
    const auto source = c.line.find("source");
    // Without an action word or the word source the rule has no defined text.
    if ((permit == npos) == (deny == npos) || source == npos) return " protocol ?";
    const auto action = permit == npos ? deny : permit;
    std::string rule(source > action ? c.line.substr(action, source - action) : Line{});
    rule += mid(c.line, source + 7);
    if (const auto d = rule.find("destination"); d != npos) rule.erase(d, 12);
    c.lab.router.pendingRules += rule + "|";
    return c.prompt();
}

std::string direction(Line l) {
    return has(l, "in") ? " in" : " out";
}

void bindPending(Command& c) {
    RouterState& r = c.lab.router;
    if (!r.aclNumber.empty() && !r.pendingRules.empty()) {
        c.set(c.portKey(direction(c.line)), r.aclNumber + "@" + r.pendingRules);
    }
    r.pendingRules.clear();
}

std::string bindFilter(Command& c) {
    bindPending(c);
    return c.prompt();
}

std::string firewallDefault(Command& c) {
    c.set("firewall default", mid(c.line, c.line.find("lt") + 3, 6));
    return c.prompt();
}

std::string clearBinding(Command& c) {
    c.set(c.portKey(direction(c.line)), "");
    return c.prompt();
}

std::string clearBindings(Command& c) {
    c.drop(c.portKey(" in"));
    c.drop(c.portKey(" out"));
    c.lab.router.pendingRules.clear();
    return c.prompt();
}

std::string undoAcl(Command& c) {
    const std::string_view number = mid(c.line, c.line.find("acl") + 4);
    for (const char* key :
         {"f0 in", "f0 out", "f1 in", "f1 out", "s0 in", "s0 out", "s1 in", "s1 out"}) {
        const std::string name = c.router() + key;
        const std::string value = c.get(name);
        const auto at = value.find('@');
        const std::string_view bound = at == npos ? std::string_view{} : mid(value, 0, at);
        if (number.empty() || bound == number) c.drop(name);
    }
    return c.prompt();
}

// --- interfaces ---

std::string shutdown(Command& c) {
    c.set(c.ifKey("-shutdown"), "down");
    return c.prompt();
}

std::string undoShutdown(Command& c) {
    const std::string link = c.get(c.portKey(" to"));
    if (link.empty()) {
        c.print("line protocol is down.");
        return c.prompt();
    }
    if (c.interface().substr(0, 1) == "s") {
        // One end of a serial cable must supply the clock.
        const bool mine = !c.get(c.ifKey(" clock")).empty();
        const std::string peerKey = std::string(mid(link, 3, 2)) + " clock";
        const bool peer = !c.lab.store().get(mid(link, 0, 3), peerKey).empty();
        if (mine == peer) {
            c.print("clock ?");
            return c.prompt();
        }
    }
    c.set(c.ifKey("-shutdown"), "up");
    return c.prompt();
}

std::string clockRate(Command& c) {
    c.set(c.ifKey(" clock"), mid(c.line, c.line.find("rate") + 5, 9));
    return c.prompt();
}

std::string undoClock(Command& c) {
    c.set(c.ifKey(" clock"), "");
    return c.prompt();
}

// The sub-interface is always taken on the interface of the current view.
std::string subInterfaceHere(Command& c) {
    const std::size_t keep = c.lab.promptName.size() + (has(c.line, "-S") ? 9 : 11);
    return std::string(mid(c.line, 0, keep)) + "." + c.line.back() + "]";
}

std::string subInterface(Command& c) {
    const std::string arg = kl(c.line);
    const auto dot = arg.find('.');
    // The dot was in the prompt only: no interface number to take.
    if (dot == npos || dot == 0) return c.unknown();
    const char number = arg[dot - 1];
    const bool serial = arg.front() == 's';
    c.interface() = std::string(1, serial ? 's' : 'f') + number;
    return c.view((serial ? "-Serial" : "-Ethernet") + std::string(1, number) + "." +
                  c.line.back());
}

std::string selectInterface(Command& c) {
    const std::string arg = kl(c.line);
    const char number = c.line.back();
    const bool serial = !arg.empty() && arg.front() == 's';
    c.interface() = std::string(1, serial ? 's' : 'f') + number;
    return c.view((serial ? "-Serial" : "-Ethernet") + std::string(1, number));
}

// Rows 55-58: `cleared` is deleted before the overlap check, even when it refuses.
std::string setAddress(Command& c, std::string_view cleared, std::string_view slotTail,
                       bool cutSecondary) {
    std::string text = kl(kl(c.line));
    if (const auto p = text.find("second"); cutSecondary && p != npos) {
        text.resize(p == 0 ? 0 : p - 1);
    }
    text = ckmk(text);
    if (!cleared.empty()) c.drop(c.portKey(cleared));
    const std::string slot = c.interface() + std::string(slotTail);
    const LineOut out = [&c](const std::string& l) { c.print(l); };
    if (ipip(c.lab.store(), c.router(), text, slot, out)) c.set(c.router() + slot + " ip", text);
    return c.prompt();
}

std::string mainAddress(Command& c) {
    return setAddress(c, "a ip", "", false);
}
std::string secondaryAddress(Command& c) {
    return setAddress(c, "", "b", true);
}
std::string firstSubAddress(Command& c) {
    return setAddress(c, " ip", "a", false);
}
std::string secondSubAddress(Command& c) {
    return setAddress(c, " ip", "b", false);
}

std::string undoFirstSub(Command& c) {
    c.drop(c.portKey("a ip"));
    return c.prompt();
}

std::string undoSecondSub(Command& c) {
    c.drop(c.portKey("b ip"));
    return c.prompt();
}

std::string undoAddresses(Command& c) {
    for (const char* slot : {" ip", "a ip", "b ip"}) c.drop(c.portKey(slot));
    return c.prompt();
}

std::string vlanOfFirstSub(Command& c) {
    c.set(c.portKey(" isl1"), mid(c.line, c.line.size() - 1));
    return c.prompt();
}

std::string vlanOfSecondSub(Command& c) {
    c.set(c.portKey(" isl2"), mid(c.line, c.line.size() - 1));
    return c.prompt();
}

// --- telnet access ---

std::string userVyt(Command& c) {
    c.interface() = "vty";
    return c.view("-ui-vty0-4");
}

std::string userInterface(Command& c) {
    c.interface() = "vty";
    return c.view("-ui-vty0-" + std::string(1, c.line.back()));
}

std::string vtySimple(Command& c) {
    c.set(c.ifKey("-passwd"), mid(c.line, c.line.find("simple") + 7));
    return c.prompt();
}

std::string vtyPassword(Command& c) {
    if (has(c.line, "simple")) return vtySimple(c);
    // Without "simple": the text after "password ", when there is any.
    if (const auto p = c.line.find("password "); p != npos)
        c.set(c.ifKey("-passwd"), mid(c.line, p + 9));
    return c.prompt();
}

std::string vtyLogin(Command& c) {
    c.set("vty-login", "login");
    return c.prompt();
}

// --- NAT ---

std::string natPool(Command& c) {
    const std::string pool(after(c.line, "group "));
    c.lab.store().write("vlan", "pool", pool);
    c.lab.router.natPoolStart = beforeBlank(pool);
    return c.prompt();
}

// The outside interface takes the first pool address, without the address checks.
std::string interfaceNat(Command& c) {
    bindPending(c);
    std::string address = c.lab.router.natPoolStart;
    const auto dot = address.find('.');
    long long octet = 0;
    if (dot != npos && address.front() >= '1' && address.front() <= '9' &&
        digitsValue(mid(address, 0, dot), octet)) {
        address += octet >= 192 ? " 255.255.255.0" : " 255.255.0.0";
        c.set(c.portKey(" ip"), address);
    }
    return c.prompt();
}

std::string natServer(Command& c) {
    const auto start = c.line.find("global ") + 7;
    const auto inside = c.line.find("inside", start);
    // Without "inside" the mapping runs to the end of the line.
    const std::string global(mid(c.line, start, inside == npos ? npos : inside - start));
    const std::string old(c.lab.store().get("vlan", "pool"));
    c.lab.store().write("vlan", "pool", global + " " + old);
    return c.prompt();
}

// --- FTP and PPP settings ---

std::string ftpServer(Command& c) {
    c.set("ftp server", "enable");
    return c.prompt();
}

std::string ftpUser(Command& c) {
    const std::string s = kl(c.line);
    if (const auto p = s.find("password "); p != npos) c.set("ftp", mid(s, p + 9));
    return c.prompt();
}

std::string localUser(Command& c) {
    const std::string_view s = after(c.line, "]");
    const auto p = s.find("password");
    if (p != npos) c.set("ppp " + std::string(s.substr(0, p)), mid(s, p + 9));
    return c.prompt();
}

// Key: the command up to and including `word`; value: the text after it.
std::string pppSetting(Command& c, std::string_view word) {
    const std::string_view s = after(c.line, "]");
    const auto p = s.find(word);
    if (p != npos) c.set(s.substr(0, p + word.size()), mid(s, p + word.size() + 1));
    return c.prompt();
}

std::string pppMode(Command& c) {
    return pppSetting(c, "mode");
}
std::string pppChapUser(Command& c) {
    return pppSetting(c, "user");
}

// --- the ordered list ---

struct Row {
    bool (*test)(Line line);
    std::string (*effect)(Command& c);
    std::string_view example;
};

constexpr Row kRows[] = {
    // 1
    {[](Line l) { return has(l, "rommon>copy ") && has(l, "xmodem:"); }, romCopy,
     "rommon>copy xmodem: flash:c2600.bin"},
    {[](Line l) { return has(l, "rommon>dir f"); }, romPrompt, "rommon>dir flash:"},
    {[](Line l) { return has(l, "rommon>confreg"); }, romConfreg, "rommon>confreg 0x2102"},
    {[](Line l) { return has(l, "rommon>ip_address="); }, romIp, "rommon>ip_address=10.0.0.5"},
    {[](Line l) { return has(l, "rommon>ip_subnet_mask="); }, romMask,
     "rommon>ip_subnet_mask=255.0.0.0"},
    {[](Line l) { return has(l, "rommon>tftp_server="); }, romServer,
     "rommon>tftp_server=10.0.0.2"},
    {[](Line l) { return has(l, "rommon>tftp_file="); }, romFile, "rommon>tftp_file=c2600.bin"},
    {[](Line l) { return has(l, "tftp server ip address:"); }, tftpServer,
     "tftp server ip address:10.0.0.2"},
    {[](Line l) { return has(l, "flash name:"); }, tftpFlash, "flash name:c2600.bin"},
    {[](Line l) { return l == "rommon>tftpdnld"; }, romDownload, "rommon>tftpdnld"},
    // 11
    {[](Line l) { return l == "rommon>reset" || l == "rommon>boot" || has(l, "reload"); }, reboot,
     "<Quidway>reload"},
    {[](Line l) { return has(l, ">sys"); }, enterSystem, "<Quidway>system"},
    {[](Line l) { return l.substr(0, 9) == "password:"; }, superAnswer, "password:abc"},
    {[](Line l) { return has(l, "]ping"); }, ping, "[Quidway]ping 10.0.0.1"},
    {[](Line l) { return has(l, "quit"); }, quit, "[Quidway-Ethernet0]quit"},
    {[](Line l) { return has(l, "]user vyt 0 "); }, userVyt, "[Quidway]user vyt 0 4"},
    {[](Line l) { return has(l, "]sysname "); }, sysname, "[Quidway]sysname RTA"},
    {[](Line l) { return has(l, "]super password "); },
     [](Command& c) {
         c.set("s-password:", kl(kl(c.line)));
         return c.prompt();
     },
     "[Quidway]super password abc"},
    {[](Line l) { return has(l, "]copy tftp: flash:"); }, tftpDialogue,
     "[Quidway]copy tftp: flash:"},
    {[](Line l) { return has(l, "]copy tftp"); }, tftpDialogue, "[Quidway]copy tftp"},
    // 21
    {[](Line l) { return has(l, "]copy flash"); }, none, "[Quidway]copy flash: tftp:"},
    {[](Line l) { return has(l, "]copy run") || has(l, "]write") || has(l, "save"); }, save,
     "<Quidway>save"},
    {[](Line l) { return has(l, "]copy sta"); }, restore,
     "[Quidway]copy startup-config running-config"},
    {[](Line l) { return has(l, "]copy "); }, none, "[Quidway]copy xmodem"},
    {[](Line l) { return has(l, "]delete run") || has(l, "reset curr"); }, clearWorking,
     "<Quidway>reset current-configuration"},
    {[](Line l) { return has(l, "]delete sta") || has(l, "reset save"); }, clearSaved,
     "[Quidway]delete startup-config"},
    {[](Line l) { return has(l, "]ip routing"); },
     [](Command& c) {
         c.set("ip routing", "yes");
         return c.prompt();
     },
     "[Quidway]ip routing"},
    {[](Line l) { return has(l, "]undo ip routing"); },
     [](Command& c) {
         c.drop("ip routing");
         return c.prompt();
     },
     "[Quidway]undo ip routing"},
    {[](Line l) { return has(l, "]ip ro") && has(l, "."); }, addRoute,
     "[Quidway]ip route-static 10.0.0.0 255.0.0.0 10.1.1.2"},
    {[](Line l) { return has(l, "]undo ip ro") && has(l, "."); }, removeRoute,
     "[Quidway]undo ip route-static 10.0.0.0 255.0.0.0 10.1.1.2"},
    // 31
    {[](Line l) { return has(l, "rip]network "); }, addNetwork, "[Quidway-rip]network 10.0.0.0"},
    {[](Line l) { return has(l, "rip]undo network "); }, removeNetwork,
     "[Quidway-rip]undo network 10.0.0.0 255.0.0.0"},
    {[](Line l) { return has(l, "]rip di"); },
     [](Command& c) {
         c.drop("rip");
         return c.prompt();
     },
     "[Quidway]rip disable"},
    {[](Line l) { return has(l, "]rip "); }, none, "[Quidway]rip 1"},
    {[](Line l) { return has(l, "]rip"); },
     [](Command& c) {
         c.set("rip", "yes");
         return c.view("-rip");
     },
     "[Quidway]rip"},
    {[](Line l) { return has(l, "]ospf en"); },
     [](Command& c) {
         c.set("ospf", "yes");
         return c.view("-ospf");
     },
     "[Quidway]ospf enable"},
    {[](Line l) { return has(l, "]ospf di"); },
     [](Command& c) {
         c.drop("ospf");
         return c.prompt();
     },
     "[Quidway]ospf disable"},
    {[](Line l) { return has(l, "ospf]network "); }, addNetwork,
     "[Quidway-ospf]network 10.0.0.0 255.0.0.0"},
    {[](Line l) { return has(l, "ospf]import-route direct") || has(l, "]summary"); }, none,
     "[Quidway-ospf]import-route direct"},
    {[](Line l) { return has(l, "]acl "); }, selectAcl, "[Quidway]acl 101"},
    // 41
    {[](Line l) { return has(l, "-acl-") && has(l, "]rule"); }, addRule,
     "[Quidway-acl-101]rule deny ip source any destination any"},
    {[](Line l) { return has(l, "]firewall packet-filter") && serialOrEthernet(l); }, bindFilter,
     "[Quidway-Ethernet0]firewall packet-filter 101 inbound"},
    {[](Line l) { return has(l, "firewall enable"); }, none, "[Quidway]firewall enable"},
    {[](Line l) { return has(l, "firewall default "); }, firewallDefault,
     "[Quidway]firewall default deny"},
    {[](Line l) {
         return has(l, "]undo firewall p") && serialOrEthernet(l) &&
                (has(l, "in") || has(l, "out"));
     },
     clearBinding, "[Quidway-Serial0]undo firewall packet-filter 101 outbound"},
    {[](Line l) {
         return (has(l, "]undo firewall p") && serialOrEthernet(l)) || has(l, "firewall disable");
     },
     clearBindings, "[Quidway-Ethernet0]undo firewall packet-filter 101"},
    {[](Line l) { return has(l, "]undo acl"); }, undoAcl, "[Quidway]undo acl 101"},
    {[](Line l) { return has(l, "]shut") && has(l, "-"); }, shutdown,
     "[Quidway-Ethernet0]shutdown"},
    {[](Line l) { return has(l, "]undo shut") && has(l, "-"); }, undoShutdown,
     "[Quidway-Ethernet0]undo shutdown"},
    {[](Line l) { return has(l, "]clock rate ") && has(l, "-S"); }, clockRate,
     "[Quidway-Serial0]clock rate 64000"},
    // 51
    {[](Line l) { return has(l, "]undo clock") && has(l, "-S"); }, undoClock,
     "[Quidway-Serial0]undo clock rate"},
    {[](Line l) {
         return has(l, "]int") && serialOrEthernet(l) && endsWithOneOf(l, "12") && has(l, ".");
     },
     subInterfaceHere, "[Quidway-Ethernet0]interface ethernet0.2"},
    {[](Line l) {
         return has(l, "]int") && (has(l, " s") || has(l, " e")) && endsWithOneOf(l, "01") &&
                has(l, ".");
     },
     subInterface, "[Quidway]interface ethernet0.1"},
    {[](Line l) {
         return has(l, "]int") && (has(l, " s") || has(l, " e")) && endsWithOneOf(l, "01");
     },
     selectInterface, "[Quidway]interface serial 1"},
    {[](Line l) {
         return has(l, "]ip ad") && has(l, "-") && !has(l, "second") && !has(l, ".1]ip ad") &&
                !has(l, ".2]ip ad") && ckip(l);
     },
     mainAddress, "[Quidway-Ethernet0]ip address 10.1.1.1 24"},
    {[](Line l) { return has(l, "]ip ad") && has(l, "-") && has(l, "second") && ckip(l); },
     secondaryAddress, "[Quidway-Ethernet0]ip address 10.1.2.1 255.255.255.0 secondary"},
    {[](Line l) { return has(l, ".1]ip ad") && ckip(l); }, firstSubAddress,
     "[Quidway-Ethernet0.1]ip address 10.1.3.1 24"},
    {[](Line l) { return (has(l, ".2]ip ad") || has(l, "second")) && ckip(l); }, secondSubAddress,
     "[Quidway-Ethernet0.2]ip address 10.1.4.1 24"},
    {[](Line l) { return has(l, ".1]undo ip ad"); }, undoFirstSub,
     "[Quidway-Ethernet0.1]undo ip address"},
    {[](Line l) { return has(l, ".2]undo ip ad") && has(l, "second"); }, undoSecondSub,
     "[Quidway-Ethernet0.2]undo ip address secondary"},
    // 61
    {[](Line l) { return has(l, "]undo ip ad") && has(l, "-"); }, undoAddresses,
     "[Quidway-Ethernet0]undo ip address"},
    {[](Line l) { return has(l, ".1]encap") && has(l, " dot1q"); }, vlanOfFirstSub,
     "[Quidway-Ethernet0.1]encapsulation dot1q 10"},
    {[](Line l) { return has(l, ".2]encap") && has(l, " dot1q"); }, vlanOfSecondSub,
     "[Quidway-Ethernet0.2]encapsulation dot1q 20"},
    {[](Line l) { return has(l, "]encap") && has(l, " frame-relay"); }, none,
     "[Quidway-Serial0]encapsulation frame-relay"},
    {[](Line l) { return has(l, "]encap") && has(l, " ppp"); }, none,
     "[Quidway-Serial0]encapsulation ppp"},
    {[](Line l) { return has(l, "]frame-relay") && has(l, "intf-type DCE"); }, none,
     "[Quidway-Serial0]frame-relay intf-type DCE"},
    {[](Line l) { return has(l, "]frame-relay") && has(l, "local-dlci"); }, none,
     "[Quidway-Serial0]frame-relay local-dlci 100"},
    {[](Line l) { return has(l, "]frame-relay switching"); }, none,
     "[Quidway]frame-relay switching"},
    {[](Line l) { return has(l, "-Serial") && has(l, "]link-protocol ppp"); }, none,
     "[Quidway-Serial0]link-protocol ppp"},
    {[](Line l) { return has(l, "]user") && has(l, " vty 0 "); }, userInterface,
     "[Quidway]user-interface vty 0 4"},
    // 71
    {[](Line l) { return has(l, "ui-vty0-") && has(l, "set auth") && has(l, "simple"); }, vtySimple,
     "[Quidway-ui-vty0-4]set authentication-mode password simple 222"},
    {[](Line l) { return has(l, "ui-vty0-") && has(l, "password"); }, vtyPassword,
     "[Quidway-ui-vty0-4]set authentication-mode password"},
    {[](Line l) { return has(l, "ui-vty0-") && has(l, "privileg"); }, vtyLogin,
     "[Quidway-ui-vty0-4]user privilege level 3"},
    {[](Line l) { return has(l, "]router id"); }, none, "[Quidway]router id 1.1.1.1"},
    {[](Line l) { return has(l, "]nat address-group"); }, natPool,
     "[Quidway]nat address-group 202.1.1.1 202.1.1.10"},
    {[](Line l) { return has(l, "]nat") && serialOrEthernet(l); }, interfaceNat,
     "[Quidway-Serial0]nat outbound 2000 address-group 1"},
    {[](Line l) { return has(l, "]nat server global "); }, natServer,
     "[Quidway]nat server global 202.1.1.2 inside 10.1.1.2"},
    {[](Line l) { return has(l, "]ftp server enable"); }, ftpServer, "[Quidway]ftp server enable"},
    {[](Line l) { return has(l, "]local-user ftp"); }, ftpUser,
     "[Quidway]local-user ftp password 123"},
    {[](Line l) { return has(l, "]local-user"); }, localUser,
     "[Quidway]local-user rtb password simple 123"},
    // 81
    {[](Line l) { return has(l, "]ppp authentication-mode "); }, pppMode,
     "[Quidway-Serial0]ppp authentication-mode chap"},
    {[](Line l) { return has(l, "]ppp chap user "); }, pppChapUser,
     "[Quidway-Serial0]ppp chap user rta"},
    {[](Line l) { return has(l, "]ppp pap local-user"); }, localUser,
     "[Quidway-Serial0]ppp pap local-user rta password simple 123"},
    {[](Line) { return true; }, unknown, "[Quidway]hello"},
};

constexpr int kRowCount = static_cast<int>(std::size(kRows));
static_assert(kRowCount == 84);

bool refused(Line l) {
    return has(l, "..") || has(l, ". ") || has(l, " .");
}

bool startsRoutePass(Line l) {
    for (std::string_view word : {"ip routing", "network", "rip", "ospf", "shut"}) {
        if (has(l, word)) return true;
    }
    return false;
}

}  // namespace

int intoRow(std::string_view line) {
    if (refused(line)) return kRowCount;
    for (int i = 0; i < kRowCount; ++i) {
        if (kRows[i].test(line)) return i + 1;
    }
    return kRowCount;
}

int intoRowCount() {
    return kRowCount;
}

std::string_view intoExample(int row) {
    return row >= 1 && row <= kRowCount ? kRows[row - 1].example : std::string_view{};
}

std::string into(Lab& lab, std::string_view line) {
    if (refused(line)) return std::string(line);
    if (startsRoutePass(line)) lab.startRouteTimer();
    Command c{lab, line};
    return kRows[intoRow(line) - 1].effect(c);
}

}  // namespace parlek
