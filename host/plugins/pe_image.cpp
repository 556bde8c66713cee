#include "host/plugins/pe_image.h"

#include <fstream>

namespace fftbench {
namespace {

std::uint32_t little(const unsigned char *p, int bytes) {
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= std::uint32_t{p[i]} << (8 * i);
    return v;
}

}  // namespace

PeInfo inspectImage(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char dos[64] = {};
    if (!in.read(reinterpret_cast<char *>(dos), sizeof dos) || dos[0] != 'M' || dos[1] != 'Z') return {};
    // e_lfanew: where the PE signature, the file header and the optional
    // header's magic (0x10B for PE32, 0x20B for PE32+) begin.
    const std::uint32_t peOffset = little(dos + 0x3C, 4);
    unsigned char pe[26] = {};
    in.seekg(peOffset);
    if (!in.read(reinterpret_cast<char *>(pe), sizeof pe) || pe[0] != 'P' || pe[1] != 'E' || pe[2] || pe[3])
        return {};
    PeInfo info;
    info.machine = static_cast<std::uint16_t>(little(pe + 4, 2));
    const std::uint32_t magic = little(pe + 24, 2);
    if (info.machine == 0x14C && magic == 0x10B)
        info.kind = ImageKind::Pe32X86;
    else if (info.machine == 0x8664 && magic == 0x20B)
        info.kind = ImageKind::Pe64X86_64;
    else
        info.kind = ImageKind::PeOther;
    return info;
}

}  // namespace fftbench
