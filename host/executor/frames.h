// What an entry's executor sends fftbench, whichever form it takes: a forked
// child through a pipe, or fftbench-runner on its standard output. A stream
// of frames, each a 12-byte header (magic "FBRN", version, type, payload
// length) and a payload, both laid out by their field lists
// (frame_fields.h). The runner is a Windows program, 32- or 64-bit, and
// fftbench a 64-bit Linux one, so nothing here depends on either side's
// struct layout.
//
// Requests are the runner's command line:
//   fftbench-runner describe PLUGIN
//       -> Description, or Error
//   fftbench-runner run ... (run_request.h)
//       -> Progress ... then Result, Fault, Crash or Error
// A forked child of fftbench loads and describes a plug-in:
//       -> Description, or Error
// or measures and checks an entry itself:
//       -> Progress ... then Checked, Fault or Error
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "host/executor/frame_fields.h"
#include "host/measure/entry_measure.h"

namespace fftbench::frames {

inline constexpr std::uint32_t kMagic = 0x4E524246;  // "FBRN" in file order
inline constexpr std::uint16_t kVersion = 2;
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

// "Checked"; "type 99" for none of them.
std::string frameName(std::uint16_t type);
// "a Checked frame", "an Error frame".
std::string aFrame(FrameType type);

struct Header {
    std::uint32_t magic = kMagic;
    std::uint16_t version = kVersion;
    std::uint16_t type = 0;
    std::uint32_t length = 0;  // of the payload
};

struct Progress {
    static constexpr FrameType kType = FrameType::Progress;
};

struct SlotRecord {
    std::string nameShiftJis;  // without terminator
    std::uint32_t flags = 0;
};

struct Description {
    static constexpr FrameType kType = FrameType::Description;
    std::uint32_t circuit = 0, entryCount = 0;
    std::string creator;  // Shift-JIS bytes, without terminator
    std::array<SlotRecord, 16> slots{};
    std::string peerName, peerBuild;  // a peer's getPeerName, getPeerBuild; "" otherwise
    bool plans = false;               // it exports getPlanningTime
};

struct Result {
    static constexpr FrameType kType = FrameType::Result;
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
    static constexpr FrameType kType = FrameType::Checked;
    Measurement figures;
    double error = 0;            // max|X - Xref| / max|Xref| over every caller
    double rmsError = 0;         // ||X - Xref||_2 / ||Xref||_2, the worst caller's
    double planSeconds = -1;     // a peer's planning time; -1: none reported
    std::uint32_t planFlags = 0; // PEER_PLAN_* of soafft/peer_extensions.h
    PlanSpread planSpread;
};

struct Fault {
    static constexpr FrameType kType = FrameType::Fault;
    std::int32_t array = -1, pastEnd = 1, write = -1;
    std::int64_t distance = 0;
};

struct Crash {
    static constexpr FrameType kType = FrameType::Crash;
    std::uint32_t code = 0;  // signal number or Windows exception code
    std::string what;        // "EXCEPTION_ACCESS_VIOLATION at 0x00000000"
};

struct Error {
    static constexpr FrameType kType = FrameType::Error;
    std::string message;
};

}  // namespace fftbench::frames

