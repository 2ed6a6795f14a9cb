// NMUDP1DataReceived on a stream of datagrams from the teacher, the teacher as a
// dual-stack socket reports it, and strangers, with clock ticks between them.
// Each record: a control byte (bits 0-1 the sender, bit 2 one clock tick after the
// datagram, bit 3 a whole minute of ticks), a length byte times 16 plus a low byte,
// then the datagram's bytes.
#include <array>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>

#include "classroom/protocol.h"
#include "classroom/teacher_link.h"
#include "fuzz_support.h"

namespace {

using namespace parlek;

constexpr std::array<std::string_view, 4> kSenders{"192.168.1.10", "::ffff:192.168.1.10",
                                                   "10.0.0.9", "192.168.1.100"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 16384) return 0;
    fuzz::FuzzLab f(false);
    Lab& lab = *f.lab;
    fuzz::Reader in(data, size);
    for (int n = 0; n < 64 && !in.empty(); ++n) {
        const std::uint8_t control = in.byte();
        const std::size_t length = in.byte() * 16u + in.byte() % 16u;
        const std::string datagram(in.take(length));
        NMUDP1DataReceived(lab, kSenders[control % 4], datagram);
        const int ticks = ((control & 4) != 0 ? 1 : 0) + ((control & 8) != 0 ? 60 : 0);
        for (int t = 0; t < ticks; ++t) Timer4Timer(lab);
        const TeacherLink& link = lab.classroom.link;
        if (link.incoming.size() > kMaxExerciseBytes) fuzz::fail("transfer beyond its bound");
        if (link.chunksRemaining < 0) fuzz::fail("negative chunk count");
        for (const auto& d : f.shell.takeDatagrams()) {
            if (d.port != protocol::kTeacherPort || d.address != link.teacherAddress) {
                fuzz::fail("an answer went somewhere other than the teacher");
            }
        }
        f.shell.takeMessages();
    }
    // Datagrams may only write the exercise; the clock's exam end submits the lab.
    const std::set<std::string> allowed{"sim.ini", "sim.txt", "ks.txt"};
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(lab.programDir(), ec)) {
        const std::string name = e.path().filename().string();
        if (allowed.count(name) == 0) fuzz::fail("a datagram wrote another file");
        if (name == "sim.txt" && e.file_size(ec) > kMaxExerciseBytes) {
            fuzz::fail("sim.txt beyond its bound");
        }
    }
    return 0;
}
