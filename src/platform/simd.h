#pragma once

// The processor's vector instructions, for the few loops written with them. Where GCC or clang
// compiles for x86-64, TARVIL_X86_SIMD is defined and the intrinsics are at hand: SSE2 is part
// of every x86-64 processor and may be used anywhere; a function using SSSE3 is marked
// TARVIL_TARGET_SSSE3 and is called only once HasSsse3() has said yes. Code under
// TARVIL_X86_SIMD always has a plain counterpart that gives the same result.
#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define TARVIL_X86_SIMD 1
#define TARVIL_TARGET_SSSE3 __attribute__((target("ssse3")))
#endif

namespace tarvil::platform {

#ifdef TARVIL_X86_SIMD
// Whether this processor has SSSE3 (pshufb and friends); asked of the processor once a run.
[[nodiscard]] inline bool HasSsse3() noexcept {
    static const bool supported = __builtin_cpu_supports("ssse3") != 0;
    return supported;
}
#endif

}  // namespace tarvil::platform
