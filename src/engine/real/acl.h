// Access lists as a router applies them to real packets: basic lists match the source,
// advanced lists the protocol, source, destination, ICMP type and TCP ports.
#pragma once

#include <string>
#include <string_view>

#include "engine/real/address.h"

namespace parlek::real {

enum class Protocol { Icmp, Telnet };

// What a filter sees of a packet.
struct Flow {
    Ip source = 0;
    Ip destination = 0;
    Protocol protocol = Protocol::Icmp;
    bool reply = false;  // echo reply, or the server's side of the TCP connection
};

struct AclVerdict {
    bool permitted = true;
    bool matched = false;  // a rule decided; otherwise the router's default action did
    int rule = 0;          // 1-based position of the deciding rule in the list
    std::string_view ruleText;
    std::string_view number;  // the list number before "@"
};

// A binding "number@rule|rule|..." against one packet. Unmatched packets take the
// default action: only "permit" lets them pass.
AclVerdict evaluateAcl(std::string_view binding, const Flow& flow, std::string_view defaultAction);

// The same without a default: `matched` tells whether a rule applies.
AclVerdict matchAcl(std::string_view binding, const Flow& flow);

// "acl 101 rule 2 "deny ip any any"" or "acl 101 (no rule matches, firewall default deny)".
std::string describeVerdict(const AclVerdict& v);

}  // namespace parlek::real
