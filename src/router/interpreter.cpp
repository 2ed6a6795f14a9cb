/*
 * Interprets one line typed at the simulated router console and returns the text the session shows
 * next, usually a prompt. into() asks a table of 84 rows for the line's row. Each row pairs a
 * sample line with a test on the whole line (prompt included), a handler and two help texts, and
 * the tests overlap: "[RTA]rip 1" satisfies both the rip-process row and the plain rip row.
 * Handlers get a Command wrapping the line and the RouterContext; they read and write the current
 * router's keys in the Store, print to the router console and keep dialogue state in RouterState.
 * That state is the current interface, the ROM monitor answers, ACL rules not yet bound and the
 * NAT pool start, and an ACL number with its rules waits there until a packet-filter or nat line
 * binds them.
 */
#include "router/interpreter.h"

#include <iterator>

#include "console/command_row.h"
#include "engine/answer.h"
#include "engine/lookups.h"
#include "engine/outcome.h"
#include "engine/validation.h"
#include "model/text.h"
#include "router/router_state.h"

namespace parlek {

namespace {

using Line = std::string_view;
constexpr auto npos = std::string_view::npos;

// Plain substring test; row tests tie a word to a view only by putting prompt characters such as
// ']' or "-S" into the pattern.
bool has(Line s, std::string_view part) {
    return contains(s, part);
}

// The text after the first occurrence of `part`; empty when it does not occur.
std::string_view after(std::string_view s, std::string_view part) {
    const auto p = s.find(part);
    return p == npos ? std::string_view{} : mid(s, p + part.size());
}

// The text up to and including the first `c`; empty when there is none.
std::string_view through(std::string_view s, char c) {
    // Example: through("[RTA-Ethernet0]shutdown", ']') is "[RTA-Ethernet0]", the prompt of a
    // bracketed view.
    const auto p = s.find(c);
    return p == npos ? std::string_view{} : s.substr(0, p + 1);
}

// True when the line's last character is any character of `last`; an empty line never matches. A
// line ending "ethernet0.1" tested with "01" is true, with "2" false.
bool endsWithOneOf(Line l, std::string_view last) {
    return !l.empty() && last.find(l.back()) != npos;
}

// Interface view prompts contain "-Serial" or "-Ethernet", as view() builds them; the test looks
// anywhere in the line, not only at the prompt.
bool serialOrEthernet(Line l) {
    return has(l, "-S") || has(l, "-E");
}

// Only ASCII 0 to 9 pass, so signs, blanks and an empty text are rejected before parseInt sees
// them.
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
    // The Command is built per line in into() and must not outlive that call, because line views
    // the caller's text.
    RouterContext& lab;
    Line line;

