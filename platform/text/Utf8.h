#pragma once
// The one UTF-8 decoder and the one encoder: every loop over the characters of a UTF-8 text steps with
// DecodeUtf8Char, and every code point written as UTF-8 goes through AppendUtf8.

#include <cstddef>
#include <string>
#include <string_view>

namespace rk38 {

// One character of a UTF-8 text: its code point and byte length. A byte that starts no well-formed
// sequence (a stray continuation, a truncated or overlong form, a surrogate, a value past U+10FFFF)
// is one invalid character of length 1, so that a reader resynchronises on the next byte.
struct TUtf8Char {
    char32_t Code = 0;
    std::size_t Length = 1;
    bool Valid = false;
};

// The character that starts at AText[APos] (APos < AText.size()).
constexpr TUtf8Char DecodeUtf8Char(std::string_view AText, std::size_t APos) {
    const auto lead = static_cast<unsigned char>(AText[APos]);
    if (lead < 0x80)
        return {lead, 1, true};
    std::size_t length = 0;
    char32_t code = 0, minimum = 0;
    if ((lead & 0xE0) == 0xC0)
        length = 2, code = lead & 0x1Fu, minimum = 0x80;
    else if ((lead & 0xF0) == 0xE0)
        length = 3, code = lead & 0x0Fu, minimum = 0x800;
    else if ((lead & 0xF8) == 0xF0)
        length = 4, code = lead & 0x07u, minimum = 0x10000;
    if (length == 0 || APos + length > AText.size())
        return {};
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(AText[APos + k]);
        if ((next & 0xC0) != 0x80)
            return {};
        code = (code << 6) | (next & 0x3Fu);
    }
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return {};
    return {code, length, true};
}

// Appends the UTF-8 form of ACode; a surrogate or a value past U+10FFFF, which has none, is written as
// U+FFFD.
inline void AppendUtf8(std::string& AOut, char32_t ACode) {
    if (ACode > 0x10FFFF || (ACode >= 0xD800 && ACode <= 0xDFFF))
        ACode = 0xFFFD;
    if (ACode < 0x80) {
        AOut.push_back(static_cast<char>(ACode));
    } else if (ACode < 0x800) {
        AOut.push_back(static_cast<char>(0xC0 | (ACode >> 6)));
        AOut.push_back(static_cast<char>(0x80 | (ACode & 0x3F)));
    } else if (ACode < 0x10000) {
        AOut.push_back(static_cast<char>(0xE0 | (ACode >> 12)));
        AOut.push_back(static_cast<char>(0x80 | ((ACode >> 6) & 0x3F)));
        AOut.push_back(static_cast<char>(0x80 | (ACode & 0x3F)));
    } else {
        AOut.push_back(static_cast<char>(0xF0 | (ACode >> 18)));
        AOut.push_back(static_cast<char>(0x80 | ((ACode >> 12) & 0x3F)));
        AOut.push_back(static_cast<char>(0x80 | ((ACode >> 6) & 0x3F)));
        AOut.push_back(static_cast<char>(0x80 | (ACode & 0x3F)));
    }
}

} // namespace rk38
