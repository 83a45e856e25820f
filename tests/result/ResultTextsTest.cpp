// The three result texts: the worked examples exactly, then each rule of the order code, the description
// and the structural composition.

#include "result/OrderCode.h"
#include "result/Result.h"
#include "result/TextOps.h"
#include "tests/result/TestText.h"
#include "tests/support/WorkedExamples.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rk38 {
namespace {

using test::CodePoints;
using test::Config;

// The expected texts, letter for letter.
constexpr std::string_view Undetermined = test::UndeterminedDescription;
// The trailing space belongs to the head: the structural composition is compared as this text
// followed directly by the model code.
constexpr std::string_view BreakerHead = "Автоматический выключатель ";
// Pieces that are complete in themselves keep their ", " separator, and the description test cuts
// exactly those two characters off.
constexpr std::string_view AuxPiece = "вспомогательные контакты имеются, ";
// The leads end in a space instead, because the name of the chosen voltage item is appended to
// them.
constexpr std::string_view ShuntLead = "независимый расцепитель на номин. напряжение ";
constexpr std::string_view UndervoltageLead = "расцепитель минимального напряжения на номин. напряжение ";
constexpr std::string_view ShortCoversPiece = "крышки выводов короткие, ";
constexpr std::string_view ExtendedCoversPiece = "крышки выводов установлены, ";
constexpr std::string_view StdHandlePiece = "стандартная поворотная рукоятка установлена, ";
constexpr std::string_view RemoteHandlePiece = "выносная поворотная рукоятка установлена, ";
constexpr std::string_view MotorLead = "моторный привод установлен на номин. напряжение ";

// Aliases for the shared worked examples. The two constants below hold only their selections, so
// Example1 in this namespace is a configuration while test::Example1 is the whole example with its
// expected texts.
const test::TWorkedExample& One = test::Example1;
const test::TWorkedExample& Two = test::Example2;
const TSelections Example1 = One.Selections();
const TSelections Example2 = Two.Selections();

// Series 1 at 200 А, 36 kA, 3 poles, screw terminals, ТМР, and every optional part absent: model 3.
const TSelections AllAbsent = Config({1, 11, 2, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0});

// The order code cut into the eleven fields of its layout table.
std::vector<std::string> Fields(const std::string& ACode) {
    std::vector<std::string> out;
    std::string rest = ACode;
    for (const TCodeField& field : OrderCodeFields) {
        // First and Last are both inclusive and count characters: 1 to 7 is seven characters, 8 to
        // 9 is two.
        const auto width = static_cast<std::size_t>(field.Last - field.First + 1);
        // Counts the bytes that the field's characters occupy. A lead byte below 0x80 is one byte
        // and anything else is taken as two, which fits the Cyrillic letters of the code but not
        // longer UTF-8 sequences. The seven characters of "РК3802F" come to 9 bytes.
        std::size_t bytes = 0;
        for (std::size_t i = 0; i < width && bytes < rest.size(); ++i)
            bytes += static_cast<unsigned char>(rest[bytes]) < 0x80 ? 1 : 2;
        // A code that ends early yields shortened or empty fields here, so the result has one
        // entry per layout field whatever the length.
        out.push_back(rest.substr(0, bytes));
        rest.erase(0, bytes);
    }
    // Text after the last field would be missing from the returned list, so a comparison of fields
    // alone could not reveal it.
    EXPECT_TRUE(rest.empty()) << "order code longer than its fields";
    return out;
}

// The fields the worked example gives for its order code.
std::vector<std::string> Fields(const test::TWorkedResult& AResult) {
    // Copies the example's fields into the same vector type as the overload above, so that
    // EXPECT_EQ can compare the two results directly.
    return {AResult.OrderCodeFields.begin(), AResult.OrderCodeFields.end()};
}

// APos counts code points from 0, while the layout table counts from 1: positions 15–16 are read
// with APos 14 and ALen 2. A start beyond the end of the code makes substr throw, which fails the
// test.
std::u32string CodeAt(const TResultTexts& ATexts, std::size_t APos, std::size_t ALen) {
    return CodePoints(ATexts.OrderCode).substr(APos, ALen);
}

TEST(ResultTexts, WorkedExampleWithOneCandidate) {
    // Passing no chooser works only because this example has a single candidate; with two it would
    // resolve to 0 and give the undetermined sentence.
    const TResultTexts t = BuildResultTexts(Example1, ResolveModel(Example1, nullptr));
    EXPECT_EQ(t.Description, One.Result.Description);
    EXPECT_EQ(t.OrderCode, One.Result.OrderCode);
    EXPECT_EQ(Fields(t.OrderCode), Fields(One.Result));
    EXPECT_EQ(t.Structure, One.Result.Structure);
    // Ties the model to 3: the code built for that number directly equals the one built from the
    // resolved model.
    EXPECT_EQ(BuildOrderCode(Example1, 3), One.Result.OrderCode);
    EXPECT_EQ(BuildOrderCode(Example1, 0), "");
}

TEST(ResultTexts, WorkedExampleWithTwoCandidates) {
    // The selection stays the same through all three builds and only the chooser's answer changes,
    // so differences between the texts come from the model alone.
    const TResultTexts larger = BuildResultTexts(Example2, ResolveModel(Example2, [](auto&) { return 10; }));
    EXPECT_EQ(larger.Description, Two.Result.Description);
    EXPECT_EQ(larger.OrderCode, Two.Result.OrderCode);
    EXPECT_EQ(Fields(larger.OrderCode), Fields(Two.Result));
    EXPECT_EQ(larger.Structure, Two.Result.Structure);

    const TResultTexts smaller = BuildResultTexts(Example2, ResolveModel(Example2, [](auto&) { return 3; }));
    // The example stores its main result for model 10 and the texts for the smaller model in
    // Other.
    EXPECT_EQ(smaller.Description, Two.Other->Description);
    EXPECT_EQ(smaller.OrderCode, Two.Other->OrderCode);
    EXPECT_EQ(smaller.Structure, Two.Other->Structure);

    // Declining leaves model 0: the description carries the sentence while the code and the
    // structure stay empty.
    const TResultTexts declined = BuildResultTexts(Example2, ResolveModel(Example2, [](auto&) { return 0; }));
    EXPECT_EQ(declined.Description, Undetermined);
    EXPECT_EQ(declined.OrderCode, "");
    EXPECT_EQ(declined.Structure, "");
}

TEST(ResultTexts, UndeterminedModelGivesTheOneSentence) {
    // Compared by code point because the Cyrillic Н looks the same as the Latin H; a wrong letter
    // in the constant itself would otherwise go unseen.
    EXPECT_EQ(CodePoints(Undetermined).back(), U'\u041D');
    EXPECT_EQ(CodePoints(Undetermined)[CodePoints(Undetermined).size() - 2], U'\u0401'); // Ё
    // Covers the undetermined value, a number below the range and the first one past its end. All
    // three must give the sentence although Example1 itself is complete.
    for (int model : {0, -1, ModelCount}) {
        SCOPED_TRACE(model);
        const TResultTexts t = BuildResultTexts(Example1, model);
        EXPECT_EQ(t.Description, Undetermined);
        EXPECT_EQ(t.OrderCode, "");
        EXPECT_EQ(t.Structure, "");
    }
}

TEST(ResultTexts, IncompleteConfigurationBuildsNothing) {
    // Three ways to be incomplete: nothing set at all, a single accessory row left at -1, and a
    // subtype position of 27 when the positions used elsewhere in these tests end at 26.
    TSelections unsetRow = Example1;
    unsetRow.Accessory[5] = -1;
    TSelections pastList = Example1;
    pastList.Breaker[6] = 27;
    for (const TSelections& sel : {TSelections{}, unsetRow, pastList}) {
        // Model 3 is valid, so the empty texts come from the selection. The description is empty
        // too, unlike the undetermined case, where it holds the sentence.
        const TResultTexts t = BuildResultTexts(sel, 3);
        EXPECT_EQ(t.Description, "");
        EXPECT_EQ(t.OrderCode, "");
        EXPECT_EQ(t.Structure, "");
    }
}

TEST(ResultTexts, ReleaseNumber) {
    struct TRow {
        int Shunt, Undervoltage, Delay;
        std::u32string Release;
    };
    // A shunt release at position s gives s. An undervoltage release at u gives 19 + u, or 37 + u
    // with the delay: 12 gives 49 with it, and 18 gives 37 without and 55 with. The delay alone
    // stays at 00, and the shunt release wins when both are set, so 5, 7, 1 gives 05.
    const TRow rows[] = {
        {0, 0, 0, U"00"}, {1, 0, 0, U"01"},  {19, 0, 0, U"19"}, {0, 1, 0, U"20"}, {0, 18, 0, U"37"},
        {0, 1, 1, U"38"}, {0, 18, 1, U"55"}, {0, 12, 1, U"49"}, {0, 0, 1, U"00"}, {5, 7, 1, U"05"},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(testing::Message() << row.Shunt << "/" << row.Undervoltage << "/" << row.Delay);
        // A fresh copy per row, so no position carries over from the row before.
        TSelections sel = AllAbsent;
        sel.Breaker[8] = static_cast<std::int8_t>(row.Shunt);
        sel.Breaker[9] = static_cast<std::int8_t>(row.Undervoltage);
        sel.Breaker[10] = static_cast<std::int8_t>(row.Delay);
        // Offset 14 with length 2 is the release number field, positions 15–16.
        EXPECT_EQ(CodeAt(BuildResultTexts(sel, 3), 14, 2), row.Release);
    }
}

TEST(ResultTexts, AccessoryLettersOfTheOrderCode) {
    struct TRow {
        // In row order: covers, standard handle, remote handle, motor drive, barriers, neutral CT.
        // Three of these rows share the second letter.
        std::array<int, AccessoryRowCount> Accessory;
        std::u32string Letters; // covers, handle or motor, barriers, neutral CT
    };
    // For the second letter the motor drive wins over either handle, and the standard handle over
    // the remote one: {0, 1, 1, 0, 0, 0} gives B, not C. Motor letters do not simply count up from
    // E, since position 1 gives E but 6 gives L and 7 gives M. Barriers run the other way round
    // from the neutral CT: absent is B and present is A.
    const TRow rows[] = {
        {{0, 0, 0, 0, 0, 0}, U"AABA"},  {{1, 0, 0, 0, 0, 0}, U"BABA"}, {{2, 0, 0, 0, 0, 0}, U"CABA"},
        {{0, 1, 0, 0, 0, 0}, U"ABBA"},  {{0, 0, 1, 0, 0, 0}, U"ACBA"}, {{0, 1, 1, 0, 0, 0}, U"ABBA"},
        {{0, 0, 0, 1, 0, 0}, U"AEBA"},  {{0, 0, 0, 7, 0, 0}, U"AMBA"}, {{0, 0, 0, 15, 0, 0}, U"AWBA"},
        {{0, 1, 0, 15, 0, 0}, U"AWBA"}, {{0, 0, 1, 6, 0, 0}, U"ALBA"}, {{0, 0, 0, 0, 1, 0}, U"AAAA"},
        {{0, 0, 0, 0, 0, 1}, U"AABB"},  {{2, 0, 0, 0, 1, 1}, U"CAAB"},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.Accessory));
        TSelections sel = AllAbsent;
        for (std::size_t a = 0; a < row.Accessory.size(); ++a)
            sel.Accessory[a] = static_cast<std::int8_t>(row.Accessory[a]);
        // Offset 16 with length 4 covers positions 17–20, the last four fields of the code.
        EXPECT_EQ(CodeAt(BuildResultTexts(sel, 3), 16, 4), row.Letters);
    }
}

