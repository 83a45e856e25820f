#pragma once
// Numbers for seeded random tests, the same on every build.
//
// The standard fixes the sequence of each random engine (std::mt19937, std::mt19937_64) but not how
// std::uniform_int_distribution and std::uniform_real_distribution map it to a range: libstdc++ (Linux and
// the mingw build for Windows), libc++ (the emscripten build for the browser) and MSVC each do it their own
// way. A seeded test that used them would walk another path on each build, so a failure seen on one could
// not be replayed on another. These functions map the engine's raw output themselves, in one fixed way;
// the slight bias of a remainder does not matter to a test.

#include <cstdint>
#include <limits>

namespace rk38::test {

// The engine's next raw number as 64 bits: one draw of a 64-bit engine, two of a 32-bit one (the first
// gives the high half).
template <class TEngine> std::uint64_t RandomBits(TEngine& AEngine) {
    static_assert(TEngine::min() == 0, "an engine whose numbers start at 0");
    if constexpr (TEngine::max() == std::numeric_limits<std::uint64_t>::max()) {
        return static_cast<std::uint64_t>(AEngine());
    } else {
        static_assert(TEngine::max() == std::numeric_limits<std::uint32_t>::max(), "a 32- or 64-bit engine");
        const auto high = static_cast<std::uint64_t>(AEngine());
        return high << 32 | static_cast<std::uint64_t>(AEngine());
    }
}

// A number from 0 to ACount - 1 (ACount > 0, at most the engine's range): the remainder of one raw draw.
template <class TEngine> std::uint64_t RandomBelow(TEngine& AEngine, std::uint64_t ACount) {
    static_assert(TEngine::min() == 0, "an engine whose numbers start at 0");
    return static_cast<std::uint64_t>(AEngine()) % ACount;
}

// A number from ALow to AHigh, both included (ALow <= AHigh, the span below 2^63).
template <class TEngine> std::int64_t RandomBetween(TEngine& AEngine, std::int64_t ALow, std::int64_t AHigh) {
    const auto span = static_cast<std::uint64_t>(AHigh - ALow) + 1;
    return ALow + static_cast<std::int64_t>(RandomBits(AEngine) % span);
}

// A number from ALow to AHigh: 53 raw bits scaled, so that every build rounds it alike.
template <class TEngine> double RandomReal(TEngine& AEngine, double ALow, double AHigh) {
    const double unit = static_cast<double>(RandomBits(AEngine) >> 11) * 0x1.0p-53;
    return ALow + unit * (AHigh - ALow);
}

} // namespace rk38::test
