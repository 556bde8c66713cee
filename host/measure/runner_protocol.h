// What fftbench-runner sends fftbench on its standard output, and what
// fftbench's own child processes send it through a pipe: a stream of frames, each a 12-byte header (magic "FBRN", version, type, payload length;
// all integers little-endian) and a payload of little-endian fields. Floats
// and doubles travel as their IEEE bit patterns. The runner is a 32-bit
// Windows program and fftbench a 64-bit Linux one, so nothing here depends
// on either side's struct layout.
//
// Requests are the runner's command line:
//   fftbench-runner describe PLUGIN
//       -> Description, or Error
//   fftbench-runner run PLUGIN SLOT N SEED MIN_TIME_S REPEAT THREADS [OFFSET [LAYOUT]]
//       (OFFSET: bytes past a 64-byte boundary at which every array starts; 0.
//        LAYOUT: staggered or paged, host/measure/array_layout.h; staggered)
//       -> Progress ... then Result, Fault, Crash or Error
// A child process of fftbench loads and describes a plug-in:
//       -> Description, or Error
// or measures and checks an entry itself:
//       -> Progress ... then Checked, Fault or Error
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/measure/entry_measure.h"

namespace fftbench::runner {

inline constexpr std::uint32_t kMagic = 0x4E524246;  // "FBRN" in file order
inline constexpr std::uint16_t kVersion = 2;
inline constexpr std::size_t kHeaderBytes = 12;
inline constexpr std::uint32_t kMaxPayload = 1u << 30;

enum class FrameType : std::uint16_t {
    Progress = 1,     // no payload; restarts fftbench's timeout
    Description = 2,  // the plug-in's signatures and entry table
    Result = 3,       // figures, checks and the destination arrays
    Fault = 4,        // an access in a guard page: which array, where
    Crash = 5,        // any other fatal exception or signal
    Error = 6,        // the request could not be carried out
    Checked = 7,      // figures and the check, made where the entry ran
};

// The stream is not the runner's, or of another version.
struct ProtocolError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct SlotRecord {
    std::string nameShiftJis;  // without terminator
    std::uint32_t flags = 0;
};

struct Description {
    std::uint32_t circuit = 0, entryCount = 0;
    std::string creator;  // Shift-JIS bytes, without terminator
    std::array<SlotRecord, 16> slots{};
    std::string peerName, peerBuild;  // a peer's getPeerName, getPeerBuild; "" otherwise
    bool plans = false;               // it exports getPlanningTime
};

struct Result {
    Measurement figures;
    std::vector<std::uint64_t> sourceFingerprints;  // per caller: re, im, re, im, ...
    std::vector<std::vector<float>> destinations;   // per caller: re, im, re, im, ...
};

// A peer's plannings of one plan, each from empty wisdom, and the times of
// one transform of the fastest (kept) and slowest plan they gave.
struct PlanSpread {
    std::uint32_t plannings = 0;  // 0: none reported
    double fastestNs = -1, slowestNs = -1;
};

// A child that has FFTW at hand checks the result itself: no arrays travel.
struct Checked {
    Measurement figures;
    double error = 0;            // max|X - Xref| / max|Xref| over every caller
    double rmsError = 0;         // ||X - Xref||_2 / ||Xref||_2, the worst caller's
    double planSeconds = -1;     // a peer's planning time; -1: none reported
    std::uint32_t planFlags = 0; // PEER_PLAN_* of soafft/peer_extensions.h
    PlanSpread planSpread;
};

struct Fault {
    std::int32_t array = -1, pastEnd = 1, write = -1;
    std::int64_t distance = 0;
};

// The Fault of an access at `place`: a write (1), a read (0) or unknown (-1).
// Safe in a signal handler.
Fault faultAt(const FaultPlace &place, int write);

struct Crash {
    std::uint32_t code = 0;  // signal number or Windows exception code
    std::string what;        // "EXCEPTION_ACCESS_VIOLATION at 0x00000000"
};

struct Frame {
    FrameType type = FrameType::Progress;
    std::vector<unsigned char> payload;
};

// Whole frames, header included.
std::vector<unsigned char> encodeProgress();
std::vector<unsigned char> encode(const Description &d);
std::vector<unsigned char> encode(const Result &r);
std::vector<unsigned char> encode(const Checked &c);
std::vector<unsigned char> encode(const Crash &c);
std::vector<unsigned char> encodeError(const std::string &message);

// A Fault frame written into a fixed buffer without allocating, so that a
// fault handler may build it. Returns its length.
inline constexpr std::size_t kFaultFrameBytes = kHeaderBytes + 20;
std::size_t encodeFault(const Fault &f, unsigned char (&out)[kFaultFrameBytes]);

// Header: the frame's type and payload length; throws ProtocolError on a bad
// magic, version or length.
void decodeHeader(const unsigned char (&header)[kHeaderBytes], FrameType &type,
                  std::uint32_t &length);

// Payloads; each throws ProtocolError when the payload is short or too long.
Description decodeDescription(const std::vector<unsigned char> &payload);
Result decodeResult(const std::vector<unsigned char> &payload);
Checked decodeChecked(const std::vector<unsigned char> &payload);
Fault decodeFault(const std::vector<unsigned char> &payload);
Crash decodeCrash(const std::vector<unsigned char> &payload);
std::string decodeError(const std::vector<unsigned char> &payload);

}  // namespace fftbench::runner
