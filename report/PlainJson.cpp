#include "report/PlainJson.h"

#include "platform/text/Utf8.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

namespace rk38 {

namespace {

using TJson = nlohmann::ordered_json;

// Objects larger than this go to the strict reading, which finds a key given twice in a set; here each key
// is compared with those before it (an object is a list of members).
constexpr std::size_t MaxPlainKeys = 64;

constexpr std::uint64_t EveryByte(unsigned char AByte) {
    return 0x0101010101010101ull * AByte;
}

// Whether one of the eight bytes in AWord is zero (exact for every byte).
constexpr std::uint64_t ZeroBytes(std::uint64_t AWord) {
    const std::uint64_t low = EveryByte(0x7F);
    return ~(((AWord & low) + low) | AWord | low);
}

// Whether any of the eight bytes in AWord is zero (exact as a whole: a borrow runs only above a zero
// byte).
constexpr bool AnyZeroByte(std::uint64_t AWord) {
    return ((AWord - EveryByte(0x01)) & ~AWord & EveryByte(0x80)) != 0;
}

// A byte of a string that stands for itself in JSON: printable ASCII (DEL too) but the quote and the
// backslash.
constexpr bool IsPlainStringByte(unsigned AByte) {
    return AByte - 0x20u < 0x60u && AByte != '"' && AByte != '\\';
}

// Whether the eight bytes in AWord, from the start of a character, are whole characters that a string
// holds as they are (printable ASCII but the quote and the backslash, and the Cyrillic block's two-byte
// sequences), but for a lead byte at the end whose sequence the next word goes on with: how many bytes of
// them to take (8, or 7 before such a lead), 0 when some are not.
constexpr std::size_t PlainWordBytes(std::uint64_t AWord) {
    const std::uint64_t high = EveryByte(0x80);
    // No quote, backslash or control character: a byte below 0x20 gains no top bit from 0x60.
    const std::uint64_t control = ~((AWord & EveryByte(0x7F)) + EveryByte(0x60)) & ~AWord & high;
    if (control != 0 || AnyZeroByte(AWord ^ EveryByte('"')) || AnyZeroByte(AWord ^ EveryByte('\\')))
        return 0;
    // The bytes of longer sequences: continuations (10xxxxxx), and leads, which must be D0 or D1, each
    // just before a continuation (the word is read in memory order, the first byte lowest), the last byte
    // a lead whose continuation the next word holds.
    const std::uint64_t next = AWord & ~(AWord << 1) & high;
    const std::uint64_t lead = AWord & high & ~next;
    if ((lead & ~ZeroBytes((AWord & EveryByte(0xFE)) ^ EveryByte(0xD0))) != 0)
        return 0;
    constexpr bool little = std::endian::native == std::endian::little;
    if (next != (little ? lead << 8 : lead >> 8))
        return 0;
    return (little ? lead >> 63 : lead & 0x80) != 0 ? 7 : 8;
}

// Past the bytes from AAt that a string holds as they are and that need no closer look: printable ASCII but
// the quote and the backslash, and the Cyrillic block's two-byte sequences, eight bytes at a time where
// they allow it.
const unsigned char* SkipPlainText(const unsigned char* AAt, const unsigned char* AEnd) {
    while (AEnd - AAt >= 8) {
        std::uint64_t word;
        std::memcpy(&word, AAt, sizeof word);
        if (const std::size_t bytes = PlainWordBytes(word)) {
            AAt += bytes;
            continue;
        }
        // Something else among them: character by character past them.
        for (const unsigned char* const stop = AAt + 8; AAt < stop;) {
            const unsigned c = *AAt;
            if ((c & 0xFEu) == 0xD0u && AEnd - AAt >= 2 && (AAt[1] & 0xC0u) == 0x80u) {
                AAt += 2;
                continue;
            }
            if (!IsPlainStringByte(c))
                return AAt;
            ++AAt;
        }
    }
    while (AAt < AEnd) {
        const unsigned c = *AAt;
        if ((c & 0xFEu) == 0xD0u && AEnd - AAt >= 2 && (AAt[1] & 0xC0u) == 0x80u) {
            AAt += 2;
            continue;
        }
        if (!IsPlainStringByte(c))
            break;
        ++AAt;
    }
    return AAt;
}

class TPlainReader {
public:
    TPlainReader(std::string_view AText, std::size_t AMaxValues, std::size_t AMaxDepth)
        : FText(AText), FMaxValues(AMaxValues), FMaxDepth(AMaxDepth) {}

