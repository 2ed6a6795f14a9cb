/*
 * Copies a local file into an SMB share through libsmbclient, returning false with a reason on any
 * failure. smbCopy checks the host, share and remote name, reads the whole file into memory, then
 * sets up a private context whose credential callback reads the SmbLogin stored as the context's
 * user data. The remote file is opened with create and truncate, written in a loop until every
 * byte is taken, and closed; the unique_ptr frees the context on every return path.
 */
#include "ui/smb_copy.h"

#include <fcntl.h>
#include <libsmbclient.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

namespace parlek {

namespace {

// libsmbclient asks for credentials through a callback; the login rides in the context.
void authenticate(SMBCCTX* ctx, const char*, const char*, char* workgroup, int wgLen, char* user,
                  int userLen, char* password, int pwLen) {
    // The SmbLogin pointer stored by smbCopy; it is valid only during that call, and null makes
    // the callback leave all fields as they are.
    const auto* login = static_cast<const SmbLogin*>(smbc_getOptionUserData(ctx));
    if (login == nullptr) return;
    // Copies at most len-1 bytes and always terminates, so a long value is cut short instead of
    // running past the buffer; len of zero or less writes nothing.
    auto put = [](char* to, int len, const std::string& value) {
        if (len <= 0) return;
        std::strncpy(to, value.c_str(), static_cast<std::size_t>(len - 1));
        to[len - 1] = '\0';
    };
    // An empty workgroup leaves the library's own value in place.
    if (!login->workgroup.empty()) put(workgroup, wgLen, login->workgroup);
    put(user, userLen, login->user.empty() ? std::string("guest") : login->user);
    put(password, pwLen, login->password);
}

struct ContextDeleter {
    // The second argument 1 asks the library to shut down connections and files even while still
    // in use.
    void operator()(SMBCCTX* ctx) const { smbc_free_context(ctx, 1); }
};

// The share path must not be steered elsewhere by the parts that come from outside.
bool safePart(const std::string& s) {
    // Rejects empty, dot and dot-dot parts, control bytes, and characters that would change the
    // URL's structure: path separators and the query, fragment and user-info markers. E.g. a/b and
    // x@host both fail.
    if (s.empty() || s == "." || s == "..") return false;
    for (unsigned char c : s) {
        if (c < 0x20 || c == '/' || c == '\\' || c == '?' || c == '#' || c == '@') return false;
    }
    return true;
}

}  // namespace

bool smbCopy(const std::string& host, const std::string& share, const std::string& remoteName,
             const std::string& localFile, const SmbLogin& login, std::string& error) {
    // All three parts are checked before any file is read or opened.
    if (!safePart(host) || !safePart(share) || !safePart(remoteName)) {
        error = "bad share path";
        return false;
    }
    std::ifstream in(localFile, std::ios::binary);
    if (!in) {
        error = "cannot read " + localFile;
        return false;
    }
    // An empty local file still creates an empty remote file, since the write loop is then
    // skipped.
    const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    std::unique_ptr<SMBCCTX, ContextDeleter> ctx(smbc_new_context());
    if (!ctx) {
        error = "no SMB context";
        return false;
    }
    // The context only keeps the pointer; login outlives ctx because ctx is freed when this
    // function returns. const_cast is needed only because the setter takes a plain void pointer;
    // authenticate reads it as const.
    smbc_setOptionUserData(ctx.get(), const_cast<SmbLogin*>(&login));
    smbc_setFunctionAuthDataWithContext(ctx.get(), authenticate);
    // With a user name, automatic anonymous login is turned off so a rejected login fails instead
    // of falling back; without one, the fallback stays allowed.
    smbc_setOptionNoAutoAnonymousLogin(ctx.get(), login.user.empty() ? 0 : 1);
    // A port outside 1 to 65535, including the default 0, leaves the library's own port choice.
    if (login.port > 0 && login.port <= 65535) {
        smbc_setPort(ctx.get(), static_cast<std::uint16_t>(login.port));
    }
    // On failure the deleter still frees the context.
    if (smbc_init_context(ctx.get()) == nullptr) {
        error = std::string("SMB init failed: ") + std::strerror(errno);
        return false;
    }
    const std::string url = "smb://" + host + "/" + share + "/" + remoteName;
    smbc_open_fn openFn = smbc_getFunctionOpen(ctx.get());
    smbc_write_fn writeFn = smbc_getFunctionWrite(ctx.get());
    smbc_close_fn closeFn = smbc_getFunctionClose(ctx.get());
    // Truncates any existing file of that name; mode 0644 applies when the file is created.
    SMBCFILE* file = openFn(ctx.get(), url.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (file == nullptr) {
        error = url + ": " + std::strerror(errno);
        return false;
    }
    std::size_t done = 0;
    while (done < data.size()) {
        // A write may take fewer bytes than offered; done advances by what was actually written.
        const ssize_t n = writeFn(ctx.get(), file, data.data() + done, data.size() - done);
        // Zero counts as failure too, so a write that makes no progress cannot loop forever.
        if (n <= 0) {
            error = url + ": " + std::strerror(errno);
            closeFn(ctx.get(), file);
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    // A failed close is reported as a failed copy.
    if (closeFn(ctx.get(), file) != 0) {
        error = url + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace parlek
