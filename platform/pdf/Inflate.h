#pragma once
// Compressed data inflated with a bound: nothing past the limit is inflated, so a small stream that
// would grow to gigabytes costs no more than the limit.

#include <cstddef>
#include <string>
#include <string_view>

namespace rk38 {

enum class TInflated { Whole, Damaged, TooLarge, NoMemory };

// AData inflated into AOut, at most ALimit bytes. AWindowBits as zlib's inflateInit2 takes them:
// 15 for a zlib stream, 15 + 32 for a gzip or a zlib one. Whole only when the stream ended.
TInflated InflateBounded(std::string_view AData, int AWindowBits, std::size_t ALimit, std::string& AOut);

} // namespace rk38
