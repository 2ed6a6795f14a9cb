/*
 * Prints context help and completes words for the router, switch and host consoles, using two
 * fixed texts that are searched by substring. When the help timer fires, helpTimerTick runs
 * printHelp. There helpLine strips the last character from the screen's last line, and helpKey
 * turns what remains into a key such as "?]display". helpBlock then cuts that entry's lines out of
 * kHelpText, from its "=" to the next "?". The block is appended, the line is written back and
 * type-ahead is replayed. completion, also reached through help, returns the first word in
 * kCompletionText, under the console's marker, that starts with the typed word.
 */
#include "console/help.h"

#include "console/console_state.h"
#include "console/line_discipline.h"
#include "model/text.h"

namespace parlek {

namespace {

// Context help: entries of a key line, a line "=", the help lines and empty lines.
// Router keys start with one "?", switch keys with two (written "?\?" so that no
// trigraph warning fires); lookups are by substring, so the order and every character
// here decide what is printed.
constexpr std::string_view kHelpText =
    "*****下面是路由器的帮助*****\r\n"
    "?>\r\n"
    "=\r\n"
    "User view command:\r\n"
    " system\r\n"
    " boot\r\n"
    " reboot\r\n"
    " clock\r\n"
    " debugging\r\n"
    "\r\n"
    "\r\n"

    "?\?>sys\r\n"
    "=\r\n"
    "system\r\n"
    "\r\n"

    "?]\r\n"
    "=\r\n"
    "acl <number>\r\n"
    "display\r\n"
    "super password <word>\r\n"
    "sysname <name>\r\n"
    "interface <interface>\r\n"
    "interface vlan <n>\r\n"
    "local-user ftp password {simple|cipher} aaa service-type ftp\r\n"
    "ftp server enable\r\n"
    "ip route-static\r\n"
    "user-interface vty 0 4\r\n"
    "debugging\r\n"
    "loal-user\r\n"
    "vtp\r\n"
    "nat\r\n"
    "ppp\r\n"
    "copy\r\n"
    "save\r\n"
    "rip\r\n"
    "ospf enable\r\n"
    "firewall default permit|deny\r\n"
    "firewall enable\r\n"
    "rule normal permit|deny <source_ip swild>\r\n"
    "rule permit|deny <protocol> <s_ip swild> <d_ip dwild>\r\n"
    "reset\r\n"
    "router id <1.1.1.1>\r\n"
    "reboot\r\n"
    "quit\r\n"
    "\r\n"

    "?]vtp\r\n"
    "=\r\n"
    "domain <name>\r\n"
    "password <word>\r\n"
    "mode {server|client}\r\n"
    "\r\n"

    "?]nat\r\n"
    "=\r\n"
    "address-group\r\n"
    "\r\n"

    "?address-group\r\n"
    "=\r\n"
    "<ip> <ip>\r\n"
    "\r\n"

    "?]ip\r\n"
    "=\r\n"
    "route-static\r\n"
    "\r\n"

    "?rip]\r\n"
    "=\r\n"
    "network <netid>\r\n"
    "peer <ip>\r\n"
    "summary\r\n"
    "\r\n"

    "?ospf]\r\n"
    "=\r\n"
    "network <netid>\r\n"
    "import-route direct\r\n"
    "summary\r\n"
    "\r\n"

    "?x]\r\n"
    "=\r\n"
    "link-protocol <hdlc|ppp|fr>\r\n"
    "ip address <IP> <mask|mask_len>\r\n"
    "encapsulation dot1q <n>\r\n"
    "undo shutdown\r\n"
    "firewall packet-filter <n> {inbound|outbound}\r\n"
    "nat\r\n"
    "quit\r\n"
    "\r\n"

    "?x.x]\r\n"
    "=\r\n"
    "ip address <ip> <mask>\r\n"
    "encapsulation dot1q <n>\r\n"
    "shutdown\r\n"
    "quit\r\n"
    "\r\n"

