/*
 * Encodes and decodes the frames that pass between fftbench and fftbench-runner: descriptions,
 * results, checks, crashes, errors, faults and progress. Each frame is a 12-byte header (magic,
 * version, type, payload length) followed by a payload of little-endian fields. Writer appends
 * fields and puts the header in front in done. Reader consumes fields in the same order and throws
 * ProtocolError when a frame runs out of bytes or has bytes left over. Every encode has a decode
 * that must read the fields in exactly the order it wrote them.
 */
#include "host/measure/runner_protocol.h"

#include <cstring>

namespace fftbench::runner {
namespace {

void putBytes(unsigned char *out, std::uint64_t value, int bytes) {
    // Least significant byte first, whatever the host's byte order.
    for (int i = 0; i < bytes; ++i) out[i] = static_cast<unsigned char>(value >> (8 * i));
}

void putHeader(unsigned char *out, FrameType type, std::uint32_t length) {
    // Header layout: magic at byte 0, version at 4, type at 6, payload length at 8, 12 bytes in
    // all.
    putBytes(out, kMagic, 4);
    putBytes(out + 4, kVersion, 2);
    putBytes(out + 6, static_cast<std::uint16_t>(type), 2);
    putBytes(out + 8, length, 4);
}

class Writer {
public:
    explicit Writer(FrameType type) : type_(type) {}
    Writer &u32(std::uint32_t v) { return put(v, 4); }
    Writer &u64(std::uint64_t v) { return put(v, 8); }
    // Doubles and floats travel as their bit patterns, so NaNs and infinities survive unchanged.
    Writer &f64(double v) {
        std::uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        return u64(bits);
    }
    Writer &text(const std::string &s) {
        // Strings and float vectors are a u32 count followed by the elements, with no terminator.
        u32(static_cast<std::uint32_t>(s.size()));
        payload_.insert(payload_.end(), s.begin(), s.end());
        return *this;
    }
    Writer &floats(const std::vector<float> &values) {
        u32(static_cast<std::uint32_t>(values.size()));
        for (float v : values) {
            std::uint32_t bits;
            std::memcpy(&bits, &v, sizeof bits);
            u32(bits);
        }
        return *this;
    }
    Writer &figures(const Measurement &m) {
        // loops goes out as u32 and comes back through i32, so a negative count round-trips. This
        // order must match Reader::figures.
        u32(static_cast<std::uint32_t>(m.loops)).f64(m.nsMin).f64(m.nsMedian).f64(m.prepNs);
        return u32(m.sourceChanged).text(m.damaged).text(m.fpControl);
    }
    // The frame: header, then the payload written so far.
    std::vector<unsigned char> done() const {
        std::vector<unsigned char> frame(kHeaderBytes + payload_.size());
        putHeader(frame.data(), type_, static_cast<std::uint32_t>(payload_.size()));
        // Skipped when the payload is empty, where data() may be null.
        if (!payload_.empty()) std::memcpy(frame.data() + kHeaderBytes, payload_.data(), payload_.size());
        return frame;
    }

private:
    Writer &put(std::uint64_t v, int n) {
        const std::size_t at = payload_.size();
        payload_.resize(at + static_cast<std::size_t>(n));
        putBytes(payload_.data() + at, v, n);
        return *this;
    }
    FrameType type_;
    std::vector<unsigned char> payload_;
};

class Reader {
public:
    explicit Reader(const std::vector<unsigned char> &bytes) : bytes_(bytes) {}
    // Each getter advances at_ past what it read.
    std::uint32_t u32() { return static_cast<std::uint32_t>(get(4)); }
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
    std::uint64_t u64() { return get(8); }
    double f64() {
        const std::uint64_t bits = u64();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    std::string text() {
        const std::uint32_t size = u32();
        // Checked before the string is built, so a bogus size throws instead of reading past the
        // buffer.
        need(size);
        std::string s(bytes_.begin() + static_cast<std::ptrdiff_t>(at_),
                      bytes_.begin() + static_cast<std::ptrdiff_t>(at_ + size));
        at_ += size;
        return s;
    }
    std::vector<float> floats() {
        const std::uint32_t count = u32();
        // Counted in 64 bits so count * 4 cannot wrap. The check comes before the vector is
        // allocated, so a huge count from a damaged frame throws rather than allocating.
        need(std::uint64_t{count} * 4);
        std::vector<float> values(count);
        for (float &v : values) {
            const std::uint32_t bits = u32();
            std::memcpy(&v, &bits, sizeof v);
        }
        return values;
    }
    Measurement figures() {
        Measurement m;
        m.loops = i32();
        m.nsMin = f64();
        m.nsMedian = f64();
        m.prepNs = f64();
        m.sourceChanged = u32();
        m.damaged = text();
        m.fpControl = text();
        return m;
    }
    // Each decode calls this last, so trailing bytes count as an error.
    void end() const {
        if (at_ != bytes_.size()) throw ProtocolError("runner frame longer than its fields");
    }

private:
    void need(std::uint64_t n) const {
        // at_ never exceeds the size, so at_ + n passes it only on a short frame.
        if (at_ + n > bytes_.size()) throw ProtocolError("runner frame shorter than its fields");
    }
    std::uint64_t get(int n) {
        need(static_cast<std::uint64_t>(n));
        std::uint64_t v = 0;
        for (int i = 0; i < n; ++i) v |= std::uint64_t{bytes_[at_ + static_cast<std::size_t>(i)]} << (8 * i);
        at_ += static_cast<std::size_t>(n);
        return v;
    }
    // Holds a reference, so the vector must outlive the Reader.
    const std::vector<unsigned char> &bytes_;
    std::size_t at_ = 0;
};

}  // namespace

std::vector<unsigned char> encodeProgress() { return Writer(FrameType::Progress).done(); }

std::vector<unsigned char> encode(const Description &d) {
    Writer w(FrameType::Description);
    // The slot count is written before the slots, and the peer fields and the plans flag after
    // them.
    w.u32(d.circuit).u32(d.entryCount).text(d.creator).u32(static_cast<std::uint32_t>(d.slots.size()));
    for (const SlotRecord &s : d.slots) w.text(s.nameShiftJis).u32(s.flags);
    return w.text(d.peerName).text(d.peerBuild).u32(d.plans ? 1 : 0).done();
}

std::vector<unsigned char> encode(const Result &r) {
    Writer w(FrameType::Result);
    // The fingerprint and destination counts precede their lists, so any number of callers fits.
    w.figures(r.figures).u32(static_cast<std::uint32_t>(r.sourceFingerprints.size()));
    for (std::uint64_t f : r.sourceFingerprints) w.u64(f);
    w.u32(static_cast<std::uint32_t>(r.destinations.size()));
    for (const auto &d : r.destinations) w.floats(d);
    return w.done();
}

std::vector<unsigned char> encode(const Checked &c) {
    return Writer(FrameType::Checked).figures(c.figures).f64(c.error).f64(c.rmsError).f64(c.planSeconds).u32(c.planFlags)
        .u32(c.planSpread.plannings).f64(c.planSpread.fastestNs).f64(c.planSpread.slowestNs).done();
}

std::vector<unsigned char> encode(const Crash &c) {
    return Writer(FrameType::Crash).u32(c.code).text(c.what).done();
}

std::vector<unsigned char> encodeError(const std::string &message) {
    return Writer(FrameType::Error).text(message).done();
}

Fault faultAt(const FaultPlace &place, int write) {
    Fault f;
    f.array = place.array;
    f.pastEnd = place.pastEnd ? 1 : 0;
    f.distance = place.distance;
    f.write = write;
    return f;
}

// Writes at fixed offsets into the caller's fixed array and allocates nothing, unlike the Writer
// encoders, so the fault report called from the signal handler can use it.
std::size_t encodeFault(const Fault &f, unsigned char (&out)[kFaultFrameBytes]) {
    putHeader(out, FrameType::Fault, kFaultFrameBytes - kHeaderBytes);
    putBytes(out + 12, static_cast<std::uint32_t>(f.array), 4);
    putBytes(out + 16, static_cast<std::uint32_t>(f.pastEnd), 4);
    putBytes(out + 20, static_cast<std::uint32_t>(f.write), 4);
    // distance is cast to unsigned here and back in decodeFault, so a negative distance keeps its
    // value.
    putBytes(out + 24, static_cast<std::uint64_t>(f.distance), 8);
    return kFaultFrameBytes;
}

void decodeHeader(const unsigned char (&header)[kHeaderBytes], FrameType &type,
                  std::uint32_t &length) {
    const std::vector<unsigned char> bytes(header, header + kHeaderBytes);
    Reader r(bytes);
    if (r.u32() != kMagic) throw ProtocolError("not a runner frame (bad magic)");
    // Version and type are read as one little-endian u32: the low half is the version from byte 4,
    // the high half the type from byte 6.
    const std::uint32_t versionAndType = r.u32();
    if ((versionAndType & 0xFFFF) != kVersion)
        throw ProtocolError("runner speaks protocol version " + std::to_string(versionAndType & 0xFFFF) +
                            ", fftbench " + std::to_string(kVersion));
    type = static_cast<FrameType>(versionAndType >> 16);
    length = r.u32();
    // Only types from Progress to Checked inclusive are accepted, and a length above kMaxPayload
    // is rejected before any payload is read.
    if (type < FrameType::Progress || type > FrameType::Checked)
        throw ProtocolError("unknown runner frame type " + std::to_string(versionAndType >> 16));
    if (length > kMaxPayload) throw ProtocolError("runner frame too long");
}

Description decodeDescription(const std::vector<unsigned char> &payload) {
    Reader r(payload);
    Description d;
    d.circuit = r.u32();
    d.entryCount = r.u32();
    d.creator = r.text();
    // d.slots has a size fixed by its type, so the runner's count only has to equal it.
    if (r.u32() != d.slots.size()) throw ProtocolError("runner described a table of another size");
    for (SlotRecord &s : d.slots) {
        s.nameShiftJis = r.text();
        s.flags = r.u32();
    }
    d.peerName = r.text();
    d.peerBuild = r.text();
    // Any nonzero value means true.
    d.plans = r.u32() != 0;
    r.end();
    return d;
}

Result decodeResult(const std::vector<unsigned char> &payload) {
    Reader r(payload);
    Result result;
    result.figures = r.figures();
    const std::uint32_t fingerprints = r.u32();
    for (std::uint32_t i = 0; i < fingerprints; ++i) result.sourceFingerprints.push_back(r.u64());
    const std::uint32_t arrays = r.u32();
    for (std::uint32_t i = 0; i < arrays; ++i) result.destinations.push_back(r.floats());
    r.end();
    return result;
}

Checked decodeChecked(const std::vector<unsigned char> &payload) {
    Reader r(payload);
    Checked c;
    c.figures = r.figures();
    c.error = r.f64();
    c.rmsError = r.f64();
    c.planSeconds = r.f64();
    c.planFlags = r.u32();
    c.planSpread.plannings = r.u32();
    c.planSpread.fastestNs = r.f64();
    c.planSpread.slowestNs = r.f64();
    r.end();
    return c;
}

Fault decodeFault(const std::vector<unsigned char> &payload) {
    Reader r(payload);
    Fault f;
    f.array = r.i32();
    f.pastEnd = r.i32();
    f.write = r.i32();
    // Two's complement turns the unsigned bits back into the signed distance.
    f.distance = static_cast<std::int64_t>(r.u64());
    r.end();
    return f;
}

Crash decodeCrash(const std::vector<unsigned char> &payload) {
    Reader r(payload);
    Crash c;
    c.code = r.u32();
    c.what = r.text();
    r.end();
    return c;
}

std::string decodeError(const std::vector<unsigned char> &payload) {
    Reader r(payload);
    std::string message = r.text();
    r.end();
    return message;
}

}  // namespace fftbench::runner
