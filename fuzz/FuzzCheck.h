// SPDX-License-Identifier: MIT
#pragma once
// A broken invariant stops the fuzzer with the input that broke it; a costly
// check runs on a share of the inputs only, so that most of the time goes to
// the code under test.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: invariant broken: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)

namespace vellaro::fuzz {

/// Whether this input is one of the one in @p share that get a costly check.
/// Told by a digest of every byte: inputs bred from one another share their
/// first bytes, and a test of those would send them all the same way.
inline bool oneInputIn(unsigned share, const std::uint8_t* bytes, std::size_t size)
{
    std::uint32_t hash = 2166136261u;
    for (std::size_t i = 0; i < size; ++i)
        hash = (hash ^ bytes[i]) * 16777619u;
    return hash % share == 0;
}

} // namespace vellaro::fuzz
