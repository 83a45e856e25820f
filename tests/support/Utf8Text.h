#pragma once
// The tests' one UTF-8 decoder, for checks at the level of code points (a Latin "C" and a Cyrillic "С"
// differ there). It steps with the program's own DecodeUtf8Char.

#include "platform/text/Utf8.h"

#include <string>
#include <string_view>

namespace rk38::test {

// The code points of a UTF-8 text; a byte that starts no well-formed sequence yields U+FFFD.
inline std::u32string CodePoints(std::string_view AText) {
    std::u32string out;
    for (std::size_t i = 0; i < AText.size();) {
        const TUtf8Char c = DecodeUtf8Char(AText, i);
        out.push_back(c.Valid ? c.Code : U'\uFFFD');
        i += c.Length;
    }
    return out;
}

} // namespace rk38::test
