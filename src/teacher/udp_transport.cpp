/*
 * Implements the Transport interface on one IPv4 UDP socket and lists the machine's IPv4
 * interfaces. open must succeed first: until then fd_ is -1, so send returns false and receive
 * returns nothing. The socket is bound to the teacher port, sends always go to the student port,
 * and nowMs reads a steady clock that does not depend on the socket.
 */
#include "teacher/udp_transport.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "classroom/protocol.h"

namespace parlek::teacher {

namespace {

std::string addressText(const sockaddr* sa) {
    sockaddr_in in{};
    // The bytes are read as an IPv4 address; if the text conversion fails, the result is an empty
    // string.
    std::memcpy(&in, sa, sizeof in);
    char text[INET_ADDRSTRLEN] = {};
    if (inet_ntop(AF_INET, &in.sin_addr, text, sizeof text) == nullptr) return {};
    return text;
}

std::optional<sockaddr_in> endpoint(const std::string& address, int port) {
    sockaddr_in in{};
    in.sin_family = AF_INET;
    in.sin_port = htons(static_cast<std::uint16_t>(port));
    // inet_pton takes only dotted IPv4 text, so names and IPv6 text give nothing; htons puts the
    // port in network byte order.
    if (inet_pton(AF_INET, address.c_str(), &in.sin_addr) != 1) return std::nullopt;
    return in;
}

}  // namespace

std::vector<Interface> localInterfaces() {
    std::vector<Interface> found;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return found;
    for (const ifaddrs* a = list; a != nullptr; a = a->ifa_next) {
        if (a->ifa_addr == nullptr || a->ifa_addr->sa_family != AF_INET) continue;
        // Interfaces that are down or loopback are skipped, and one whose address cannot be
        // written out is dropped below.
        if ((a->ifa_flags & IFF_UP) == 0 || (a->ifa_flags & IFF_LOOPBACK) != 0) continue;
        Interface i;
        i.name = a->ifa_name != nullptr ? a->ifa_name : "";
        i.address = addressText(a->ifa_addr);
        if ((a->ifa_flags & IFF_BROADCAST) != 0 && a->ifa_broadaddr != nullptr) {
            i.broadcast = addressText(a->ifa_broadaddr);
        }
        if (!i.address.empty()) found.push_back(std::move(i));
    }
    freeifaddrs(list);
    return found;
}

UdpTransport::~UdpTransport() {
    if (fd_ >= 0) close(fd_);
}

bool UdpTransport::open(const std::string& address, std::string& error) {
    const auto local = endpoint(address, protocol::kTeacherPort);
    if (!local) {
        error = "not an IPv4 address: " + address;
        return false;
    }
    fd_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) {
        error = std::string("no UDP socket: ") + std::strerror(errno);
        return false;
    }
    const int on = 1;
    // Without SO_BROADCAST the system refuses sends to a broadcast address, which the beacon
    // targets may include.
    setsockopt(fd_, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    sockaddr_in bindTo = *local;
    if (bind(fd_, reinterpret_cast<const sockaddr*>(&bindTo), sizeof bindTo) != 0) {
        error = "cannot bind " + address + ":" + std::to_string(protocol::kTeacherPort) + ": " +
                std::strerror(errno);
        // After a failed bind the socket is closed and fd_ goes back to -1, so send, receive and
        // the destructor treat the transport as unopened.
        close(fd_);
        fd_ = -1;
        return false;
    }
    return true;
}

bool UdpTransport::send(const std::string& address, std::string_view bytes) {
    const auto to = endpoint(address, protocol::kStudentPort);
    if (fd_ < 0 || !to) return false;
    const ssize_t n = sendto(fd_, bytes.data(), bytes.size(), 0,
                             reinterpret_cast<const sockaddr*>(&*to), sizeof *to);
    // A partial send counts as a failure, just like an error return of -1.
    return n == static_cast<ssize_t>(bytes.size());
}

std::optional<Datagram> UdpTransport::receive(std::int64_t ms) {
    if (fd_ < 0) return std::nullopt;
    pollfd p{fd_, POLLIN, 0};
    // The wait is clamped to 0 .. 60000 ms, so a negative time polls once and a longer wait comes
    // back empty after a minute for the caller to retry.
    const int wait = static_cast<int>(std::clamp<std::int64_t>(ms, 0, 60000));
    if (poll(&p, 1, wait) <= 0 || (p.revents & POLLIN) == 0) return std::nullopt;
    char buffer[protocol::kDatagramBuffer];
    sockaddr_in from{};
    socklen_t fromLen = sizeof from;
    // MSG_DONTWAIT keeps recvfrom from blocking if the datagram is already gone, and a datagram
    // longer than the buffer is cut to the buffer's size.
    const ssize_t n = recvfrom(fd_, buffer, sizeof buffer, MSG_DONTWAIT,
                               reinterpret_cast<sockaddr*>(&from), &fromLen);
    if (n < 0) return std::nullopt;
    return Datagram{addressText(reinterpret_cast<const sockaddr*>(&from)),
                    std::string(buffer, static_cast<std::size_t>(n))};
}

std::int64_t UdpTransport::nowMs() {
    using namespace std::chrono;
    // steady_clock never jumps with the wall clock, but its epoch is arbitrary, so only
    // differences between readings mean anything.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace parlek::teacher
