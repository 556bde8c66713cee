#include "host/executor/frame_pipe.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace fftbench::frames {
namespace {

// Reads exactly `count` bytes from `fd`, retrying after signals; false if the
// stream ends or fails first.
bool readFully(int fd, unsigned char *bytes, std::size_t count) {
    std::size_t got = 0;
    while (got < count) {
        const ssize_t r = read(fd, bytes + got, count - got);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        got += static_cast<std::size_t>(r);
    }
    return true;
}

}  // namespace

bool writeAll(int fd, const void *bytes, std::size_t count) {
    const auto *p = static_cast<const unsigned char *>(bytes);
    while (count > 0) {
        const ssize_t written = write(fd, p, count);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        p += written;
        count -= static_cast<std::size_t>(written);
    }
    return true;
}

void writeFault(int fd, const FaultPlace &place, int write) {
    FaultFrame frame;
    encodeInto(faultAt(place, write), frame);
    writeAll(fd, frame.bytes, frame.size);
}

bool readFrame(int fd, Frame &frame) {
    unsigned char header[kHeaderBytes];
    if (!readFully(fd, header, sizeof header)) return false;
    std::uint32_t length = 0;
    decodeHeader(header, frame.type, length);
    // Grown as the bytes come, so that a damaged length allocates no more
    // than the stream holds.
    frame.payload.clear();
    for (std::size_t got = 0; got < length;) {
        const std::size_t chunk = std::min<std::size_t>(length - got, std::size_t{1} << 20);
        frame.payload.resize(got + chunk);
        if (!readFully(fd, frame.payload.data() + got, chunk))
            throw ProtocolError("the stream ends inside " + aFrame(frame.type));
        got += chunk;
    }
    return true;
}

}  // namespace fftbench::frames