    std::optional<TJson> Document() {
        TJson value;
        SkipSpace();
        if (!Value(value, 0))
            return std::nullopt;
        SkipSpace();
        if (FAt != FText.size())
            return std::nullopt;
        return value;
    }

private:
    bool AtEnd() const { return FAt >= FText.size(); }
    char Peek() const { return FText[FAt]; }

    void SkipSpace() {
        while (!AtEnd() && (Peek() == ' ' || Peek() == '\n' || Peek() == '\r' || Peek() == '\t'))
            ++FAt;
    }

    // The value at the reading position (white space skipped), inside ADepth objects and arrays.
    bool Value(TJson& AOut, std::size_t ADepth) {
        if (AtEnd() || ++FValues > FMaxValues)
            return false;
        switch (Peek()) {
        case '{':
            return ADepth < FMaxDepth && Object(AOut, ADepth + 1);
        case '[':
            return ADepth < FMaxDepth && Array(AOut, ADepth + 1);
        case '"': {
            std::string text;
            if (!String(text))
                return false;
            AOut = std::move(text);
            return true;
        }
        case 't':
            return Literal("true", AOut, true);
        case 'f':
            return Literal("false", AOut, false);
        case 'n':
            return Literal("null", AOut, nullptr);
        default:
            return Integer(AOut);
        }
    }

    template <typename TValue> bool Literal(std::string_view AWord, TJson& AOut, TValue AValue) {
        if (FText.substr(FAt, AWord.size()) != AWord)
            return false;
        FAt += AWord.size();
        AOut = AValue;
        return true;
    }

    // The members of an object or the items of an array, from the opening bracket to AClose, each read by
    // ARead.
    template <typename TRead> bool Items(char AClose, TRead ARead) {
        ++FAt;
        SkipSpace();
        if (!AtEnd() && Peek() == AClose) {
            ++FAt;
            return true;
        }
        for (;;) {
            if (!ARead())
                return false;
            SkipSpace();
            if (AtEnd())
                return false;
            if (Peek() == AClose) {
                ++FAt;
                return true;
            }
            if (Peek() != ',')
                return false;
            ++FAt;
            SkipSpace();
        }
    }

    bool Object(TJson& AOut, std::size_t ADepth) {
        AOut = TJson::object();
        auto& members = AOut.get_ref<TJson::object_t&>();
        return Items('}', [&] {
            std::string key;
            if (AtEnd() || Peek() != '"' || !String(key) || members.size() >= MaxPlainKeys)
                return false;
            SkipSpace();
            if (AtEnd() || Peek() != ':')
                return false;
            ++FAt;
            SkipSpace();
            // The map compares the key with those before it: a key given twice is left to the strict reading.
            const auto [member, added] = members.emplace(std::move(key), TJson());
            return added && Value(member->second, ADepth);
        });
    }

    bool Array(TJson& AOut, std::size_t ADepth) {
        AOut = TJson::array();
        auto& items = AOut.get_ref<TJson::array_t&>();
        return Items(']', [&] { return Value(items.emplace_back(), ADepth); });
    }

