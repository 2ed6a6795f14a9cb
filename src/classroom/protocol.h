// The datagram protocol between the student program and the teacher program. Kept
// free of any other header so that a teacher program can share it as it is.
#pragma once

#include <cstddef>
#include <string_view>

namespace parlek::protocol {

// Students listen on kStudentPort; every answer goes to the sender's kTeacherPort.
inline constexpr int kStudentPort = 7079;
inline constexpr int kTeacherPort = 7071;

// A received datagram is read into a buffer of this size; longer ones are cut.
inline constexpr std::size_t kDatagramBuffer = 2048;

// Beacon: the teacher's IPv4 address, "http", then any text holding the marker,
// e.g. "192.168.1.10http://parlek.example.net/".
inline constexpr std::string_view kBeaconMarker = "parlek.example.net";
inline constexpr std::string_view kBeaconAddressEnd = "http";
// The answer to every accepted beacon: exactly six characters.
inline constexpr std::string_view kAcknowledgement = "PLKACK";
static_assert(kAcknowledgement.size() == 6);

// Exercise-file transfer: "sendfile", a header (digit n, then n digits N), N + 1 data
// datagrams each answered by "sendnext" except the last, and "sendfend" to abort.
inline constexpr std::string_view kSendFile = "sendfile";
inline constexpr std::string_view kSendNext = "sendnext";
inline constexpr std::string_view kSendFileEnd = "sendfend";

// Exam start: "kstime" + " " + the duration in minutes (up to three characters).
inline constexpr std::string_view kExamStart = "kstime";
inline constexpr std::size_t kExamDurationAt = 7;
inline constexpr std::size_t kExamDurationLength = 3;

}  // namespace parlek::protocol
