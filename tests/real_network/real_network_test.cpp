// Parlek's ping answers against real Linux networking.
//
//   real_network_test --cli PARLEK_CLI --switch REAL_NETWORK_SWITCH
//                     [--labs N] [--first-seed S] [--seed S] [--jobs J] [--no-acl] [--real-report]
//
// Each lab is generated from a seed, built once as a parlek-cli script typed into the
// consoles and once as Linux network namespaces, and every address is pinged from every
// host on both sides. The packet-level engine (`ping --real`, when parlek-cli has it)
// must agree with Linux on every ping. The classroom search may differ only where one of
// its two simplifications explains it:
//   return path  it follows the forward path only: the request reached the target on
//                Linux, the reply did not come back;
//   two cables   its same-network walks look two cables deep: a stretch of the ping's
//                path crosses more switches than the walk reaches.
// Pings to a switch's own addresses are not compared with the classroom search: it gives
// all of a switch's addresses the VLAN of the VLAN interface entered last.
// Exit status: 0 passed, 1 failed, 77 skipped (not root, or no network namespaces).
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <queue>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "lab_model.h"
#include "linux_lab.h"

namespace fs = std::filesystem;
using namespace realnet;

namespace {

// Namespace names, the work directory and the signal cleanup all start with this stem; a run adds
// its process id, so a run's names are this stem, the pid, then a worker letter or "probe".
const std::string kStem = "prn";

// Command-line settings; parseArgs fills them and every worker reads them unchanged.
struct Options {
    std::string cli;
    std::string switchProgram;
    int labs = 100;
    std::uint64_t firstSeed = 1;
    std::optional<std::uint64_t> onlySeed;
    int jobs = 4;  // labs at a time: mostly waiting for replies
    bool acls = true;
    bool explain = false;  // print every difference with the classroom search's own reason
    // A ping the packet engine answers otherwise than Linux fails the run;
    // --real-report only counts such pings, to survey a change of either side.
    bool realStrict = true;
};

// How one ping's comparison ends; only Unexplained fails a lab, together with a packet-engine
// disagreement under realStrict.
enum class Verdict { Agree, ReturnPath, TwoCables, SwitchAddress, Unexplained };

// Unexplained breaks out to the shared return below, so any value outside the listed ones also
// prints as "UNEXPLAINED".
const char* verdictName(Verdict v) {
    switch (v) {
        case Verdict::Agree:
            return "agree";
        case Verdict::ReturnPath:
            return "return path";
        case Verdict::TwoCables:
            return "two cables";
        case Verdict::SwitchAddress:
            return "switch address";
        case Verdict::Unexplained:
            break;
    }
    return "UNEXPLAINED";
}

// One (host, address) ping of a lab: owner is the device holding target, linux is filled from
// LinuxLab::ping, classroom and real from parlek-cli, and real stays empty when the packet engine
// is absent.
struct PingCase {
    std::string host;
    std::string target;
    std::string owner;
    PingResult linux;
    bool classroom = false;
    std::optional<bool> real;
    Verdict verdict = Verdict::Agree;
    std::string reason;  // the classroom search's recorded reason, with --explain
};

// One lab's result; a non-empty error means the comparison stopped early and pings may be only
// partly filled.
struct Outcome {
    Lab lab;
    std::string script;
    std::vector<PingCase> pings;
    std::string error;
    double seconds = 0;
};

// parlek-cli on the lab's script followed by one ping line per case; the answers in order.
std::optional<std::vector<bool>> askParlek(const std::string& cli, const std::string& dir,
                                           const std::string& script,
                                           const std::vector<PingCase>& pings, bool real,
                                           std::string& error,
                                           std::vector<std::string>* reasons = nullptr) {
    // The ping lines follow the script in the order of pings, so the n-th true/false answer read
    // back belongs to pings[n].
    std::ostringstream text;
    text << script;
    for (const auto& p : pings) {
        // With reasons requested each case is asked with "trace", which prints its answer line
        // followed by one reason line.
        text << (reasons != nullptr ? "trace " : "ping ") << (real ? "--real " : "") << p.host
             << ' ' << p.target << '\n';
    }
    // Classroom and packet-engine runs write different files in the lab's directory.
    const std::string file = dir + (real ? "/real.txt" : "/classroom.txt");
    std::ofstream(file) << text.str();
    std::string out;
    const int rc = runProcess({cli, "run", file}, &out);
    std::vector<bool> answers;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        // Only lines that are exactly "true" or "false" count as answers, so other output of the
        // script's commands is skipped.
        if (line == "true" || line == "false") {
            answers.push_back(line == "true");
            // The reason is taken to be the line right after its answer.
            if (reasons != nullptr && std::getline(lines, line)) reasons->push_back(line);
        }
    }
    // A non-zero exit or a count of answers different from the number of cases discards all
    // answers, with the whole output kept in the message.
    if (rc != 0 || answers.size() != pings.size()) {
        error = "parlek-cli exited " + std::to_string(rc) + ":\n" + out;
        return std::nullopt;
    }
    return answers;
}

