/*
 * Interprets one line typed at the switch console, prompt included (for example
 * "[Quidway-vlan2]port ethernet0/3"), against 56 rows tried in order; the first row whose test
 * holds decides. Tests therefore tell views apart by the prompt text ending in "]" or ">", and a
 * row must precede any later row whose test would also hold for its lines. swto builds a Command
 * with the current switch, the store and a reference to the current interface, runs the row's
 * handler, and returns its text or else the line's prompt to print next. Handlers write settings
 * into the switch's section under keys the display builders read, and VLAN ids also into a shared
 * VLAN section.
 */
#include "switch/interpreter.h"

#include <iterator>
#include <optional>

#include "console/command_row.h"
#include "engine/answer.h"
#include "engine/lookups.h"
#include "engine/outcome.h"
#include "engine/validation.h"
#include "model/text.h"
#include "switch/switch_state.h"
#include "switch/vlan.h"

namespace parlek {

namespace {

using Line = std::string_view;
// The string_view npos, so mid's default count means "to the end".
constexpr auto npos = std::string_view::npos;

// 1-based position of `part`, 0 when absent: the offsets below are counted so.
// Up to `count` characters from 1-based position `start`; a start before the text
// counts from its beginning, a start past it gives "".
std::string mid(Line s, int start, std::size_t count = npos) {
    // mid("password:abc", 10) starts at index 9 and gives "abc".
    const auto from = static_cast<std::size_t>(start < 1 ? 0 : start - 1);
    return from >= s.size() ? std::string() : std::string(s.substr(from, count));
}

// Substring test: row tests match anywhere in the line, prompt included.
bool has(Line s, Line part) {
    return contains(s, part);
}

// The line up to and including its first `c`; "" when absent.
std::string through(Line s, char c) {
    const auto p = s.find(c);
    return p == npos ? std::string() : std::string(s.substr(0, p + 1));
}

// With no blank, find gives npos and the whole string comes back.
std::string beforeFirstBlank(const std::string& s) {
    return s.substr(0, s.find(' '));
}

// What a command acts on: the line, the current switch S and the current interface K.
struct Command {
    SwitchContext& lab;
    Line line;
    // A copy of the current switch's name; it is the section every put and drop acts on.
    std::string sw;
    Store& store;
    // A reference to lab.switchState.currentInterface, so a handler that assigns it changes the
    // interface later lines act on; after "interface ethernet0/3" it holds "f3".
    std::string& iface;

