/*
 * Judges the characters of typed texts and words the Russian messages about them. A refused
 * character is described by a TRefusedChar, which RefusalReason turns into a phrase and SentenceOf
 * can start with a capital. For UTF-8 text the offsets of one ScanUtf8 pass pick the character,
 * and the code point overload of FirstRefusedChar then names its fault, so the rules are applied
 * in one place. Characters shown in a message go through Quoted and so through VisibleText.
 * Nothing is kept between calls.
 */
#include "platform/text/TextRules.h"

#include "platform/text/Cp1251.h"
#include "platform/text/Hex.h"
#include "platform/text/Utf8.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>
#include <vector>

namespace rk38 {

namespace {

// Cyrillic letters and the Latin letters they look like in the fonts of the window and the PDF.
constexpr std::array<std::pair<char32_t, char32_t>, 25> LookAlikes{{
    {0x0405, U'S'}, {0x0406, U'I'}, {0x0408, U'J'}, {0x0410, U'A'}, {0x0412, U'B'},
    {0x0415, U'E'}, {0x041A, U'K'}, {0x041C, U'M'}, {0x041D, U'H'}, {0x041E, U'O'},
    {0x0420, U'P'}, {0x0421, U'C'}, {0x0422, U'T'}, {0x0423, U'Y'}, {0x0425, U'X'},
    {0x0430, U'a'}, {0x0435, U'e'}, {0x043E, U'o'}, {0x0440, U'p'}, {0x0441, U'c'},
    {0x0443, U'y'}, {0x0445, U'x'}, {0x0455, U's'}, {0x0456, U'i'}, {0x0458, U'j'},
}};

// Wider than LookAlikes: LookAlikeHint asks only which script a letter belongs to, after the table
// has matched it.
bool IsCyrillic(char32_t ACode) {
    return ACode >= 0x0400 && ACode <= 0x04FF;
}

std::string QuotedList(const std::vector<char32_t>& ACodes) {
    std::string s;
    for (char32_t c : ACodes) {
        if (!s.empty())
            s += ", ";
        s += Quoted(EncodeUtf8(std::u32string_view(&c, 1)));
    }
    return s;
}

// "буква «A» латинская, нужна кириллическая «А»" or its plural, for the letters AGiven of one script
// where the letters ANeeded of the other belong.
std::string ScriptPart(const std::vector<char32_t>& AGiven, const std::vector<char32_t>& ANeeded,
                       bool AGivenLatin) {
    // AGiven alone decides between singular and plural. That also suits ANeeded, because
    // LookAlikeHint adds to both lists in pairs and they have equal length.
    const bool one = AGiven.size() == 1;
    const std::string_view given =
        AGivenLatin ? (one ? "латинская" : "латинские") : (one ? "кириллическая" : "кириллические");
    const std::string_view needed =
        AGivenLatin ? (one ? "кириллическая" : "кириллические") : (one ? "латинская" : "латинские");
    return std::string(one ? "буква " : "буквы ") + QuotedList(AGiven) + " " + std::string(given) +
           (one ? ", нужна " : ", нужны ") + std::string(needed) + " " + QuotedList(ANeeded);
}

} // namespace

bool IsControlChar(char32_t ACode) {
    return ACode < 0x20 || (ACode >= 0x7F && ACode <= 0x9F);
}

// The order of the tests matters: tab, CR and LF are below 0x20, so IsControlChar would refuse
// them too if it were asked first. A C1 control such as U+0085 is reported as Control, although
// Windows-1251 lacks it as well.
TRefusedChar FirstRefusedChar(std::u32string_view AText, bool AMultiLine) {
    for (const char32_t c : AText) {
        if (c == U'\t')
            continue;
        if (c == U'\r' || c == U'\n') {
            if (!AMultiLine)
                return {TCharFault::LineBreak, c};
            continue;
        }
        if (IsControlChar(c))
            return {TCharFault::Control, c};
        if (!IsCp1251(c))
            return {TCharFault::NotCp1251, c};
    }
    return {};
}

TRefusedChar FirstRefusedChar(std::string_view AUtf8, bool AMultiLine) {
    return FirstRefusedChar(AUtf8, ScanUtf8(AUtf8), AMultiLine);
}

// AScan must come from this same AUtf8, since its offsets index the text.
TRefusedChar FirstRefusedChar(std::string_view AUtf8, const TUtf8Scan& AScan, bool AMultiLine) {
    // NoChar is the largest size_t, so std::min passes over a kind that was not found. With
    // FirstControl 7 and FirstUnmapped NoChar the result is 7.
    std::size_t first = std::min(AScan.FirstControl, AScan.FirstUnmapped);
    if (!AMultiLine)
        first = std::min(first, AScan.FirstBreak);
    if (first == TUtf8Scan::NoChar)
        return {};
    const TUtf8Char c = DecodeUtf8Char(AUtf8, first);
    // An invalid byte decodes with code 0, which would be reported as the control character NUL.
    // U+FFFD makes it NotCp1251 instead.
    const char32_t code = c.Valid ? c.Code : U'\uFFFD';
    return FirstRefusedChar(std::u32string_view(&code, 1), AMultiLine);
}

std::string RefusalReason(const TRefusedChar& ARefused) {
    switch (ARefused.Fault) {
    case TCharFault::None:
        return {};
    case TCharFault::Control:
        return "управляющий символ " + CodePointName(ARefused.Code) + " недопустим";
    case TCharFault::LineBreak:
        return "поле однострочное, переводы строк в нём недопустимы";
    case TCharFault::NotCp1251:
        return "символ " + Quoted(EncodeUtf8(std::u32string_view(&ARefused.Code, 1))) + " (" +
               CodePointName(ARefused.Code) + ") нельзя сохранить в опросном листе (кодировка Windows-1251)";
    }
    return {};
}

std::string SentenceOf(std::string_view AReason) {
    if (AReason.empty())
        return {};
    const TUtf8Char first = DecodeUtf8Char(AReason, 0);
    // Each range lies at a fixed distance from its capitals: "с" U+0441 less 0x20 is "С" U+0421,
    // and "ё" U+0451 less 0x50 is "Ё" U+0401.
    char32_t capital = first.Code;
    if (capital >= U'a' && capital <= U'z')
        capital -= U'a' - U'A';
    else if (capital >= 0x0430 && capital <= 0x044F) // а..я
        capital -= 0x20;
    else if (capital >= 0x0450 && capital <= 0x045F) // ѐ..џ, ё among them
        capital -= 0x50;
    if (!first.Valid || capital == first.Code)
        return std::string(AReason);
    // Length is the byte length of the old first letter, so the rest starts on a character
    // boundary, two bytes on for a Cyrillic letter.
    return EncodeUtf8(std::u32string_view(&capital, 1)) + std::string(AReason.substr(first.Length));
}

std::string VisibleText(std::string_view AText) {
    // A quick look at the bytes spares most texts the decoding. C2 also leads harmless characters,
    // such as « (C2 AB), so a hit only means that the loop below has to look at the code points.
    if (std::none_of(AText.begin(), AText.end(), [](char c) {
            const auto b = static_cast<unsigned char>(c);
            return b < 0x20 || b == 0x7F || b == 0xC2; // C1 controls are C2 80..C2 9F in UTF-8
        }))
        return std::string(AText);
    std::u32string out;
    for (const char32_t c : DecodeUtf8(AText)) {
        if (!IsControlChar(c)) {
            out.push_back(c);
            continue;
        }
        std::string escape = "\\u";
        AppendHex(escape, c, 4, THexCase::Lower);
        out.append(escape.begin(), escape.end());
    }
    return EncodeUtf8(out);
}

std::string Quoted(std::string_view AText) {
    return "«" + VisibleText(AText) + "»";
}

// A Latin letter is not in the first column and comes back unchanged, so the two look-alikes
// compare equal once both are folded.
char32_t FoldLookAlike(char32_t ACode) {
    for (const auto& [cyrillic, latin] : LookAlikes)
        if (cyrillic == ACode)
            return latin;
    return ACode;
}

std::string LookAlikeHint(std::string_view AGiven, std::string_view AExpected) {
    const std::u32string given = DecodeUtf8(AGiven);
    const std::u32string expected = DecodeUtf8(AExpected);
    // The sizes are compared in code points: Latin "A" is one byte and Cyrillic "А" two, so the
    // byte lengths differ even where the letters pair up.
    if (given.size() != expected.size())
        return {};
    // Two pairs of parallel lists: index i of a given list belongs to index i of its needed list.
    // addOnce keeps them in step and names a repeated letter once.
    std::vector<char32_t> latinGiven, cyrillicNeeded, cyrillicGiven, latinNeeded;
    const auto addOnce = [](std::vector<char32_t>& AGivenList, std::vector<char32_t>& ANeededList,
                            char32_t AGiven2, char32_t ANeeded2) {
        for (std::size_t i = 0; i < AGivenList.size(); ++i)
            if (AGivenList[i] == AGiven2 && ANeededList[i] == ANeeded2)
                return;
        AGivenList.push_back(AGiven2);
        ANeededList.push_back(ANeeded2);
    };
    for (std::size_t i = 0; i < given.size(); ++i) {
        const char32_t g = given[i], e = expected[i];
        if (g == e)
            continue;
        // One difference that is no look-alike makes the whole hint empty.
        if (FoldLookAlike(g) != FoldLookAlike(e))
            return {};
        // Two different characters that fold alike are one Cyrillic and one Latin letter, because
        // the table gives each Cyrillic letter a Latin one of its own. The script of e therefore
        // settles that of g.
        if (IsCyrillic(e))
            addOnce(latinGiven, cyrillicNeeded, g, e);
        else
            addOnce(cyrillicGiven, latinNeeded, g, e);
    }
    std::string hint;
    if (!latinGiven.empty())
        hint = ScriptPart(latinGiven, cyrillicNeeded, true);
    // A text may mix both mistakes; the two parts are then joined by "; ".
    if (!cyrillicGiven.empty())
        hint += (hint.empty() ? "" : "; ") + ScriptPart(cyrillicGiven, latinNeeded, false);
    return hint;
}

std::string CountText(unsigned long long ACount, std::string_view AOne, std::string_view AFew,
                      std::string_view AMany) {
    // The last two digits are tested first, since 11 to 14 take AMany whatever their last digit:
    // 21 takes AOne and 22 AFew, but 11 and 112 take AMany.
    const unsigned long long tens = ACount % 100, ones = ACount % 10;
    const std::string_view noun = (tens >= 11 && tens <= 14) ? AMany
                                  : ones == 1                ? AOne
                                  : (ones >= 2 && ones <= 4) ? AFew
                                                             : AMany;
    return std::to_string(ACount) + " " + std::string(noun);
}

bool IsDigits(std::string_view AText) {
    return !AText.empty() &&
           std::all_of(AText.begin(), AText.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int DigitsValue(std::string_view ADigits) {
    // from_chars leaves v alone when it finds no number or one too large for int, so the result is
    // then 0. Nine digits fit a 32-bit int.
    int v = 0;
    std::from_chars(ADigits.data(), ADigits.data() + ADigits.size(), v);
    return v;
}

} // namespace rk38
