// Determinism tests compare their result with a hash kept in the test, not only one run with another:
// a change that moves every run alike (a new solver setting, a reordered sound recipe) fails here.
// When such a change is meant, scripts/print-pins prints every pinned hash as it now is.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string_view>

namespace test {

inline constexpr std::uint64_t kFnvOffset = 14695981039346656037ull;

// FNV-1a: small, stable across builds and machines, unlike std::hash.
inline std::uint64_t fnv1a(std::span<const unsigned char> bytes, std::uint64_t hash = kFnvOffset) {
    for (unsigned char b : bytes) {
        hash ^= b;
        hash *= 1099511628211ull;
    }
    return hash;
}

inline std::uint64_t fnv1a(std::string_view text, std::uint64_t hash = kFnvOffset) {
    return fnv1a(std::span(reinterpret_cast<const unsigned char*>(text.data()), text.size()), hash);
}

// `what` names the pin in the printed list; BOOSTRUN_PRINT_PINS=1 prints "pin <what> = 0x…".
inline void expectPinned(const char* what, std::uint64_t actual, std::uint64_t pinned) {
    if (const char* print = std::getenv("BOOSTRUN_PRINT_PINS"); print && std::strcmp(print, "1") == 0)
        std::printf("pin %s = 0x%016llxull\n", what, static_cast<unsigned long long>(actual));
    EXPECT_EQ(actual, pinned) << what
                              << " moved: if the change is meant, scripts/print-pins prints the new hash";
}

} // namespace test
