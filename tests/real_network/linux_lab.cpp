/*
 * Builds a generated lab out of Linux network namespaces and probes it with raw ICMP. build
 * creates one namespace per router, host and layer-3 switch, plus a wire namespace, and sets
 * kernel parameters in each. It makes every cable a veth pair, configures addresses and routes
 * through ip batch files written into workDir_, loads each router's ACLs with iptables-restore,
 * and last starts the switch program inside the wire, whose ports are the veth ends left there.
 * ping sends echo requests from source namespaces while every namespace listens. namespaces_ and
 * switchPid_ record what build made, so teardown, which the destructor also runs, can undo even a
 * partial build.
 */
#include "linux_lab.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <latch>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

// Passed to posix_spawnp so that each child gets the caller's environment.
extern char** environ;

namespace realnet {

namespace {

// Runs fn on a thread that has entered the network namespace `name`; false when the
// namespace cannot be entered.
bool inNetns(const std::string& name, const std::function<void()>& fn) {
    // setns moves only the calling thread, so a short-lived thread enters the namespace and runs
    // fn there, leaving the caller's namespace as it was. ok is read only after the join.
    bool ok = false;
    std::thread t([&] {
        const int fd = open(("/var/run/netns/" + name).c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return;
        ok = setns(fd, CLONE_NEWNET) == 0;
        close(fd);
        if (ok) fn();
    });
    t.join();
    return ok;
}

void writeFile(const std::string& path, const std::string& text) {
    // Write errors are ignored; build uses this for /proc/sys values and batch files alike.
    std::ofstream(path) << text;
}

// Names one cable end and sets inWire when that end belongs in the wire namespace. A host end is
// "eth0" in the host's own namespace, and a router port without sub-interfaces keeps its port
// name, such as "f0", in the router's namespace. Any other end, switch ports and sub-interface
// router ports alike, keeps its full identifier, such as "SWAf3", inside the wire.
std::string ifaceOf(const Lab& lab, const std::string& id, bool& inWire) {
    const std::string dev = deviceOf(id);
    inWire = true;
    if (isHost(dev)) {
        inWire = false;
        return "eth0";
    }
    if (isRouter(dev) && lab.routers.at(dev).ports.at(portOf(id)).subs.empty()) {
        inWire = false;
        return portOf(id);
    }
    return id;
}

// An empty allowed list is written as "-" so that the port line keeps its third field.
std::string allowedText(const std::string& allowed) {
    return allowed.empty() ? "-" : allowed;
}

// Adds the data as big-endian 16-bit words in one's complement, padding a trailing odd byte with a
// zero low byte. Carries are folded back in until the sum fits in 16 bits, and the result is
// complemented; the caller sums with the checksum field still zero.
std::uint16_t checksum(const unsigned char* data, std::size_t n) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i + 1 < n; i += 2)
        sum += static_cast<std::uint32_t>(data[i] << 8 | data[i + 1]);
    if (n % 2 != 0) sum += static_cast<std::uint32_t>(data[n - 1] << 8);
    while ((sum >> 16) != 0) sum = (sum & 0xffff) + (sum >> 16);
    return static_cast<std::uint16_t>(~sum);
}

// Every network in a lab is a /24 and every other term a single host; callers drop "any" before
// calling.
std::string iptablesTerm(const std::string& term, bool isNet) {
    return isNet ? term + "/24" : term + "/32";
}

// The filters of one router as an iptables-restore file. An inbound binding filters every
// packet entering its interface, for the router itself too; an outbound one only what the
// router forwards out of it, as on a Quidway router: what the router sends itself, its
// ping replies included, is never filtered on the way out. Unmatched packets take the
// router's default action.
std::string iptablesRules(const Router& r) {
    // Each ACL gets its own chain, declared first, holding its rules in order and ending with a
    // jump to the default action. A packet that a bound ACL does not match is therefore dropped
    // unless firewallPermit is true. Example: an inbound ACL on "f0" becomes chain "acl-f0-in",
    // reached from both INPUT and FORWARD for packets arriving on f0.
    std::ostringstream out;
    out << "*filter\n:INPUT ACCEPT [0:0]\n:FORWARD ACCEPT [0:0]\n:OUTPUT ACCEPT [0:0]\n";
    for (const Acl& acl : r.acls) {
        out << ":acl-" << acl.port << (acl.inbound ? "-in" : "-out") << " - [0:0]\n";
    }
    const bool permit = r.firewallPermit.value_or(false);
    for (const Acl& acl : r.acls) {
        const std::string chain = "acl-" + acl.port + (acl.inbound ? "-in" : "-out");
        for (const AclRule& rule : acl.rules) {
            out << "-A " << chain;
            if (rule.src != "any") out << " -s " << iptablesTerm(rule.src, rule.srcNet);
            // Basic lists leave dst empty, so they match on source alone.
            if (!rule.dst.empty() && rule.dst != "any") {
                out << " -d " << iptablesTerm(rule.dst, rule.dstNet);
            }
            out << " -j " << (rule.permit ? "ACCEPT" : "DROP") << '\n';
        }
        out << "-A " << chain << " -j " << (permit ? "ACCEPT" : "DROP") << '\n';
        if (acl.inbound) {
            out << "-A INPUT -i " << acl.port << " -j " << chain << '\n';
            out << "-A FORWARD -i " << acl.port << " -j " << chain << '\n';
        } else {
            out << "-A FORWARD -o " << acl.port << " -j " << chain << '\n';
        }
    }
    out << "COMMIT\n";
    return out.str();
}

// Children start with no signal blocked, whatever the calling thread blocks.
const posix_spawnattr_t* defaultSignals() {
    // Built once on first use, through static initialisation, then shared by every spawn in this
    // file and never destroyed.
    static posix_spawnattr_t attr = [] {
        posix_spawnattr_t a;
        posix_spawnattr_init(&a);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&a, &none);
        posix_spawnattr_setflags(&a, POSIX_SPAWN_SETSIGMASK);
        return a;
    }();
    return &attr;
}

}  // namespace