    "?x]nat\r\n"
    "=\r\n"
    "inbound <n> address-group pool1\r\n"
    "outbound <n> address-group pool1\r\n"
    "server global <ip> inside <ip>\r\n"
    "\r\n"

    "?x]rip\r\n"
    "=\r\n"
    "split-horizon\r\n"
    "\r\n"

    "?]ospf\r\n"
    "=\r\n"
    "enable area 1\r\n"
    "disable\r\n"
    "\r\n"

    "?]rip\r\n"
    "=\r\n"
    "version\r\n"
    "input\r\n"
    "output\r\n"
    "work\r\n"
    "\r\n"

    "?]display\r\n"
    "=\r\n"
    "version\r\n"
    "current-configuration\r\n"
    "saved-configuration\r\n"
    "interface\r\n"
    "interface ethernet0/1\r\n"
    "ip route\r\n"
    "cdp nei\r\n"
    "vtp\r\n"
    "\r\n"

    "?]user-interface\r\n"
    "=\r\n"
    "vty 0 4\r\n"
    "\r\n"

    "?]interface\r\n"
    "=\r\n"
    "ethernet0 or e0\r\n"
    "ethernet1 or e1\r\n"
    "serial0   or s0\r\n"
    "serial1   or s1\r\n"
    "\r\n"

    "?]firewall\r\n"
    "=\r\n"
    " enable\r\n"
    " default permit|deny\r\n"
    "\r\n"

    "?x]ip\r\n"
    "=\r\n"
    "address <IP> <mask>\r\n"
    "\r\n"

    "?rommon>\r\n"
    "=\r\n"
    "confreg\r\n"
    "copy xmodem:<sname> flash:<dname>\r\n"
    "reset\r\n"
    "ip_address=\r\n"
    "ip_subnet_mask=\r\n"
    "tftp_server=\r\n"
    "tftp_file=\r\n"
    "tftpdnld\r\n"
    "dir flash:\r\n"
    "boot\r\n"
    "\r\n"

    "?rommon>confreg\r\n"
    "=\r\n"
    "2142 :no config\r\n"
    "2102 :use config\r\n"
    "\r\n"

    "?#copy\r\n"
    "=\r\n"
    "copy tftp flash:\r\n"
    "copy running-config startup-config\r\n"
    "copy running-config tftp\r\n"
    "\r\n"

    "?interface\r\n"
    "=\r\n"
    "ethernet0  or e0\r\n"
    "ethernet1  or e1\r\n"
    "serial0    or s0\r\n"
    "serial1    or s1\r\n"
    "\r\n"
    "\r\n"

    "?-ui-vty0-4]\r\n"
    "=\r\n"
    "authentication-mode password\r\n"
    "set authentication-mode password simple <222>\r\n"
    "user privilege level 3   (cisco login)\r\n"
    "quit\r\n"
    "\r\n"

    "?]user-interface\r\n"
    "=\r\n"
    "vty 0 4\r\n"
    "console 0\r\n"
    "\r\n"

    "?-acl-x]\r\n"
    "=\r\n"
    "rule\r\n"
    "\r\n"

    "?]rule\r\n"
    "=\r\n"
    "normal\r\n"
    "special\r\n"
    "permit\r\n"
    "deny\r\n"
    "\r\n"

    "?normal\r\n"
    "=\r\n"
    "permit\r\n"
    "deny\r\n"
    "\r\n"

    "?permit\r\n"
    "=\r\n"
    "\r\n"

    "source_ip       (base acl)\r\n"
    "protocol:       (extend acl)\r\n"
    " ip\r\n"
    " tcp\r\n"
    " udp\r\n"
    " icmp\r\n"
    " ospf\r\n"
    "\r\n"

    "?deny\r\n"
    "=\r\n"
    "source\r\n"
    "ip\r\n"
    "tcp\r\n"
    "udp\r\n"
    "icmp\r\n"
    "ospf\r\n"
    "\r\n"

    "?tcp\r\n"
    "=\r\n"
    "sourec\r\n"
    "\r\n"

