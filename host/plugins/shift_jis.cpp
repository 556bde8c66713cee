#include "host/plugins/shift_jis.h"

#include <iconv.h>

#include <cerrno>
#include <fmt/format.h>

namespace fftbench {

std::string shiftJisToUtf8(const std::string &shiftJis) {
    // CP932 is Microsoft's Shift-JIS, the code page the names are written in.
    iconv_t cd = iconv_open("UTF-8", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) cd = iconv_open("UTF-8", "SHIFT_JIS");
    if (cd == reinterpret_cast<iconv_t>(-1)) return shiftJis;

    std::string out;
    char buffer[256];
    char *in = const_cast<char *>(shiftJis.data());
    std::size_t inLeft = shiftJis.size();
    while (inLeft > 0) {
        char *outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t done = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
        if (done == static_cast<std::size_t>(-1) && errno != E2BIG) {
            // Invalid or truncated sequence: escape one byte and go on.
            out += fmt::format("\\x{:02X}", static_cast<unsigned char>(*in));
            ++in;
            --inLeft;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(cd);
    return out;
}

}  // namespace fftbench