// The switch a port identifier is cabled to, or empty.
std::string switchOf(const Lab& lab, const std::string& id) {
    // Only host and router port identifiers are looked up; any other device gives an empty peer
    // and so an empty result.
    std::string peer;
    const std::string dev = deviceOf(id);
    if (isHost(dev)) {
        peer = lab.hosts.at(dev).peer;
    } else if (isRouter(dev)) {
        peer = lab.routers.at(dev).ports.at(portOf(id)).peer;
    }
    return !peer.empty() && isSwitch(deviceOf(peer)) ? deviceOf(peer) : std::string();
}

// Switches on the layer-2 path between two ports, both ends included; 0 when at least
// one of them is not on a switch.
int switchesBetween(const Lab& lab, const std::string& a, const std::string& b) {
    // Breadth-first search over switch-to-switch cables; depth counts switches, so both ends on
    // one switch give 1, and host on S1 to host on S3 via S1–S2–S3 gives 3.
    const std::string from = switchOf(lab, a);
    const std::string to = switchOf(lab, b);
    if (from.empty() || to.empty()) return 0;
    std::map<std::string, int> depth{{from, 1}};
    std::queue<std::string> queue;
    queue.push(from);
    while (!queue.empty()) {
        const std::string s = queue.front();
        queue.pop();
        if (s == to) return depth[s];
        for (const auto& p : lab.switches.at(s).ports) {
            if (p.peer.empty() || !isSwitch(deviceOf(p.peer))) continue;
            const std::string n = deviceOf(p.peer);
            if (depth.count(n) == 0) {
                depth[n] = depth[s] + 1;
                queue.push(n);
            }
        }
    }
    // No switch path joins the two switches, so the result is 0 like a port without a switch.
    return 0;
}

// The router port that carries an address (main or sub-interface), or empty.
std::string routerPortWith(const Lab& lab, const std::function<bool(const std::string&)>& match) {
    // Routers and ports are walked in map order and the first match wins; a match on a
    // sub-interface returns the parent port's identifier (router name followed by port).
    for (const auto& [name, r] : lab.routers) {
        for (const auto& [port, p] : r.ports) {
            if (!p.address.empty() && match(p.address)) return name + port;
            for (const auto& s : p.subs) {
                if (match(s.address)) return name + port;
            }
        }
    }
    return {};
}

