#pragma once
// Windows-1251, the code page of the questionnaire file. Texts are UTF-8 everywhere else; this is the
// one place that maps between the two.

#include <array>
#include <cstddef>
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

// What a pass over a UTF-8 text finds on its way: its size as the typed fields count it and where the first
// character of each kind that a typed text may not simply hold stands (byte offsets, NoChar for none).
struct TUtf8Scan {
    static constexpr std::size_t NoChar = static_cast<std::size_t>(-1);
    std::size_t Chars = 0;              // the bytes that continue no sequence, CR LF counted once
    std::size_t Breaks = 0;             // line breaks: CR LF, a lone CR, a lone LF
    std::size_t FirstControl = NoChar;  // a control character other than the tab, CR and LF (C1 too)
    std::size_t FirstBreak = NoChar;    // CR or LF
    std::size_t FirstUnmapped = NoChar; // a character without a byte here, or a byte that starts none
};

// The pass alone, writing nothing.
TUtf8Scan ScanUtf8(std::string_view AUtf8);

// The Windows-1251 bytes of a UTF-8 text; a character the code page lacks becomes '?'.
std::string Utf8ToCp1251(std::string_view AUtf8);
// The same bytes appended to AOut, by the one pass of ScanUtf8 (which finds what a check needs where this
// writes the bytes).
void AppendUtf8AsCp1251(std::string& AOut, std::string_view AUtf8);

// The bytes of the Cyrillic block U+0400..U+047F, where nearly every character of the texts lies; 0 for a
// character the code page lacks (no character maps to byte 0).
inline constexpr char32_t CyrillicFirst = 0x0400;
extern const std::array<unsigned char, 0x80> CyrillicCp1251Bytes;
// The same for the UTF-8 sequences D0 xx and D1 xx, indexed by the lead's last bit and the second byte
// ((lead & 1) << 8 | xx): 0 where xx continues nothing or the character has no byte here.
extern const std::array<unsigned char, 0x200> CyrillicPairCp1251Bytes;

// Cp1251ByteAt for any character but ASCII.
unsigned char Cp1251ByteOfSequence(std::string_view AText, std::size_t APos, std::size_t& ALength);

// The byte of the one character that starts at AText[APos] (APos < AText.size()), as Utf8ToCp1251 gives it,
// with the character's length in bytes in ALength: an invalid sequence is one '?' per byte.
inline unsigned char Cp1251ByteAt(std::string_view AText, std::size_t APos, std::size_t& ALength) {
    const auto lead = static_cast<unsigned char>(AText[APos]);
    ALength = 1;
    if (lead < 0x80)
        return lead;
    // The Cyrillic block, two bytes D0 or D1 and a continuation: the bulk of every text.
    if ((lead & 0xFE) == 0xD0 && APos + 1 < AText.size()) {
        const auto next = static_cast<unsigned char>(AText[APos + 1]);
        if ((next & 0xC0) == 0x80) {
            ALength = 2;
            const unsigned char byte = CyrillicCp1251Bytes[((lead & 1u) << 6) | (next & 0x3Fu)];
            return byte != 0 ? byte : '?';
        }
    }
    return Cp1251ByteOfSequence(AText, APos, ALength);
}

// The UTF-8 text of Windows-1251 bytes; the unassigned byte 0x98 becomes U+FFFD.
std::string Cp1251ToUtf8(std::string_view ABytes);

} // namespace rk38