    // A string from its opening quote: plain ASCII a word at a time where a run of it begins, the Cyrillic
    // block's two-byte sequences by a test of their own, other UTF-8 sequences checked as nlohmann's lexer
    // checks them (DecodeUtf8Char refuses what it refuses), the escapes decoded.
    bool String(std::string& AOut) {
        const auto* const data = reinterpret_cast<const unsigned char*>(FText.data());
        const auto* const end = data + FText.size();
        const auto* p = data + FAt + 1; // past the quote
        const auto* run = p;            // the start of the bytes not yet copied to AOut
        for (;;) {
            p = SkipPlainText(p, end);
            if (p == end)
                return false;
            const unsigned c = *p;
            if (c == '"') {
                AOut.append(reinterpret_cast<const char*>(run), static_cast<std::size_t>(p - run));
                FAt = static_cast<std::size_t>(p + 1 - data);
                return true;
            }
            if (c < 0x20)
                return false;
            if (c == '\\') {
                AOut.append(reinterpret_cast<const char*>(run), static_cast<std::size_t>(p - run));
                FAt = static_cast<std::size_t>(p - data);
                if (!Escape(AOut))
                    return false;
                p = run = data + FAt;
                continue;
            }
            const TUtf8Char decoded = DecodeUtf8Char(FText, static_cast<std::size_t>(p - data));
            if (!decoded.Valid)
                return false;
            p += decoded.Length;
        }
    }

    // One escape from its backslash, appended to AOut; \u of a surrogate is left to the strict reading.
    bool Escape(std::string& AOut) {
        ++FAt; // backslash
        if (AtEnd())
            return false;
        const char kind = Peek();
        ++FAt;
        switch (kind) {
        case '"':
        case '\\':
        case '/':
            AOut.push_back(kind);
            return true;
        case 'b':
            AOut.push_back('\b');
            return true;
        case 'f':
            AOut.push_back('\f');
            return true;
        case 'n':
            AOut.push_back('\n');
            return true;
        case 'r':
            AOut.push_back('\r');
            return true;
        case 't':
            AOut.push_back('\t');
            return true;
        case 'u':
            break;
        default:
            return false;
        }
        if (FText.size() - FAt < 4)
            return false;
        char32_t code = 0;
        for (int i = 0; i < 4; ++i) {
            const char h = FText[FAt++];
            const int digit = h >= '0' && h <= '9'   ? h - '0'
                              : h >= 'a' && h <= 'f' ? h - 'a' + 10
                              : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                                     : -1;
            if (digit < 0)
                return false;
            code = code << 4 | static_cast<char32_t>(digit);
        }
        if (code >= 0xD800 && code <= 0xDFFF)
            return false;
        AppendUtf8(AOut, code);
        return true;
    }

    // An integer: nlohmann's grammar ("-", then "0" or digits not starting with "0"), without a fraction or
    // an exponent, and within 64 bits: signed where negative, unsigned otherwise, as nlohmann stores it.
    bool Integer(TJson& AOut) {
        const bool negative = Peek() == '-';
        if (negative)
            ++FAt;
        const std::size_t first = FAt;
        std::uint64_t value = 0;
        while (!AtEnd() && Peek() >= '0' && Peek() <= '9') {
            const auto digit = static_cast<std::uint64_t>(Peek() - '0');
            if (value > (UINT64_MAX - digit) / 10)
                return false;
            value = value * 10 + digit;
            ++FAt;
        }
        const std::size_t digits = FAt - first;
        if (digits == 0 || (digits > 1 && FText[first] == '0'))
            return false;
        if (!AtEnd() && (Peek() == '.' || Peek() == 'e' || Peek() == 'E'))
            return false;
        if (!negative) {
            AOut = value;
            return true;
        }
        if (value > static_cast<std::uint64_t>(INT64_MAX) + 1)
            return false;
        AOut = value == 0 ? std::int64_t{0} : static_cast<std::int64_t>(0 - value);
        return true;
    }

    std::string_view FText;
    std::size_t FAt = 0;
    std::size_t FValues = 0;
    std::size_t FMaxValues;
    std::size_t FMaxDepth;
};

// The writing of WritePlainJson into FOut; false at the first value it leaves to nlohmann.
class TPlainWriter {
public:
    TPlainWriter(std::string& AOut, bool APretty) : FOut(AOut), FPretty(APretty) {}

