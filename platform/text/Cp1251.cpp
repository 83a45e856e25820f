#include "platform/text/Cp1251.h"
#include "platform/text/Utf8.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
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

constexpr std::array<unsigned char, 0x80> CyrillicBytes = [] {
    std::array<unsigned char, 0x80> bytes{};
    for (std::size_t i = 0; i < UpperHalf.size(); ++i) {
        const char32_t code = UpperHalf[i];
        if (i + 0x80 != Unassigned && code >= CyrillicFirst && code < CyrillicFirst + bytes.size())
            bytes[code - CyrillicFirst] = static_cast<unsigned char>(i + 0x80);
    }
    return bytes;
}();

} // namespace

constinit const std::array<unsigned char, 0x80> CyrillicCp1251Bytes = CyrillicBytes;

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

namespace {

// The bytes of the two-byte sequences D0 xx and D1 xx, indexed by the lead's last bit and the second byte:
// 0 where the second byte continues nothing or the character has no byte here.
constexpr std::array<unsigned char, 0x200> CyrillicPairBytes = [] {
    std::array<unsigned char, 0x200> bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if ((i & 0xC0) == 0x80)
            bytes[i] = CyrillicBytes[((i >> 2) & 0x40) | (i & 0x3F)];
    return bytes;
}();

} // namespace

constinit const std::array<unsigned char, 0x200> CyrillicPairCp1251Bytes = CyrillicPairBytes;

namespace {

constexpr std::uint64_t EveryByte(unsigned char AByte) {
    return 0x0101010101010101ull * AByte;
}

// Whether any of the eight bytes in AWord is outside printable ASCII (0x20..0x7E): at or above 0x80, below
// 0x20 (the subtraction borrows into the top bit only there), or DEL (XOR makes it the zero byte).
constexpr bool AnyUnprintable(std::uint64_t AWord) {
    const std::uint64_t high = EveryByte(0x80);
    const std::uint64_t del = AWord ^ EveryByte(0x7F);
    return ((AWord | ((AWord - EveryByte(0x20)) & ~AWord) | ((del - EveryByte(0x01)) & ~del)) & high) != 0;
}

constexpr bool IsPrintableAscii(unsigned AByte) {
    return AByte - 0x20u < 0x5Fu;
}

// Where a pass over a text stands, and what it has found.
struct TPassState {
    const unsigned char* Begin;
    const unsigned char* End;
    char* Out;
    std::size_t Extra = 0; // bytes that are no character of their own: continuations, the LF of CR LF
    std::size_t Breaks = 0;
    std::size_t FirstControl = TUtf8Scan::NoChar;
    std::size_t FirstBreak = TUtf8Scan::NoChar;
    std::size_t FirstUnmapped = TUtf8Scan::NoChar;