TEST(ResultTexts, EachOptionalPartAddsItsPieceAtTheEndOfTheDescription) {
    const std::string base = BuildResultTexts(AllAbsent, 3).Description;
    // Without optional parts the lower-cased subtype text ends the description.
    EXPECT_TRUE(base.ends_with(LowerFirstChar(TripUnitSubtypeItems[0].Name))) << base;
    // The separator belongs between pieces only, so none may be left over when no optional part
    // follows.
    EXPECT_FALSE(base.ends_with(", "));

    // Removes the final ", ". Counting bytes is enough, since both characters are ASCII, but the
    // piece must be at least two bytes long.
    auto withoutSeparator = [](std::string_view APiece) {
        return std::string(APiece.substr(0, APiece.size() - 2));
    };
    struct TRow {
        // Selects the grid: true means Row indexes the breaker positions, false the accessory
        // positions.
        bool Breaker;
        int Row, Position;
        std::string Piece; // "" when the part does not show in the description
    };
    // Three parts leave the description unchanged: the delay on its own, the barriers and the
    // neutral CT. The auxiliary contacts read the same at positions 1 and 9, as their piece does
    // not name the variant.
    const TRow rows[] = {
        {true, 7, 1, withoutSeparator(AuxPiece)},
        {true, 7, 9, withoutSeparator(AuxPiece)},
        {true, 8, 19, std::string(ShuntLead) + std::string(ShuntTripItems[19].Name)},
        {true, 9, 18, std::string(UndervoltageLead) + std::string(UndervoltageItems[18].Name)},
        {true, 10, 1, ""},
        {false, 0, 1, withoutSeparator(ShortCoversPiece)},
        {false, 0, 2, withoutSeparator(ExtendedCoversPiece)},
        {false, 1, 1, withoutSeparator(StdHandlePiece)},
        {false, 2, 1, withoutSeparator(RemoteHandlePiece)},
        {false, 3, 15, std::string(MotorLead) + std::string(MotorDriveItems[15].Name)},
        {false, 4, 1, ""},
        {false, 5, 1, ""},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(testing::Message()
                     << (row.Breaker ? "breaker " : "accessory ") << row.Row << "=" << row.Position);
        TSelections sel = AllAbsent;
        (row.Breaker ? sel.Breaker[row.Row] : sel.Accessory[row.Row]) =
            static_cast<std::int8_t>(row.Position);
        // Exact equality also rules out a trailing separator and any second piece, because a
        // single row differs from the base configuration.
        EXPECT_EQ(BuildResultTexts(sel, 3).Description, row.Piece.empty() ? base : base + ", " + row.Piece);
    }
}

