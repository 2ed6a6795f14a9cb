// What the user sees of a reachability answer: ping transcripts and telnet.
#pragma once

#include <string>
#include <string_view>

namespace parlek {

class Lab;
class Store;

// The first address of a device in the order the owner search probes its keys; empty
// when it has none.
std::string firstAddress(const Store& store, const std::string& device);

// Router/switch ping transcript, appended to the console of the active kind
// (nothing when the host console is active).
void yesno(Lab& lab, bool reachable, std::string_view target);

// Host ping transcript; it names the host's own address, as the search left it.
void hostYesno(Lab& lab, bool reachable);

enum class TelnetCall {
    Typed,             // a line holding "telnet", or a name typed at a console
    PasswordAccepted,  // the caller checked the vty password of this device
};

// "no" (unreachable), "nolog" (remote login not enabled), a device name (its vty
// password is needed; also kept as lab.telnetTarget), or "yes" + target when the
// connection is granted; then the target device's console is opened.
std::string telnet(Lab& lab, std::string_view text, TelnetCall call = TelnetCall::Typed);

}  // namespace parlek
