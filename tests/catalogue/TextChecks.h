#pragma once
// Code-point level helpers for checking catalogue texts, where a Latin "C" and a Cyrillic "С" differ.

#include "tests/support/Utf8Text.h"

#include <string>
#include <string_view>

namespace rk38::test {

inline bool IsLatinLetter(char32_t c) {
    return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z');
}

// The basic Russian alphabet А..я, without Ё/ё.
inline bool IsCyrillicLetter(char32_t c) {
    return c >= U'\u0410' && c <= U'\u044F';
}

// The Latin letters of a text, in order.
inline std::string LatinLetters(std::string_view AText) {
    std::string out;
    for (char32_t c : CodePoints(AText))
        if (IsLatinLetter(c))
            out.push_back(static_cast<char>(c));
    return out;
}

// A key under which two texts compare equal when they differ only in letter case or in Latin versus
// Cyrillic look-alike letters.
inline std::u32string FoldedKey(std::string_view AText) {
    static constexpr std::u32string_view cyrillic = U"АВЕКМНОРСТХУ";
    static constexpr std::u32string_view latin = U"ABEKMHOPCTXY";
    std::u32string out;
    for (char32_t c : CodePoints(AText)) {
        if (c >= U'a' && c <= U'z')
            c = c - U'a' + U'A';
        else if (c >= U'\u0430' && c <= U'\u044F')
            c = c - 0x20;
        if (const auto p = cyrillic.find(c); p != std::u32string_view::npos)
            c = latin[p];
        out.push_back(c);
    }
    return out;
}

} // namespace rk38::test