    void say(const std::string& s) { lab.screen(ConsoleKind::Switch).appendLine(s); }
    // A key of the current interface: S + K + suffix.
    std::string portKey(std::string_view suffix) const { return sw + iface + std::string(suffix); }
    // put and drop always act on the current switch's section; the shared VLAN list is written
    // through addVlanId with kVlanSection instead.
    void put(std::string_view key, std::string_view value) { store.write(sw, key, value); }
    void drop(std::string_view key) { store.remove(sw, key); }
    // Prompts are rebuilt from lab.promptName at each call, so after sysname every prompt shows
    // the new name.
    std::string systemPrompt() const { return "[" + lab.promptName + "]"; }
    std::string userPrompt() const { return "<" + lab.promptName + ">"; }
    std::string viewPrompt(std::string_view view) const {
        return "[" + lab.promptName + std::string(view) + "]";
    }
};

// No value: the line's own prompt is printed next.
using Result = std::optional<std::string>;

using SwtoRow = CommandRow<Line, Result (*)(Command&)>;

// Handler of the rows that are accepted without effect; the line's prompt is printed next.
Result accept(Command&) {
    return std::nullopt;
}

void addVlanId(Store& store, std::string_view section, const std::string& id) {
    const std::string list(store.get(section, kVlanListKey));
    // A substring test: "2" is taken as known inside "12|".
    if (!contains(list, id)) store.write(section, kVlanListKey, list + id + "|");
}

void clearKey(Store& store, std::string_view section, std::string_view key) {
    // Writes "" only when a value exists, so an absent key stays absent.
    if (!store.get(section, key).empty()) store.write(section, key, "");
}

// The VLAN a VLAN-view prompt names: between the first "vlan" and the first "]".
std::string promptVlan(Line line) {
    // For "[Quidway-vlan2]port ethernet0/3", "vlan" is at 9 and "]" at 14, so the id is the one
    // character from 13, "2"; a prompt "[Quidway-vlan2 name sales]" yields "2 name sales", cut to
    // "2" by beforeFirstBlank.
    const auto v = line.find("vlan");
    const auto close = line.find(']');
    // No "vlan", no "]", or nothing between them gives "", which vlanViewPort reports as false.
    if (v == npos || close == npos || close <= v + 4) return {};
    return beforeFirstBlank(std::string(line.substr(v + 4, close - v - 4)));
}

// One port of a VLAN-view port command; false when the prompt names no VLAN.
bool vlanViewPort(Command& c, char number) {
    c.iface = std::string("f") + number;
    const std::string id = promptVlan(c.line);
    if (id.empty()) return false;
    c.lab.switchState.vlanId = id;
    // The port is named by switch and interface, such as "sw1f3".
    putPortInVlan(c.store, c.sw, id, c.sw + c.iface);
    return true;
}

Result enterSystemView(Command& c) {
    c.say("Enter system view, return to user view with Ctrl+Z.");
    // With a super password set, "password:" is returned as the prompt; the next line then starts
    // with it and the password row takes it.
    return c.store.get(c.sw, "s-password:").empty() ? c.systemPrompt() : "password:";
}

Result answerSuperPassword(Command& c) {
    std::string expected(c.store.get(c.sw, "s-password:"));
    // Falls back to the "password:" key when no super password is stored.
    if (expected.empty()) expected = c.store.get(c.sw, "password:");
    // "password:" is nine characters, so position 10 starts the typed text; a wrong answer returns
    // the user view.
    return mid(c.line, 10) == expected ? c.systemPrompt() : c.userPrompt();
}

Result reboot(Command&) {
    // Returns "new" in place of a prompt; the row's test also takes the rommon lines "reset" and
    // "boot".
    return "new";
}

Result ping(Command& c) {
    const std::string target = kl(c.line);
    const bool reachable = reaches(c.lab, target);
    // ping prints its own answer, so the line's prompt follows.
    printPingOnActive(c.lab, yesno(reachable, target));
    return std::nullopt;
}

Result sysname(Command& c) {
    // promptName changes first, so the returned system prompt already shows the new name;
    // "hostname:" is what the running configuration prints.
    c.lab.promptName = kl(c.line);
    c.put("hostname:", c.lab.promptName);
    return c.systemPrompt();
}

Result superPassword(Command& c) {
    // Stored under "s-password:", which enterSystemView checks and the running configuration shows
    // at index 2.
    c.put("s-password:", kl(kl(c.line)));
    return std::nullopt;
}

Result enterVlan(Command& c) {
    // Everything after the blank: "vlan 2 name sales" records "2 name sales".
    const std::string id = kl(c.line);
    c.lab.switchState.vlanId = id;
    // The shared section first, where "port access vlan" on any switch looks a VLAN up, then the
    // switch's own list, which its VLAN table shows.
    addVlanId(c.store, kVlanSection, id);
    addVlanId(c.store, c.sw, id);
    return c.viewPrompt("-vlan" + id);
}

Result removeVlan(Command& c) {
    const std::string id = kl(kl(c.line));
    c.lab.switchState.vlanId = id;
    // The same removal runs against the shared section and then the switch's section, each given
    // its list as read just before; afterwards each section's key named by the id, which holds the
    // VLAN's port list, is emptied.
    delvlanh(c.store, id, std::string(c.store.get(kVlanSection, kVlanListKey)));
    delvlan(c.store, id);
    clearKey(c.store, kVlanSection, id);
    delvlanz(c.store, c.sw, id, std::string(c.store.get(c.sw, kVlanListKey)));
    delvlan(c.store, id);
    clearKey(c.store, c.sw, id);
    return std::nullopt;
}

Result vlanPort(Command& c) {
    // Only the last character names the port, so "ethernet0/3" gives '3'; when the prompt names no
    // VLAN, nothing is placed.
    vlanViewPort(c, c.line.back());
    return std::nullopt;
}

Result vlanPortRange(Command& c) {
    // VLAN-view prompts contain no '/', so the first one belongs to the first port: "ethernet0/1
    // to ethernet0/4" gives '1' and '4'.
    const auto slash = c.line.find('/');
    if (slash == npos || slash + 1 >= c.line.size()) return std::nullopt;
    const char first = c.line[slash + 1];
    const char last = c.line.back();
    // Single characters: a range never leaves the ports 1 to 9.
    if (!js(Line(&first, 1)) || !js(Line(&last, 1)) || last < first) return std::nullopt;
    for (char n = first; n <= last; ++n) {
        // A port can only fail here because the prompt names no VLAN, which fails on the first
        // port, so then no port is placed.
        if (!vlanViewPort(c, n)) break;
    }
    return std::nullopt;
}

Result accessVlan(Command& c) {
    // In "port access vlan 2" the position of "vlan" plus 5 skips "vlan " to "2"; anything after a
    // further blank is dropped.
    const std::string id = beforeFirstBlank(mid(c.line, posOf(c.line, "vlan") + 5));
    if (id.empty()) return std::nullopt;
    c.lab.switchState.vlanId = id;
    const std::string own(c.store.get(c.sw, kVlanListKey));
    if (!contains(own, id)) {
        // A VLAN created on another switch becomes known here; an unknown one is ignored.
        if (!contains(c.store.get(kVlanSection, kVlanListKey), id)) return std::nullopt;
        c.put(kVlanListKey, own + id + "|");
    }
    // The port, such as "sw1f3", joins the VLAN in the switch's section.
    putPortInVlan(c.store, c.sw, id, c.sw + c.iface);
    return std::nullopt;
}

Result undoAccessVlan(Command& c) {
    delvljk(c.store, c.sw + c.iface);
    return std::nullopt;
}

Result interfaceVlan(Command& c) {
    // In "interface vlan 2" the position of " vlan " is its leading blank, so + 6 lands on "2".
    const std::string id = mid(c.line, posOf(c.line, " vlan ") + 6);
    // VLAN 1 always exists; any other id must be in the shared list, created on any switch.
    if (id != "1" && !contains(c.store.get(kVlanSection, kVlanListKey), id)) {
        c.say("the vlan is not to create.");
        return std::nullopt;
    }
    c.lab.switchState.vlanId = id;
    c.put("sw-vlan", id);
    // iface "v2" makes a later "ip address" write "sw1v2 ip", the key the running configuration
    // reads for VLAN interfaces.
    c.iface = "v" + id;
    return c.viewPrompt("-Vlan-interface" + id);
}

Result interfaceEthernet(Command& c) {
    // Only the last character counts, so "int e0/3" and "interface ethernet0/3" both give port 3
    // and the prompt "-Ethernet0/3".
    const char port = c.line.back();
    c.iface = std::string("f") + port;
    return c.viewPrompt(std::string("-Ethernet0/") + port);
}

Result defaultGateway(Command& c) {
    // The same sw + " gw" key that defaultRoute writes; the running configuration shows it at
    // index 22.
    c.put(c.sw + " gw", kl(kl(c.line)));
    return std::nullopt;
}

Result defaultRoute(Command& c) {
    // "ip route-static 0.0.0.0 0.0.0.0 G": G starts 16 characters after the first 0.0.0.0.
    c.put(c.sw + " gw", mid(c.line, posOf(c.line, "0.0.0.0") + 16));
    return std::nullopt;
}

// " trunk", " acces" or " hybri": the six characters after "type".
std::string linkTypeSuffix(Line line) {
    return mid(line, posOf(line, "type") + 4, 6);
}

Result linkType(Command& c) {
    // This runs for trunk, access and hybrid alike: the type key becomes "yes", the port's VLAN
    // key is dropped, dot1q is set and the allowed list emptied, so findVtpServer already sees a
    // tagged trunk.
    c.put(c.portKey(linkTypeSuffix(c.line)), "yes");
    c.drop(c.sw + c.iface);
    c.put(c.portKey(" dot1q"), "yes");
    c.put(c.portKey(" trunk allowed"), "");
    return std::nullopt;
}

Result undoLinkType(Command& c) {
    // Removes only the type key; dot1q and the allowed list stay.
    c.drop(c.portKey(linkTypeSuffix(c.line)));
    return std::nullopt;
}

Result trunkPermit(Command& c) {
    std::string allowed = mid(c.line, posOf(c.line, "vlan") + 5);
    // "all" replaces the stored list, which learnedVlanList then passes for every id; any other
    // text is appended to what is stored.
    if (allowed != "all")
        allowed = std::string(c.store.get(c.sw, c.portKey(" trunk allowed"))) + allowed;
    c.put(c.portKey(" trunk allowed"), allowed);
    return std::nullopt;
}

Result dot1q(Command& c) {
    c.put(c.portKey(" dot1q"), "yes");
    return std::nullopt;
}

Result undoDot1q(Command& c) {
    c.put(c.portKey(" dot1q"), "");
    return std::nullopt;
}

Result isolateEnable(Command& c) {
    // The VLAN id is the last character of the VLAN-view prompt.
    c.put("pvlan", mid(c.line, posOf(c.line, "]") - 1, 1));
    return std::nullopt;
}

Result isolateDisable(Command& c) {
    c.put("pvlan", "");
    return std::nullopt;
}

Result monitorPort(Command& c) {
    // In "[Quidway]monitor-port ethernet0/8" the first blank follows "monitor-port", and the 11
    // characters after it are exactly "ethernet0/8".
    c.put("monitor-port", mid(c.line, posOf(c.line, " ") + 1, 11));
    return std::nullopt;
}

// Its row precedes mirror's, whose test ("port mirror ") also holds for these lines.
Result mirrorObserving(Command& c) {
    const auto length = static_cast<std::size_t>(posOf(c.line, "/") + 1);
    c.put("port mirror", mid(c.line, posOf(c.line, " e"), length));
    // "-port" is found in "observing-port"; + 6 skips "-port " to the observing port's name, at
    // most 11 characters.
    c.put("monitor-port", mid(c.line, posOf(c.line, "-port") + 6, 11));
    return std::nullopt;
}

Result mirror(Command& c) {
    c.put("port mirror", mid(c.line, posOf(c.line, " e"), 11));
    return std::nullopt;
}

Result stp(Command& c) {
    // Only "stp e..." and "stp d..." act; any other word after stp leaves the key unchanged.
    if (has(c.line, "]stp e")) {
        c.put("stp", "yes");
    } else if (has(c.line, "]stp d")) {
        c.put("stp", "");
    }
    return std::nullopt;
}

Result shutdown(Command& c) {
    // No switch prefix on this key.
    c.put(c.iface + " wk", "no");
    return std::nullopt;
}

Result vlanInterfaceAddress(Command& c) {
    const std::string address = ckmk(kl(kl(c.line)));
    // VLAN 1's address is also the switch's management address, sw + " ip", shown at
    // running-configuration index 21; every VLAN interface keeps its own sw + "v<id> ip".
    if (c.iface == "v1") c.put(c.sw + " ip", address);
    c.put(c.portKey(" ip"), address);
    return std::nullopt;
}

Result noVlanInterfaceAddress(Command& c) {
    // The management address is emptied along with the current VLAN interface's, whichever VLAN
    // interface is current.
    c.put(c.sw + " ip", "");
    c.put(c.portKey(" ip"), "");
    return std::nullopt;
}

Result vtpDomain(Command& c) {
    // + 7 skips "domain " and the password's + 9 skips "password "; domain, password and mode are
    // what findVtpServer compares.
    c.put("vtp domain", mid(c.line, posOf(c.line, "domain") + 7));
    return std::nullopt;
}

Result vtpPassword(Command& c) {
    c.put("vtp password", mid(c.line, posOf(c.line, "password") + 9));
    return std::nullopt;
}

Result vtpMode(Command& c) {
    // The row admits only server and client, so any line without "]vtp server" is a client.
    c.put("vtp mode", has(c.line, "]vtp server") ? "server" : "client");
    return std::nullopt;
}

Result copyTftp(Command&) {
    // Returned as a prompt; the next line follows it.
    return "tftp server ip address:";
}

Result save(Command& c) {
    // The current file is copied over the saved one; shsta reads sims.ini to display it.
    c.store.copyFile(c.lab.filePath("sim.ini"), c.lab.filePath("sims.ini"));
    c.say("Save current configuration to flash memory successfully.");
    c.say("");
    return std::nullopt;
}

Result restoreSaved(Command& c) {
    c.store.copyFile(c.lab.filePath("sims.ini"), c.lab.filePath("sim.ini"));
    return std::nullopt;
}

Result resetCurrent(Command& c) {
    // Deletes the whole current file, every switch's section with it.
    c.store.deleteFile(c.lab.filePath("sim.ini"));
    c.say("Clear the current configuration in memory successfully.");
    c.say("");
    return std::nullopt;
}

Result resetSaved(Command& c) {
    c.store.deleteFile(c.lab.filePath("sims.ini"));
    c.say("Clear the configuration in flash memory successfully.");
    c.say("");
    return std::nullopt;
}

Result localUserFtp(Command& c) {
    return c.viewPrompt("-luser-ftp");
}

Result userInterfaceVty(Command& c) {
    c.iface = "vty";
    // iface "vty" makes the vty commands write "vty-passwd" and "vty-login", which the running
    // configuration reads at 56 and 57; "vty 0 4" ends in '4', giving "-ui-vty0-4".
    return c.viewPrompt(std::string("-ui-vty0-") + c.line.back());
}

Result vtyPassword(Command& c) {
    // + 7 skips "simple "; this row precedes vtyPasswordPlain's, whose "password" test also holds
    // for these lines.
    c.put(c.iface + "-passwd", mid(c.line, posOf(c.line, "simple") + 7));
    return std::nullopt;
}

// A vty line with "password" but without "set auth ... simple" (for example
// "password abc"): the text after "password " is the password. Without such a text
// ("authentication-mode password") the stored password stays.
Result vtyPasswordPlain(Command& c) {
    const std::string password = mid(c.line, posOf(c.line, "password") + 9);
    if (!password.empty()) c.put(c.iface + "-passwd", password);
    return std::nullopt;
}

Result vtyLogin(Command& c) {
    c.put(c.iface + "-login", "login");
    return std::nullopt;
}

Result duplex(Command& c) {
    // In "[Quidway-Ethernet0/3]duplex full" the first blank follows "duplex", so up to 4
    // characters give "full"; speed works the same ("100"), mdi takes up to 6 ("across").
    c.put(c.portKey(" duplex"), mid(c.line, posOf(c.line, " ") + 1, 4));
    return std::nullopt;
}

Result speed(Command& c) {
    c.put(c.portKey(" speed"), mid(c.line, posOf(c.line, " ") + 1, 4));
    return std::nullopt;
}

Result mdi(Command& c) {
    c.put(c.portKey(" mdi"), mid(c.line, posOf(c.line, " ") + 1, 6));
    return std::nullopt;
}

Result flowControl(Command& c) {
    c.put(c.portKey(" flow-control"), "yes");
    return std::nullopt;
}

Result undoFlowControl(Command& c) {
    c.drop(c.portKey(" flow-control"));
    return std::nullopt;
}

Result linkAggregation(Command& c) {
    // Stored in the switch's section; undo link-aggregation empties it.
    c.put("link-a", kl(c.line));
    return std::nullopt;
}

Result undoLinkAggregation(Command& c) {
    c.put("link-a", "");
    return std::nullopt;
}

Result ipRouting(Command& c) {
    // "rip" sets this same key.
    c.put("ip routing", "yes");
    return std::nullopt;
}

Result undoIpRouting(Command& c) {
    c.drop("ip routing");
    return std::nullopt;
}

Result quit(Command& c) {
    // Only the system view goes back to the user view; every other view (the user view
    // too) lands in the system view.
    return through(c.line, ']') == c.systemPrompt() ? c.userPrompt() : c.systemPrompt();
}

Result unknown(Command& c) {
    // An empty line returns the user prompt; any other line comes back unchanged as the result
    // text.
    return c.line.empty() ? c.userPrompt() : std::string(c.line);
}

// The command tests in their order: the first that holds decides.
constexpr SwtoRow kRows[] = {
    {"<Quidway>system", [](Line l) { return has(l, ">sys"); }, enterSystemView, "system",
     "进入系统视图；设置了 super 密码时先要求输入密码"},
    {"password:abc", [](Line l) { return l.substr(0, 9) == "password:"; }, answerSuperPassword,
     "password:<super密码>", "在 password: 提示后输入 super 密码"},
    {"<Quidway>reload",
     [](Line l) { return l == "rommon>reset" || l == "rommon>boot" || has(l, "reload"); }, reboot,
     "reload", "重新启动交换机"},
    {"[Quidway]ping 10.0.0.2", [](Line l) { return has(l, "]ping"); }, ping, "ping <地址>",
     "测试能否到达该地址(交换机要有 VLAN 1 接口地址)"},
    {"[Quidway]sysname SW1", [](Line l) { return has(l, "]sysname "); }, sysname, "sysname <名字>",
     "修改设备名"},
    {"[Quidway]super password abc", [](Line l) { return has(l, "]super password "); },
     superPassword, "super password <密码>", "设置进入系统视图的 super 密码"},
    {"[Quidway]vlan 2", [](Line l) { return has(l, "]vlan "); }, enterVlan, "vlan <编号>",
     "创建 VLAN 并进入 VLAN 视图"},
    {"[Quidway]undo vlan 2", [](Line l) { return has(l, "]undo vlan "); }, removeVlan,
     "undo vlan <编号>", "删除 VLAN，其端口回到 VLAN 1"},
    {"[Quidway-vlan2]port ethernet0/3",
     [](Line l) { return has(l, "-vlan") && has(l, "]port ") && !has(l, "to"); }, vlanPort,
     "port ethernet0/<n>", "把一个端口加入本 VLAN"},
    {"[Quidway-vlan2]port ethernet0/1 to ethernet0/4",
     [](Line l) { return has(l, "-vlan") && has(l, "]port ") && has(l, "to"); }, vlanPortRange,
     "port ethernet0/<n> to ethernet0/<m>", "把一组端口加入本 VLAN"},
    {"[Quidway-Ethernet0/3]port access vlan 2",
     [](Line l) { return has(l, "Ethernet") && has(l, "]port acc") && has(l, " vlan"); },
     accessVlan, "port access vlan <编号>", "把本端口加入一个 VLAN(VLAN 可以在别的交换机上创建)"},
    {"[Quidway-Ethernet0/3]undo port access vlan 2",
     [](Line l) { return has(l, "Ethernet") && has(l, "]undo port acc") && has(l, " vlan"); },
     undoAccessVlan, "undo port access vlan <编号>", "本端口回到 VLAN 1"},
    {"[Quidway]interface vlan 1", [](Line l) { return has(l, "]int") && has(l, " vlan "); },
     interfaceVlan, "interface vlan <编号>", "进入 VLAN 接口视图；VLAN 必须已经创建"},
    {"[Quidway]interface ethernet0/3", [](Line l) { return has(l, "]int") && has(l, " e"); },
     interfaceEthernet, "interface ethernet0/<1-8>", "进入端口视图(可简写 int e0/3)"},
    {"[Quidway]ip default-gateway 10.0.0.1", [](Line l) { return has(l, "]ip de"); },
     defaultGateway, "ip default-gateway <地址>", "设置交换机的默认网关"},
    {"[Quidway]ip route-static 0.0.0.0 0.0.0.0 10.0.0.1",
     [](Line l) { return has(l, "]ip route-static"); }, defaultRoute,
     "ip route-static 0.0.0.0 0.0.0.0 <地址>", "同 ip default-gateway"},
    {"[Quidway-Ethernet0/8]port link-type trunk",
     [](Line l) { return has(l, "-E") && has(l, "]port link-type"); }, linkType,
     "port link-type <trunk|access|hybrid>", "设置端口类型；trunk 口可以传多个 VLAN"},
    {"[Quidway-Ethernet0/8]undo port link-type trunk",
     [](Line l) { return has(l, "-E") && has(l, "]undo port link-type"); }, undoLinkType,
     "undo port link-type <trunk|access|hybrid>", "取消端口类型"},
    {"[Quidway-Ethernet0/8]port trunk permit vlan all",
     [](Line l) { return has(l, "-E") && has(l, "]port trunk permit vlan"); }, trunkPermit,
     "port trunk permit vlan <编号|all>", "trunk 口允许通过的 VLAN，可多次输入"},
    {"[Quidway-Ethernet0/8]port trunk encapsulation dot1q",
     [](Line l) { return has(l, "-E") && has(l, "]port trunk encap") && has(l, " dot1q"); }, dot1q,
     "port trunk encapsulation dot1q", "trunk 口使用 802.1Q 标记"},
    {"[Quidway-Ethernet0/8]undo port trunk encapsulation dot1q",
     [](Line l) { return has(l, "-E") && has(l, "]undo port trunk encap") && has(l, " dot1q"); },
     undoDot1q, "undo port trunk encapsulation dot1q", "取消 802.1Q 标记"},
    {"[Quidway-vlan2]isolate-user-vlan enable",
     [](Line l) { return has(l, "]isolate-user-vlan enable"); }, isolateEnable,
     "isolate-user-vlan enable", "本 VLAN 作为隔离型主 VLAN"},
    {"[Quidway-vlan2]isolate-user-vlan disable",
     [](Line l) { return has(l, "]isolate-user-vlan disable"); }, isolateDisable,
     "isolate-user-vlan disable", "取消隔离型主 VLAN"},
    {"[Quidway]isolate-user-vlan 2 secondary 3",
     [](Line l) { return has(l, "isolate-user-vlan ") && has(l, "secondary "); }, accept,
     "isolate-user-vlan <主VLAN> secondary <从VLAN>", "接受但不起作用"},
    {"[Quidway]monitor-port ethernet0/8", [](Line l) { return has(l, "monitor-port "); },
     monitorPort, "monitor-port ethernet0/<n>", "设置监视端口"},
    {"[Quidway]port mirror ethernet0/1 observing-port ethernet0/8",
     [](Line l) { return has(l, "port mirror ") && has(l, "observing-port "); }, mirrorObserving,
     "port mirror ethernet0/<n> observing-port ethernet0/<m>", "端口镜像并指定观察端口"},
    {"[Quidway]port mirror ethernet0/1", [](Line l) { return has(l, "port mirror "); }, mirror,
     "port mirror ethernet0/<n>", "设置被镜像的端口"},
    {"[Quidway]stp enable", [](Line l) { return has(l, "]stp "); }, stp, "stp <enable|disable>",
     "打开或关闭生成树"},
    {"[Quidway-Ethernet0/3]shutdown", [](Line l) { return has(l, "]shut") && has(l, "-"); },
     shutdown, "shutdown", "关闭端口"},
    {"[Quidway-Vlan-interface2]ip address 20.0.0.1 255.0.0.0",
     [](Line l) { return has(l, "]ip ad") && has(l, "Vlan-int") && ckip(l); }, vlanInterfaceAddress,
     "ip address <地址> <掩码|前缀长度>", "设置 VLAN 接口地址；VLAN 1 的地址是交换机的管理地址"},
    {"[Quidway-Vlan-interface2]no ip address",
     [](Line l) { return has(l, "]no ip ad") && has(l, "Vlan-int"); }, noVlanInterfaceAddress,
     "no ip address", "删除 VLAN 接口地址"},
    {"[Quidway]vtp domain lab", [](Line l) { return has(l, "]vtp domain"); }, vtpDomain,
     "vtp domain <域名>", "设置 VTP 域名"},
    {"[Quidway]vtp password abc", [](Line l) { return has(l, "]vtp password"); }, vtpPassword,
     "vtp password <密码>", "设置 VTP 密码"},
    {"[Quidway]vtp client", [](Line l) { return has(l, "]vtp server") || has(l, "]vtp client"); },
     vtpMode, "vtp <server|client>", "设置 VTP 模式；客户端从服务器学到 VLAN"},
    {"[Quidway]copy tftp flash", [](Line l) { return has(l, "]copy tftp"); }, copyTftp,
     "copy tftp flash", "显示 TFTP 服务器地址提示"},
    {"[Quidway]copy flash tftp", [](Line l) { return has(l, "]copy flash"); }, accept,
     "copy flash tftp", "接受但不起作用"},
    {"<Quidway>save",
     [](Line l) {
         // "reset saved-configuration" contains "save" and this row precedes resetSaved's, so the
         // "reset save" exclusion is what lets that command reach its own row.
         return (has(l, "]copy run") || has(l, "]write") || has(l, "save")) &&
                !has(l, "reset save");
     },
     save, "save", "把当前配置存为已保存配置(sims.ini)；write 和 copy running-config 相同"},
    {"[Quidway]copy startup-config running-config", [](Line l) { return has(l, "]copy sta"); },
     restoreSaved, "copy startup-config running-config", "用已保存配置恢复当前配置"},
    {"<Quidway>reset current-configuration",
     [](Line l) { return has(l, "]delete run") || has(l, "reset curr"); }, resetCurrent,
     "reset current-configuration", "清除当前配置(整个实验的 sim.ini)；delete running-config 相同"},
    {"<Quidway>reset saved-configuration",
     [](Line l) { return has(l, "]delete sta") || has(l, "reset save"); }, resetSaved,
     "reset saved-configuration", "删除已保存配置；delete startup-config 相同"},
    {"[Quidway]local-user ftp", [](Line l) { return has(l, "]local-user ftp"); }, localUserFtp,
     "local-user ftp", "进入 FTP 用户视图"},
    {"[Quidway]user-interface vty 0 4", [](Line l) { return has(l, "]user") && has(l, " vty 0 "); },
     userInterfaceVty, "user-interface vty 0 4", "进入远程登录(vty)用户界面视图"},
    {"[Quidway-ui-vty0-4]set authentication password simple abc",
     [](Line l) { return has(l, "ui-vty0-") && has(l, "set auth") && has(l, "simple"); },
     vtyPassword, "set authentication password simple <密码>", "设置远程登录密码"},
    {"[Quidway-ui-vty0-4]password abc",
     [](Line l) { return has(l, "ui-vty0-") && has(l, "password"); }, vtyPasswordPlain,
     "password <密码>", "同上，简短写法"},
    {"[Quidway-ui-vty0-4]user privilege level 3",
     [](Line l) { return has(l, "ui-vty0-") && has(l, "privileg"); }, vtyLogin,
     "user privilege level 3", "允许远程登录"},
    {"[Quidway-Ethernet0/3]duplex full",
     [](Line l) { return has(l, "]duplex ") && has(l, "Ethernet"); }, duplex,
     "duplex <full|half|auto>", "双工模式"},
    {"[Quidway-Ethernet0/3]speed 100",
     [](Line l) { return has(l, "]speed ") && has(l, "Ethernet"); }, speed, "speed <10|100|auto>",
     "端口速率"},
    {"[Quidway-Ethernet0/3]mdi across",
     [](Line l) { return has(l, "]mdi ") && has(l, "Ethernet"); }, mdi, "mdi <across|normal|auto>",
     "网线类型"},
    {"[Quidway-Ethernet0/3]flow-control",
     [](Line l) { return has(l, "]flow-") && has(l, "Ethernet"); }, flowControl, "flow-control",
     "打开流量控制"},
    {"[Quidway-Ethernet0/3]undo flow-control",
     [](Line l) { return has(l, "]undo flow-") && has(l, "Ethernet"); }, undoFlowControl,
     "undo flow-control", "关闭流量控制"},
    {"[Quidway]link-aggregation ethernet0/1 to ethernet0/2",
     [](Line l) { return has(l, "]link-a"); }, linkAggregation,
     "link-aggregation ethernet0/<n> to ethernet0/<m>", "端口汇聚"},
    {"[Quidway]undo link-aggregation", [](Line l) { return has(l, "]undo link-a"); },
     undoLinkAggregation, "undo link-aggregation", "取消端口汇聚"},
    {"[Quidway]ip routing", [](Line l) { return has(l, "]ip routing") || has(l, "]rip"); },
     ipRouting, "ip routing", "三层交换机打开 VLAN 之间的路由；rip 相同"},
    {"[Quidway]undo ip routing", [](Line l) { return has(l, "]undo ip routing"); }, undoIpRouting,
     "undo ip routing", "关闭路由"},
    {"[Quidway]quit", [](Line l) { return has(l, "quit"); }, quit, "quit",
     "从系统视图回到用户视图；在 VLAN 视图等子视图中回到系统视图；在用户视图中输入 quit "
     "也会回到系统视图"},
    {"[Quidway]hello", [](Line) { return true; }, unknown, "<其他>",
     "不认识的命令：显示一行 ?，再显示这一行的提示符"},
};

// Compilation fails unless the table holds exactly 56 rows.
static_assert(std::size(kRows) == 56);

constexpr CommandTable<SwtoRow> kTable{"swto", kRows, strayDot};

}  // namespace

int swtoRow(std::string_view line) {
    return kTable.rowFor(line);
}

TableText swtoTable() {
    return kTable.text();
}

std::string swto(SwitchContext& lab, std::string_view line) {
    // When the table yields no row, the line comes back unchanged and no handler or batch runs.
    const int row = kTable.rowFor(line);
    if (row == kNoRow) return std::string(line);
    Store::Batch batch(lab.store());
    // The interface is bound by reference, so a handler's change to it lasts for later lines.
    Command command{lab, line, lab.currentSwitch, lab.store(), lab.switchState.currentInterface};
    const Result result = kTable.row(row).run(command);
    // Without a handler result the prompt part is returned: "<Quidway>save" gives "" +
    // "<Quidway>", and "[Quidway-vlan2]port ethernet0/3" gives "[Quidway-vlan2]".
    return result ? *result : through(line, ']') + through(line, '>');
}

}  // namespace parlek
