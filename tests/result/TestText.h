#pragma once
// Test helpers: letter classes of code points (CodePoints comes from tests/support), and complete
// configurations built from positions.

#include "cascade/Cascade.h"
#include "tests/support/Utf8Text.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace rk38::test {

inline bool IsCyrillic(char32_t ACode) {
    return ACode >= 0x0400 && ACode <= 0x04FF;
}
inline bool IsAsciiLetter(char32_t ACode) {
    return (ACode >= U'A' && ACode <= U'Z') || (ACode >= U'a' && ACode <= U'z');
}

// A complete configuration: eleven breaker positions and six accessory positions.
inline TSelections Config(const std::array<int, BreakerRowCount>& ABreaker,
                          const std::array<int, AccessoryRowCount>& AAccessory) {
    TSelections sel;
    for (std::size_t i = 0; i < ABreaker.size(); ++i)
        sel.Breaker[i] = static_cast<std::int8_t>(ABreaker[i]);
    for (std::size_t i = 0; i < AAccessory.size(); ++i)
        sel.Accessory[i] = static_cast<std::int8_t>(AAccessory[i]);
    return sel;
}

} // namespace rk38::test