TEST(ResultTexts, SubtypeTextIsLowerCasedOnlyInItsFirstLetter) {
    struct TRow {
        int TripType, Subtype;
        char32_t First; // т or э
    };
    for (const TRow row : {TRow{0, 0, 0x0442}, TRow{1, 3, 0x044D}, TRow{2, 8, 0x044D}, TRow{2, 26, 0x044D}}) {
        SCOPED_TRACE(row.Subtype);
        TSelections sel = AllAbsent;
        sel.Breaker[5] = static_cast<std::int8_t>(row.TripType);
        sel.Breaker[6] = static_cast<std::int8_t>(row.Subtype);
        const std::u32string subtype = CodePoints(TripUnitSubtypeItems[row.Subtype].Name);
        const std::u32string d = CodePoints(BuildResultTexts(sel, 3).Description);
        // Without this check the subtraction below would wrap around for a description shorter
        // than the subtype text.
        ASSERT_GE(d.size(), subtype.size());
        // The subtype text can be taken from the end because AllAbsent has no optional part to
        // follow it.
        const std::u32string tail = d.substr(d.size() - subtype.size());
        EXPECT_EQ(tail.front(), row.First);
        // The remaining characters must match the list item exactly, so capitals further inside
        // the name survive.
        EXPECT_EQ(tail.substr(1), subtype.substr(1));
    }
}