    void Note(std::size_t& AFirst, const unsigned char* AAt) const {
        if (AFirst == TUtf8Scan::NoChar)
            AFirst = static_cast<std::size_t>(AAt - Begin);
    }
};

template <bool AWrite> void Put(TPassState& AState, unsigned AByte) {
    if constexpr (AWrite)
        *AState.Out++ = static_cast<char>(AByte);
    else
        static_cast<void>(AState), static_cast<void>(AByte);
}

// One character at AAt of any kind (the pass's own path for the rare ones, and for the text's last bytes);
// returns where the next begins.
template <bool AWrite> const unsigned char* PassOne(TPassState& AState, const unsigned char* AAt) {
    const unsigned lead = *AAt;
    if (lead < 0x80) {
        Put<AWrite>(AState, lead);
        if (lead == '\r' || lead == '\n') {
            AState.Note(AState.FirstBreak, AAt);
            ++AState.Breaks;
            if (lead == '\r' && AState.End - AAt >= 2 && AAt[1] == '\n') {
                Put<AWrite>(AState, '\n');
                ++AState.Extra;
                return AAt + 2;
            }
        } else if (lead == 0x7F || (lead < 0x20 && lead != '\t')) {
            AState.Note(AState.FirstControl, AAt);
        }
        return AAt + 1;
    }
    const auto* const begin = reinterpret_cast<const char*>(AState.Begin);
    const TUtf8Char c =
        DecodeUtf8Char(std::string_view(begin, static_cast<std::size_t>(AState.End - AState.Begin)),
                       static_cast<std::size_t>(AAt - AState.Begin));
    std::optional<unsigned char> byte;
    if (c.Valid) {
        if (c.Code <= 0x9F)
            AState.Note(AState.FirstControl, AAt); // the C1 controls, U+0080..U+009F
        byte = ToCp1251Byte(c.Code);
    }
    if (!byte)
        AState.Note(AState.FirstUnmapped, AAt);
    Put<AWrite>(AState, byte.value_or('?'));
    // A byte that starts no character is one, unless it is a stray continuation.
    AState.Extra += c.Valid ? c.Length - 1 : (lead & 0xC0) == 0x80;
    return AAt + c.Length;
}

// The one pass of ScanUtf8 and AppendUtf8AsCp1251: with AWrite the bytes go to AState.Out (room for the
// text's size). Printable ASCII goes eight bytes at a time where a run of it begins, the Cyrillic block
// through a table, anything else (and the last byte, so that the fast paths may look one byte ahead)
// through PassOne.
template <bool AWrite> void Cp1251Pass(TPassState& AState) {
    const unsigned char* p = AState.Begin;
    const unsigned char* const end = AState.End;
    // The fast paths look one byte ahead: the last byte goes through PassOne.
    const unsigned char* const last = p == end ? end : end - 1;
    // Locals in the loop: the bytes written through a char pointer could alias the state's fields.
    char* out = AState.Out;
    std::size_t extra = 0;
    while (p < last) {
        const unsigned lead = *p;
        if (lead - 0xD0u < 2u) {
            // The Cyrillic block, D0 or D1 and a continuation: a word of it and the space or the mark after
            // each, without another turn of the outer loop.
            unsigned c = lead;
            unsigned char byte;
            while ((byte = CyrillicPairBytes[((c - 0xD0u) << 8) | p[1]]) != 0) {
                if constexpr (AWrite)
                    *out++ = static_cast<char>(byte);
                p += 2;
                ++extra;
                if (p >= last)
                    break;
                if ((c = *p) - 0xD0u < 2u)
                    continue;
                if (!IsPrintableAscii(c))
                    break;
                if constexpr (AWrite)
                    *out++ = static_cast<char>(c);
                ++p;
                if (p >= last || (c = *p) - 0xD0u >= 2u)
                    break;
            }
            if (byte != 0)
                continue; // the run ended before a character of another kind
        } else if (IsPrintableAscii(lead)) {
            if constexpr (AWrite)
                *out++ = static_cast<char>(lead);
            ++p;
            // Where a run of printable ASCII begins, eight bytes at a time.
            if (IsPrintableAscii(*p)) {
                for (std::uint64_t word; end - p >= 8; p += sizeof word) {
                    std::memcpy(&word, p, sizeof word);
                    if (AnyUnprintable(word))
                        break;
                    if constexpr (AWrite) {
                        std::memcpy(out, p, sizeof word);
                        out += sizeof word;
                    }
                }
            }
            continue;
        }
        AState.Out = out;
        p = PassOne<AWrite>(AState, p);
        out = AState.Out;
    }
    AState.Out = out;
    AState.Extra += extra;
    while (p < end)
        p = PassOne<AWrite>(AState, p);
}

} // namespace

TUtf8Scan ScanUtf8(std::string_view AUtf8) {
    const auto* begin = reinterpret_cast<const unsigned char*>(AUtf8.data());
    TPassState state{begin, begin + AUtf8.size(), nullptr};
    Cp1251Pass<false>(state);
    return {AUtf8.size() - state.Extra, state.Breaks, state.FirstControl, state.FirstBreak,
            state.FirstUnmapped};
}

void AppendUtf8AsCp1251(std::string& AOut, std::string_view AUtf8) {
    // No more bytes than the UTF-8 text has: written in place, then cut to length.
    const std::size_t start = AOut.size();
    AOut.resize(start + AUtf8.size());
    const auto* begin = reinterpret_cast<const unsigned char*>(AUtf8.data());
    TPassState state{begin, begin + AUtf8.size(), AOut.data() + start};
    Cp1251Pass<true>(state);
    AOut.resize(static_cast<std::size_t>(state.Out - AOut.data()));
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
