#include "platform/pdf/Adler32.h"

#include <zlib.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rk38 {

#if defined(__SSE2__)
namespace {

constexpr std::uint32_t Base = 65521; // the largest prime below 2^16
// The bytes of one pass before the sums are reduced: the lanes below and the 64-bit sums stay exact.
constexpr std::size_t BlockBytes = 5552; // zlib's NMAX, 347 chunks of 16

} // namespace
#endif

std::uint32_t Adler32(std::uint32_t AAdler, std::string_view ABytes) {
#if defined(__SSE2__)
    std::uint64_t s1 = AAdler & 0xFFFF, s2 = AAdler >> 16;
    const auto* p = reinterpret_cast<const unsigned char*>(ABytes.data());
    std::size_t left = ABytes.size();
    // Within 16 bytes x0..x15 the sums grow by s2 += 16 * s1 + (16 x0 + 15 x1 + ... + 1 x15) and
    // s1 += x0 + ... + x15; over a block the 16 * s1 terms add up to the chunk sums before each chunk.
    const __m128i zero = _mm_setzero_si128();
    const __m128i weightsLow = _mm_setr_epi16(16, 15, 14, 13, 12, 11, 10, 9);
    const __m128i weightsHigh = _mm_setr_epi16(8, 7, 6, 5, 4, 3, 2, 1);
    while (left >= 16) {
        const std::size_t chunks = (left < BlockBytes ? left : BlockBytes) / 16;
        __m128i sums = zero, sumsBefore = zero, weighted = zero;
        for (std::size_t c = 0; c < chunks; ++c, p += 16) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            sumsBefore = _mm_add_epi32(sumsBefore, sums);
            sums = _mm_add_epi32(sums, _mm_sad_epu8(x, zero));
            weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpacklo_epi8(x, zero), weightsLow));
            weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpackhi_epi8(x, zero), weightsHigh));
        }
        alignas(16) std::uint32_t lanes[3][4];
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes[0]), sums);
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes[1]), sumsBefore);
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes[2]), weighted);
        const std::uint64_t sum = std::uint64_t{lanes[0][0]} + lanes[0][2];
        const std::uint64_t before = std::uint64_t{lanes[1][0]} + lanes[1][2];
        const std::uint64_t weight = std::uint64_t{lanes[2][0]} + lanes[2][1] + lanes[2][2] + lanes[2][3];
        s2 = (s2 + 16 * chunks * s1 + 16 * before + weight) % Base;
        s1 = (s1 + sum) % Base;
        left -= chunks * 16;
    }
    for (; left > 0; --left, ++p) {
        s1 += *p;
        s2 += s1;
    }
    return static_cast<std::uint32_t>((s2 % Base) << 16 | (s1 % Base));
#else
    return static_cast<std::uint32_t>(
        adler32(AAdler, reinterpret_cast<const Bytef*>(ABytes.data()), static_cast<uInt>(ABytes.size())));
#endif
}

} // namespace rk38
