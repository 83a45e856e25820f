// The fragment tables of the result texts, checked against the value lists they translate.

#include "catalogue/ConstUnit.h"
#include "result/TextOps.h"
#include "tests/result/TestText.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace rk38 {
namespace {

using test::CodePoints;

// Copies a table of single chars into a string by its iterators, so no terminator is needed and
// one comparison covers length, order and every letter.
template <std::size_t N> std::string Letters(const std::array<char, N>& ATable) {
    return std::string(ATable.begin(), ATable.end());
}

// The tables are parallel arrays: entry p of a table belongs to item p of its value list, and the
// tests below index both with the same p. Equal sizes keep that indexing in bounds.
TEST(Fragments, EveryTableIsAsLongAsItsValueList) {
    EXPECT_EQ(ExecutionPhrases.size(), ExecutionItems.size());
    EXPECT_EQ(ExecutionCodeDigits.size(), ExecutionItems.size());
    EXPECT_EQ(ExecutionStructureLetters.size(), ExecutionItems.size());
    EXPECT_EQ(CurrentCodes.size(), RatedCurrentItems.size());
    EXPECT_EQ(PolesCodeLetters.size(), PolesItems.size());
    EXPECT_EQ(CapacityStructureLetters.size(), BreakingCapacityItems.size());
    EXPECT_EQ(TripSubtypeCodes.size(), TripUnitSubtypeItems.size());
    EXPECT_EQ(TripSubtypeStructureNames.size(), TripUnitSubtypeItems.size());
    EXPECT_EQ(AuxContactsCodeLetters.size(), AuxContactsItems.size());
    EXPECT_EQ(TerminalCoversCodeLetters.size(), TerminalCoversItems.size());
    // The absent motor drive has no letter.
    EXPECT_EQ(MotorDriveCodeLetters.size() + 1, MotorDriveItems.size());
}

// A letter need not be unique within its table: in EBFNHSLFH, capacities 2 and 7 share F, and 4
// and 8 share H.
TEST(Fragments, LetterTablesAreLatinCapitalsAndAsciiDigits) {
    EXPECT_EQ(Letters(ExecutionCodeDigits), "123456789");
    EXPECT_EQ(Letters(ExecutionStructureLetters), "FFFFPPPDD");
    EXPECT_EQ(Letters(PolesCodeLetters), "BC");
    EXPECT_EQ(Letters(CapacityStructureLetters), "EBFNHSLFH");
    EXPECT_EQ(Letters(AuxContactsCodeLetters), "A123456789");
    EXPECT_EQ(Letters(TerminalCoversCodeLetters), "ABC");
    EXPECT_EQ(Letters(MotorDriveCodeLetters), "EFGHKLMNPQRSTVW");
}

TEST(Fragments, ExecutionPhraseIsTheLowerCasedFirstWordThenIspolnenieThenTheRest) {
    // Spelled as code points because several of these Cyrillic letters look the same as Latin ones
    // in source. The leading blank separates it from the first word.
    const std::u32string ispolnenie{U' ',   0x0438, 0x0441, 0x043F, 0x043E, 0x043B,
                                    0x043D, 0x0435, 0x043D, 0x0438, 0x0435};
    for (std::size_t p = 0; p < ExecutionItems.size(); ++p) {
        SCOPED_TRACE(p);
        const std::string_view text = ExecutionItems[p].Name;
        const std::size_t blank = text.find(' ');
        // Without a blank, substr(blank) below would throw, so the test stops here.
        ASSERT_NE(blank, std::string_view::npos);
        // The second substr starts at the blank itself, which keeps the gap after the inserted
        // word: "Ab cd" becomes "ab", the inserted word, then " cd".
        const std::u32string expected =
            CodePoints(LowerFirstChar(text.substr(0, blank))) + ispolnenie + CodePoints(text.substr(blank));
        const std::u32string phrase = CodePoints(ExecutionPhrases[p]);
        EXPECT_EQ(phrase, expected);
        // A Latin letter in the item itself would reach both sides of the comparison above and
        // pass it, so the phrase is also checked alone.
        for (char32_t c : phrase)
            EXPECT_FALSE(test::IsAsciiLetter(c)) << "Latin letter in phrase " << p;
    }
}

TEST(Fragments, CurrentCodesAreTensOfAmperesUpTo630AndFixedAbove) {
    for (std::size_t p = 0; p < RatedCurrentItems.size(); ++p) {
        SCOPED_TRACE(p);
        // stoi reads the leading number and stops at the first character that is not part of it.
        const int amperes = std::stoi(std::string(RatedCurrentItems[p].Name));
        const std::string_view code = CurrentCodes[p];
        ASSERT_EQ(code.size(), 2u);
        // Integer division drops the units, so 630 gives 63. Dividing by ten gives three digits
        // from 1000 on, and the codes at 20 to 23 do not follow the division, so they are listed
        // as literals below.
        if (p <= 19) {
            EXPECT_EQ(code, TwoDigits(amperes / 10));
        }
    }
    EXPECT_EQ(CurrentCodes[0], "01");
    EXPECT_EQ(CurrentCodes[20], "68");
    EXPECT_EQ(CurrentCodes[21], "70");
    EXPECT_EQ(CurrentCodes[22], "80");
    EXPECT_EQ(CurrentCodes[23], "90");
}

TEST(Fragments, TripSubtypeCodesAreLatinLetterAndDigitAndDistinct) {
    std::set<std::string_view> seen;
    for (std::string_view code : TripSubtypeCodes) {
        // The length is settled first because code[0] and code[1] are read next.
        ASSERT_EQ(code.size(), 2u);
        EXPECT_TRUE(code[0] >= 'A' && code[0] <= 'Z') << code;
        EXPECT_TRUE(code[1] >= '0' && code[1] <= '9') << code;
        seen.insert(code);
    }
    EXPECT_EQ(seen.size(), TripSubtypeCodes.size());
    // Distinctness says nothing about order; these fixed positions catch swapped or shifted
    // entries.
    EXPECT_EQ(TripSubtypeCodes.front(), "A1");
    EXPECT_EQ(TripSubtypeCodes.back(), "G1");
    EXPECT_EQ(TripSubtypeCodes[1], "A7");
    EXPECT_EQ(TripSubtypeCodes[21], "X3");
}

TEST(Fragments, StructureNameIsTheDesignationWithoutBlanksHyphensAndParentheses) {
    for (std::size_t p = 0; p < TripUnitSubtypeItems.size(); ++p) {
        SCOPED_TRACE(p);
        const std::string_view text = TripUnitSubtypeItems[p].Name;
        // "<type> <trip unit> <designation>": the designation follows the second blank.
        const std::size_t second = text.find(' ', text.find(' ') + 1);
        // This also catches a text with no blank at all: the first find gives npos, npos + 1 wraps
        // to 0, and the second find again gives npos.
        ASSERT_NE(second, std::string_view::npos);
        // For "A B C-1 (D)" the designation is "C-1 (D)" and the expected name "C1D".
        EXPECT_EQ(TripSubtypeStructureNames[p], DeleteChars(text.substr(second + 1), " -()"));
    }
}

TEST(Fragments, StructureNamesUseCyrillicTmrOnlyInTheFirstEight) {
    // Cyrillic letters that look like Latin T, M and P, hence the comparison by code point.
    constexpr char32_t te = 0x0422, em = 0x041C, er = 0x0420;
    const std::u32string tmr{te, em, er};
    EXPECT_EQ(CodePoints(TripSubtypeStructureNames[0]), tmr);
    EXPECT_EQ(CodePoints(TripSubtypeStructureNames[1]), tmr + U"DC");
    EXPECT_EQ(CodePoints(TripSubtypeStructureNames[2]), (std::u32string{te, em, U'1'}));
    EXPECT_EQ(CodePoints(TripSubtypeStructureNames[3]), tmr + U"DC4001");
    EXPECT_EQ(CodePoints(TripSubtypeStructureNames[7]), tmr + U"DC5503");
    for (std::size_t p = 3; p < 8; ++p)
        EXPECT_EQ(CodePoints(TripSubtypeStructureNames[p]).substr(0, 5), tmr + U"DC") << p;
    // From index 8 on the names are plain ASCII, one byte per character, so bytes can be compared
    // directly.
    for (std::size_t p = 8; p < TripSubtypeStructureNames.size(); ++p) {
        const std::string_view name = TripSubtypeStructureNames[p];
        EXPECT_EQ(name.substr(0, 4), "TYPE") << p;
        // The cast matters where char is signed: a UTF-8 byte of 0x80 or more would be negative
        // there and pass the test.
        for (char c : name)
            EXPECT_TRUE(static_cast<unsigned char>(c) < 0x80) << p;
    }
    EXPECT_EQ(TripSubtypeStructureNames[26], "TYPE12G");
}

} // namespace
} // namespace rk38
