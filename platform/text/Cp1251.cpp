#include "platform/text/Cp1251.h"
#include "platform/text/Utf8.h"

#include <algorithm>
#include <array>
#include <utility>

namespace rk38 {

namespace {

// Code points of the bytes 0x80..0xFF; the lower half is ASCII.
constexpr std::array<char32_t, 128> UpperHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, //
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, //
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, //
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, //
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, //
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, //
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, //
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, //
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, //
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F, //
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, //
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F, //
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, //
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, //
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, //
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F, //
};

constexpr unsigned char Unassigned = 0x98;
constexpr char32_t Replacement = 0xFFFD;

using TReverseEntry = std::pair<char32_t, unsigned char>;

// The upper half sorted by code point, for the reverse lookup that text measurement does per character.
constexpr std::array<TReverseEntry, 127> MakeReverse() {
    std::array<TReverseEntry, 127> result{};
    std::size_t n = 0;
    for (std::size_t i = 0; i < UpperHalf.size(); ++i) {
        if (i + 0x80 != Unassigned) {
            result[n++] = {UpperHalf[i], static_cast<unsigned char>(i + 0x80)};
        }
    }
    std::sort(result.begin(), result.end());
    return result;
}

constexpr std::array<TReverseEntry, 127> Reverse = MakeReverse();

} // namespace

constinit const std::array<unsigned char, 0x80> CyrillicCp1251Bytes = [] {
    std::array<unsigned char, 0x80> bytes{};
    for (std::size_t i = 0; i < UpperHalf.size(); ++i) {
        const char32_t code = UpperHalf[i];
        if (i + 0x80 != Unassigned && code >= CyrillicFirst && code < CyrillicFirst + bytes.size())
            bytes[code - CyrillicFirst] = static_cast<unsigned char>(i + 0x80);
    }
    return bytes;
}();

std::optional<unsigned char> ToCp1251Byte(char32_t ACode) {
    if (ACode < 0x80) {
        return static_cast<unsigned char>(ACode);
    }
    if (ACode - CyrillicFirst < CyrillicCp1251Bytes.size()) {
        if (const unsigned char byte = CyrillicCp1251Bytes[ACode - CyrillicFirst]; byte != 0)
            return byte;
        return std::nullopt;
    }
    auto it = std::lower_bound(Reverse.begin(), Reverse.end(), TReverseEntry{ACode, 0});
    if (it != Reverse.end() && it->first == ACode) {
        return it->second;
    }
    return std::nullopt;
}

bool IsCp1251(char32_t ACode) {
    return ToCp1251Byte(ACode).has_value();
}

char32_t FromCp1251Byte(unsigned char AByte) {
    return AByte < 0x80 ? char32_t{AByte} : UpperHalf[AByte - 0x80u];
}

std::u32string DecodeUtf8(std::string_view AUtf8) {
    std::u32string result;
    result.reserve(AUtf8.size());
    for (std::size_t i = 0; i < AUtf8.size();) {
        const TUtf8Char c = DecodeUtf8Char(AUtf8, i);
        result.push_back(c.Valid ? c.Code : Replacement);
        i += c.Length;
    }
    return result;
}

std::string EncodeUtf8(std::u32string_view ACodes) {
    std::string result;
    result.reserve(ACodes.size());
    for (char32_t code : ACodes)
        AppendUtf8(result, code);
    return result;
}

unsigned char Cp1251ByteOfSequence(std::string_view AText, std::size_t APos, std::size_t& ALength) {
    const TUtf8Char c = DecodeUtf8Char(AText, APos);
    ALength = c.Length;
    return c.Valid ? ToCp1251Byte(c.Code).value_or('?') : '?';
}

void AppendUtf8AsCp1251(std::string& AOut, std::string_view AUtf8) {
    // No more bytes than the UTF-8 text has: written in place, then cut to length.
    const std::size_t start = AOut.size();
    AOut.resize(start + AUtf8.size());
    char* out = AOut.data() + start;
    std::size_t i = 0, length = 1;
    while (i < AUtf8.size()) {
        *out++ = static_cast<char>(Cp1251ByteAt(AUtf8, i, length));
        i += length;
    }
    AOut.resize(static_cast<std::size_t>(out - AOut.data()));
}

std::string Utf8ToCp1251(std::string_view AUtf8) {
    std::string result;
    result.reserve(AUtf8.size());
    AppendUtf8AsCp1251(result, AUtf8);
    return result;
}

std::string Cp1251ToUtf8(std::string_view ABytes) {
    std::u32string codes;
    codes.reserve(ABytes.size());
    for (char byte : ABytes) {
        const auto b = static_cast<unsigned char>(byte);
        codes.push_back(b == Unassigned ? Replacement : FromCp1251Byte(b));
    }
    return EncodeUtf8(codes);
}

} // namespace rk38