// Whether a stretch of the ping's path crosses more switches than the classroom walks
// reach: host to host in one network 3, host to router port 2 (its first-router search
// too), router port to the destination host 3.
bool beyondTwoCables(const Lab& lab, const PingCase& p) {
    // A host without an address never counts as a two-cables case.
    const Host& h = lab.hosts.at(p.host);
    if (h.address.empty()) return false;
    // A host target is reached at the host itself; a router target at the router port carrying
    // that address.
    const std::string targetPort =
        isHost(p.owner) ? p.owner
                        : routerPortWith(lab, [&](const std::string& a) { return a == p.target; });
    // Same network: the ping stays on layer 2, so compare the whole path with the walk depth, e.g.
    // 4 switches to a host exceeds 3 and counts.
    if (networkOf(h.address) == networkOf(p.target)) {
        return switchesBetween(lab, p.host, targetPort) > (isHost(p.owner) ? 3 : 2);
    }
    // Different networks: first the leg from the host to the router port holding its gateway
    // address, then the last router's leg to a host target.
    const std::string gateway =
        routerPortWith(lab, [&](const std::string& a) { return a == h.gateway; });
    if (!gateway.empty() && switchesBetween(lab, p.host, gateway) > 2) return true;
    // A router target is reached at the router itself, so there is no final host leg.
    if (!isHost(p.owner)) return false;
    // The last leg starts at the first router port, in map order, with an address in the target's
    // network.
    const std::string last = routerPortWith(
        lab, [&](const std::string& a) { return networkOf(a) == networkOf(p.target); });
    return !last.empty() && switchesBetween(lab, last, p.owner) > 3;
}

