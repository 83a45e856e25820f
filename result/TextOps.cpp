#include "result/TextOps.h"

#include "platform/text/Utf8.h"

#include <cstdio>

namespace rk38 {

namespace {

// The byte length of the character at AText[APos]: that of a well-formed UTF-8 sequence, else 1.
std::size_t CharLength(std::string_view AText, std::size_t APos) {
    return DecodeUtf8Char(AText, APos).Length;
}

// Lower case of an upper-case letter of Windows-1251, the code point itself for anything else.
char32_t LowerCp1251(char32_t ACode) {
    if ((ACode >= U'A' && ACode <= U'Z') || (ACode >= 0x0410 && ACode <= 0x042F))
        return ACode + 0x20;
    // Ё, Ђ, Ѓ, Є, Ѕ, І, Ї, Ј, Љ, Њ, Ћ, Ќ, Ў, Џ; U+0400 and U+040D are not in the code page.
    if (ACode >= 0x0401 && ACode <= 0x040F && ACode != 0x040D)
        return ACode + 0x50;
    if (ACode == 0x0490) // Ґ
        return 0x0491;
    return ACode;
}

} // namespace

std::size_t CharCount(std::string_view AText) {
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < AText.size(); pos += CharLength(AText, pos))
        ++count;
    return count;
}

std::string LowerFirstChar(std::string_view AText) {
    std::string result(AText);
    if (AText.empty())
        return result;
    const std::size_t len = CharLength(AText, 0);
    const auto b0 = static_cast<unsigned char>(AText[0]);
    if (len == 1) {
        result[0] = static_cast<char>(LowerCp1251(b0));
    } else if (len == 2) {
        // Every upper-case letter of the code page beyond ASCII is a two-byte sequence, and so is its
        // lower case.
        std::string lower;
        AppendUtf8(lower, LowerCp1251(DecodeUtf8Char(AText, 0).Code));
        result.replace(0, 2, lower);
    }
    return result;
}

std::string DropLastChars(std::string_view AText, std::size_t ACount) {
    // Steps back from the end, so the cost is that of the characters dropped, not of the whole text.
    std::size_t end = AText.size();
    for (std::size_t i = 0; i < ACount && end > 0; ++i) {
        std::size_t lead = end - 1;
        while (lead > 0 && end - lead < 4 && (static_cast<unsigned char>(AText[lead]) & 0xC0) == 0x80)
            --lead;
        end = CharLength(AText, lead) == end - lead ? lead : end - 1;
    }
    return std::string(AText.substr(0, end));
}

std::string DeleteChars(std::string_view AText, std::string_view AChars) {
    auto isListed = [AChars](std::string_view AChar) {
        for (std::size_t pos = 0; pos < AChars.size();) {
            const std::size_t len = CharLength(AChars, pos);
            if (AChars.substr(pos, len) == AChar)
                return true;
            pos += len;
        }
        return false;
    };
    std::string result;
    result.reserve(AText.size());
    for (std::size_t pos = 0; pos < AText.size();) {
        const std::size_t len = CharLength(AText, pos);
        const std::string_view ch = AText.substr(pos, len);
        if (!isListed(ch))
            result += ch;
        pos += len;
    }
    return result;
}

std::string TwoDigits(int AValue) {
    if (AValue >= 0 && AValue <= 99) {
        const std::array<char, 2> digits = TwoDigitsOf(AValue);
        return std::string(digits.data(), digits.size());
    }
    char buffer[16];
    const int written = std::snprintf(buffer, sizeof buffer, "%.2d", AValue);
    return std::string(buffer, written > 0 ? static_cast<std::size_t>(written) : 0);
}

} // namespace rk38
