#pragma once
// The one table of hexadecimal digits: PDF names and strings, the ToUnicode map, code point names,
// \u escapes in messages and temporary file names all write their hex digits through it.

#include <cstddef>
#include <string>
#include <string_view>

namespace rk38 {

inline constexpr std::string_view HexUpper = "0123456789ABCDEF";
inline constexpr std::string_view HexLower = "0123456789abcdef";

enum class THexCase { Upper, Lower };

// The digit of the low four bits of AValue.
constexpr char HexDigit(unsigned long long AValue, THexCase ACase = THexCase::Upper) {
    return (ACase == THexCase::Upper ? HexUpper : HexLower)[AValue & 0xF];
}

// Appends the low ADigits digits of AValue, most significant first, leading zeros kept:
// AppendHex(s, 0x41, 4) appends "0041".
inline void AppendHex(std::string& AOut, unsigned long long AValue, std::size_t ADigits,
                      THexCase ACase = THexCase::Upper) {
    for (std::size_t i = ADigits; i > 0; --i)
        AOut += HexDigit(AValue >> (4 * (i - 1)), ACase);
}

// Appends a byte as two digits: 0x0A as "0A".
inline void AppendHexByte(std::string& AOut, unsigned char AByte, THexCase ACase = THexCase::Upper) {
    AppendHex(AOut, AByte, 2, ACase);
}

// AText with every byte that AKeep(byte) refuses written as %XX, as in a URL or an RFC 5987 value.
template <typename TKeep> std::string PercentEncoded(std::string_view AText, TKeep AKeep) {
    std::string s;
    for (char c : AText) {
        const auto u = static_cast<unsigned char>(c);
        if (AKeep(u)) {
            s += c;
        } else {
            s += '%';
            AppendHexByte(s, u);
        }
    }
    return s;
}

// The Unicode name of a code point, with at least four digits: "U+0041", "U+1F600".
inline std::string CodePointName(char32_t ACode) {
    std::size_t digits = 4;
    while (digits < 8 && (ACode >> (4 * digits)) != 0)
        ++digits;
    std::string out = "U+";
    AppendHex(out, ACode, digits);
    return out;
}

} // namespace rk38