Outcome runLab(const Lab& lab, const Options& opt, const std::string& prefix,
               const std::string& dir, bool haveReal) {
    // Builds both sides, pings everything on Linux, asks parlek-cli, retries doubtful Linux misses
    // and classifies each ping.
    const auto start = std::chrono::steady_clock::now();
    Outcome o;
    o.lab = lab;
    o.script = lab.buildScript();
    std::vector<std::pair<std::string, std::string>> pairs;
    // Every host pings every address of the lab, including its own; pairs and o.pings share one
    // index.
    for (const auto& [host, h] : lab.hosts) {
        for (const auto& [address, owner] : lab.addresses()) {
            PingCase p;
            p.host = host;
            p.target = address;
            p.owner = owner;
            o.pings.push_back(p);
            pairs.emplace_back(host, address);
        }
    }
    fs::create_directories(dir);
    // One LinuxLab per lab, named with the worker's prefix; on the early returns below its
    // destructor removes what build() made.
    LinuxLab linux(prefix, opt.switchProgram, dir);
    if (!linux.build(lab)) {
        o.error = "Linux side: " + linux.error();
        return o;
    }
    const auto results = linux.ping(pairs);
    // LinuxLab::ping returns results in the order of pairs, so index i matches o.pings[i].
    for (std::size_t i = 0; i < results.size(); ++i) o.pings[i].linux = results[i];
    std::string error;
    std::vector<std::string> reasons;
    const auto classroom =
        askParlek(opt.cli, dir, o.script, o.pings, false, error, opt.explain ? &reasons : nullptr);
    if (!classroom) {
        o.error = "classroom search: " + error;
        return o;
    }
    std::optional<std::vector<bool>> real;
    if (haveReal) {
        // The packet engine is asked the same cases; its failure stops the lab like a classroom
        // failure.
        real = askParlek(opt.cli, dir, o.script, o.pings, true, error);
        if (!real) {
            o.error = "packet-level engine: " + error;
            return o;
        }
    }
    // A reply slower than a second on a busy machine must not pass for a lost one: an
    // unanswered ping that would fail the run is tried once more, with time to spare.
    std::vector<std::size_t> retry;
    std::vector<std::pair<std::string, std::string>> retryPairs;
    for (std::size_t i = 0; i < o.pings.size(); ++i) {
        const PingResult& r = o.pings[i].linux;
        // Retried only when the miss would fail the run: the classroom search says yes but the
        // request never arrived (Unexplained, as a delivered request makes it a return-path case),
        // or the packet engine says yes.
        if (!r.answered && (((*classroom)[i] && !r.delivered) || (real && (*real)[i]))) {
            retry.push_back(i);
            retryPairs.push_back(pairs[i]);
        }
    }
    if (!retry.empty()) {
        const auto second = linux.ping(retryPairs, 3000);
        for (std::size_t k = 0; k < retry.size(); ++k) {
            PingResult& r = o.pings[retry[k]].linux;
            // The second answer replaces the first, while a request delivered in either round
            // stays delivered.
            r.answered = second[k].answered;
            r.delivered = r.delivered || second[k].delivered;
        }
    }
    // All Linux pings are done, so the namespaces are removed before the slower classification.
    linux.teardown();
    for (std::size_t i = 0; i < o.pings.size(); ++i) {
        PingCase& p = o.pings[i];
        p.classroom = (*classroom)[i];
        // reasons is empty without --explain, leaving reason empty.
        if (i < reasons.size()) p.reason = reasons[i];
        if (real) p.real = (*real)[i];
        const bool linuxAnswer = p.linux.answered;
        // Switch-owned targets are set apart before any other test, so they never get Agree,
        // ReturnPath or TwoCables.
        if (isSwitch(p.owner)) {
            p.verdict = Verdict::SwitchAddress;
        } else if (p.classroom == linuxAnswer) {
            p.verdict = Verdict::Agree;
        } else if (p.classroom) {
            // Classroom yes, Linux no: explained only when the request reached the target and the
            // reply was lost.
            p.verdict = p.linux.delivered ? Verdict::ReturnPath : Verdict::Unexplained;
        } else {
            // Classroom no, Linux yes: explained only when some stretch of the path is deeper than
            // the classroom walks.
            p.verdict = beyondTwoCables(lab, p) ? Verdict::TwoCables : Verdict::Unexplained;
        }
    }
    // A switch's addresses all take the VLAN of its VLAN interface entered last ("sw-vlan");
    // such a difference must vanish once "sw-vlan" names the target's own VLAN.
    std::ostringstream again;
    // Indices into o.pings of the switch-address cases put in the follow-up script, in the order
    // their ping lines are written.
    std::vector<std::size_t> asked;
    for (std::size_t i = 0; i < o.pings.size(); ++i) {
        const PingCase& p = o.pings[i];
        // Only switch-address pings where the classroom answer differs from Linux are checked
        // again.
        if (p.verdict != Verdict::SwitchAddress || p.classroom == p.linux.answered) continue;
        for (const auto& [vlan, address] : lab.switches.at(p.owner).vlanInterfaces) {
            // Each VLAN interface of the owner that holds the target address sets sw-vlan to its
            // VLAN before the ping.
            if (address == p.target) again << "set " << p.owner << " sw-vlan=" << vlan << '\n';
        }
        again << "ping " << p.host << ' ' << p.target << '\n';
        asked.push_back(i);
    }
    if (!asked.empty()) {
        std::ofstream(dir + "/sw-vlan.txt") << o.script << again.str();
        std::string out;
        const int rc = runProcess({opt.cli, "run", dir + "/sw-vlan.txt"}, &out);
        std::istringstream lines(out);
        std::string line;
        std::size_t k = 0;
        // Each output line is paired in order with the next asked case; a case whose answer now
        // matches Linux keeps SwitchAddress.
        while (rc == 0 && std::getline(lines, line) && k < asked.size()) {
            PingCase& p = o.pings[asked[k++]];
            if ((line == "true") != p.linux.answered) p.verdict = Verdict::Unexplained;
        }
        // Cases left without an answer line, after a non-zero exit or short output, count as
        // Unexplained.
        for (; k < asked.size(); ++k) o.pings[asked[k]].verdict = Verdict::Unexplained;
    }
    o.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return o;
}

