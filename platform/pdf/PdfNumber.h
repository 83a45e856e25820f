#pragma once
// Fixed-notation numbers for PDF syntax, without the locale and without floating-point std::to_chars
// (which not every C++ library has): the digits are those of the correctly rounded decimal value, ties
// to even, exactly as std::to_chars(..., std::chars_format::fixed, ADecimals) gives them.

#include <string>

namespace rk38 {

// Appends AValue rounded to ADecimals (0 or more) decimals, trailing zeros and a trailing point dropped,
// "-0" written as "0", and a value that is not finite written as "0".
void AppendPdfNumber(std::string& AOut, double AValue, int ADecimals = 3);

// The same as a string of its own.
std::string PdfNumber(double AValue, int ADecimals = 3);

} // namespace rk38