    "?udp\r\n"
    "=\r\n"
    "sourec\r\n"
    "\r\n"

    "?icmp\r\n"
    "=\r\n"
    "sourec\r\n"
    "\r\n"

    "?source\r\n"
    "=\r\n"
    "<ip><mask>\r\n"
    "\r\n"

    "?destination\r\n"
    "=\r\n"
    "<ip><mask>\r\n"
    "\r\n"

    "?icmp-type\r\n"
    "=\r\n"
    "echo\r\n"
    "echo-reply\r\n"
    "\r\n"

    "?x]firewall\r\n"
    "=\r\n"
    "packet-filter\r\n"
    "default\r\n"
    "\r\n"

    "?packet-filter\r\n"
    "=\r\n"
    "  <1~99>  {inbound|outbound}\r\n"
    "<101~199> {inbound|outbound}\r\n"
    "\r\n"

    "?\?\r\n"
    "**********下面是交换机的帮助**********\r\n"
    "?\?>\r\n"
    "=\r\n"
    "User view commands:\r\n"
    "  system\r\n"
    "  boot\r\n"
    "  clock\r\n"
    "\r\n"

    "?\?>equal\r\n"
    "=\r\n"
    "www\r\n"
    "ftp\r\n"
    "telnet\r\n"
    "\r\n"
    "\r\n"

    "?\?]\r\n"
    "=\r\n"
    "display\r\n"
    "super password\r\n"
    "sysname <name>\r\n"
    "interface ethernet 0/1\r\n"
    "interface vlan 2\r\n"
    "ip route-static\r\n"
    "user-interface vty 0 4\r\n"
    "vlan 3\r\n"
    "monitor-port <interface_type interface_num>\r\n"
    "port\r\n"
    "description  string\r\n"
    "stp\r\n"
    "isolate-user-vlan <x> secondary <list>\r\n"
    "copy\r\n"
    "save\r\n"
    "reset\r\n"
    "reboot\r\n"
    "quit\r\n"
    "\r\n"

    "?\?]port\r\n"
    "=\r\n"
    "mirror <interface_type interface_ num>\r\n"
    "mirror int_list observing-port int_type int_num\r\n"
    "\r\n"

    "?\?]duplex\r\n"
    "=\r\n"
    "half\r\n"
    "full\r\n"
    "auto\r\n"
    "\r\n"

    "?\?]speed\r\n"
    "=\r\n"
    "10\r\n"
    "100\r\n"
    "auto\r\n"
    "\r\n"

    "?\?]ip\r\n"
    "=\r\n"
    "route-static\r\n"
    "address\r\n"
    "\r\n"

    "?\?]mdi\r\n"
    "=\r\n"
    "across\r\n"
    "auto\r\n"
    "normal\r\n"
    "\r\n"

    "?\?link-type\r\n"
    "=\r\n"
    "trunk\r\n"
    "access\r\n"
    "hybrid\r\n"
    "\r\n"

    "?\?]stp\r\n"
    "=\r\n"
    "enable\r\n"
    "priority xxx\r\n"
    "root primary\r\n"
    "\r\n"

    "?\?]display\r\n"
    "=\r\n"
    "version\r\n"
    "current-configuration\r\n"
    "saved-configuration\r\n"
    "interface\r\n"
    "interface ethernet0/1\r\n"
    "ip route\r\n"
    "cdp nei\r\n"
    "\r\n"

    "?\?]user-interface\r\n"
    "=\r\n"
    "vty 0 4\r\n"
    "\r\n"

    "?\?]interface\r\n"
    "=\r\n"
    "vlan x\r\n"
    "ethernet 0/1\r\n"
    "ethernet 0/2\r\n"
    "ethernet 0/3\r\n"
    "ethernet 0/4\r\n"
    "ethernet 0/5\r\n"
    "ethernet 0/6\r\n"
    "ethernet 0/7\r\n"
    "ethernet 0/8\r\n"
    "\r\n"

