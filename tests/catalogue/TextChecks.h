#pragma once
// Code-point level helpers for checking catalogue texts, where a Latin "C" and a Cyrillic "С" differ.

#include <string>
#include <string_view>

namespace rk38::test {

// Decodes UTF-8; a malformed sequence yields U+FFFD for its lead byte.
inline std::u32string DecodeUtf8(std::string_view AText) {
    std::u32string out;
    for (std::size_t i = 0; i < AText.size();) {
        const auto b = static_cast<unsigned char>(AText[i]);
        const int extra = b < 0x80           ? 0
                          : (b >> 5) == 0x6  ? 1
                          : (b >> 4) == 0xE  ? 2
                          : (b >> 3) == 0x1E ? 3
                                             : -1;
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= AText.size()) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        char32_t cp = extra == 0 ? b : static_cast<char32_t>(b & (0x3F >> extra));
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(AText[i + static_cast<std::size_t>(k)]);
            ok = ok && (c >> 6) == 0x2;
            cp = (cp << 6) | (c & 0x3Fu);
        }
        out.push_back(ok ? cp : U'\uFFFD');
        i += ok ? static_cast<std::size_t>(extra) + 1 : 1;
    }
    return out;
}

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
    for (char32_t c : DecodeUtf8(AText))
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
    for (char32_t c : DecodeUtf8(AText)) {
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