// Runs argv[0], looked up on PATH, and returns its exit status, or 128 plus the signal number when
// it was killed. It returns -1 when the pipe, the spawn or the wait fails. Standard input is
// /dev/null; with output set, stdout and stderr are both appended to it, otherwise both are
// discarded.
int runProcess(const std::vector<std::string>& argv, std::string* output) {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    int pipefd[2] = {-1, -1};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (output != nullptr) {
        // The pipe is close-on-exec, and the dup2 actions give the child plain copies on 1 and 2,
        // so only those stay open in it.
        if (pipe2(pipefd, O_CLOEXEC) != 0) return -1;
        posix_spawn_file_actions_adddup2(&actions, pipefd[1], 1);
        posix_spawn_file_actions_adddup2(&actions, pipefd[1], 2);
    } else {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    }
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, args[0], &actions, defaultSignals(), args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (output != nullptr) {
        // The parent closes its write end before reading, so read sees end of file once the
        // child's copies close. Reading everything before waitpid keeps a child that fills the
        // pipe from blocking.
        close(pipefd[1]);
        if (rc == 0) {
            char buf[4096];
            ssize_t n;
            while ((n = read(pipefd[0], buf, sizeof buf)) > 0)
                output->append(buf, static_cast<std::size_t>(n));
        }
        close(pipefd[0]);
    }
    if (rc != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) < 0) return -1;
    // Example: a child killed by SIGKILL (9) gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Deletes namespaces whose name is stem followed by digits when /proc has no entry for that
// number: "<stem>4711ROA" is removed once process 4711 is gone. Names are collected first and
// deleted after closedir, so the directory is not changed while it is being read.
void removeStaleNamespaces(const std::string& stem) {
    DIR* d = opendir("/var/run/netns");
    if (d == nullptr) return;
    std::set<std::string> stale;
    while (dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name.rfind(stem, 0) != 0) continue;
        std::size_t i = stem.size();
        std::string pid;
        while (i < name.size() && std::isdigit(static_cast<unsigned char>(name[i])) != 0)
            pid += name[i++];
        if (pid.empty()) continue;
        if (access(("/proc/" + pid).c_str(), F_OK) != 0) stale.insert(name);
    }
    closedir(d);
    for (const auto& name : stale) runProcess({"ip", "netns", "del", name});
}

// A port is in service only when it is cabled and not shut. An ethernet port then always is, while
// a serial port also needs a router's serial port at the far end and exactly one of the two ends
// supplying the clock; both clocked, or neither, gives false.
bool portInService(const Lab& lab, const std::string& router, const std::string& port) {
    const RouterPort& p = lab.routers.at(router).ports.at(port);
    if (p.peer.empty() || p.shut) return false;
    if (port[0] != 's') return true;
    const std::string far = deviceOf(p.peer);
    if (!isRouter(far) || portOf(p.peer)[0] != 's') return false;
    return p.clock != lab.routers.at(far).ports.at(portOf(p.peer)).clock;
}