TEST(ResultTexts, StructurePutsPolesFirstOnlyForTheDirectCurrentSeries) {
    struct TRow {
        std::array<int, BreakerRowCount> Breaker;
        int Model;
        std::u32string AfterHead; // the structural composition after "Автоматический выключатель "
        std::u32string Code;
    };
    // Р and К are given as numbers because they cannot be told from the Latin P and K by eye, and
    // the comparison is by code point.
    const char32_t er = 0x0420, ka = 0x041A;
    const std::u32string rk{er, ka};
    // Poles position 1 gives "4P": it comes before ТМР in the first row but after TYPE2 in the
    // third. Letters that differ by alphabet are written as escapes, so the code and the
    // composition can be told apart.
    const TRow rows[] = {
        // Series 0, 4 poles: "4P" before the trip unit.
        {{0, 15, 8, 1, 3, 1, 4, 0, 0, 0, 0},
         12,
         rk + U"3806400H4P\u0422\u041C\u0420DC4002F",
         rk + U"3806H40C4A3A00AABA"},
        // Series 2, 3 poles, electronic.
        {{2, 16, 4, 0, 5, 2, 10, 3, 0, 0, 0}, 5, rk + U"3802500HTYPE53PP", rk + U"3802H50B6F1300AABA"},
        // Series 3: the Cyrillic Е ends the model code, the Latin E stands in the composition.
        {{3, 19, 0, 1, 8, 2, 8, 0, 0, 0, 0}, 15, rk + U"3816630ETYPE24PD", rk + U"3816\u041563C9C1A00AABA"},
        // Series 4, capacity 1: Cyrillic В in the code, Latin B in the composition.
        {{4, 0, 1, 0, 0, 0, 2, 0, 0, 0, 0},
         2,
         rk + U"380216B\u0422\u041C13PF",
         rk + U"3802\u041201B1B1A00AABA"},
    };
    const std::u32string head = CodePoints(BreakerHead);
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Model);
        const TSelections sel = Config(row.Breaker, {0, 0, 0, 0, 0, 0});
        // Resolving without a chooser requires the configuration to have exactly the one candidate
        // named in the row. A mismatch stops here instead of showing up as two wrong texts.
        ASSERT_EQ(ResolveModel(sel, nullptr), row.Model);
        const TResultTexts t = BuildResultTexts(sel, row.Model);
        EXPECT_EQ(CodePoints(t.Structure), head + row.AfterHead);
        EXPECT_EQ(CodePoints(t.OrderCode), row.Code);
    }
}