    "?\?-Vlan-interfacex]\r\n"
    "=\r\n"
    "ip address <IP> <mask>\r\n"
    "\r\n"

    "?\?Ethernet0/x]\r\n"
    "=\r\n"
    "duplex {half|full|auto}\r\n"
    "speed {10|100|auto}\r\n"
    "flow-control                              (流量控制)\r\n"
    "mdi {across|auto|normal}\r\n"
    "port link-type {trunk|access|hybrid}\r\n"
    "port trunk permit vlan {id|all}\r\n"
    "port trunk encap dot1q\r\n"
    "port hybrid pvid vlan <id>\r\n"
    "port hybrid vlan <1,2,...> untagged\r\n"
    "set cost <number>\r\n"
    "shutdown|undo shutdown\r\n"
    "quit\r\n"
    "\r\n"

    "?\?x]port\r\n"
    "=\r\n"
    "link-type {trunk|access|hybrid}\r\n"
    "trunk permit vlan {id|all}\r\n"
    "trunk encap dot1q\r\n"
    "hybrid pvid vlan <id>\r\n"
    "hybrid vlan <1,2,...> untagged\r\n"
    "\r\n"

    "?\?vlanx]\r\n"
    "=\r\n"
    "port ethernet 0/x\r\n"
    "port ethernet 0/x to ethernet 0/y\r\n"
    "example:\r\n"
    "port e0/1\r\n"
    "port e0/1 to e0/4\r\n"
    "\r\n"

    "?\?vlanx]port\r\n"
    "=\r\n"
    "ethernet 0/x\r\n"
    "ethernet 0/x to ethernet 0/y\r\n"
    "example:\r\n"
    "e0/1\r\n"
    "e0/1 to e0/4\r\n"
    "\r\n"

    "?\?-ui-vty0-4]\r\n"
    "=\r\n"
    "authentication-mode password\r\n"
    "set authentication-mode password simple 222\r\n"
    "user privilege level 3\r\n"
    "quit\r\n"
    "\r\n"

    "?\?user-interface\r\n"
    "=\r\n"
    "vty 0 4\r\n"
    "console 0\r\n"
    "\r\n"

