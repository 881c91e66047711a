#pragma once

#include <cstdio>
#include <cstdlib>

// Stops the fuzz run when a property does not hold: libFuzzer then keeps the input that broke it.
#define FUZZ_REQUIRE(condition)                                                          \
    do {                                                                                 \
        if (!(condition)) {                                                              \
            std::fprintf(stderr, "%s:%d: failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                \
        }                                                                                \
    } while (false)