LinuxLab::LinuxLab(std::string prefix, std::string switchProgram, std::string workDir)
    : prefix_(std::move(prefix)),
      switchProgram_(std::move(switchProgram)),
      workDir_(std::move(workDir)) {}

LinuxLab::~LinuxLab() {
    teardown();
}

// Resets switchPid_ and clears namespaces_, so a second call does nothing. The switch program gets
// SIGTERM and is reaped before the namespaces go, and -force keeps the batch running past a
// namespace that is already gone.
void LinuxLab::teardown() {
    if (switchPid_ > 0) {
        kill(switchPid_, SIGTERM);
        int status = 0;
        waitpid(switchPid_, &status, 0);
        switchPid_ = -1;
    }
    if (!namespaces_.empty()) {
        std::ostringstream batch;
        for (const auto& n : namespaces_) batch << "netns del " << n << '\n';
        writeFile(workDir_ + "/del.batch", batch.str());
        runProcess({"ip", "-force", "-batch", workDir_ + "/del.batch"});
        namespaces_.clear();
    }
}

bool LinuxLab::build(const Lab& lab) {
    // error_ gives the reason for a false return; it is cleared at the start of each build.
    error_.clear();
    // Namespaces: one per host, router and layer-3 switch, and the wire.
    std::vector<std::string> devices;
    for (const auto& [name, r] : lab.routers) devices.push_back(name);
    for (const auto& [name, h] : lab.hosts) devices.push_back(name);
    for (const auto& [name, s] : lab.switches) {
        if (s.layer3) devices.push_back(name);
    }
    std::ostringstream add;
    add << "netns add " << wire() << '\n';
    for (const auto& d : devices) add << "netns add " << ns(d) << '\n';
    writeFile(workDir_ + "/add.batch", add.str());
    // Recorded before the batch runs, so teardown also deletes whichever namespaces a failing
    // batch did create.
    namespaces_.push_back(wire());
    for (const auto& d : devices) namespaces_.push_back(ns(d));
    if (runProcess({"ip", "-batch", workDir_ + "/add.batch"}) != 0) {
        error_ = "ip netns add failed";
        return false;
    }

    // Kernel settings before any interface exists, so that "default" covers them all:
    // no IPv6 chatter, no reverse-path filter, no redirects, ARP answered only for the
    // addresses of the asking interface, forwarding on routers and routing switches.
    auto settings = [](bool forward) {
        // Each call returns a closure for inNetns to run inside one namespace, so the
        // /proc/sys/net writes apply to that namespace only.
        return [forward] {
            const std::vector<std::pair<const char*, const char*>> values{
                {"ipv4/ip_forward", forward ? "1" : "0"},
                {"ipv6/conf/all/disable_ipv6", "1"},
                {"ipv6/conf/default/disable_ipv6", "1"},
                {"ipv4/conf/all/rp_filter", "0"},
                {"ipv4/conf/default/rp_filter", "0"},
                {"ipv4/conf/all/accept_redirects", "0"},
                {"ipv4/conf/default/accept_redirects", "0"},
                {"ipv4/conf/all/send_redirects", "0"},
                {"ipv4/conf/default/send_redirects", "0"},
                {"ipv4/conf/all/arp_ignore", "1"},
                {"ipv4/conf/default/arp_ignore", "1"},
            };
            for (const auto& [key, value] : values) {
                writeFile(std::string("/proc/sys/net/") + key, value);
            }
        };
    };
    // The wire and the hosts never forward, routers always do, and layer-3 switches do only when
    // routing. && stops entering namespaces after the first failure.
    bool ok = inNetns(wire(), settings(false));
    for (const auto& [name, r] : lab.routers) ok = ok && inNetns(ns(name), settings(true));
    for (const auto& [name, h] : lab.hosts) ok = ok && inNetns(ns(name), settings(false));
    for (const auto& [name, s] : lab.switches) {
        if (s.layer3) ok = ok && inNetns(ns(name), settings(s.routing));
    }
    if (!ok) {
        error_ = "cannot enter a namespace";
        return false;
    }

    // Cables as veth pairs, each end in its device's namespace or in the wire.
    std::ostringstream links;
    // Holds batch text per device namespace, with the key "w" standing for the wire; operator[]
    // creates each ostringstream in place.
    std::map<std::string, std::ostringstream> perNs;
    std::vector<std::string> wireIfaces;
    // Example: a cable from ROAf0 to SWAf1, with f0 carrying no sub-interfaces, gives a veth named
    // f0 in ns("ROA") whose peer SWAf1 sits in the wire. Only SWAf1 is listed for bringing up
    // there.
    for (const auto& [a, b] : lab.cables) {
        bool wa = false;
        bool wb = false;
        const std::string ia = ifaceOf(lab, a, wa);
        const std::string ib = ifaceOf(lab, b, wb);
        const std::string na = wa ? wire() : ns(deviceOf(a));
        const std::string nb = wb ? wire() : ns(deviceOf(b));
        links << "link add name " << ia << " netns " << na << " type veth peer name " << ib
              << " netns " << nb << '\n';
        if (wa) wireIfaces.push_back(ia);
        if (wb) wireIfaces.push_back(ib);
    }
    std::ostringstream switches;
    for (const auto& [name, r] : lab.routers) {
        for (const auto& [port, p] : r.ports) {
            if (p.subs.empty() || p.peer.empty()) continue;
            // The sub-interfaces: a tagging switch between the cable and one veth per VLAN.
            switches << "switch " << name << port << "\nport " << name << port << " trunk ";
            std::string allowed;
            for (const auto& s : p.subs) allowed += std::to_string(s.vlan);
            switches << allowed << '\n';
            for (std::size_t i = 0; i < p.subs.size(); ++i) {
                // Sub-interface i gets the wire end "ROAf0a", "ROAf0b"… and the router end "f0a",
                // "f0b"…, and its wire end is an access port of its VLAN.
                const std::string w = name + port + static_cast<char>('a' + i);
                const std::string inner = port + static_cast<char>('a' + i);
                links << "link add name " << w << " netns " << wire() << " type veth peer name "
                      << inner << " netns " << ns(name) << '\n';
                wireIfaces.push_back(w);
                switches << "port " << w << " access " << p.subs[i].vlan << '\n';
            }
        }
    }
    for (const auto& [name, s] : lab.switches) {
        // Created VLANs are written as adjacent digits too: {1, 2, 3} gives "vlans 123". Uncabled
        // ports are left out below.
        switches << "switch " << name << "\nvlans ";
        for (int vlan : s.createdVlans()) switches << vlan;
        switches << '\n';
        for (int i = 0; i < 8; ++i) {
            const SwitchPort& p = s.ports[static_cast<std::size_t>(i)];
            if (p.peer.empty()) continue;
            const std::string id = name + "f" + std::to_string(i + 1);
            if (p.trunk) {
                switches << "port " << id << " trunk " << allowedText(p.allowed) << '\n';
            } else {
                switches << "port " << id << " access " << p.vlan << '\n';
            }
        }
        for (const auto& [vlan, address] : s.vlanInterfaces) {
            // A VLAN interface of a layer-3 switch, such as VLAN 2 on SWE, becomes "SWEv2", an
            // access port of VLAN 2 in the wire. It is paired with "v2" in the switch's namespace,
            // which carries the address.
            const std::string w = name + "v" + std::to_string(vlan);
            links << "link add name " << w << " netns " << wire() << " type veth peer name v"
                  << vlan << " netns " << ns(name) << '\n';
            wireIfaces.push_back(w);
            switches << "port " << w << " access " << vlan << '\n';
            perNs[name] << "link set v" << vlan << " up\naddr add " << address << "/24 dev v"
                        << vlan << '\n';
        }
    }
    writeFile(workDir_ + "/links.batch", links.str());
    if (runProcess({"ip", "-batch", workDir_ + "/links.batch"}) != 0) {
        error_ = "veth pairs could not be made";
        return false;
    }

    // Addresses and routes. A port that is not in service keeps neither: a shut router
    // interface's addresses are not reachable.
    for (const auto& [name, r] : lab.routers) {
        // Indexing creates an entry for every router, so each one gets a batch that at least
        // brings up its loopback.
        auto& out = perNs[name];
        for (const auto& [port, p] : r.ports) {
            // A port out of service is left down with no address, so nothing reaches its network
            // through it.
            if (!portInService(lab, name, port)) continue;
            // A sub-interface port's cable end lives in the wire, so only its inner veths are
            // raised and addressed here.
            if (p.subs.empty()) {
                out << "link set " << port << " up\n";
                if (!p.address.empty())
                    out << "addr add " << p.address << "/24 dev " << port << '\n';
            }
            for (std::size_t i = 0; i < p.subs.size(); ++i) {
                const std::string inner = port + static_cast<char>('a' + i);
                out << "link set " << inner << " up\naddr add " << p.subs[i].address << "/24 dev "
                    << inner << '\n';
            }
        }
        for (const auto& route : r.routes) {
            out << "route add " << (route.network == "0.0.0.0" ? "default" : route.network + "/24")
                << " via " << route.nextHop << '\n';
        }
    }
    for (const auto& [name, h] : lab.hosts) {
        // An uncabled host gets no batch at all, and a cabled one without an address only has eth0
        // raised.
        if (h.peer.empty()) continue;
        auto& out = perNs[name];
        out << "link set eth0 up\n";
        if (h.address.empty()) continue;
        out << "addr add " << h.address << "/24 dev eth0\n";
        if (!h.gateway.empty()) out << "route add default via " << h.gateway << '\n';
    }
    for (const auto& i : wireIfaces) perNs["w"] << "link set " << i << " up\n";
    // Each batch begins by raising lo and runs in its own namespace; the exit status is not
    // checked.
    for (auto& [device, text] : perNs) {
        const std::string file = workDir_ + "/" + device + ".batch";
        writeFile(file, "link set lo up\n" + text.str());
        // Routes whose next hop is not on a connected network are refused, as a router
        // would ignore them; everything else must succeed.
        runProcess({"ip", "-n", device == "w" ? wire() : ns(device), "-force", "-batch", file});
    }
    // Routers without ACLs get no iptables-restore run; a failed load aborts the build.
    for (const auto& [name, r] : lab.routers) {
        if (r.acls.empty()) continue;
        const std::string file = workDir_ + "/" + name + ".rules";
        writeFile(file, iptablesRules(r));
        if (runProcess({"ip", "netns", "exec", ns(name), "iptables-restore", file}) != 0) {
            error_ = "iptables-restore failed for " + name;
            return false;
        }
    }

    // The switches, started inside the wire; they report once their sockets are open.
    writeFile(workDir_ + "/switches.conf", switches.str());
    // This pipe becomes the switch program's standard output; standard error is inherited and
    // standard input is /dev/null.
    int pipefd[2];
    if (pipe2(pipefd, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipefd[1], 1);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    std::vector<std::string> argv{"ip",   "netns",        "exec",
                                  wire(), switchProgram_, workDir_ + "/switches.conf"};
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, "ip", &actions, defaultSignals(), args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // Closing the parent's write end lets read return end of file if the program exits without
    // writing "ready".
    close(pipefd[1]);
    if (rc != 0) {
        close(pipefd[0]);
        error_ = "cannot start the switch program";
        return false;
    }
    // Recorded at once, so teardown stops the process even when the readiness check below fails.
    switchPid_ = pid;
    pollfd pfd{pipefd[0], POLLIN, 0};
    std::string said;
    char buf[256];
    // Each poll waits up to 5 s for more output. The loop stops on "ready", on 5 silent seconds,
    // or on end of file or a read error. Output is gathered across reads, so a word split between
    // two reads is still found.
    while (said.find("ready") == std::string::npos && poll(&pfd, 1, 5000) > 0) {
        const ssize_t n = read(pipefd[0], buf, sizeof buf);
        if (n <= 0) break;
        said.append(buf, static_cast<std::size_t>(n));
    }
    close(pipefd[0]);
    if (said.find("ready") == std::string::npos) {
        error_ = "the switch program did not start";
        return false;
    }
    return true;
}

// pings holds (source host, destination address) pairs, and ping i uses sequence number i. Its
// result says whether any namespace saw the request (delivered) and whether the reply reached the
// source (answered). Every thread is joined before return, so the references captured by its
// lambda stay valid.
std::vector<PingResult> LinuxLab::ping(
    const std::vector<std::pair<std::string, std::string>>& pings, int waitMs) {
    std::vector<PingResult> results(pings.size());
    // Every namespace listens: a pinging host for its replies, every owner of an address
    // for the requests that reach it.
    std::vector<std::string> listeners;
    for (const auto& n : namespaces_) {
        if (n != wire()) listeners.push_back(n);
    }
    // A new identifier per round, so that a late reply of an earlier round is not counted.
    static std::atomic<unsigned> rounds{0};
    // Example: pid 1000 in the first round gives 31000. Later rounds add the counter, and the sum
    // is cut to 16 bits.
    const auto ident = static_cast<std::uint16_t>(getpid() * 31 + rounds++);
    // No thread sends until every listener has opened its socket, so no request or reply arrives
    // before someone is listening.
    std::latch ready(static_cast<std::ptrdiff_t>(listeners.size()));
    std::mutex mu;
    std::atomic<std::size_t> answered{0};
    std::vector<std::thread> threads;
    for (const auto& name : listeners) {
        threads.emplace_back([&, name] {
            const int fd = open(("/var/run/netns/" + name).c_str(), O_RDONLY | O_CLOEXEC);
            const bool entered = fd >= 0 && setns(fd, CLONE_NEWNET) == 0;
            if (fd >= 0) close(fd);
            // A raw ICMP socket receives a copy of every ICMP packet reaching this namespace,
            // including echo requests addressed here.
            const int sock = entered ? socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP) : -1;
            if (sock >= 0) {
                // A 1 MiB receive buffer keeps a burst of packets from being dropped while earlier
                // ones are parsed.
                int size = 1 << 20;
                setsockopt(sock, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
            }
            // Threads whose socket failed still arrive here, otherwise the latch would never open.
            ready.arrive_and_wait();
            if (sock < 0) return;
            // Requests of this host, sent all at once.
            for (std::size_t i = 0; i < pings.size(); ++i) {
                if (prefix_ + pings[i].first != name) continue;
                // The packet is an 8-byte ICMP header plus a 16-byte payload, with the identifier
                // in bytes 4–5 and the sequence in bytes 6–7, both big-endian. The checksum is
                // taken over the whole packet while bytes 2–3 are still zero.
                unsigned char pkt[24] = {};
                pkt[0] = ICMP_ECHO;
                pkt[4] = static_cast<unsigned char>(ident >> 8);
                pkt[5] = static_cast<unsigned char>(ident & 0xff);
                pkt[6] = static_cast<unsigned char>(i >> 8);
                pkt[7] = static_cast<unsigned char>(i & 0xff);
                std::memcpy(pkt + 8, "parlek-realnet!!", 16);
                const std::uint16_t sum = checksum(pkt, sizeof pkt);
                pkt[2] = static_cast<unsigned char>(sum >> 8);
                pkt[3] = static_cast<unsigned char>(sum & 0xff);
                sockaddr_in to{};
                to.sin_family = AF_INET;
                // An unparsable destination sends nothing and leaves both flags false.
                if (inet_pton(AF_INET, pings[i].second.c_str(), &to.sin_addr) != 1) continue;
                (void)sendto(sock, pkt, sizeof pkt, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
            }
            const auto deadline =
                std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
            unsigned char buf[2048];
            // Every listener, sender or not, keeps reading until all pings are answered or waitMs
            // runs out.
            while (answered.load() < pings.size()) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                      deadline - std::chrono::steady_clock::now())
                                      .count();
                if (left <= 0) break;
                pollfd pfd{sock, POLLIN, 0};
                // Polls of at most 50 ms let the shared answered count stop a thread soon after
                // the last reply.
                if (poll(&pfd, 1, static_cast<int>(std::min<long long>(left, 50))) <= 0) continue;
                const ssize_t n = recv(sock, buf, sizeof buf, MSG_DONTWAIT);
                if (n < 20) continue;
                // Raw IPv4 sockets deliver the IP header first; its length is the low nibble times
                // four, so 0x45 gives 20 bytes.
                const std::size_t ihl = static_cast<std::size_t>(buf[0] & 0x0f) * 4;
                if (static_cast<std::size_t>(n) < ihl + 8) continue;
                const unsigned char* icmp = buf + ihl;
                if ((icmp[4] << 8 | icmp[5]) != ident) continue;
                const std::size_t seq = static_cast<std::size_t>(icmp[6] << 8 | icmp[7]);
                if (seq >= pings.size()) continue;
                std::lock_guard<std::mutex> lock(mu);
                // A request seen in any namespace marks its ping delivered. A reply counts only in
                // the source's namespace and only once, so answered never exceeds pings.size().
                if (icmp[0] == ICMP_ECHO) {
                    results[seq].delivered = true;
                } else if (icmp[0] == ICMP_ECHOREPLY && prefix_ + pings[seq].first == name &&
                           !results[seq].answered) {
                    results[seq].answered = true;
                    ++answered;
                }
            }
            close(sock);
        });
    }
    for (auto& t : threads) t.join();
    return results;
}

}  // namespace realnet
