#include "platform/pdf/PdfNumber.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace rk38 {

namespace {

constexpr std::array<std::uint64_t, 10> Pow10 = {1,      10,      100,      1000,      10000,
                                                 100000, 1000000, 10000000, 100000000, 1000000000};

// "00" to "99", two digits a pair.
constexpr std::array<char, 200> DigitPairs = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
        pairs[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

// The fractions of three decimals as written after the whole part: ".5" for 500, ".125" for 125, nothing
// for 0; four bytes each (the unused ones blank) and the count of those written.
struct TFractionText {
    std::array<char, 4> Bytes{};
    std::uint8_t Size = 0;
};
constexpr std::array<TFractionText, 1000> ThousandthTexts = [] {
    std::array<TFractionText, 1000> texts{};
    for (int f = 1; f < 1000; ++f) {
        TFractionText& t = texts[static_cast<std::size_t>(f)];
        t.Bytes = {'.', static_cast<char>('0' + f / 100), static_cast<char>('0' + f / 10 % 10),
                   static_cast<char>('0' + f % 10)};
        t.Size = f % 100 == 0 ? 2 : f % 10 == 0 ? 3 : 4;
    }
    return texts;
}();

// Writes AValue (below 10^20) in decimal at AOut and returns the end.
char* WriteUnsigned(char* AOut, std::uint64_t AValue) {
    std::array<char, 20> text; // filled from the right, read only where filled
    char* end = text.data() + text.size();
    char* p = end;
    while (AValue >= 100) {
        const auto pair = static_cast<std::size_t>(AValue % 100) * 2;
        AValue /= 100;
        *--p = DigitPairs[pair + 1];
        *--p = DigitPairs[pair];
    }
    if (AValue >= 10) {
        *--p = DigitPairs[static_cast<std::size_t>(AValue) * 2 + 1];
        *--p = DigitPairs[static_cast<std::size_t>(AValue) * 2];
    } else {
        *--p = static_cast<char>('0' + AValue);
    }
    const auto size = static_cast<std::size_t>(end - p);
    std::memcpy(AOut, p, size);
    return AOut + size;
}

// Writes AWhole at AOut and returns the end; below 10^4 without a loop or a call.
inline char* WriteWhole(char* AOut, std::uint64_t AWhole) {
    if (AWhole >= 10000)
        return WriteUnsigned(AOut, AWhole);
    const auto whole = static_cast<std::size_t>(AWhole);
    if (whole < 10) {
        *AOut = static_cast<char>('0' + whole);
        return AOut + 1;
    }
    if (whole < 100) {
        std::memcpy(AOut, &DigitPairs[whole * 2], 2);
        return AOut + 2;
    }
    if (whole < 1000) {
        *AOut = static_cast<char>('0' + whole / 100);
        std::memcpy(AOut + 1, &DigitPairs[whole % 100 * 2], 2);
        return AOut + 3;
    }
    std::memcpy(AOut, &DigitPairs[whole / 100 * 2], 2);
    std::memcpy(AOut + 2, &DigitPairs[whole % 100 * 2], 2);
    return AOut + 4;
}

// Writes AScaled / 1000 at AOut as WriteScaled does and returns the end: the whole part, then the
// fraction from the table, whose four bytes may reach past the end.
inline char* WriteThousandths(char* AOut, bool ANegative, std::uint64_t AScaled) {
    if (AScaled == 0) {
        *AOut = '0';
        return AOut + 1;
    }
    char* p = AOut;
    *p = '-';
    p += ANegative ? 1 : 0;
    p = WriteWhole(p, AScaled / 1000);
    const TFractionText& text = ThousandthTexts[static_cast<std::size_t>(AScaled % 1000)];
    std::memcpy(p, text.Bytes.data(), text.Bytes.size());
    return p + text.Size;
}

// Writes AScaled / 10^ADecimals at AOut in fixed notation without trailing zeros and returns the end;
// AScaled is the magnitude already rounded to ADecimals (at most 9) decimals. Three decimals take the
// table; the fraction may write up to four bytes past its end.
char* WriteScaled(char* AOut, bool ANegative, std::uint64_t AScaled, int ADecimals) {
    if (ADecimals == 3)
        return WriteThousandths(AOut, ANegative, AScaled);
    if (AScaled == 0) {
        *AOut = '0';
        return AOut + 1;
    }
    char* p = AOut;
    if (ANegative)
        *p++ = '-';
    const std::uint64_t unit = Pow10[static_cast<std::size_t>(ADecimals)];
    p = WriteWhole(p, AScaled / unit);
    std::uint64_t fraction = AScaled % unit;
    if (fraction != 0) {
        int places = ADecimals;
        while (fraction % 10 == 0) {
            fraction /= 10;
            --places;
        }
        *p++ = '.';
        for (int i = places; i > 0; --i, fraction /= 10)
            p[i - 1] = static_cast<char>('0' + fraction % 10);
        p += places;
    }
    return p;
}

// The same appended to AOut; AScaled may have all 20 digits.
void AppendScaled(std::string& AOut, bool ANegative, std::uint64_t AScaled, int ADecimals) {
    std::array<char, 32> text;
    AOut.append(text.data(), WriteScaled(text.data(), ANegative, AScaled, ADecimals));
}

// An unsigned integer of any size, 32-bit limbs, least significant first.
class TBigUint {
public:
    explicit TBigUint(std::uint64_t AValue) {
        FLimbs.push_back(static_cast<std::uint32_t>(AValue));
        FLimbs.push_back(static_cast<std::uint32_t>(AValue >> 32));
        Trim();
    }

    void MultiplySmall(std::uint32_t AFactor) {
        std::uint64_t carry = 0;
        for (std::uint32_t& limb : FLimbs) {
            const std::uint64_t v = std::uint64_t{limb} * AFactor + carry;
            limb = static_cast<std::uint32_t>(v);
            carry = v >> 32;
        }
        if (carry != 0)
            FLimbs.push_back(static_cast<std::uint32_t>(carry));
    }

    void ShiftLeft(unsigned ABits) {
        const std::size_t words = ABits / 32;
        const unsigned bits = ABits % 32;
        FLimbs.insert(FLimbs.begin(), words, 0);
        if (bits != 0) {
            std::uint32_t carry = 0;
            for (std::size_t i = words; i < FLimbs.size(); ++i) {
                const std::uint32_t v = FLimbs[i];
                FLimbs[i] = (v << bits) | carry;
                carry = v >> (32 - bits);
            }
            if (carry != 0)
                FLimbs.push_back(carry);
        }
    }

    // Shifts right by ABits and tells how the bits shifted out compare with one half of the unit that
    // remains: -1 below, 0 exactly one half, 1 above.
    int ShiftRightRounding(unsigned ABits) {
        const std::size_t words = ABits / 32;
        const unsigned bits = ABits % 32;
        // The highest bit shifted out is bit ABits - 1; the rest lie below it.
        const unsigned halfBit = ABits - 1;
        const bool halfSet = Bit(halfBit);
        bool belowSet = false;
        const std::size_t fullWords = halfBit / 32;
        for (std::size_t i = 0; i < fullWords && i < FLimbs.size() && !belowSet; ++i)
            belowSet = FLimbs[i] != 0;
        if (!belowSet && fullWords < FLimbs.size())
            belowSet = (FLimbs[fullWords] & ((std::uint32_t{1} << (halfBit % 32)) - 1)) != 0;
        if (words >= FLimbs.size()) {
            FLimbs.assign(1, 0);
        } else {
            FLimbs.erase(FLimbs.begin(), FLimbs.begin() + static_cast<std::ptrdiff_t>(words));
            if (bits != 0) {
                for (std::size_t i = 0; i < FLimbs.size(); ++i) {
                    const std::uint32_t high = i + 1 < FLimbs.size() ? FLimbs[i + 1] : 0;
                    FLimbs[i] = (FLimbs[i] >> bits) | (high << (32 - bits));
                }
            }
            Trim();
        }
        if (!halfSet)
            return -1;
        return belowSet ? 1 : 0;
    }

    void AddOne() {
        for (std::uint32_t& limb : FLimbs) {
            if (++limb != 0)
                return;
        }
        FLimbs.push_back(1);
    }

    bool IsOdd() const { return (FLimbs[0] & 1) != 0; }
    bool IsZero() const { return FLimbs.size() == 1 && FLimbs[0] == 0; }

    // The decimal digits, most significant first ("0" for zero).
    std::string Decimal() const {
        std::vector<std::uint32_t> v = FLimbs;
        std::string reversed;
        while (!(v.size() == 1 && v[0] == 0)) {
            std::uint64_t rem = 0;
            for (std::size_t i = v.size(); i-- > 0;) {
                const std::uint64_t cur = (rem << 32) | v[i];
                v[i] = static_cast<std::uint32_t>(cur / 1000000000);
                rem = cur % 1000000000;
            }
            while (v.size() > 1 && v.back() == 0)
                v.pop_back();
            const bool more = !(v.size() == 1 && v[0] == 0);
            for (int k = 0; k < 9 && (more || rem != 0); ++k) {
                reversed += static_cast<char>('0' + rem % 10);
                rem /= 10;
            }
        }
        if (reversed.empty())
            reversed = "0";
        return std::string(reversed.rbegin(), reversed.rend());
    }

private:
    bool Bit(unsigned AIndex) const {
        return AIndex / 32 < FLimbs.size() && ((FLimbs[AIndex / 32] >> (AIndex % 32)) & 1) != 0;
    }

    void Trim() {
        while (FLimbs.size() > 1 && FLimbs.back() == 0)
            FLimbs.pop_back();
    }

    std::vector<std::uint32_t> FLimbs;
};

// The exact path for any finite value: the binary value m * 2^e times 10^ADecimals, rounded to an
// integer with ties to even, then written with the decimal point put back.
void AppendExact(std::string& AOut, double AValue, int ADecimals) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &AValue, sizeof bits); // std::bit_cast is missing from some C++ libraries
    const bool negative = (bits >> 63) != 0;
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
    int exponent = 0;
    if (biased == 0) {
        exponent = -1074; // subnormal
    } else {
        mantissa |= std::uint64_t{1} << 52;
        exponent = biased - 1075;
    }
    // A value with a fraction (the ties of page coordinates on quarter and eighth pixels among them)
    // whose mantissa times 10^ADecimals fits in 64 bits is rounded in integers: the shifted-out bits
    // against one half, ties to even.
    const unsigned shift = static_cast<unsigned>(-exponent);
    if (exponent < 0 && shift < 64 && ADecimals < static_cast<int>(Pow10.size()) &&
        mantissa <= UINT64_MAX / Pow10[static_cast<std::size_t>(ADecimals)]) {
        const std::uint64_t product = mantissa * Pow10[static_cast<std::size_t>(ADecimals)];
        std::uint64_t rounded = product >> shift;
        const std::uint64_t rest = product & ((std::uint64_t{1} << shift) - 1);
        const std::uint64_t half = std::uint64_t{1} << (shift - 1);
        if (rest > half || (rest == half && (rounded & 1) != 0))
            ++rounded;
        AppendScaled(AOut, negative, rounded, ADecimals);
        return;
    }
    TBigUint scaled(mantissa);
    for (int i = 0; i < ADecimals; ++i)
        scaled.MultiplySmall(10);
    if (exponent >= 0) {
        scaled.ShiftLeft(static_cast<unsigned>(exponent));
    } else {
        const int rest = scaled.ShiftRightRounding(static_cast<unsigned>(-exponent));
        if (rest > 0 || (rest == 0 && scaled.IsOdd()))
            scaled.AddOne();
    }
    if (scaled.IsZero()) {
        AOut += '0';
        return;
    }
    std::string digits = scaled.Decimal();
    const auto decimals = static_cast<std::size_t>(ADecimals);
    if (digits.size() <= decimals)
        digits.insert(0, decimals + 1 - digits.size(), '0');
    std::string fraction = digits.substr(digits.size() - decimals);
    while (!fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    if (negative)
        AOut += '-';
    AOut.append(digits, 0, digits.size() - decimals);
    if (!fraction.empty()) {
        AOut += '.';
        AOut += fraction;
    }
}

// The magnitude of AValue times AScale rounded to an integer, or -1 where the exact path decides. Below
// 2^43 the product is off the exact one by at most 2^-10, so a fraction clear of one half by 2^-8
// rounds the same way as the exact value; nearer one half the exact path decides the tie. A value that
// is not finite fails the comparison too.
inline std::int64_t RoundedFast(double AValue, double AScale) {
    constexpr double fastLimit = 8796093022208.0; // 2^43
    constexpr double tieMargin = 1.0 / 256;
    const double scaled = std::fabs(AValue) * AScale;
    if (!(scaled < fastLimit))
        return -1;
    const auto whole = static_cast<std::int64_t>(scaled);
    const double fraction = scaled - static_cast<double>(whole);
    if (fraction >= 0.5 - tieMargin && fraction <= 0.5 + tieMargin)
        return -1;
    return whole + (fraction > 0.5 ? 1 : 0);
}

} // namespace

