// The teacher's datagram transport on a POSIX UDP socket, and the machine's IPv4
// interfaces (to pick the teacher's address and the subnet's broadcast address).
#pragma once

#include <csignal>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "teacher/teacher_core.h"

namespace parlek::teacher {

struct Interface {
    std::string name;
    std::string address;
    std::string broadcast;  // empty when the interface has none
};

// IPv4 interfaces that are up and not the loopback, in the system's order.
std::vector<Interface> localInterfaces();

class UdpTransport : public Transport {
  public:
    // `stop` is set by a signal handler; the transport only reads it.
    explicit UdpTransport(const volatile std::sig_atomic_t* stop = nullptr) : stop_(stop) {}
    ~UdpTransport() override;
    UdpTransport(const UdpTransport&) = delete;
    UdpTransport& operator=(const UdpTransport&) = delete;

    // Binds to address:kTeacherPort with broadcasts allowed; false with a reason.
    bool open(const std::string& address, std::string& error);

    bool send(const std::string& address, std::string_view bytes) override;
    std::optional<Datagram> receive(std::int64_t ms) override;
    std::int64_t nowMs() override;
    bool stopRequested() override { return stop_ != nullptr && *stop_ != 0; }

  private:
    int fd_ = -1;
    const volatile std::sig_atomic_t* stop_;
};

}  // namespace parlek::teacher
