// User-space learning switches with 802.1Q tagging over raw packet sockets, for the
// comparison with Linux: this kernel has neither a bridge nor a VLAN module to rely on.
//
//   real_network_switch CONFIG
//
// CONFIG lines: "switch NAME", optionally "vlans IDS" (the VLANs created there, digits;
// without it every VLAN exists), then for each of its ports
//   "port IFNAME access VLAN"        untagged; tagged frames are dropped
//   "port IFNAME trunk ALLOWED"      ALLOWED "all", "-" (none) or single-digit VLAN ids;
//                                    VLAN 1 goes untagged and always passes
// A switch forwards only the VLANs created on it, VLAN 1 always; a trunk allowing a VLAN
// the switch never created does not carry it. One thread polls every port of every switch. MAC
// addresses are learned per switch and VLAN; unknown and broadcast destinations are flooded to the
// VLAN's other ports. "ready" is printed once every socket is open; SIGTERM or SIGKILL of the
// parent ends it.
#include <arpa/inet.h>
#include <linux/if_packet.h>
#include <net/ethernet.h>
#include <net/if.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

struct Port {
    std::string name;
    int fd = -1;
    int ifindex = 0;
    int sw = 0;
    bool trunk = false;
    int vlan = 1;
    bool allowAll = false;
    std::set<int> allowed;

    bool carries(int v) const {
        if (!trunk) return v == vlan;
        return v == 1 || allowAll || allowed.count(v) != 0;
    }
};

using Mac = std::array<unsigned char, 6>;

volatile sig_atomic_t stopping = 0;
void onSignal(int) {
    stopping = 1;
}

bool openPort(Port& p) {
    p.fd = socket(AF_PACKET, SOCK_RAW, htons(ETH_P_ALL));
    if (p.fd < 0) return false;
    p.ifindex = static_cast<int>(if_nametoindex(p.name.c_str()));
    if (p.ifindex == 0) return false;
    sockaddr_ll sll{};
    sll.sll_family = AF_PACKET;
    sll.sll_protocol = htons(ETH_P_ALL);
    sll.sll_ifindex = p.ifindex;
    if (bind(p.fd, reinterpret_cast<sockaddr*>(&sll), sizeof sll) != 0) return false;
    int one = 1;
    if (setsockopt(p.fd, SOL_PACKET, PACKET_AUXDATA, &one, sizeof one) != 0) return false;
    packet_mreq mr{};
    mr.mr_ifindex = p.ifindex;
    mr.mr_type = PACKET_MR_PROMISC;
    return setsockopt(p.fd, SOL_PACKET, PACKET_ADD_MEMBERSHIP, &mr, sizeof mr) == 0;
}

