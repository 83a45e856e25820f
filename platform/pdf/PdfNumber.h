#pragma once
// Fixed-notation numbers for PDF syntax, without the locale and without floating-point std::to_chars
// (which not every C++ library has): the digits are those of the correctly rounded decimal value, ties
// to even, exactly as std::to_chars(..., std::chars_format::fixed, ADecimals) gives them.

#include <cstddef>
#include <string>

namespace rk38 {

// The bytes WritePdfNumber may touch at AOut, a few beyond the number it writes.
inline constexpr std::size_t PdfNumberRoom = 24;

// Writes AValue as AppendPdfNumber does at AOut, which has PdfNumberRoom bytes of room, and returns the
// end of the number; returns nullptr for a value it leaves to AppendPdfNumber: one of 2^43 / 10^ADecimals
// or more, one within a hair of a rounding tie, more than 9 decimals, or one that is not finite.
char* WritePdfNumber(char* AOut, double AValue, int ADecimals = 3);

// Appends AValue rounded to ADecimals (0 or more) decimals, trailing zeros and a trailing point dropped,
// "-0" written as "0", and a value that is not finite written as "0".
void AppendPdfNumber(std::string& AOut, double AValue, int ADecimals = 3);

// The same as a string of its own.
std::string PdfNumber(double AValue, int ADecimals = 3);

} // namespace rk38
