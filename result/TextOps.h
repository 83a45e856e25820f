#pragma once
// The few string operations the result texts need, on UTF-8 texts whose characters all exist in
// Windows-1251. A "character" here is one code point; a stray byte that starts no valid sequence counts
// as one character of its own.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace rk38 {

// The number of characters of AText.
std::size_t CharCount(std::string_view AText);

// AText with its first character lower-cased by the Windows-1251 case mapping (Latin A-Z, Cyrillic
// А-Я, Ё and the other upper-case letters of the code page); the rest is kept unchanged.
std::string LowerFirstChar(std::string_view AText);

// AText without its last ACount characters; empty when it has no more than ACount.
std::string DropLastChars(std::string_view AText, std::size_t ACount);

// AText without every character that occurs in AChars, wherever it stands.
std::string DeleteChars(std::string_view AText, std::string_view AChars);

// AValue in decimal with at least two digits, a leading zero added below 10 (as "%.2d").
std::string TwoDigits(int AValue);
// The same for AValue 0..99, at compile time too.
constexpr std::array<char, 2> TwoDigitsOf(int AValue) {
    return {static_cast<char>('0' + AValue / 10), static_cast<char>('0' + AValue % 10)};
}

} // namespace rk38