// What a lab exercises, for the run's summary.
std::vector<std::string> features(const Lab& lab) {
    // A set keeps each feature name once per lab and returns the names in sorted order.
    std::set<std::string> f;
    for (const auto& [name, r] : lab.routers) {
        for (const auto& [port, p] : r.ports) {
            if (!p.subs.empty()) f.insert("router-on-a-stick");
            if (p.shut) f.insert("shut port");
            // A port whose name starts with 's' is taken as serial; the feature needs a router on
            // the other end and a clock rate on neither end.
            if (port[0] == 's' && !p.peer.empty() && isRouter(deviceOf(p.peer)) && !p.clock &&
                !lab.routers.at(deviceOf(p.peer)).ports.at(portOf(p.peer)).clock) {
                f.insert("serial without clock");
            }
        }
        for (const auto& route : r.routes) {
            f.insert(route.network == "0.0.0.0" ? "default route" : "static route");
        }
        if (!r.acls.empty()) f.insert("packet filter");
    }
    for (const auto& [name, s] : lab.switches) {
        if (s.layer3) f.insert("layer-3 switch");
        for (const auto& p : s.ports) {
            if (p.trunk) f.insert("trunk");
            if (!p.trunk && p.vlan != 1) f.insert("access VLAN");
        }
    }
    for (const auto& [name, h] : lab.hosts) {
        if (!h.address.empty() && h.gateway.empty()) f.insert("host without gateway");
        // A gateway address ending in ".254" marks this feature; the length test keeps compare
        // inside the string.
        if (!h.gateway.empty() && h.gateway.size() > 4 &&
            h.gateway.compare(h.gateway.size() - 4, 4, ".254") == 0) {
            f.insert("host with unused gateway");
        }
    }
    // Switch chains: the most switches on one layer-2 path between two hosts.
    for (const auto& [a, ha] : lab.hosts) {
        for (const auto& [b, hb] : lab.hosts) {
            if (switchesBetween(lab, a, b) >= 4) f.insert("4 switches between hosts");
        }
    }
    return {f.begin(), f.end()};
}

// False when the packet engine was not asked, so labs without it are judged by the classroom
// verdicts alone.
bool realDisagrees(const PingCase& p) {
    return p.real && *p.real != p.linux.answered;
}

// Prints a failing lab's description, script and only the pings that fail it: Unexplained verdicts
// or packet-engine disagreements.
void printLabDetail(const Outcome& o) {
    std::cout << "---- lab: " << o.lab.describe();
    // Shows how to rerun the lab alone when it has a non-zero seed.
    if (o.lab.seed != 0) std::cout << "(again alone: --seed " << o.lab.seed << ")\n";
    std::cout << "---- script\n" << o.script;
    std::cout << "---- pings that fail the check (host target: linux classroom real verdict)\n";
    for (const auto& p : o.pings) {
        if (p.verdict != Verdict::Unexplained && !realDisagrees(p)) continue;
        std::cout << "  ping " << p.host << ' ' << p.target << ": linux "
                  << (p.linux.answered ? "true" : "false")
                  << (p.linux.delivered ? " (request delivered)" : "") << ", classroom "
                  << (p.classroom ? "true" : "false") << ", real "
                  << (p.real ? (*p.real ? "true" : "false") : "-") << ", " << verdictName(p.verdict)
                  << '\n';
    }
}

// Removes this run's namespaces when the test is interrupted.
void watchSignals(sigset_t set) {
    // The signals are blocked in every thread (main blocks them before creating any), so sigwait
    // in this thread is where they arrive.
    std::thread([set] {
        int sig = 0;
        sigwait(&set, &sig);
        std::cout << "interrupted: removing this run's namespaces" << std::endl;
        removeStaleNamespaces(kStem);  // no-op for live runs of others
        std::string out;
        runProcess({"ip", "netns", "list"}, &out);
        std::istringstream lines(out);
        std::string line;
        // Worker prefixes and the probe namespace all begin with this run name, so a prefix test
        // finds every namespace of this process.
        const std::string mine = kStem + std::to_string(getpid());
        while (std::getline(lines, line)) {
            // The first word of each listed line is taken as the namespace name, dropping any text
            // after a space.
            const std::string name = line.substr(0, line.find(' '));
            // rfind(mine, 0) == 0 tests that the name starts with mine.
            if (name.rfind(mine, 0) == 0) runProcess({"ip", "netns", "del", name});
        }
        std::error_code ignored;
        fs::remove_all(fs::temp_directory_path() / mine, ignored);
        // _exit ends the process at once, without running destructors of the still-running
        // workers' labs.
        _exit(130);
    }).detach();
}

