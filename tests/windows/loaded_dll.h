// soafft.dll beside the test program, loaded with LoadLibrary for the
// lifetime of the object: each instance that finds it unloaded loads it
// afresh, start-up included.
#pragma once

#include <windows.h>

#include <cstdint>

namespace soafft::test {

inline const char *const kExportNames[5] = {"getCircuitSignature", "getCreatorSignature",
                                            "getEntryCount", "getEntrySpecs", "runEntry"};

class LoadedDll {
public:
    LoadedDll() : module_(LoadLibraryA("soafft.dll")) {}
    ~LoadedDll() {
        if (module_) FreeLibrary(module_);
    }
    LoadedDll(const LoadedDll &) = delete;
    LoadedDll &operator=(const LoadedDll &) = delete;

    HMODULE module() const { return module_; }
    const void *byName(const char *name) const {
        return reinterpret_cast<const void *>(GetProcAddress(module_, name));
    }
    const void *byOrdinal(WORD ordinal) const {
        return reinterpret_cast<const void *>(GetProcAddress(module_, MAKEINTRESOURCEA(ordinal)));
    }
    template <class Fn>
    Fn function(const char *name) const {
        // Through the generic function pointer type: FARPROC only stands for
        // "some function" and is never called as such.
        return reinterpret_cast<Fn>(
            reinterpret_cast<void (*)()>(GetProcAddress(module_, name)));
    }

private:
    HMODULE module_;
};

// runEntry as the DLL exports it (__stdcall means nothing on x86-64).
using RunEntryFn = void(__stdcall *)(std::uint32_t, std::int32_t, const float *, const float *,
                                     float *, float *, float *, float *, std::int32_t);

}  // namespace soafft::test
