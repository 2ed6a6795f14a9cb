// Copies a file into a Windows share of the teacher machine over SMB.
#pragma once

#include <string>

namespace parlek {

struct SmbLogin {
    std::string user;  // empty: guest
    std::string password;
    std::string workgroup;
    int port = 0;  // 0: the library's usual ports
};

// Writes localFile to smb://host/share/remoteName, overwriting; false on any failure,
// with a reason in `error`.
bool smbCopy(const std::string& host, const std::string& share, const std::string& remoteName,
             const std::string& localFile, const SmbLogin& login, std::string& error);

}  // namespace parlek
