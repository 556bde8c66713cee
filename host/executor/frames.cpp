/*
 * Names frame types for messages and checks a header before any payload is read: its magic, its
 * version, a known type and a bounded length. It also builds the Fault value a guard-fault handler
 * sends.
 */
#include "host/executor/frames.h"

namespace fftbench::frames {

std::string frameName(std::uint16_t type) {
    switch (static_cast<FrameType>(type)) {
    case FrameType::Progress: return "Progress";
    case FrameType::Description: return "Description";
    case FrameType::Result: return "Result";
    case FrameType::Fault: return "Fault";
    case FrameType::Crash: return "Crash";
    case FrameType::Error: return "Error";
    case FrameType::Checked: return "Checked";
    }
    // Any other number, e.g. 99, gives "type 99".
    return "type " + std::to_string(type);
}

std::string aFrame(FrameType type) {
    const std::string name = frameName(static_cast<std::uint16_t>(type));
    // Only "Error" starts with E, so it alone takes "an"; an unknown type 99 gives "a type 99
    // frame".
    return (name[0] == 'E' ? "an " : "a ") + name + " frame";
}

void decodeHeader(const unsigned char (&bytes)[kHeaderBytes], FrameType &type, std::uint32_t &length) {
    Header header;
    FieldReader reader(bytes, kHeaderBytes, "a frame header");
    reader.read(header);
    if (header.magic != kMagic) throw ProtocolError("not a frame of fftbench's (bad magic)");
    if (header.version != kVersion)
        throw ProtocolError("frames of protocol version " + std::to_string(header.version) + ", fftbench's are " +
                            std::to_string(kVersion));
    // The types are taken as the range Progress (1) to Checked (7), so their numbers must stay
    // contiguous; 0 or 8 is unknown.
    if (header.type < static_cast<std::uint16_t>(FrameType::Progress) ||
        header.type > static_cast<std::uint16_t>(FrameType::Checked))
        throw ProtocolError("unknown frame " + frameName(header.type));
    // The length is bounded here, at 1 GiB, before readFrame allocates anything for the payload.
    if (header.length > kMaxPayload)
        throw ProtocolError(aFrame(static_cast<FrameType>(header.type)) + " of " +
                            std::to_string(header.length) + " bytes, more than any frame holds");
    type = static_cast<FrameType>(header.type);
    length = header.length;
}

Fault faultAt(const FaultPlace &place, int write) {
    // Fault has only integer fields, so building it allocates nothing and a signal handler may
    // call this.
    Fault f;
    f.array = place.array;
    // pastEnd travels as a 32-bit 1 or 0, not as a bool.
    f.pastEnd = place.pastEnd ? 1 : 0;
    f.distance = place.distance;
    f.write = write;
    return f;
}

}  // namespace fftbench::frames
