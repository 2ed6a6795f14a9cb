/*
 * Holds the homework commands: showing sim.txt in the exercise window, and submitting the lab to
 * the teacher. Submission runs in a fixed order. First the lab is scored, the consoles and windows
 * are hidden, the workstation address is written to the store, and savep saves it, all inside one
 * Store::Batch scope. Then a typed name is cleaned into a file name, the store is flushed, and
 * sim.ini is copied both to the local ks.txt and to the teacher's folder.
 */
#include "classroom/submission.h"

#ifndef __EMSCRIPTEN__
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#endif

#include <cstring>

#include "classroom/self_test.h"
#include "classroom/summaries.h"
#include "classroom/teacher_link.h"
#include "lab/lab.h"
#include "model/encoding.h"
#include "model/file_ops.h"
#include "workspace/canvas.h"

namespace parlek {

namespace {

// When the cleaned name is cut at this length, the cut backs up over UTF-8 continuation bytes so
// that no character is split.
constexpr std::size_t kMaxNameBytes = 120;

bool reservedInFileName(char c) {
    return std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos;
}

// Removes leading and trailing blanks and dots. For example " .a. " gives "a", and a text made
// only of them gives "".
std::string stripEnds(std::string s) {
    const auto keep = s.find_first_not_of(" .");
    if (keep == std::string::npos) return {};
    s.erase(0, keep);
    s.erase(s.find_last_not_of(" .") + 1);
    return s;
}

std::string joinPath(std::string dir, std::string_view name) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir + std::string(name);
}

}  // namespace

// Trace of "a..b/c": '/' becomes '_', giving "a..b_c"; the ends are kept; the run ".." becomes
// "_"; the result is "a_b_c".
std::string safeFileName(std::string_view typed) {
    std::string cleaned;
    for (char ch : typed) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F) continue;
        cleaned += reservedInFileName(ch) ? '_' : ch;
    }
    // Dots at the ends go (a hidden or empty name); a run of dots inside becomes one
    // "_". Control characters are gone by now, so none can hide a "..".
    cleaned = stripEnds(std::move(cleaned));
    std::string out;
    for (std::size_t i = 0; i < cleaned.size();) {
        if (cleaned[i] != '.') {
            out += cleaned[i++];
            continue;
        }
        std::size_t end = i;
        while (end < cleaned.size() && cleaned[end] == '.') ++end;
        out += end - i >= 2 ? '_' : '.';
        i = end;
    }
    // `cut` first indexes the byte just past the limit; stepping back while it is a continuation
    // byte makes the substring end before a lead byte.
    if (out.size() > kMaxNameBytes) {
        std::size_t cut = kMaxNameBytes;
        while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
        // The ends are stripped again because the cut can leave a trailing dot or blank.
        out = stripEnds(out.substr(0, cut));
    }
    return out;
}

std::string workstationIPv4() {
    std::string found = "127.0.0.1";
#ifdef __EMSCRIPTEN__
    // A page has no interfaces to ask; the link sets Classroom::workstationAddress.
    return found;
#else
    ifaddrs* list = nullptr;
    // When the interfaces cannot be listed, the loopback fallback is returned.
    if (getifaddrs(&list) != 0) return found;
    for (const ifaddrs* a = list; a != nullptr; a = a->ifa_next) {
        if (a->ifa_addr == nullptr || a->ifa_addr->sa_family != AF_INET) continue;
        if ((a->ifa_flags & IFF_UP) == 0 || (a->ifa_flags & IFF_LOOPBACK) != 0) continue;
        sockaddr_in in{};
        // The address is copied into a local sockaddr_in before reading sin_addr.
        std::memcpy(&in, a->ifa_addr, sizeof in);
        char text[INET_ADDRSTRLEN] = {};
        if (inet_ntop(AF_INET, &in.sin_addr, text, sizeof text) != nullptr) {
            found = text;
            break;
        }
    }
    freeifaddrs(list);
    return found;
#endif
}

void N14Click(Lab& lab) {
    ExerciseWindow& w = lab.classroom.exercise;
    const auto data = readWholeFile(lab.filePath("sim.txt"));
    if (!data) {
        lab.shell().message(std::string(kNoExerciseFile));
        return;
    }
    // Bytes that decodeText does not accept are read through utf8OrGbk instead.
    w.text = decodeText(*data).value_or(utf8OrGbk(*data));
    w.visible = true;
}

bool N15Click(Lab& lab) {
    Classroom& c = lab.classroom;
    Shell& shell = lab.shell();
    // A refused submission stops before anything is scored, hidden or saved.
    if (!lab.submissionAllowed) {
        shell.message(std::string(kSubmitForbidden));
        return false;
    }
    const std::string teacher = c.link.teacherAddress;
    if (teacher.empty()) {
        shell.message(std::string(kNoTeacher));
        return false;
    }
    // An address already set in Classroom::workstationAddress wins over the interface scan.
    const std::string address =
        c.workstationAddress.empty() ? workstationIPv4() : c.workstationAddress;
    {
        Store::Batch batch(lab.store());
        // A weight the scoring cannot read has been reported; the lab goes in anyway.
        selfTest(lab);
        for (ConsoleKind k : {ConsoleKind::Router, ConsoleKind::Switch, ConsoleKind::Host}) {
            shell.closeConsole(k);
            lab.console(k).visible = false;
        }
        c.exercise.visible = false;
        c.report.visible = false;
        lab.scoreWindow.visible = false;
        lab.canvas.summaryVisible = false;
        lab.store().write("computer", "ip", address);
        savep(lab);
    }
    std::string name = safeFileName(
        shell.askText(std::string(kNamePrompt), std::string(kNameCaption), std::string()));
    // An empty cleaned name falls back to the workstation address, so the remote file becomes, for
    // example, "192.168.1.5.txt".
    if (name.empty()) name = address;
    const std::string remoteName = name + ".txt";

    Store& store = lab.store();
    store.flush();
    const std::string sim = lab.filePath("sim.ini");
    // The local ks.txt copy is attempted whatever happens to the share copy; a failed local copy
    // is reported, but it does not change the return value.
    const bool kept = store.copyFile(sim, lab.filePath("ks.txt"), Durability::Kept);
    const std::string share = lab.settings.get("teacher_share", "");
    std::string where;
    bool sent = false;
    // The teacher_share setting, with its "~" expanded, takes precedence over the teacher
    // machine's network share.
    if (!share.empty()) {
        where = joinPath(expandHome(share), remoteName);
        sent = store.copyFile(sim, where, Durability::Kept);
    } else {
        where = shell.shareLocation(teacher, remoteName);
        sent = shell.copyToShare(teacher, sim, remoteName);
    }
    if (!kept) shell.message(std::string(kLocalCopyFailed));
    shell.message(sent ? std::string(kSubmitted)
                       : std::string(kShareCopyFailed) + where + std::string(kShareCopyRetry));
    return sent;
}

}  // namespace parlek