char* WritePdfNumber(char* AOut, double AValue, int ADecimals) {
    if (ADecimals < 0)
        ADecimals = 0;
    if (ADecimals >= static_cast<int>(Pow10.size()))
        return nullptr;
    if (ADecimals == 3) { // page coordinates: constants throughout
        const std::int64_t rounded = RoundedFast(AValue, 1000.0);
        return rounded < 0
                   ? nullptr
                   : WriteThousandths(AOut, std::signbit(AValue), static_cast<std::uint64_t>(rounded));
    }
    const std::int64_t rounded =
        RoundedFast(AValue, static_cast<double>(Pow10[static_cast<std::size_t>(ADecimals)]));
    if (rounded < 0)
        return nullptr;
    return WriteScaled(AOut, std::signbit(AValue), static_cast<std::uint64_t>(rounded), ADecimals);
}

void AppendPdfNumber(std::string& AOut, double AValue, int ADecimals) {
    if (!std::isfinite(AValue)) {
        AOut += '0';
        return;
    }
    if (ADecimals < 0)
        ADecimals = 0;
    std::array<char, PdfNumberRoom> text;
    if (char* end = WritePdfNumber(text.data(), AValue, ADecimals)) {
        AOut.append(text.data(), end);
        return;
    }
    AppendExact(AOut, AValue, ADecimals);
}

std::string PdfNumber(double AValue, int ADecimals) {
    std::string text;
    AppendPdfNumber(text, AValue, ADecimals);
    return text;
}

} // namespace rk38
