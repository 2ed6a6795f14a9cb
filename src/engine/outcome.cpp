/*
 * Turns reachability answers into what a console shows. yesno gives a fixed router or switch ping
 * transcript, hostYesno a fixed host one, and telnet makes the telnet decision. telnet takes a
 * target from the typed line and checks it through reaches with Traffic::Telnet. It then finds the
 * owning device and checks its "vty-login" and "vty-passwd" values. A device with a password is
 * returned by name, and a later call with PasswordAccepted grants the connection without checks.
 */
#include "engine/outcome.h"

#include <array>
#include <cctype>

#include "engine/answer.h"
#include "engine/engine_state.h"
#include "engine/lookups.h"
#include "model/naming.h"
#include "model/text.h"

namespace parlek {

namespace {

// The device a typed name stands for, from its first and third letters; empty if none.
std::string deviceOfName(std::string_view name) {
    // Case is ignored and the second character is never looked at. For example, "pca", "PxA" and
    // "RoB" give PCA, PCA and ROB. Hosts range from A to H, routers and switches from A to F.
    if (name.size() < 3) return {};
    const char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[2])));
    if (kind == 'P' && letter >= 'A' && letter <= 'H') return {'P', 'C', letter};
    if (kind == 'R' && letter >= 'A' && letter <= 'F') return {'R', 'O', letter};
    if (kind == 'S' && letter >= 'A' && letter <= 'F') return {'S', 'W', letter};
    return {};
}

}  // namespace

std::string firstAddress(const Store& store, const std::string& device) {
    std::vector<std::string> suffixes;
    switch (deviceKind(device)) {
        case DeviceKind::Host:
            suffixes = {" ip"};
            break;
        case DeviceKind::Switch:
            suffixes = {" ip"};
            for (char v = '1'; v <= '8'; ++v) suffixes.push_back(std::string("v") + v + " ip");
            for (char p = '1'; p <= '8'; ++p) suffixes.push_back(std::string("f") + p + " ip");
            break;
        case DeviceKind::Router:
            for (const char* sub : {"", "a", "b"}) {
                for (const char* port : {"f0", "f1", "s0", "s1"}) {
                    suffixes.push_back(std::string(port) + sub + " ip");
                }
            }
            break;
        default:
            break;
    }
    // A device of any other kind has no suffixes and yields empty. Only the text before the first
    // blank is returned, so any mask is dropped.
    for (const auto& s : suffixes) {
        const std::string_view address = beforeBlank(store.get(device, device + s));
        if (!address.empty()) return std::string(address);
    }
    return {};
}

namespace {

// Reachability, remote-login and password checks of a target address; `device` is
// the address's owner unless the caller names it. Empty when the login is granted.
std::string checkAddress(EngineState& lab, const std::string& address, std::string& device) {
    // Reachability is checked first, so an unreachable target answers "no" even when its owner
    // would also refuse the login.
    if (!reaches(lab, address, Traffic::Telnet)) return "no";
    if (device.empty()) {
        std::string found;
        // The owner is cut to three characters, so a port owner such as "ROAf0" becomes ROA.
        device = searchjk(lab.store(), address, found).substr(0, 3);
    }
    // Host devices, whose names start with "P", need no vty login. Any other device needs
    // "vty-login" to read exactly "login".
    if (lab.store().get(device, "vty-login") != "login" && device.substr(0, 1) != "P") {
        return "nolog";
    }
    // A non-empty password stops here and returns the device's name. telnetTarget keeps it until
    // the caller answers with a PasswordAccepted call.
    if (!lab.store().get(device, "vty-passwd").empty()) {
        lab.telnetTarget = device;
        return device;
    }
    return {};
}

// The console to open is derived from the text's first and third letters. Text that deviceOfName
// does not recognise is granted with nothing to open.
TelnetAnswer grant(const std::string& target) {
    return {"yes" + target, deviceOfName(target)};
}

}  // namespace

std::vector<std::string> yesno(bool reachable, std::string_view target) {
    const std::string t(target);
    // The replies, times and statistics are fixed; only the target text varies.
    std::vector<std::string> out{"PING" + t + ": 56 data bytes, press CTRL_C to break"};
    if (reachable) {
        static constexpr std::array<const char*, 5> times{"31", "31", "32", "32", "31"};
        for (const char* ms : times) {
            out.push_back("Reply from " + t + "bytes 56 Sequence=0 ttl=255 time = " + ms + " ms");
        }
        out.insert(out.end(), {"--- " + t + " ping statistics ---", "5 packets transmitted",
                               "5 packets received", "0.00% packet loss",
                               "round-trip min/avg/max = 31/31/32 ms"});
    } else {
        for (char seq = '0'; seq <= '4'; ++seq) {
            out.push_back(std::string("From icmp Sequence=") + seq +
                          " Destination Host Unreachable");
        }
        out.insert(out.end(), {"--- " + t + " ping statistics ---", "5 packets transmitted",
                               "0 packets received", "100% packet loss"});
    }
    // Each transcript ends with an empty line.
    out.emplace_back();
    return out;
}

std::vector<std::string> hostYesno(const EngineState& lab, bool reachable) {
    const std::string& source = lab.search.sourceAddress;
    const auto blank = source.find(' ');
    // It reads what the last search left in lab.search, so it belongs after reaches or pcping.
    // Only the address before any blank is shown.
    const std::string a = blank == std::string::npos ? source : source.substr(0, blank);
    std::vector<std::string> out;
    if (reachable) {
        for (const char* time : {"0.207", "0.100", "0.96", "0.96"}) {
            out.push_back("64 bytes from " + a + ": icmp_seq=1 ttl=128 time=" + time + " ms");
        }
        out.insert(out.end(), {"", "4packets transmitted, 4 received, 0% loss, time 2000ms"});
    } else {
        for (int i = 0; i < 4; ++i) {
            out.push_back("From " + a + " icmp_seq=1 Destination Host Unreachable");
        }
        out.insert(out.end(), {"", "4packets transmitted, 0 received, 100% loss, time 2000ms"});
    }
    out.emplace_back();
    return out;
}

TelnetAnswer telnet(EngineState& lab, std::string_view text, TelnetCall call) {
    std::string target(text);
    if (const auto p = text.find("telnet"); p != std::string_view::npos) {
        // The target starts seven characters after "telnet" (the word and one blank) and is at
        // most 15 characters long, enough for a dotted address such as 192.168.100.200. A line
        // that ends before that gives an empty target.
        target = p + 7 <= text.size() ? std::string(text.substr(p + 7, 15)) : std::string();
    }
    if (call == TelnetCall::PasswordAccepted) return grant(target);

    const bool addressForm = !target.empty() && target[0] >= '1' && target[0] <= '9' &&
                             target.find('.') != std::string::npos;
    if (addressForm) {
        std::string device;
        std::string refused = checkAddress(lab, target, device);
        if (!refused.empty()) return {refused, {}};
        // The console opened is the address's owner, not the typed address.
        return grant(device);
    }
    // A typed device name must earn the same checks as its address would.
    const std::string device = deviceOfName(target);
    // A name deviceOfName cannot map is granted as typed, with no console to open.
    if (device.empty()) return {"yes" + target, {}};
    const std::string address = firstAddress(lab.store(), device);
    if (address.empty()) return {"no", {}};
    // named is passed already filled, so checkAddress keeps the typed device instead of asking
    // searchjk for the address's owner.
    std::string named = device;
    std::string refused = checkAddress(lab, address, named);
    if (!refused.empty()) return {refused, {}};
    return grant(target);
}

}  // namespace parlek
