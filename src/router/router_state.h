// State the router interpreter shares across lines and routers (one value per run).
#pragma once

#include <string>

namespace parlek {

struct RouterState {
    std::string currentInterface;  // "f0", "f1", "s0", "s1" or "vty"
    std::string pendingRules;      // ACL rules typed since the last binding
    std::string aclNumber;         // set by `acl`
    std::string natPoolStart;      // first address of the last NAT address group
    // Values typed in the ROM monitor (the TFTP server also by the TFTP dialogue).
    std::string romIp;
    std::string romMask;
    std::string romTftpServer;
    std::string romTftpFile;
};

}  // namespace parlek