// The one declaration of each type's fields, in the order they travel.
namespace fftbench::frames {
#define FFTBENCH_FIELDS(Type, ...)                                        \
    template <>                                                           \
    struct FieldList<Type> {                                              \
        static constexpr auto kFields = std::make_tuple(__VA_ARGS__);     \
    }
FFTBENCH_FIELDS(Header, &Header::magic, &Header::version, &Header::type, &Header::length);
template <>
struct FieldList<Progress> {
    static constexpr std::tuple<> kFields{};
};
FFTBENCH_FIELDS(Measurement, &Measurement::loops, &Measurement::nsMin, &Measurement::nsMedian, &Measurement::prepNs,
                &Measurement::sourceChanged, &Measurement::damaged, &Measurement::fpControl);
FFTBENCH_FIELDS(SlotRecord, &SlotRecord::nameShiftJis, &SlotRecord::flags);
FFTBENCH_FIELDS(Description, &Description::circuit, &Description::entryCount, &Description::creator,
                &Description::slots, &Description::peerName, &Description::peerBuild, &Description::plans);
FFTBENCH_FIELDS(Result, &Result::figures, &Result::sourceFingerprints, &Result::destinations);
FFTBENCH_FIELDS(PlanSpread, &PlanSpread::plannings, &PlanSpread::fastestNs, &PlanSpread::slowestNs);
FFTBENCH_FIELDS(Checked, &Checked::figures, &Checked::error, &Checked::rmsError, &Checked::planSeconds,
                &Checked::planFlags, &Checked::planSpread);
FFTBENCH_FIELDS(Fault, &Fault::array, &Fault::pastEnd, &Fault::write, &Fault::distance);
FFTBENCH_FIELDS(Crash, &Crash::code, &Crash::what);
FFTBENCH_FIELDS(Error, &Error::message);
#undef FFTBENCH_FIELDS

inline constexpr std::size_t kHeaderBytes = minBytes<Header>();
static_assert(kHeaderBytes == 12);

struct Frame {
    FrameType type = FrameType::Progress;
    std::vector<unsigned char> payload;
};

// The length of a frame's payload.
template <class F>
std::size_t payloadBytes(const F &frame) {
    struct Counter {
        std::size_t bytes = 0;
        void put(const unsigned char *, std::size_t n) { bytes += n; }
    } counter;
    FieldWriter<Counter>(counter).write(frame);
    return counter.bytes;
}

// A whole frame, header included, written into `sink` (frame_fields.h).
template <class F, class Sink>
void encodeInto(const F &frame, Sink &sink) {
    Header header;
    header.type = static_cast<std::uint16_t>(F::kType);
    header.length = static_cast<std::uint32_t>(payloadBytes(frame));
    FieldWriter<Sink> writer(sink);
    writer.write(header);
    writer.write(frame);
}

template <class F>
std::vector<unsigned char> encode(const F &frame) {
    struct Bytes {
        std::vector<unsigned char> bytes;
        void put(const unsigned char *p, std::size_t n) { bytes.insert(bytes.end(), p, p + n); }
    } sink;
    sink.bytes.reserve(kHeaderBytes + payloadBytes(frame));
    encodeInto(frame, sink);
    return std::move(sink.bytes);
}

// The frame's type and payload length; throws ProtocolError on a bad magic,
// version, type or length.
void decodeHeader(const unsigned char (&header)[kHeaderBytes], FrameType &type, std::uint32_t &length);

// The payload of `frame` as an F; throws ProtocolError when the frame is of
// another type, or its payload does not hold F's fields exactly.
template <class F>
F decode(const Frame &frame) {
    if (frame.type != F::kType)
        throw ProtocolError(aFrame(frame.type) + " where " + aFrame(F::kType) + " belongs");
    F value;
    FieldReader reader(frame.payload.data(), frame.payload.size(), aFrame(F::kType));
    reader.read(value);
    reader.end();
    return value;
}

// A Fault frame, written into a fixed buffer without allocating, so that a
// fault handler may build it.
inline constexpr std::size_t kFaultFrameBytes = kHeaderBytes + minBytes<Fault>();

struct FaultFrame {
    unsigned char bytes[kFaultFrameBytes];
    std::size_t size = 0;
    void put(const unsigned char *p, std::size_t n) {
        if (n > sizeof bytes - size) return;  // cannot happen: every field has its fixed size
        std::memcpy(bytes + size, p, n);
        size += n;
    }
};

// The Fault of an access at `place`: a write (1), a read (0) or unknown (-1).
// Safe in a signal handler, as is encodeInto(fault, FaultFrame&).
Fault faultAt(const FaultPlace &place, int write);

}  // namespace fftbench::frames