    bool Value(const TJson& AValue, std::size_t AIndent) {
        switch (AValue.type()) {
        case TJson::value_t::null:
            FOut += "null";
            return true;
        case TJson::value_t::boolean:
            FOut += AValue.get<bool>() ? "true" : "false";
            return true;
        case TJson::value_t::number_integer:
            FOut += std::to_string(AValue.get<std::int64_t>());
            return true;
        case TJson::value_t::number_unsigned:
            FOut += std::to_string(AValue.get<std::uint64_t>());
            return true;
        case TJson::value_t::string:
            return String(AValue.get_ref<const std::string&>());
        case TJson::value_t::array:
            return Items(AValue, '[', ']', AIndent,
                         [&](const auto& AItem) { return Value(AItem, AIndent + 2); });
        case TJson::value_t::object:
            return Items(AValue.get_ref<const TJson::object_t&>(), '{', '}', AIndent,
                         [&](const auto& AMember) {
                             if (!String(AMember.first))
                                 return false;
                             FOut += FPretty ? ": " : ":";
                             return Value(AMember.second, AIndent + 2);
                         });
        default: // a fraction, binary data
            return false;
        }
    }

private:
    // "[]" or "{}" when empty, otherwise the items written by AWrite between AOpen and AClose: one a line,
    // indented, when pretty.
    template <typename TItems, typename TWrite>
    bool Items(const TItems& AItems, char AOpen, char AClose, std::size_t AIndent, TWrite AWrite) {
        FOut += AOpen;
        bool first = true;
        for (const auto& item : AItems) {
            if (!first)
                FOut += ',';
            first = false;
            if (FPretty) {
                FOut += '\n';
                FOut.append(AIndent + 2, ' ');
            }
            if (!AWrite(item))
                return false;
        }
        if (FPretty && !first) {
            FOut += '\n';
            FOut.append(AIndent, ' ');
        }
        FOut += AClose;
        return true;
    }

    bool String(const std::string& AText) { return AppendJsonString(FOut, AText); }

    std::string& FOut;
    bool FPretty;
};

} // namespace

bool AppendJsonString(std::string& AOut, std::string_view AText) {
    const auto* const data = reinterpret_cast<const unsigned char*>(AText.data());
    const auto* const end = data + AText.size();
    const auto* p = data;
    const auto* run = p; // the start of the bytes not yet copied
    const std::size_t size = AOut.size();
    AOut += '"';
    while ((p = SkipPlainText(p, end)) != end) {
        const unsigned c = *p;
        if (c >= 0x80) {
            const TUtf8Char decoded = DecodeUtf8Char(AText, static_cast<std::size_t>(p - data));
            if (!decoded.Valid) {
                AOut.resize(size);
                return false;
            }
            p += decoded.Length;
            continue;
        }
        AOut.append(reinterpret_cast<const char*>(run), static_cast<std::size_t>(p - run));
        switch (c) {
        case '"':
            AOut += "\\\"";
            break;
        case '\\':
            AOut += "\\\\";
            break;
        case '\b':
            AOut += "\\b";
            break;
        case '\t':
            AOut += "\\t";
            break;
        case '\n':
            AOut += "\\n";
            break;
        case '\f':
            AOut += "\\f";
            break;
        case '\r':
            AOut += "\\r";
            break;
        default:
            AOut += "\\u00";
            AOut += "0123456789abcdef"[c >> 4];
            AOut += "0123456789abcdef"[c & 0xF];
        }
        run = ++p;
    }
    AOut.append(reinterpret_cast<const char*>(run), static_cast<std::size_t>(p - run));
    AOut += '"';
    return true;
}

bool WritePlainJson(const TJson& AValue, bool APretty, std::string& AOut) {
    const std::size_t size = AOut.size();
    if (TPlainWriter(AOut, APretty).Value(AValue, 0))
        return true;
    AOut.resize(size);
    return false;
}

std::optional<TJson> ReadPlainJson(std::string_view AText, std::size_t AMaxValues, std::size_t AMaxDepth) {
    return TPlainReader(AText, AMaxValues, AMaxDepth).Document();
}

} // namespace rk38