// A flag without a following value reads as an empty string, which atoi and strtoull turn into 0;
// an unknown flag fails the parse.
bool parseArgs(int argc, char** argv, Options& opt) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--cli") {
            opt.cli = value();
        } else if (a == "--switch") {
            opt.switchProgram = value();
        } else if (a == "--labs") {
            opt.labs = std::atoi(value().c_str());
        } else if (a == "--first-seed") {
            opt.firstSeed = std::strtoull(value().c_str(), nullptr, 10);
        } else if (a == "--seed") {
            opt.onlySeed = std::strtoull(value().c_str(), nullptr, 10);
        } else if (a == "--jobs") {
            // At least one worker, whatever number is given.
            opt.jobs = std::max(1, std::atoi(value().c_str()));
        } else if (a == "--explain") {
            opt.explain = true;
        } else if (a == "--no-acl") {
            opt.acls = false;
        } else if (a == "--real-report") {
            opt.realStrict = false;
        } else {
            return false;
        }
    }
    // Both programs are required; every other option has a default.
    return !opt.cli.empty() && !opt.switchProgram.empty();
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    if (!parseArgs(argc, argv, opt)) {
        std::cerr << "usage: real_network_test --cli PARLEK_CLI --switch SWITCH [--labs N] "
                     "[--first-seed S] [--seed S] [--jobs J] [--no-acl] [--real-report]\n";
        return 2;
    }
    // The two programs are made absolute before any child process runs them.
    opt.cli = fs::absolute(opt.cli).string();
    opt.switchProgram = fs::absolute(opt.switchProgram).string();
    // Skipping (77) comes before any namespace is touched.
    if (geteuid() != 0) {
        std::cout << "SKIP: network namespaces need root\n";
        return 77;
    }
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    // Blocking happens before the watcher and workers start, so every thread inherits the mask and
    // only sigwait takes these signals.
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    watchSignals(set);
    // Clears leftovers of earlier runs before this run's names are made.
    removeStaleNamespaces(kStem);

    // The process id keeps this run's names apart from other runs at the same time.
    const std::string run = kStem + std::to_string(getpid());
    const std::string probe = run + "probe";
    // A throwaway namespace tests whether namespaces can be made at all.
    if (runProcess({"ip", "netns", "add", probe}) != 0) {
        std::cout << "SKIP: ip netns is not available here\n";
        return 77;
    }
    // What this kernel and machine offer, said once.
    std::string out;
    // Only veth pairs are needed; the VLAN and bridge probes are only reported, since switches run
    // in user space.
    const bool veth = runProcess({"ip", "-n", probe, "link", "add", "name", "a", "type", "veth",
                                  "peer", "name", "b"}) == 0;
    const bool vlanModule = runProcess({"ip", "-n", probe, "link", "add", "link", "a", "name",
                                        "a.2", "type", "vlan", "id", "2"}) == 0;
    const bool bridgeModule =
        runProcess({"ip", "-n", probe, "link", "add", "name", "br", "type", "bridge"}) == 0;
    // With --no-acl the probe is skipped and iptables stays false, which is also passed to
    // generateLab.
    const bool iptables = opt.acls && runProcess({"ip", "netns", "exec", probe, "iptables-restore",
                                                  "--test", "/dev/null"}) == 0;
    // The probe namespace is removed whatever the probes found.
    runProcess({"ip", "netns", "del", probe});
    if (!veth) {
        std::cout << "SKIP: veth pairs cannot be made here\n";
        return 77;
    }
    const fs::path work = fs::temp_directory_path() / run;
    fs::create_directories(work);
    // A one-host script asking "ping --real": the packet engine counts as present only when the
    // run succeeds and prints exactly one true or false line.
    std::ofstream(work / "probe.txt") << "add host\nping --real PCA 127.0.0.1\n";
    out.clear();
    const bool haveReal = runProcess({opt.cli, "run", (work / "probe.txt").string()}, &out) == 0 &&
                          (out == "true\n" || out == "false\n");
    std::cout << "kernel: veth yes, 802.1Q module " << (vlanModule ? "yes" : "no") << ", bridge "
              << (bridgeModule ? "yes" : "no")
              << " (switches run in user space either way), packet filter "
              << (iptables ? "iptables" : "none (ACL cases left to the rule tables)") << '\n';
    std::cout << "packet-level engine (ping --real): "
              << (haveReal ? "present, compared on every ping" : "not in this parlek-cli") << '\n';

    // The two fixed labs first, then the generated ones.
    std::vector<Lab> labs{noReturnRouteLab(), fourSwitchChainLab()};
    if (opt.onlySeed) {
        labs.push_back(generateLab(*opt.onlySeed, iptables));
    } else {
        // Generated labs use consecutive seeds, e.g. --first-seed 5 --labs 3 gives seeds 5, 6 and
        // 7.
        for (int i = 0; i < opt.labs; ++i)
            labs.push_back(generateLab(opt.firstSeed + static_cast<std::uint64_t>(i), iptables));
    }
    // Outcomes are sized up front so each worker writes only the slots it took; the atomic counter
    // hands every lab index to exactly one worker.
    std::vector<Outcome> outcomes(labs.size());
    std::atomic<std::size_t> next{0};
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> workers;
    for (int j = 0; j < opt.jobs; ++j) {
        workers.emplace_back([&, j] {
            // Each worker gets its own letter after the run name, so labs built at the same time
            // use different namespace names.
            const std::string prefix = run + static_cast<char>('a' + j);
            // next++ is an atomic fetch-and-add, so a worker stops at the first index past the
            // last lab.
            for (std::size_t i = next++; i < labs.size(); i = next++) {
                outcomes[i] =
                    runLab(labs[i], opt, prefix, (work / std::to_string(i)).string(), haveReal);
                // A lab's files are removed once its outcome is stored.
                fs::remove_all(work / std::to_string(i));
            }
        });
    }
    for (auto& w : workers) w.join();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    fs::remove_all(work);

    // Statistics and the verdict.
    bool failed = false;
    std::map<Verdict, long> counts;
    long pings = 0, linuxTrue = 0, realCompared = 0, realAgree = 0, classroomCompared = 0;
    long switchPings = 0, switchDiffer = 0, switchStill = 0;
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        const Outcome& o = outcomes[i];
        // A lab that could not be compared fails the run and is shown with its script; its pings
        // are not counted.
        if (!o.error.empty()) {
            std::cout << "FAIL: " << o.lab.title << ": " << o.error << '\n';
            std::cout << "---- lab: " << o.lab.describe() << "---- script\n" << o.script;
            failed = true;
            continue;
        }
        bool bad = false;
        for (const auto& p : o.pings) {
            ++pings;
            if (p.linux.answered) ++linuxTrue;
            ++counts[p.verdict];
            // Switch-address pings are counted on their own and left out of the classroom
            // comparison count.
            if (isSwitch(p.owner)) {
                ++switchPings;
                if (p.classroom != p.linux.answered) ++switchDiffer;
                if (p.verdict == Verdict::Unexplained) ++switchStill;
            } else {
                ++classroomCompared;
            }
            if (p.real) {
                ++realCompared;
                if (*p.real == p.linux.answered) ++realAgree;
            }
            // A lab fails on any Unexplained ping, and on any packet-engine disagreement unless
            // --real-report is given.
            bad = bad || p.verdict == Verdict::Unexplained || (opt.realStrict && realDisagrees(p));
        }
        // Every classroom difference is printed with its reason, explained ones included.
        if (opt.explain) {
            for (const auto& p : o.pings) {
                if (p.classroom == p.linux.answered) continue;
                std::cout << "seed " << o.lab.seed << " ping " << p.host << ' ' << p.target
                          << ": classroom " << (p.classroom ? "true" : "false") << ", "
                          << verdictName(p.verdict) << ": " << p.reason << '\n';
            }
        }
        if (bad) {
            std::cout << "FAIL: " << o.lab.title << '\n';
            printLabDetail(o);
            failed = true;
        }
    }
    // Number of labs showing each feature, in feature name order.
    std::map<std::string, int> featureLabs;
    for (const auto& l : labs) {
        for (const auto& f : features(l)) ++featureLabs[f];
    }
    std::cout << "labs with:";
    for (const auto& [f, n] : featureLabs) std::cout << ' ' << f << ' ' << n << ',';
    std::cout << '\n';
    // The fixed labs must show their simplification.
    auto expect = [&](std::size_t lab, const std::string& host, const std::string& target,
                      Verdict v) {
        for (const auto& p : outcomes[lab].pings) {
            if (p.host == host && p.target == target && p.verdict == v) return;
        }
        std::cout << "FAIL: " << labs[lab].title << ": ping " << host << ' ' << target
                  << " is not a '" << verdictName(v) << "' difference\n";
        failed = true;
    };
    // The fixed labs must show each simplification at least once, so a change that hides it is
    // caught.
    expect(0, "PCA", "10.3.0.10", Verdict::ReturnPath);
    expect(1, "PCA", "10.1.0.11", Verdict::TwoCables);

    // Switch-address pings still differing after the sw-vlan rerun are Unexplained but belong to
    // the switch count, so they are taken out here.
    const long unexplained = counts[Verdict::Unexplained] - switchStill;
    // Differences among the compared pings, e.g. 1000 compared with 10 return path, 5 two cables
    // and none unexplained gives 985 agreeing, 98.5%.
    const long differ = counts[Verdict::ReturnPath] + counts[Verdict::TwoCables] + unexplained;
    // With nothing compared the percentage reads as 100.
    auto pct = [](long a, long b) {
        return b == 0 ? 100.0 : 100.0 * static_cast<double>(a) / static_cast<double>(b);
    };
    std::cout.setf(std::ios::fixed);
    std::cout.precision(1);
    std::cout << labs.size() << " labs (2 fixed, " << labs.size() - 2 << " generated), " << pings
              << " pings, " << linuxTrue << " answered on Linux, " << seconds << " s with "
              << opt.jobs << " jobs\n";
    std::cout << "classroom search: compared " << classroomCompared << ", agrees on "
              << classroomCompared - differ << " ("
              << pct(classroomCompared - differ, classroomCompared) << "%), differs on " << differ
              << ": return path " << counts[Verdict::ReturnPath] << ", two cables "
              << counts[Verdict::TwoCables] << ", unexplained " << unexplained << '\n';
    std::cout << "layer-3 switch addresses (not counted above): " << switchPings << " pings, "
              << switchDiffer << " differ, " << switchStill
              << " of them still differ when \"sw-vlan\" names the target's VLAN\n";
    // The packet-engine line appears only when parlek-cli has ping --real.
    if (haveReal) {
        std::cout << "packet-level engine: agrees with Linux on " << realAgree << " of "
                  << realCompared << " pings (" << pct(realAgree, realCompared) << "%)\n";
    }
    std::cout << (failed ? "FAILED" : "passed") << '\n';
    return failed ? 1 : 0;
}