// Sends the untagged frame `eth` (header + payload) out of `p` in VLAN `v`.
void sendOut(const Port& p, const std::vector<unsigned char>& eth, int v) {
    if (p.trunk && v != 1) {
        std::vector<unsigned char> tagged(eth.begin(), eth.begin() + 12);
        tagged.push_back(0x81);
        tagged.push_back(0x00);
        tagged.push_back(static_cast<unsigned char>((v >> 8) & 0x0f));
        tagged.push_back(static_cast<unsigned char>(v & 0xff));
        tagged.insert(tagged.end(), eth.begin() + 12, eth.end());
        (void)send(p.fd, tagged.data(), tagged.size(), 0);
    } else {
        (void)send(p.fd, eth.data(), eth.size(), 0);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: real_network_switch CONFIG\n";
        return 2;
    }
    // The parent may have these blocked; the mask is inherited.
    sigset_t all;
    sigfillset(&all);
    sigprocmask(SIG_UNBLOCK, &all, nullptr);
    signal(SIGTERM, onSignal);
    signal(SIGINT, onSignal);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    std::ifstream config(argv[1]);
    std::vector<Port> ports;
    // Per switch: the VLANs created there; empty: every VLAN.
    std::vector<std::set<int>> created;
    int sw = -1;
    std::string line;
    while (std::getline(config, line)) {
        std::istringstream words(line);
        std::string kind, name, mode, arg;
        words >> kind >> name;
        if (kind == "switch") {
            ++sw;
            created.emplace_back();
            continue;
        }
        if (kind == "vlans" && sw >= 0) {
            created.back().insert(1);
            for (char c : name) created.back().insert(c - '0');
            continue;
        }
        if (kind != "port" || sw < 0) continue;
        words >> mode >> arg;
        Port p;
        p.name = name;
        p.sw = sw;
        p.trunk = mode == "trunk";
        if (p.trunk) {
            p.allowAll = arg == "all";
            if (arg != "all" && arg != "-") {
                for (char c : arg) p.allowed.insert(c - '0');
            }
        } else {
            p.vlan = std::stoi(arg);
        }
        if (!openPort(p)) {
            std::cerr << "real_network_switch: cannot open " << name << ": " << std::strerror(errno)
                      << '\n';
            return 1;
        }
        ports.push_back(p);
    }
    std::cout << "ready" << std::endl;

    // (switch, VLAN, MAC) -> port index
    std::map<std::tuple<int, int, Mac>, std::size_t> learned;
    std::vector<pollfd> fds;
    for (const auto& p : ports) fds.push_back({p.fd, POLLIN, 0});
    std::vector<unsigned char> buf(65536);
    while (!stopping) {
        if (poll(fds.data(), fds.size(), 200) <= 0) continue;
        for (std::size_t i = 0; i < fds.size(); ++i) {
            if ((fds[i].revents & POLLIN) == 0) continue;
            const Port& in = ports[i];
            sockaddr_ll from{};
            iovec iov{buf.data(), buf.size()};
            alignas(tpacket_auxdata) char control[CMSG_SPACE(sizeof(tpacket_auxdata))];
            msghdr msg{};
            msg.msg_name = &from;
            msg.msg_namelen = sizeof from;
            msg.msg_iov = &iov;
            msg.msg_iovlen = 1;
            msg.msg_control = control;
            msg.msg_controllen = sizeof control;
            const ssize_t n = recvmsg(in.fd, &msg, MSG_DONTWAIT);
            if (n < 14 || from.sll_pkttype == PACKET_OUTGOING) continue;
            std::vector<unsigned char> eth(buf.begin(), buf.begin() + n);
            // The kernel takes the tag off into the auxiliary data; a tag left in the frame
            // is read there.
            int tag = -1;
            for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c != nullptr; c = CMSG_NXTHDR(&msg, c)) {
                if (c->cmsg_level != SOL_PACKET || c->cmsg_type != PACKET_AUXDATA) continue;
                tpacket_auxdata aux;
                std::memcpy(&aux, CMSG_DATA(c), sizeof aux);
                if ((aux.tp_status & TP_STATUS_VLAN_VALID) != 0) tag = aux.tp_vlan_tci & 0x0fff;
            }
            if (tag < 0 && eth.size() >= 18 && eth[12] == 0x81 && eth[13] == 0x00) {
                tag = ((eth[14] & 0x0f) << 8) | eth[15];
                eth.erase(eth.begin() + 12, eth.begin() + 16);
            }
            int vlan;
            if (!in.trunk) {
                if (tag >= 0) continue;
                vlan = in.vlan;
            } else if (tag < 0 || tag == 0) {
                vlan = 1;
            } else {
                if (tag == 1 || !in.carries(tag)) continue;
                vlan = tag;
            }
            const auto& exists = created[static_cast<std::size_t>(in.sw)];
            if (!exists.empty() && exists.count(vlan) == 0) continue;
            Mac src, dst;
            std::memcpy(dst.data(), eth.data(), 6);
            std::memcpy(src.data(), eth.data() + 6, 6);
            learned[{in.sw, vlan, src}] = i;
            const auto known = learned.find({in.sw, vlan, dst});
            if ((dst[0] & 1) == 0 && known != learned.end()) {
                if (known->second != i) sendOut(ports[known->second], eth, vlan);
                continue;
            }
            for (std::size_t j = 0; j < ports.size(); ++j) {
                if (j != i && ports[j].sw == in.sw && ports[j].carries(vlan)) {
                    sendOut(ports[j], eth, vlan);
                }
            }
        }
    }
    return 0;
}
