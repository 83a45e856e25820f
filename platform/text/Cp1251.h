#pragma once
// Windows-1251, the code page of the questionnaire file. Texts are UTF-8 everywhere else; this is the
// one place that maps between the two.

#include <optional>
#include <string>
#include <string_view>

namespace rk38 {

// True when Windows-1251 has a byte for the Unicode code point ACode.
bool IsCp1251(char32_t ACode);

// The Windows-1251 byte of ACode, if it has one.
std::optional<unsigned char> ToCp1251Byte(char32_t ACode);

// The Unicode code point of a Windows-1251 byte (0 for the one unassigned byte, 0x98).
char32_t FromCp1251Byte(unsigned char AByte);

// Decodes UTF-8 into code points; an invalid sequence yields U+FFFD for each bad byte.
std::u32string DecodeUtf8(std::string_view AUtf8);
std::string EncodeUtf8(std::u32string_view ACodes);

// The Windows-1251 bytes of a UTF-8 text; a character the code page lacks becomes '?'.
std::string Utf8ToCp1251(std::string_view AUtf8);

// The UTF-8 text of Windows-1251 bytes; the unassigned byte 0x98 becomes U+FFFD.
std::string Cp1251ToUtf8(std::string_view ABytes);

} // namespace rk38
