// The workbench's side of the classroom link, driven by events instead of waiting:
// datagrams and clock ticks come in, datagrams go out through a port, and the class
// (every student machine that answered a beacon) is kept as a table. Standard C++ only,
// so that a test feeds it datagrams without sockets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "teacher/teacher_core.h"

namespace parlek::teacher {

// A machine the port reaches over a connection of its own (a browser tab), and the
// teacher's address as that connection sees it: its beacon must name that address.
struct LinkPeer {
    std::string address;
    std::string teacherAddress;
};

// Sends datagrams to a student's port; received ones are handed to ClassLink::receive.
class DatagramPort {
  public:
    virtual ~DatagramPort() = default;
    virtual bool send(const std::string& address, std::string_view bytes) = 0;
    // The machines connected right now that a beacon to the room does not reach.
    virtual std::vector<LinkPeer> peers() const { return {}; }
};

// A browser tab on the link: its machine's dotted IPv4 address, ':' and the port of its
// connection ("192.168.1.23:51514"), so that two tabs of one machine stay apart.
bool isBrowserAddress(std::string_view text);
// A machine of the class: a student program (dotted IPv4) or a browser tab.
bool isMachineAddress(std::string_view text);

enum class TransferState { None, Running, Done, Failed };

struct Machine {
    std::string address;
    std::int64_t lastSeenMs = 0;  // clock of the last acknowledgement
    // The exercise transfer to this machine.
    TransferState transfer = TransferState::None;
    std::string exercise;  // file name of the last transfer
    std::size_t chunks = 0;
    std::size_t chunksSent = 0;
    std::string failure;  // why the last transfer failed
    std::int64_t deadlineMs = 0;
    // The exam started on this machine; minutes 0: none.
    int examMinutes = 0;
    std::int64_t examStartMs = 0;
};

class ClassLink {
  public:
    explicit ClassLink(DatagramPort& port) : port_(port) {}

    // The beacon of a teacher at `from` to each target (broadcast or student addresses),
    // and to every peer of the port. False when one of them could not be sent.
    bool beacon(const std::string& from, const std::vector<std::string>& targets);
    void receive(const Datagram& d, std::int64_t nowMs);
    // Ends transfers whose student stayed silent too long.
    void tick(std::int64_t nowMs);
    // Takes a machine off the table: a browser tab that closed never comes back under
    // the same address.
    void forget(const std::string& address);

    // Starts sending `file` to each address; a running transfer to it is aborted first.
    void send(const std::vector<std::string>& addresses, const std::string& fileName,
              std::string_view file, std::int64_t nowMs);
    // Returns the addresses the exam start could not be sent to.
    std::vector<std::string> startExam(const std::vector<std::string>& addresses, int minutes,
                                       std::int64_t nowMs);

    // In address order.
    const std::vector<Machine>& machines() const { return machines_; }
    const Machine* find(const std::string& address) const;
    // Whole seconds of the exam left on a machine at `nowMs`; -1 when no exam runs.
    static std::int64_t examSecondsLeft(const Machine& m, std::int64_t nowMs);

    std::size_t chunkSize = 1024;
    std::int64_t timeoutMs = 5000;
    // Told whenever the table changed.
    std::function<void()> changed;

  private:
    Machine& machine(const std::string& address);
    void sendNext(Machine& m, std::int64_t nowMs);
    void fail(Machine& m, const std::string& why, bool abort);
    void notify();

    DatagramPort& port_;
    std::vector<Machine> machines_;
    std::vector<std::string> chunks_;
};

}  // namespace parlek::teacher
