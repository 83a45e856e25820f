#pragma once
// Test helpers: code points of a UTF-8 text, and complete configurations built from positions.

#include "cascade/Cascade.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace rk38::test {

// The code points of a well-formed UTF-8 text.
inline std::u32string CodePoints(std::string_view AText) {
    std::u32string out;
    for (std::size_t i = 0; i < AText.size();) {
        const auto b = static_cast<unsigned char>(AText[i]);
        const std::size_t len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        char32_t c = len == 1 ? b : len == 2 ? (b & 0x1Fu) : len == 3 ? (b & 0x0Fu) : (b & 0x07u);
        for (std::size_t k = 1; k < len && i + k < AText.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(AText[i + k]) & 0x3Fu);
        out += c;
        i += len;
    }
    return out;
}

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