TEST(ResultTexts, EveryDeterminedBuildHasATwentyCharacterLatinCodeAndOneLineTexts) {
    for (int s = 0; s < 5; ++s)
        for (int c = 0; c < 24; ++c)
            for (int k = 0; k < 9; ++k)
                for (int subtype = 0; subtype < 27; ++subtype) {
                    // The remaining rows are derived from the subtype by remainders, so poles and
                    // other parts vary without further loops. Subtype 13, for example, gives 1 for
                    // row 3, 4 for row 4 and 3 for row 7. The trip type stays at 0.
                    const TSelections sel =
                        Config({s, c, k, subtype % 2, subtype % 9, 0, subtype, subtype % 10, 0, 0, 0},
                               {0, 0, 0, 0, 0, 0});
                    for (int model : ModelCandidates(sel)) {
                        // 0 means that no rule applies, and such a build has no code to examine.
                        if (model == 0)
                            continue;
                        SCOPED_TRACE(testing::Message()
                                     << s << "/" << c << "/" << k << "/" << subtype << " model " << model);
                        const TResultTexts t = BuildResultTexts(sel, model);
                        const std::u32string code = CodePoints(t.OrderCode);
                        // Must hold before the fixed indexes below are used.
                        ASSERT_EQ(code.size(), 20u);
                        EXPECT_EQ(code.substr(0, 4), (std::u32string{0x0420, 0x041A, U'3', U'8'}));
                        if (k <= 1) {
                            // Capacity positions 0 and 1 are the two whose seventh character is
                            // Cyrillic, Е and В; from 2 on an ASCII letter is required there.
                            EXPECT_EQ(code[6], k == 0 ? char32_t{0x0415} : char32_t{0x0412});
                        } else {
                            EXPECT_TRUE(test::IsAsciiLetter(code[6]));
                        }
                        // After the seventh character the code is pure ASCII without spaces,
                        // whichever items were selected.
                        for (std::size_t i = 7; i < code.size(); ++i)
                            ASSERT_TRUE(code[i] < 0x80 && code[i] != U' ') << i;
                        EXPECT_EQ(t.Description.find('\n'), std::string::npos);
                        EXPECT_FALSE(t.Description.ends_with(", "));
                        // Looks for both line-break characters, so a lone carriage return fails as
                        // well.
                        EXPECT_EQ(t.Structure.find_first_of("\r\n"), std::string::npos);
                        EXPECT_TRUE(t.Structure.starts_with(BreakerHead));
                    }
                }
}

} // namespace
} // namespace rk38
