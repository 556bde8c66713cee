// The sixteen slot records that getEntrySpecs() reports.
#pragma once

#include <cstdint>

namespace soafft {

inline constexpr std::uint32_t kSlotCount = 16;
inline constexpr std::uint32_t kNamedEntryCount = 8;
inline constexpr std::uint32_t kCircuitSignature = 3;
inline constexpr char kCreatorSignature[] = "Mowelt 2000/08/09";

struct SlotRecord {
    const char *name;     // NUL-terminated Shift-JIS
    std::uint32_t flags;  // 0x100 set in every named entry
};

extern const SlotRecord kSlotRecords[kSlotCount];

}  // namespace soafft