    const std::string& router() const { return lab.currentRouter; }
    // Returns a reference, so a handler that assigns to it changes the interface that every later
    // line of the session keys on.
    std::string& interface() { return lab.router.currentInterface; }
    // Keys are read and written in the section named after the current router; set and drop use
    // the same section.
    std::string get(std::string_view key) const { return lab.store().read(router(), key); }
    void set(std::string_view key, std::string_view value) {
        lab.store().write(router(), key, value);
    }
    void drop(std::string_view key) { lab.store().remove(router(), key); }
    // Address, VLAN and filter keys carry the router name: "ROAf0 ip".
    std::string portKey(std::string_view suffix) const {
        // Example: router "ROA", interface "f0" and suffix " ip" give "ROAf0 ip"; with suffix "a
        // ip" it is "ROAf0a ip".
        return router() + lab.router.currentInterface + std::string(suffix);
    }
    // Shutdown and clock keys do not: "f0-shutdown".
    std::string ifKey(std::string_view suffix) const {
        // Example: interface "s0" and " clock" give "s0 clock"; the key still lands in the
        // router's own section through set.
        return lab.router.currentInterface + std::string(suffix);
    }
    void print(const std::string& text) { lab.screen(ConsoleKind::Router).appendLine(text); }
    // The line's own prompt: the default result.
    std::string prompt() const {
        // Joins the text through the first ']' and the text through the first '>': "[RTA]ip
        // routing" gives "[RTA]", "<RTA>save" gives "<RTA>", since the missing delimiter
        // contributes nothing.
        return std::string(through(line, ']')) + std::string(through(line, '>'));
    }
    std::string view(std::string_view tail = {}) const {
        // Example: promptName "RTA" and tail "-rip" give "[RTA-rip]"; with no tail it is the
        // system view "[RTA]".
        return "[" + lab.promptName + std::string(tail) + "]";
    }
    // The whole line comes back unchanged as the result, prompt and all.
    std::string unknown() const { return std::string(line); }
};

// --- "|"-terminated lists ("ip route", "network") ---

// Rebuilds the list without the entries equal to `entry`, writes it back and returns it.
std::string removeEntry(Command& c, std::string_view key, std::string_view entry) {
    // Each stored entry is followed by '|', as in "a|b|".
    const std::string list = c.get(key);
    std::string kept;
    std::string_view rest = list;
    // Example: list "a|b|a|" and entry "a" keep only "b|"; an empty list gives an empty result and
    // no store write.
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
    // Written only when something was removed, so removing an absent entry leaves the key
    // untouched; the result is returned either way.
    if (kept != list) c.set(key, kept);
    return kept;
}

// The entry is stored once, at the end.
void appendEntry(Command& c, std::string_view key, std::string_view entry) {
    // Example: "a|b|" plus "a" becomes "b|a|"; an entry already present moves to the end instead
    // of appearing twice.
    c.set(key, removeEntry(c, key, entry) + std::string(entry) + "|");
}

// --- ROM monitor and download dialogues ---

std::string romCopy(Command& c) {
    // Stores the text from "flash:" on under the key "falsh": "rommon>copy xmodem:
    // flash:c2600.bin" stores "flash:c2600.bin". The returned "copying" replaces the prompt.
    if (const auto p = c.line.find("flash:"); p != npos) c.set("falsh", c.line.substr(p));
    return "copying";
}

// Listing flash prints nothing; the ROM monitor prompt just returns.
std::string romPrompt(Command&) {
    return "rommon>";
}

std::string romConfreg(Command& c) {
    // The value is whatever kl leaves of the line, kept in the router's own "confreg" key.
    c.set("confreg", kl(c.line));
    return "rommon>";
}

std::string romIp(Command& c) {
    // Held only in RouterState; the store sees it when ip_subnet_mask arrives, so ip_address has
    // to come first or the stored address part is empty.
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
    // Kept in the session only; nothing in this file writes it to the store.
    c.lab.router.romTftpServer = after(c.line, "=");
    return "rommon>";
}

std::string romFile(Command& c) {
    // Kept in the session until tftpdnld copies it into "falsh".
    c.lab.router.romTftpFile = after(c.line, "=");
    return "rommon>";
}

std::string tftpServer(Command& c) {
    // Answer to the "tftp server ip address:" prompt; the returned "flash name:" becomes the next
    // prompt, so the reply line starts with it and reaches tftpFlash.
    c.lab.router.romTftpServer = after(c.line, ":");
    return "flash name:";
}

std::string tftpFlash(Command& c) {
    // Last answer of the copy tftp dialogue: the text after the first ':' becomes the flash file.
    c.set("falsh", after(c.line, ":"));
    return "updata IOS";
}

std::string romDownload(Command& c) {
    // Stores this session's tftp_file setting; without an earlier tftp_file line the key is set to
    // an empty text.
    c.set("falsh", c.lab.router.romTftpFile);
    return "download IOS from tfpt to flash now";
}

std::string reboot(Command&) {
    // Returns the marker "new" instead of a prompt; no keys change here.
    return "new";
}

std::string tftpDialogue(Command&) {
    // Opens the two-question dialogue: the returned prompt is the text the answer line must start
    // with to reach tftpServer.
    return "tftp server ip address:";
}

// --- views, names and passwords ---

std::string enterSystem(Command& c) {
    // The banner is printed in both cases; with a super password stored, the "password:" result
    // makes the next line reach superAnswer instead of entering the view.
    c.print("Enter system view, return to user view with Ctrl+Z.");
    if (!c.get("s-password:").empty()) return "password:";
    return c.view();
}

std::string superAnswer(Command& c) {
    std::string expected = c.get("s-password:");
    // Falls back to the "password:" key when no super password is stored.
    if (expected.empty()) expected = c.get("password:");
    // Starting at 9 skips the nine characters of "password:", so "password:abc" is compared as
    // "abc". A wrong answer stays in the user view.
    if (mid(c.line, 9) == expected) return c.view();
    return "<" + c.lab.promptName + ">";
}

std::string ping(Command& c) {
    const std::string target(mid(c.line, c.line.find("ping") + 5));
    const bool reachable = reaches(c.lab, target);
    // The answer goes to the active console, while the line's own router prompt is returned
    // unchanged.
    printPingOnActive(c.lab, yesno(reachable, target));
    return c.prompt();
}

std::string quit(Command& c) {
    // Only the system view itself goes down to the user view; any other line goes to the system
    // view. "[RTA-Ethernet0]quit" and "<RTA>quit" both give "[RTA]", the latter because its text
    // through ']' is empty.
    if (through(c.line, ']') == c.view()) return "<" + c.lab.promptName + ">";
    return c.view();
}

std::string sysname(Command& c) {
    // The name changes before view() runs, so the returned prompt already carries it; it is also
    // kept under "hostname:".
    c.lab.promptName = kl(c.line);
    c.set("hostname:", c.lab.promptName);
    return c.view();
}

std::string none(Command& c) {
    // Accepted lines without effect keep their own prompt.
    return c.prompt();
}

std::string unknown(Command& c) {
    return c.unknown();
}

// --- configuration files ---

std::string save(Command& c) {
    // Copies the lab's working file sim.ini over the saved sims.ini; the file name does not depend
    // on the current router, so the copy is not limited to its keys.
    c.lab.store().copyFile(c.lab.filePath("sim.ini"), c.lab.filePath("sims.ini"));
    c.print("Save current configuration to flash memory successfully.");
    c.print("");
    return c.prompt();
}

std::string restore(Command& c) {
    // The reverse copy; unlike save it prints nothing.
    c.lab.store().copyFile(c.lab.filePath("sims.ini"), c.lab.filePath("sim.ini"));
    return c.prompt();
}

std::string clearWorking(Command& c) {
    // The file name does not depend on the current router, so the deletion is not limited to its
    // keys.
    c.lab.store().deleteFile(c.lab.filePath("sim.ini"));
    c.print("Clear the current configuration in memory successfully.");
    c.print("");
    return c.prompt();
}

std::string clearSaved(Command& c) {
    // Only the saved file goes; sim.ini and the working configuration stay.
    c.lab.store().deleteFile(c.lab.filePath("sims.ini"));
    c.print("Clear the configuration in flash memory successfully.");
    c.print("");
    return c.prompt();
}

// --- static routes and dynamic-routing networks ---

std::string addRoute(Command& c) {
    const std::string entry = kl(kl(c.line));
    // The first part of the entry must equal what netid derives from it; an entry netid yields
    // nothing for, or whose first part differs, is refused with a message and nothing is stored.
    const std::string id = netid(entry);
    // An entry without any network identifier is no network address either.
    if (id.empty() || beforeBlank(entry) != id) {
        c.print("network address error !");
        c.print("");
        return c.prompt();
    }
    // Stored once at the end of the "ip route" list, so repeating a route does not duplicate it.
    appendEntry(c, "ip route", entry);
    return c.prompt();
}

std::string removeRoute(Command& c) {
    // Removal compares whole entries, so the text must match what addRoute stored character for
    // character; an empty entry is ignored.
    const std::string entry = kl(kl(kl(c.line)));
    if (!entry.empty()) removeEntry(c, "ip route", entry);
    return c.prompt();
}

std::string addNetwork(Command& c) {
    std::string entry = kl(c.line);
    // "network all" replaces the whole list with "all|", dropping the networks announced before.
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
    // RIP and OSPF views both reach this handler, so they share the one "network" list.
    appendEntry(c, "network", entry);
    return c.prompt();
}

std::string removeNetwork(Command& c) {
    removeEntry(c, "network", after(c.line, "undo network "));
    return c.prompt();
}

// --- access lists and packet filters ---

std::string selectAcl(Command& c) {
    // The number waits in the session for the rules and the later binding; the view becomes e.g.
    // "[RTA-acl-101]".
    c.lab.router.aclNumber = kl(c.line);
    return c.view("-acl-" + c.lab.router.aclNumber);
}

std::string addRule(Command& c) {
    // Exactly one of "normal" (basic rule) and "p " (the blank after ip, tcp, udp or icmp) must
    // occur; both or neither returns " protocol ?" and stores nothing.
    if (has(c.line, "normal") == has(c.line, "p ")) return " protocol ?";
    const auto permit = c.line.find("permit");
    const auto deny = c.line.find("deny");
    const auto source = c.line.find("source");
    // Without an action word or the word source the rule has no defined text.
    if ((permit == npos) == (deny == npos) || source == npos) return " protocol ?";
    // Whichever of permit and deny occurs starts the rule text.
    const auto action = permit == npos ? deny : permit;
    std::string rule(source > action ? c.line.substr(action, source - action) : Line{});
    rule += mid(c.line, source + 7);
    if (const auto d = rule.find("destination"); d != npos) rule.erase(d, 12);
    // Rules pile up in the session, each ended by '|', until a packet-filter or nat line binds
    // them.
    c.lab.router.pendingRules += rule + "|";
    return c.prompt();
}

std::string direction(Line l) {
    // Any "in" in the line, such as in inbound, selects the in key; everything else is out.
    return has(l, "in") ? " in" : " out";
}

void bindPending(Command& c) {
    RouterState& r = c.lab.router;
    // Needs both an ACL number and pending rules. Example: acl 101 with one rule bound inbound on
    // f0 of ROA writes "ROAf0 in" = "101@deny ip ...|", replacing an earlier binding in that
    // direction.
    if (!r.aclNumber.empty() && !r.pendingRules.empty()) {
        c.set(c.portKey(direction(c.line)), r.aclNumber + "@" + r.pendingRules);
    }
    // Pending rules are discarded even when nothing was written; aclNumber stays, so a later
    // binding reuses the number.
    r.pendingRules.clear();
}

std::string bindFilter(Command& c) {
    bindPending(c);
    return c.prompt();
}

std::string firewallDefault(Command& c) {
    // Takes up to six characters starting three after the first "lt", which skips "lt " of
    // "default": "firewall default permit" stores "permit".
    c.set("firewall default", mid(c.line, c.line.find("lt") + 3, 6));
    return c.prompt();
}

std::string clearBinding(Command& c) {
    // Sets the key to an empty text instead of removing it; the other direction is untouched.
    c.set(c.portKey(direction(c.line)), "");
    return c.prompt();
}

std::string clearBindings(Command& c) {
    // Works on whatever interface the session last selected, which is how firewall disable typed
    // in any view reaches it; pending rules are dropped too.
    c.drop(c.portKey(" in"));
    c.drop(c.portKey(" out"));
    c.lab.router.pendingRules.clear();
    return c.prompt();
}

std::string undoAcl(Command& c) {
    // The number is the text four characters after "acl"; an empty one selects every binding.
    const std::string_view number = mid(c.line, c.line.find("acl") + 4);
    for (const char* key :
         {"f0 in", "f0 out", "f1 in", "f1 out", "s0 in", "s0 out", "s1 in", "s1 out"}) {
        const std::string name = c.router() + key;
        const std::string value = c.get(name);
        // A binding's ACL number is its value up to '@'. A value without '@' yields an empty
        // number and is dropped only by a bare undo acl. All eight port and direction keys are
        // checked, whatever interface is current.
        const auto at = value.find('@');
        const std::string_view bound = at == npos ? std::string_view{} : mid(value, 0, at);
        if (number.empty() || bound == number) c.drop(name);
    }
    return c.prompt();
}

// --- interfaces ---

std::string shutdown(Command& c) {
    // Key without the router name, e.g. "f0-shutdown", set to "down".
    c.set(c.ifKey("-shutdown"), "down");
    return c.prompt();
}

std::string undoShutdown(Command& c) {
    // The " to" key is the cable; without it the port stays as it was and only the message is
    // printed.
    const std::string link = c.get(c.portKey(" to"));
    if (link.empty()) {
        c.print("line protocol is down.");
        return c.prompt();
    }
    // Only serial ports need the clock check; Ethernet ports go up once cabled.
    if (c.interface().substr(0, 1) == "s") {
        // One end of a serial cable must supply the clock.
        const bool mine = !c.get(c.ifKey(" clock")).empty();
        // The link text starts with the peer's three-character section name followed by its
        // two-character port: a link "ROBs0" makes the check read "s0 clock" from section "ROB".
        const std::string peerKey = std::string(mid(link, 3, 2)) + " clock";
        const bool peer = !c.lab.store().get(mid(link, 0, 3), peerKey).empty();
        // Both ends or neither end with a clock print "clock ?" and leave the shutdown key as it
        // was.
        if (mine == peer) {
            c.print("clock ?");
            return c.prompt();
        }
    }
    // Reached only with a cable and, for serial ports, exactly one clocked end.
    c.set(c.ifKey("-shutdown"), "up");
    return c.prompt();
}

std::string clockRate(Command& c) {
    // Up to nine characters after "rate ": "clock rate 64000" stores "64000".
    c.set(c.ifKey(" clock"), mid(c.line, c.line.find("rate") + 5, 9));
    return c.prompt();
}

std::string undoClock(Command& c) {
    // An empty value, not a removed key, which undoShutdown reads as no clock on this end.
    c.set(c.ifKey(" clock"), "");
    return c.prompt();
}

// The sub-interface is always taken on the interface of the current view.
std::string subInterfaceHere(Command& c) {
    // keep is the prompt's length without ']': '[' plus the name plus "-Serial0" (8) or
    // "-Ethernet0" (10), hence 9 or 11. "[RTA-Ethernet0]interface ethernet0.2" gives
    // "[RTA-Ethernet0.2]", and from "[RTA-Ethernet0.1]" the old ".1" is cut off the same way. The
    // interface key is not changed.
    const std::size_t keep = c.lab.promptName.size() + (has(c.line, "-S") ? 9 : 11);
    return std::string(mid(c.line, 0, keep)) + "." + c.line.back() + "]";
}

std::string subInterface(Command& c) {
    // Example: an argument "ethernet0.1" gives number '0' from before the dot, interface "f0" and
    // view "[RTA-Ethernet0.1]", whose last digit is the line's last character.
    const std::string arg = kl(c.line);
    const auto dot = arg.find('.');
    // The dot was in the prompt only: no interface number to take.
    if (dot == npos || dot == 0) return c.unknown();
    const char number = arg[dot - 1];
    // Only a leading 's' means serial; any other argument counts as Ethernet.
    const bool serial = arg.front() == 's';
    c.interface() = std::string(1, serial ? 's' : 'f') + number;
    return c.view((serial ? "-Serial" : "-Ethernet") + std::string(1, number) + "." +
                  c.line.back());
}

std::string selectInterface(Command& c) {
    const std::string arg = kl(c.line);
    // The port digit is the line's last character: "[RTA]int s1" selects "s1" and "[RTA-Serial1]";
    // an empty or non-s argument selects an Ethernet port.
    const char number = c.line.back();
    const bool serial = !arg.empty() && arg.front() == 's';
    c.interface() = std::string(1, serial ? 's' : 'f') + number;
    return c.view((serial ? "-Serial" : "-Ethernet") + std::string(1, number));
}

// Rows 55-58: `cleared` is deleted before the overlap check, even when it refuses.
std::string setAddress(Command& c, std::string_view cleared, std::string_view slotTail,
                       bool cutSecondary) {
    // With cutSecondary set, the text stops before the word starting with "second", also dropping
    // the blank in front of it.
    std::string text = kl(kl(c.line));
    if (const auto p = text.find("second"); cutSecondary && p != npos) {
        text.resize(p == 0 ? 0 : p - 1);
    }
    text = ckmk(text);
    // Removed even when the new address is refused below.
    if (!cleared.empty()) c.drop(c.portKey(cleared));
    // Slots: the main address uses e.g. "f0", the .1 sub-interface "f0a", and secondary and .2
    // addresses share "f0b"; a main address drops the "a" key, and a sub-interface address drops
    // the main one.
    const std::string slot = c.interface() + std::string(slotTail);
    // ipip's messages are routed to the router console.
    const LineOut out = [&c](const std::string& l) { c.print(l); };
    // Stored under e.g. "ROAf0b ip" only when ipip accepts the address for that slot.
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
    // Drops the main, "a" and "b" addresses of the current interface.
    for (const char* slot : {" ip", "a ip", "b ip"}) c.drop(c.portKey(slot));
    return c.prompt();
}

std::string vlanOfFirstSub(Command& c) {
    // Only the line's last character is kept, so "dot1q 12" stores "2": the VLAN is one digit.
    c.set(c.portKey(" isl1"), mid(c.line, c.line.size() - 1));
    return c.prompt();
}

std::string vlanOfSecondSub(Command& c) {
    // Same as the first sub-interface, under " isl2".
    c.set(c.portKey(" isl2"), mid(c.line, c.line.size() - 1));
    return c.prompt();
}

// --- telnet access ---

std::string userVyt(Command& c) {
    // Selecting the vty lines makes "vty" the current interface, so ifKey then gives "vty-passwd".
    c.interface() = "vty";
    return c.view("-ui-vty0-4");
}

std::string userInterface(Command& c) {
    c.interface() = "vty";
    // The last character names the range end: "vty 0 4" gives "[RTA-ui-vty0-4]".
    return c.view("-ui-vty0-" + std::string(1, c.line.back()));
}

std::string vtySimple(Command& c) {
    // Everything seven characters after "simple", past "simple ", is the password.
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
    // One key for the whole router, with no interface part.
    c.set("vty-login", "login");
    return c.prompt();
}

// --- NAT ---

std::string natPool(Command& c) {
    // Kept under "pool" in the shared "vlan" section, not the router's own; the session keeps the
    // part beforeBlank returns as the pool start.
    const std::string pool(after(c.line, "group "));
    c.lab.store().write("vlan", "pool", pool);
    c.lab.router.natPoolStart = beforeBlank(pool);
    return c.prompt();
}

// The outside interface takes the first pool address, without the address checks.
std::string interfaceNat(Command& c) {
    // Binds pending ACL rules first, the same way a packet-filter line does.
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
    // The row test ensures "global " is present, so start lands just past it.
    const auto start = c.line.find("global ") + 7;
    const auto inside = c.line.find("inside", start);
    // Without "inside" the mapping runs to the end of the line.
    const std::string global(mid(c.line, start, inside == npos ? npos : inside - start));
    const std::string old(c.lab.store().get("vlan", "pool"));
    // The mapping goes in front of the existing pool text in the shared section.
    c.lab.store().write("vlan", "pool", global + " " + old);
    return c.prompt();
}

// --- FTP and PPP settings ---

std::string ftpServer(Command& c) {
    // Router-wide key, set to "enable".
    c.set("ftp server", "enable");
    return c.prompt();
}

std::string ftpUser(Command& c) {
    const std::string s = kl(c.line);
    // Written only when "password " occurs; the stored text is everything after it.
    if (const auto p = s.find("password "); p != npos) c.set("ftp", mid(s, p + 9));
    return c.prompt();
}

std::string localUser(Command& c) {
    const std::string_view s = after(c.line, "]");
    const auto p = s.find("password");
    // The key is "ppp " plus the text before "password": "local-user rtb password simple 123"
    // writes "ppp local-user rtb " = "simple 123". The ppp pap row comes here too, giving a key
    // that starts "ppp ppp pap".
    if (p != npos) c.set("ppp " + std::string(s.substr(0, p)), mid(s, p + 9));
    return c.prompt();
}

// Key: the command up to and including `word`; value: the text after it.
std::string pppSetting(Command& c, std::string_view word) {
    const std::string_view s = after(c.line, "]");
    const auto p = s.find(word);
    // Example: "ppp authentication-mode chap" with word "mode" writes "ppp authentication-mode" =
    // "chap"; "ppp chap user rta" writes "ppp chap user" = "rta".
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

std::string superPassword(Command& c) {
    // enterSystem and superAnswer read the same "s-password:" key.
    c.set("s-password:", kl(kl(c.line)));
    return c.prompt();
}

std::string ipRouting(Command& c) {
    c.set("ip routing", "yes");
    return c.prompt();
}

std::string undoIpRouting(Command& c) {
    c.drop("ip routing");
    return c.prompt();
}

std::string ripDisable(Command& c) {
    // Removes the key that ripEnable sets to "yes".
    c.drop("rip");
    return c.prompt();
}

std::string ripEnable(Command& c) {
    c.set("rip", "yes");
    // The "-rip" view is what the RIP network rows require in the prompt.
    return c.view("-rip");
}

std::string ospfEnable(Command& c) {
    c.set("ospf", "yes");
    // The "-ospf" view is what the OSPF network row requires in the prompt.
    return c.view("-ospf");
}

std::string ospfDisable(Command& c) {
    c.drop("ospf");
    return c.prompt();
}

using IntoRow = CommandRow<Line, std::string (*)(Command&)>;

// Each row holds a sample line, the test on the whole line, the handler, the syntax and a help
// text. Tests overlap: "]copy tftp: flash:", "]copy tftp" and "]copy " all fit "[RTA]copy tftp:
// flash:", and the last row accepts any line.
constexpr IntoRow kRows[] = {
    // 1
    {"rommon>copy xmodem: flash:c2600.bin",
     [](Line l) { return has(l, "rommon>copy ") && has(l, "xmodem:"); }, romCopy,
     "copy xmodem: flash:<文件名>", "经 console 线用 XMODEM 下载"},
    {"rommon>dir flash:", [](Line l) { return has(l, "rommon>dir f"); }, romPrompt,
     "dir flash:", "显示 flash 中的文件"},
    {"rommon>confreg 0x2142", [](Line l) { return has(l, "rommon>confreg"); }, romConfreg,
     "confreg <值>", "设置配置寄存器"},
    {"rommon>ip_address=10.0.0.1", [](Line l) { return has(l, "rommon>ip_address="); }, romIp,
     "ip_address=<地址>", "设置本机地址"},
    {"rommon>ip_subnet_mask=255.0.0.0", [](Line l) { return has(l, "rommon>ip_subnet_mask="); },
     romMask, "ip_subnet_mask=<掩码>", "设置掩码，同时成为 Ethernet0 的地址"},
    {"rommon>tftp_server=10.0.0.2", [](Line l) { return has(l, "rommon>tftp_server="); }, romServer,
     "tftp_server=<地址>", "TFTP 服务器地址(必须是 PCA 的地址)"},
    {"rommon>tftp_file=c2600.bin", [](Line l) { return has(l, "rommon>tftp_file="); }, romFile,
     "tftp_file=<文件名>", "要下载的文件名"},
    {"tftp server ip address:10.0.0.2", [](Line l) { return has(l, "tftp server ip address:"); },
     tftpServer, "tftp server ip address:<地址>", "回答 TFTP 服务器地址(必须是 PCA 的地址)"},
    {"flash name:c2600.bin", [](Line l) { return has(l, "flash name:"); }, tftpFlash,
     "flash name:<文件名>", "回答文件名，随后开始下载"},
    {"rommon>tftpdnld", [](Line l) { return l == "rommon>tftpdnld"; }, romDownload, "tftpdnld",
     "从 TFTP 服务器下载系统软件"},
    // 11
    {"<Quidway>reload",
     [](Line l) { return l == "rommon>reset" || l == "rommon>boot" || has(l, "reload"); }, reboot,
     "reload",
     "重新启动路由器，出现提示后可按 Ctrl+B 进入 Boot 菜单；ROM 监控中输入 reset 或 boot "
     "也重新启动"},
    {"<Quidway>system", [](Line l) { return has(l, ">sys"); }, enterSystem, "system",
     "进入系统视图；设置了 super 密码时先要求输入密码"},
    {"password:abc", [](Line l) { return l.substr(0, 9) == "password:"; }, superAnswer,
     "password:<super密码>", "在 password: 提示后输入 super 密码，对则进入系统视图"},
    {"[Quidway]ping 10.0.0.2", [](Line l) { return has(l, "]ping"); }, ping, "ping <地址>",
     "测试能否到达该地址"},
    {"[Quidway]quit", [](Line l) { return has(l, "quit"); }, quit, "quit",
     "从系统视图回到用户视图；在子视图中回到系统视图；在用户视图中输入 quit 也会回到系统视图"},
    {"[Quidway]user vyt 0 4", [](Line l) { return has(l, "]user vyt 0 "); }, userVyt,
     "user vyt 0 4", "旧拼写，同 user-interface vty 0 4"},
    {"[Quidway]sysname RTA", [](Line l) { return has(l, "]sysname "); }, sysname, "sysname <名字>",
     "修改设备名，提示符随之改变"},
    {"[Quidway]super password abc", [](Line l) { return has(l, "]super password "); },
     superPassword, "super password <密码>", "设置进入系统视图的 super 密码"},
    {"[Quidway]copy tftp: flash:", [](Line l) { return has(l, "]copy tftp: flash:"); },
     tftpDialogue, "copy tftp: flash:", "从 TFTP 服务器(主机 PCA)下载系统软件，随后回答两个问题"},
    {"[Quidway]copy tftp", [](Line l) { return has(l, "]copy tftp"); }, tftpDialogue, "copy tftp",
     "同 copy tftp: flash:"},
    // 21
    {"[Quidway]copy flash: tftp:", [](Line l) { return has(l, "]copy flash"); }, none,
     "copy flash: tftp:", "接受但不起作用"},
    {"<Quidway>save",
     [](Line l) { return has(l, "]copy run") || has(l, "]write") || has(l, "save"); }, save, "save",
     "把当前配置存为已保存配置(sims.ini)；write 和 copy running-config startup-config 相同"},
    {"[Quidway]copy startup-config running-config", [](Line l) { return has(l, "]copy sta"); },
     restore, "copy startup-config running-config", "用已保存配置恢复当前配置"},
    {"[Quidway]copy xmodem", [](Line l) { return has(l, "]copy "); }, none, "copy <其他>",
     "其他 copy 命令接受但不起作用"},
    {"<Quidway>reset current-configuration",
     [](Line l) { return has(l, "]delete run") || has(l, "reset curr"); }, clearWorking,
     "reset current-configuration", "清除当前配置(整个实验的 sim.ini)；delete running-config 相同"},
    {"[Quidway]delete startup-config",
     [](Line l) { return has(l, "]delete sta") || has(l, "reset save"); }, clearSaved,
     "delete startup-config", "删除已保存配置(sims.ini)"},
    {"[Quidway]ip routing", [](Line l) { return has(l, "]ip routing"); }, ipRouting, "ip routing",
     "打开路由转发"},
    {"[Quidway]undo ip routing", [](Line l) { return has(l, "]undo ip routing"); }, undoIpRouting,
     "undo ip routing", "关闭路由转发"},
    {"[Quidway]ip route-static 20.0.0.0 255.0.0.0 30.0.0.2",
     [](Line l) { return has(l, "]ip ro") && has(l, "."); }, addRoute,
     "ip route-static <目的网络> <掩码> <下一跳>",
     "添加静态路由；目的地址必须是网络地址；默认路由写 ip route-static 0.0.0.0 0.0.0.0 <下一跳>"},
    {"[Quidway]undo ip route-static 20.0.0.0 255.0.0.0 30.0.0.2",
     [](Line l) { return has(l, "]undo ip ro") && has(l, "."); }, removeRoute,
     "undo ip route-static <目的网络> <掩码> <下一跳>", "删除静态路由，要与添加时写得完全一样"},
    // 31
    {"[Quidway-rip]network 10.0.0.0", [](Line l) { return has(l, "rip]network "); }, addNetwork,
     "network <网络地址> [<掩码>]",
     "宣告网络；不写掩码按 A/B/C 类补上；network all 宣告全部直连网络"},
    {"[Quidway-rip]undo network 10.0.0.0 255.0.0.0",
     [](Line l) { return has(l, "rip]undo network "); }, removeNetwork,
     "undo network <网络地址> <掩码>", "取消宣告，要写掩码"},
    {"[Quidway]rip disable", [](Line l) { return has(l, "]rip di"); }, ripDisable, "rip disable",
     "关闭 RIP"},
    {"[Quidway]rip 1", [](Line l) { return has(l, "]rip "); }, none, "rip <进程号>",
     "接受但不起作用；请直接用 rip"},
    {"[Quidway]rip", [](Line l) { return has(l, "]rip"); }, ripEnable, "rip",
     "启动 RIP 并进入 RIP 视图"},
    {"[Quidway]ospf enable", [](Line l) { return has(l, "]ospf en"); }, ospfEnable, "ospf enable",
     "启动 OSPF 并进入 OSPF 视图"},
    {"[Quidway]ospf disable", [](Line l) { return has(l, "]ospf di"); }, ospfDisable,
     "ospf disable", "关闭 OSPF"},
    {"[Quidway-ospf]network 10.0.0.0 255.0.0.0", [](Line l) { return has(l, "ospf]network "); },
     addNetwork, "network <网络地址> [<掩码>]", "宣告网络(与 RIP 共用一张表)"},
    {"[Quidway-ospf]import-route direct",
     [](Line l) { return has(l, "ospf]import-route direct") || has(l, "]summary"); }, none,
     "import-route direct", "接受但不起作用；summary 也一样"},
    {"[Quidway]acl 101", [](Line l) { return has(l, "]acl "); }, selectAcl, "acl <编号>",
     "进入访问控制列表视图，之后输入规则"},
    // 41
    {"[Quidway-acl-101]rule deny ip source 10.0.0.2 0.0.0.0 destination 20.0.0.2 0.0.0.0",
     [](Line l) { return has(l, "-acl-") && has(l, "]rule"); }, addRule,
     "rule <permit|deny> <ip|tcp|udp|icmp> source <地址> <通配符> destination <地址> <通配符>",
     "扩展规则：看协议、源和目的地址；any 表示任意。基本规则只看源地址，写作 rule normal "
     "<permit|deny> source <地址> <通配符>"},
    {"[Quidway-Ethernet0]firewall packet-filter 101 inbound",
     [](Line l) { return has(l, "]firewall packet-filter") && serialOrEthernet(l); }, bindFilter,
     "firewall packet-filter <编号> <inbound|outbound>",
     "把刚输入的规则绑定到本接口的入方向或出方向"},
    {"[Quidway]firewall enable", [](Line l) { return has(l, "firewall enable"); }, none,
     "firewall enable", "启用防火墙(接受，不需要也可以)"},
    {"[Quidway]firewall default deny", [](Line l) { return has(l, "firewall default "); },
     firewallDefault, "firewall default <permit|deny>", "没有规则匹配时的默认动作"},
    {"[Quidway-Ethernet0]undo firewall packet-filter 101 inbound",
     [](Line l) {
         // A direction word is required; any "in" or "out" in the line counts.
         return has(l, "]undo firewall p") && serialOrEthernet(l) &&
                (has(l, "in") || has(l, "out"));
     },
     clearBinding, "undo firewall packet-filter <编号> <inbound|outbound>", "删除一个方向的包过滤"},
    {"[Quidway-Ethernet0]undo firewall packet-filter 101",
     [](Line l) {
         // "firewall disable" matches in any view; a packet-filter undo naming in or out also
         // satisfies the test above.
         return (has(l, "]undo firewall p") && serialOrEthernet(l)) || has(l, "firewall disable");
     },
     clearBindings, "undo firewall packet-filter <编号>",
     "删除本接口两个方向的包过滤；任何视图中的 firewall disable 删除最近选过的接口上的包过滤"},
    {"[Quidway]undo acl 101", [](Line l) { return has(l, "]undo acl"); }, undoAcl,
     "undo acl [<编号>]", "删除与该编号绑定的包过滤；不写编号则全部删除"},
    {"[Quidway-Ethernet0]shutdown", [](Line l) { return has(l, "]shut") && has(l, "-"); }, shutdown,
     "shutdown", "关闭接口"},
    {"[Quidway-Ethernet0]undo shutdown", [](Line l) { return has(l, "]undo shut") && has(l, "-"); },
     undoShutdown, "undo shutdown",
     "打开接口；接口必须已经接线；串口还要两端恰好一端有时钟才能打开"},
    {"[Quidway-Serial0]clock rate 64000",
     [](Line l) { return has(l, "]clock rate ") && has(l, "-S"); }, clockRate, "clock rate <速率>",
     "由本端提供时钟；串口线只能有一端提供"},
    // 51
    {"[Quidway-Serial0]undo clock rate",
     [](Line l) { return has(l, "]undo clock") && has(l, "-S"); }, undoClock, "undo clock rate",
     "取消本端时钟"},
    {"[Quidway-Ethernet0]interface ethernet0.2",
     [](Line l) {
         // Inside a serial or Ethernet view, a line with a dot ending in 1 or 2 takes that view's
         // sub-interface.
         return has(l, "]int") && serialOrEthernet(l) && endsWithOneOf(l, "12") && has(l, ".");
     },
     subInterfaceHere, "interface ethernet <0|1>.<1|2>", "进入本接口的子接口视图"},
    {"[Quidway]interface ethernet0.1",
     [](Line l) {
         // Any line with " s" or " e", a dot and a final 0 or 1 passes; a dot in the prompt alone
         // also passes, which subInterface refuses.
         return has(l, "]int") && (has(l, " s") || has(l, " e")) && endsWithOneOf(l, "01") &&
                has(l, ".");
     },
     subInterface, "interface ethernet <0|1>.<0|1>", "从系统视图进入子接口视图"},
    {"[Quidway]interface ethernet 0",
     [](Line l) {
         // Like the test above without the dot, so "[RTA]interface ethernet0.1" satisfies both.
         return has(l, "]int") && (has(l, " s") || has(l, " e")) && endsWithOneOf(l, "01");
     },
     selectInterface, "interface <ethernet|serial> <0|1>",
     "进入以太网接口视图或串口视图(可简写 int e0、int s1)"},
    {"[Quidway-Ethernet0]ip address 10.0.0.1 255.0.0.0",
     [](Line l) {
         // Excludes secondary addresses and the .1 and .2 sub-interface views, which have their
         // own rows; ckip must also accept the line.
         return has(l, "]ip ad") && has(l, "-") && !has(l, "second") && !has(l, ".1]ip ad") &&
                !has(l, ".2]ip ad") && ckip(l);
     },
     mainAddress, "ip address <地址> <掩码|前缀长度>",
     "设置以太网口或串口的地址，例如 24 表示 255.255.255.0"},
    {"[Quidway-Ethernet0]ip address 11.0.0.1 255.0.0.0 secondary",
     [](Line l) { return has(l, "]ip ad") && has(l, "-") && has(l, "second") && ckip(l); },
     secondaryAddress, "ip address <地址> <掩码> secondary", "设置第二个地址"},
    {"[Quidway-Ethernet0.1]ip address 10.0.0.1 255.0.0.0",
     [](Line l) { return has(l, ".1]ip ad") && ckip(l); }, firstSubAddress,
     "ip address <地址> <掩码|前缀长度>", "设置子接口 .1 的地址"},
    {"[Quidway-Ethernet0.2]ip address 20.0.0.1 255.0.0.0",
     [](Line l) { return (has(l, ".2]ip ad") || has(l, "second")) && ckip(l); }, secondSubAddress,
     "ip address <地址> <掩码|前缀长度>", "设置子接口 .2 的地址(在 .2 视图中)"},
    {"[Quidway-Ethernet0.1]undo ip address", [](Line l) { return has(l, ".1]undo ip ad"); },
     undoFirstSub, "undo ip address", "删除子接口 .1 的地址"},
    {"[Quidway-Ethernet0.2]undo ip address secondary",
     [](Line l) { return has(l, ".2]undo ip ad") && has(l, "second"); }, undoSecondSub,
     "undo ip address secondary", "删除子接口 .2 的地址"},
    // 61
    {"[Quidway-Ethernet0]undo ip address",
     [](Line l) { return has(l, "]undo ip ad") && has(l, "-"); }, undoAddresses, "undo ip address",
     "删除接口的全部地址"},
    {"[Quidway-Ethernet0.1]encapsulation dot1q 2",
     [](Line l) { return has(l, ".1]encap") && has(l, " dot1q"); }, vlanOfFirstSub,
     "encapsulation dot1q <VLAN号>", "子接口 .1 属于哪个 VLAN(一位数字)"},
    {"[Quidway-Ethernet0.2]encapsulation dot1q 3",
     [](Line l) { return has(l, ".2]encap") && has(l, " dot1q"); }, vlanOfSecondSub,
     "encapsulation dot1q <VLAN号>", "在 .2 视图中设置第二个子接口的 VLAN(一位数字)"},
    {"[Quidway-Serial0]encapsulation frame-relay",
     [](Line l) { return has(l, "]encap") && has(l, " frame-relay"); }, none,
     "encapsulation frame-relay", "接受但不起作用"},
    {"[Quidway-Serial0]encapsulation ppp",
     [](Line l) { return has(l, "]encap") && has(l, " ppp"); }, none, "encapsulation ppp",
     "接受但不起作用"},
    {"[Quidway-Serial0]frame-relay intf-type DCE",
     [](Line l) { return has(l, "]frame-relay") && has(l, "intf-type DCE"); }, none,
     "frame-relay intf-type DCE", "接受但不起作用"},
    {"[Quidway-Serial0]frame-relay local-dlci 100",
     [](Line l) { return has(l, "]frame-relay") && has(l, "local-dlci"); }, none,
     "frame-relay local-dlci <编号>", "接受但不起作用"},
    {"[Quidway]frame-relay switching", [](Line l) { return has(l, "]frame-relay switching"); },
     none, "frame-relay switching", "接受但不起作用"},
    {"[Quidway-Serial0]link-protocol ppp",
     [](Line l) { return has(l, "-Serial") && has(l, "]link-protocol ppp"); }, none,
     "link-protocol ppp", "接受但不起作用"},
    {"[Quidway]user-interface vty 0 4", [](Line l) { return has(l, "]user") && has(l, " vty 0 "); },
     userInterface, "user-interface vty 0 4", "进入远程登录(vty)用户界面视图"},
    // 71
    {"[Quidway-ui-vty0-4]set authentication-mode password simple abc",
     [](Line l) { return has(l, "ui-vty0-") && has(l, "set auth") && has(l, "simple"); }, vtySimple,
     "set authentication-mode password simple <密码>", "设置远程登录密码"},
    {"[Quidway-ui-vty0-4]password abc",
     [](Line l) { return has(l, "ui-vty0-") && has(l, "password"); }, vtyPassword,
     "password <密码>", "同上，简短写法"},
    {"[Quidway-ui-vty0-4]user privilege level 3",
     [](Line l) { return has(l, "ui-vty0-") && has(l, "privileg"); }, vtyLogin,
     "user privilege level 3", "允许远程登录(不设置则 telnet 被拒绝)"},
    {"[Quidway]router id 1.1.1.1", [](Line l) { return has(l, "]router id"); }, none,
     "router id <地址>", "接受但不起作用"},
    {"[Quidway]nat address-group 202.1.1.1 202.1.1.10",
     [](Line l) { return has(l, "]nat address-group"); }, natPool,
     "nat address-group <起始地址> <结束地址>", "定义 NAT 公网地址池"},
    {"[Quidway-Serial0]nat outbound 2000 address-group 1",
     [](Line l) { return has(l, "]nat") && serialOrEthernet(l); }, interfaceNat,
     "nat outbound <编号> address-group 1", "在出口启用 NAT，出口取地址池第一个地址"},
    {"[Quidway]nat server global 202.1.1.2 inside 10.0.0.2",
     [](Line l) { return has(l, "]nat server global "); }, natServer,
     "nat server global <公网地址> inside <内部地址>", "把内部服务器映射到公网地址"},
    {"[Quidway]ftp server enable", [](Line l) { return has(l, "]ftp server enable"); }, ftpServer,
     "ftp server enable", "启用 FTP 服务"},
    {"[Quidway]local-user ftp password 123", [](Line l) { return has(l, "]local-user ftp"); },
     ftpUser, "local-user ftp password <密码>", "设置 FTP 用户的密码"},
    {"[Quidway]local-user rtb password simple 123", [](Line l) { return has(l, "]local-user"); },
     localUser, "local-user <用户名> password simple <密码>", "添加 PPP 验证用的本地用户"},
    // 81
    {"[Quidway-Serial0]ppp authentication-mode chap",
     [](Line l) { return has(l, "]ppp authentication-mode "); }, pppMode,
     "ppp authentication-mode <pap|chap>", "记录 PPP 验证方式"},
    {"[Quidway-Serial0]ppp chap user rta", [](Line l) { return has(l, "]ppp chap user "); },
     pppChapUser, "ppp chap user <用户名>", "记录 CHAP 用户名"},
    {"[Quidway-Serial0]ppp pap local-user rta password simple 123",
     [](Line l) { return has(l, "]ppp pap local-user"); }, localUser,
     "ppp pap local-user <用户名> password simple <密码>", "记录 PAP 用户和密码"},
    {"[Quidway]hello", [](Line) { return true; }, unknown, "<其他>",
     "不认识的命令：显示一行 ?，再显示这一行的提示符"},
};

// Fixes the row count at 84, so adding or removing a row fails to compile until this changes.
static_assert(std::size(kRows) == 84);

constexpr CommandTable<IntoRow> kTable{"into", kRows, strayDot};

// Lines mentioning routing, networks, RIP, OSPF or shutdown start the route timer; "shut" also
// covers "undo shutdown", and "network" covers "undo network".
bool startsRoutePass(Line l) {
    for (std::string_view word : {"ip routing", "network", "rip", "ospf", "shut"}) {
        if (has(l, word)) return true;
    }
    return false;
}

}  // namespace

// Looks the row up without running a handler or touching the session.
int intoRow(std::string_view line) {
    return kTable.rowFor(line);
}

TableText intoTable() {
    return kTable.text();
}

std::string into(RouterContext& lab, std::string_view line) {
    const int row = kTable.rowFor(line);
    // A line with no row comes back unchanged, and the route timer is not started.
    if (row == kNoRow) return std::string(line);
    // The timer starts before the handler runs, even when the handler then refuses the line.
    if (startsRoutePass(line)) lab.startRouteTimer();
    // The Command lives only for this call; the handler's result is returned as the session's next
    // text.
    Command c{lab, line};
    return kTable.row(row).run(c);
}

}  // namespace parlek
