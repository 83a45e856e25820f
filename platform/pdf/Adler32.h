#pragma once
// The Adler-32 checksum of the zlib format (RFC 1950), the values of zlib's adler32(), computed 16
// bytes at a time with SSE2 where the compiler targets it and by zlib itself elsewhere.

#include <cstdint>
#include <string_view>

namespace rk38 {

// AAdler (1 for a new checksum) continued over ABytes.
std::uint32_t Adler32(std::uint32_t AAdler, std::string_view ABytes);

} // namespace rk38
