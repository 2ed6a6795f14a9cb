// What the user sees of a reachability answer: ping transcripts and telnet.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace parlek {

class EngineState;
class Store;

// The first address of a device in the order the owner search probes its keys; empty
// when it has none.
std::string firstAddress(const Store& store, const std::string& device);

// Router/switch ping transcript, one line each.
std::vector<std::string> yesno(bool reachable, std::string_view target);

// Host ping transcript; it names the host's own address, as the search left it.
std::vector<std::string> hostYesno(const EngineState& lab, bool reachable);

enum class TelnetCall {
    Typed,             // a line holding "telnet", or a name typed at a console
    PasswordAccepted,  // the caller checked the vty password of this device
};

struct TelnetAnswer {
    // "no" (unreachable), "nolog" (remote login not enabled), a device name (its vty
    // password is needed; also kept as lab.telnetTarget), or "yes" + target when the
    // connection is granted.
    std::string result;
    // The device whose console a granted connection opens; empty for none.
    std::string open;
};
TelnetAnswer telnet(EngineState& lab, std::string_view text, TelnetCall call = TelnetCall::Typed);

// telnet, then the granted device's console opened through the caller's context,
// which the engine does not know.
template <class Context>
std::string telnetAndOpen(Context& lab, std::string_view text,
                          TelnetCall call = TelnetCall::Typed) {
    TelnetAnswer answer = telnet(lab, text, call);
    if (!answer.open.empty()) lab.openDevice(answer.open);
    return std::move(answer.result);
}

}  // namespace parlek