    "?\?";

// Completion words behind a marker: "/" router, "?" switch, "#" host; each ends at ".".
constexpr std::string_view kCompletionText =
    ".路由器tab帮助\r\n"
    "/0x2142.\r\n"
    "/area.\r\n"
    "/access.\r\n"
    "/address.\r\n"
    "/address-group.\r\n"
    "/authentication-mode.\r\n"
    "/blackhole.\r\n"
    "/config.\r\n"
    "/console.\r\n"
    "/confreg.\r\n"
    "/configure.\r\n"
    "/cipher.\r\n"
    "/clock.\r\n"
    "/clear.\r\n"
    "/current-configuration.\r\n"
    "/default.\r\n"
    "/disconnetc.\r\n"
    "/disable.\r\n"
    "/dead-interval.\r\n"
    "/debuging.\r\n"
    "/destination.\r\n"
    "/equal.\r\n"
    "/deny.\r\n"
    "/direct.\r\n"
    "/display.\r\n"
    "/echo.\r\n"
    "/echo-reply.\r\n"
    "/ethernet.\r\n"
    "/erase.\r\n"
    "/enable.\r\n"
    "/encapsulation.\r\n"
    "/event.\r\n"
    "/frame-relay.\r\n"
    "/firewall.\r\n"
    "/global.\r\n"
    "/greater-than.\r\n"
    "/less-than.\r\n"
    "/normal.\r\n"
    "/not-equal.\r\n"
    "/range.\r\n"
    "/hello-interval.\r\n"
    "/hostname.\r\n"
    "/icmp.\r\n"
    "/icmp-type.\r\n"
    "/import-route.\r\n"
    "/ip-address.\r\n"
    "/interface.\r\n"
    "/input.\r\n"
    "/inbound.\r\n"
    "/inside.\r\n"
    "/interval.\r\n"
    "/intf-type.\r\n"
    "/login.\r\n"
    "/logout.\r\n"
    "/local-dlci.\r\n"
    "/local-user.\r\n"
    "/link-protocol.\r\n"
    "/multicast.\r\n"
    "/network.\r\n"
    "/neighbor.\r\n"
    "/normal.\r\n"
    "/ospf.\r\n"
    "/output.\r\n"
    "/outside.\r\n"
    "/outbound.\r\n"
    "/password.\r\n"
    "/packet.\r\n"
    "/packet-filter.\r\n"
    "/premit.\r\n"
    "/priority.\r\n"
    "/protocol.\r\n"
    "/running-config.\r\n"
    "/retransmit-interval.\r\n"
    "/reload.\r\n"
    "/route.\r\n"
    "/route-static.\r\n"
    "/reject.\r\n"
    "/range.\r\n"
    "/rule.\r\n"
    "/server.\r\n"
    "/secret.\r\n"
    "/simple.\r\n"
    "/source.\r\n"
    "/shutdown.\r\n"
    "/secondary.\r\n"
    "/switching.\r\n"
    "/startup-config.\r\n"
    "/stub.\r\n"
    "/sysname.\r\n"
    "/serial.\r\n"
    "/summary.\r\n"
    "/split-horizon.\r\n"
    "/terminal.\r\n"
    "/telnet.\r\n"
    "/version.\r\n"
    "/write.\r\n"
    "?\r\n"
    "?交换机tab帮助\r\n"
    "?access.\r\n"
    "?across.\r\n"
    "?address.\r\n"
    "?authentication-mode password.\r\n"
    "?clock.\r\n"
    "?configure.\r\n"
    "?console.\r\n"
    "?confreg.\r\n"
    "?currect-configuration.\r\n"
    "?default-gateway.\r\n"
    "?debugging.\r\n"
    "?database.\r\n"
    "?display.\r\n"
    "?disconnetc.\r\n"
    "?disable.\r\n"
    "?delete.\r\n"
    "?description.\r\n"
    "?duplex.\r\n"
    "?erase.\r\n"
    "?enable.\r\n"
    "?ethernet0/.\r\n"
    "?flow-control.\r\n"
    "?gateway.\r\n"
    "?hostname.\r\n"
    "?hybrid.\r\n"
    "?link-type.\r\n"
    "?link-aggregation.\r\n"
    "?interface.\r\n"
    "?isolate-user-vlan.\r\n"
    "?login.\r\n"
    "?logout.\r\n"
    "?mode.\r\n"
    "?multi.\r\n"
    "?mirror.\r\n"
    "?monitor-port.\r\n"
    "?normal.\r\n"
    "?observing-port.\r\n"
    "?password.\r\n"
    "?privilege.\r\n"
    "?priority.\r\n"
    "?permit.\r\n"
    "?pvid.\r\n"
    "?quit.\r\n"
    "?reload.\r\n"
    "?remove.\r\n"
    "?route-static.\r\n"
    "?running-config.\r\n"
    "?secondary.\r\n"
    "?secret.\r\n"
    "?set authentication-mode password\r\n"
    "?simple.\r\n"
    "?show.\r\n"
    "?shutdown.\r\n"
    "?terminal.\r\n"
    "?trunk.\r\n"
    "?telnet.\r\n"
    "?untagged.\r\n"
    "?user privilege level 3.\r\n"
    "?user-interface.\r\n"
    "?saved-configuration.\r\n"
    "?speed.\r\n"
    "?super.\r\n"
    "?system.\r\n"
    "?vlan.\r\n"
    "?write.\r\n"
    "#\r\n"
    "#计算机tab帮助\r\n"
    "#ifconfig.\r\n"
    "#default.\r\n"
    "#gateway.\r\n"
    "#route.\r\n"
    "#netmask.\r\n"
    "#eth0.\r\n"
    "#shutdown -h now.\r\n"
    "#init 0.\r\n"
    "#logout.\r\n"
    "#telnet.";

// True when `tail` is a suffix; the size test comes first so substr is never asked to start before
// the beginning.
bool endsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// The text from a 0-based index on; empty past the end.
std::string_view fromIndex(std::string_view s, std::size_t index) {
    return index >= s.size() ? std::string_view{} : s.substr(index);
}

// The text from the first `c` on; the whole text when there is none.
std::string_view fromFirst(std::string_view s, char c) {
    const auto p = s.find(c);
    return p == std::string_view::npos ? s : s.substr(p);
}

}  // namespace

// Views of the constant texts, valid for the whole run of the program.
std::string_view helpText() {
    return kHelpText;
}
std::string_view completionText() {
    return kCompletionText;
}

// Drops the last character of the screen's last line. A router or host line is then trimmed, while
// a switch line loses only one trailing blank. Example: "[Quidway]display ?" becomes
// "[Quidway]display" on a router.
std::string helpLine(std::string_view lastLine, ConsoleKind kind) {
    std::string line(lastLine);
    if (!line.empty()) line.pop_back();
    if (kind != ConsoleKind::Switch) return trim(line);
    if (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

// Builds the lookup key from the line helpLine left: the console's mark ("?" for a router, "?\?"
// for a switch) plus the part that names the context. The branches are tried in order, so a line
// with a blank is keyed on its last word whatever its prompt.
std::string helpKey(std::string_view line, ConsoleKind kind, std::string_view promptName) {
    const bool isSwitch = kind == ConsoleKind::Switch;
    const std::string mark = isSwitch ? "?\?" : "?";
    // After the bare prompt: the prompt without its system name ("]", ">", "-ui-vty0-4]").
    const auto afterName = [&] { return std::string(fromIndex(line, promptName.size() + 1)); };
    std::string key;
    // Example: "[Quidway]rule permit" gives "?permit"; only the text after the last blank counts.
    if (const auto blank = line.rfind(' '); blank != std::string_view::npos) {
        key = mark + std::string(line.substr(blank + 1));
    } else if (endsWith(line, "]")) {
        key = mark + afterName();
    } else if (contains(line, "]")) {
        key = mark + std::string(fromFirst(line, ']'));
    } else if (endsWith(line, ">")) {
        key = mark + afterName();
    } else {
        key = mark + std::string(fromFirst(line, '>'));
    }

    // Switch prompts carry their interface or VLAN, so such lines are mapped onto shared entries.
    // The checks run in order, and a later match replaces the key an earlier one set.
    if (isSwitch) {
        if (contains(line, "-Ethernet")) {
            // Inside an Ethernet view, a line that mentions "port" gets the port sub-entry; any
            // other line gets the interface entry.
            key = contains(line, "port") ? "?\?x]port" : "?\?Ethernet0/x]";
        }
        if (contains(line, "-Vlan-interface")) key = "?\?-Vlan-interfacex]";
        if (contains(line, "-vlan")) key = contains(line, "port") ? "?\?vlanx]port" : "?\?vlanx]";
        return key;
    }
    // An ACL view shares one entry only at its bare prompt. "[Quidway-acl-2000]rule" does not end
    // with "]" and keeps "?]rule" from above.
    if (contains(line, "-acl-") && endsWith(line, "]")) key = "?-acl-x]";
    // Any line holding "-E" or "-S" and no blank is treated this way. For example,
    // "[Quidway-Ethernet0]nat" becomes "?x]nat" and "[Quidway-Serial0]" becomes "?x]".
    if ((contains(line, "-E") || contains(line, "-S")) && !contains(line, " ")) {
        // Interface views share one set of entries, whatever the interface.
        const auto close = line.find(']');
        // Without a ']', the whole line becomes the tail of the key.
        key = "?x]" + std::string(close == std::string_view::npos ? line : line.substr(close + 1));
    }
    return key;
}

// The first occurrence of the key decides, so a key that also occurs earlier in the text is
// answered from there. Worked: "?]display" is first found at the router entry. Dropping one mark
// leaves "]display", "=", "version", and so on. The block runs from just after "=" up to the "?"
// that opens "?]user-interface", with its leading line break included.
std::string helpBlock(std::string_view key, ConsoleKind kind) {
    auto found = kHelpText.find(key);
    if (found == std::string_view::npos) found = 0;
    // The mark is skipped so that the search for the next "?" does not stop on the key's own
    // marks; a switch key has two of them.
    const std::size_t drop = kind == ConsoleKind::Switch ? 2 : 1;
    const std::string_view rest = fromIndex(kHelpText.substr(found), drop);
    // Between the first "=" and the first "?" of the rest: empty when the "?" comes
    // first, as for a key that occurs nowhere (the search then starts at the header).
    const auto eq = rest.find('=');
    const auto next = rest.find('?');
    // An empty result comes back when no later "?" closes the entry, or when that "?" falls at or
    // before the first entry line.
    if (next == std::string_view::npos) return {};
    const std::size_t start = eq == std::string_view::npos ? 0 : eq + 1;
    if (next <= start) return {};
    return std::string(rest.substr(start, next - start));
}

namespace {

// Runs only when the last screen line holds ">" or "]". Worked: "[Quidway]display ?" on a router
// gives the line "[Quidway]display" and the key "?]display". The display entry is appended, then
// "[Quidway]display " is written back so the user can go on typing.
void printHelp(ConsoleState& lab, ConsoleKind kind) {
    Screen& screen = lab.screen(kind);
    const std::string last = screen.lastLine();
    if (!contains(last, ">") && !contains(last, "]")) return;
    std::string line = helpLine(last, kind);
    // The block is appended before the line is written back, so the help sits between the line
    // that asked for it and its fresh copy.
    screen.appendLine(helpBlock(helpKey(line, kind, lab.promptName), kind));
    // The user goes on typing after the help: a word gets its separating blank back.
    if (!endsWith(line, "]") && !endsWith(line, ">")) line += ' ';
    // The line from helpLine, prompt included, becomes the new input line, so the words already
    // typed are kept after the help.
    screen.insert(line);
    promptShown(lab, kind);
}

}  // namespace

// Host consoles return at once; only router and switch consoles get context help from the timer.
void helpTimerTick(ConsoleState& lab, ConsoleKind kind) {
    if (kind == ConsoleKind::Host) return;
    // The timer is stopped before printing, so one request prints one block.
    lab.shell().stopTimer(helpTimer(kind));
    printHelp(lab, kind);
    // The flag is cleared before the replay below, so the keys typed while help was pending follow
    // the help and the rewritten line.
    lab.keys.helpWaiting[consoleIndex(kind)] = false;
    replayTypeAhead(lab, kind);
}

// Completes `word` to the first entry under the console's marker that starts with it, up to that
// entry's ".". Worked: router "sys" finds "/sys" in "/sysname." and returns "sysname". "int"
// returns "interface", because that line comes before "/interval." and "/intf-type.".
std::string completion(std::string_view word, ConsoleKind kind) {
    // Any kind other than router or switch uses the host marker "#".
    const char marker = kind == ConsoleKind::Switch ? '?' : kind == ConsoleKind::Router ? '/' : '#';
    const std::string key = marker + std::string(word);
    auto found = kCompletionText.find(key);
    if (found == std::string_view::npos) found = 0;
    const std::string_view rest = kCompletionText.substr(found);
    // The text opens with ".", so a word nothing begins with completes to empty.
    const auto dot = rest.find('.');
    if (dot == std::string_view::npos || dot == 0) return {};
    // Skips the marker and stops before the dot, so the whole entry word comes back, not only the
    // part still to type.
    return std::string(rest.substr(1, dot - 1));
}

// Completes for the console kind that is active, not for a kind the caller passes.
std::string help(const ConsoleState& lab, std::string_view word) {
    return completion(word, lab.activeKind);
}

}  // namespace parlek
