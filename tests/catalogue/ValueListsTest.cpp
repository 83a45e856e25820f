// The value lists and captions as the grids show them: lengths, exact mixed-script texts, letters,
// distinctness and the series masks.

#include "catalogue/ConstUnit.h"
#include "tests/catalogue/TextChecks.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace rk38 {
namespace {

using test::CodePoints;
using test::FoldedKey;
using test::IsCyrillicLetter;
using test::IsLatinLetter;
using test::LatinLetters;

// Pairs a value list with a name for failure messages. The span only refers to the catalogue's own
// array, so nothing is copied. OtherMasksAreZero also uses the name to recognise the series list.
struct TNamedList {
    const char* Name;
    std::span<const TParamItem> Items;
};

std::vector<TNamedList> AllLists() {
    // Holds the 11 breaker lists followed by the 6 accessory lists. The tests for letters,
    // distinctness and zero masks reach the lists through this table, so a new list is not covered
    // by them until it is added here.
    return {
        {"SeriesItems", SeriesItems},
        {"RatedCurrentItems", RatedCurrentItems},
        {"BreakingCapacityItems", BreakingCapacityItems},
        {"PolesItems", PolesItems},
        {"ExecutionItems", ExecutionItems},
        {"TripUnitTypeItems", TripUnitTypeItems},
        {"TripUnitSubtypeItems", TripUnitSubtypeItems},
        {"AuxContactsItems", AuxContactsItems},
        {"ShuntTripItems", ShuntTripItems},
        {"UndervoltageItems", UndervoltageItems},
        {"UvrDelayItems", UvrDelayItems},
        {"TerminalCoversItems", TerminalCoversItems},
        {"StdHandleItems", StdHandleItems},
        {"RemoteHandleItems", RemoteHandleItems},
        {"MotorDriveItems", MotorDriveItems},
        {"PhaseBarriersItems", PhaseBarriersItems},
        {"NeutralCtItems", NeutralCtItems},
    };
}

// Compares the address and length of each list, not its texts. Lists such as the two handle lists
// have the same length and the same words, so a row wired to the wrong one of them would pass a
// comparison by content but fails here.
TEST(ValueListsTest, RowsReachTheirListsInGridOrder) {
    // The index in this vector is the grid row, so the order of the entries is part of the check:
    // row 0 must reach the 5 series and row 6 the 27 trip-unit subtypes.
    const std::vector<std::pair<const TParamItem*, std::size_t>> breaker = {
        {SeriesItems.data(), 5},           {RatedCurrentItems.data(), 24},
        {BreakingCapacityItems.data(), 9}, {PolesItems.data(), 2},
        {ExecutionItems.data(), 9},        {TripUnitTypeItems.data(), 3},
        {TripUnitSubtypeItems.data(), 27}, {AuxContactsItems.data(), 10},
        {ShuntTripItems.data(), 20},       {UndervoltageItems.data(), 19},
        {UvrDelayItems.data(), 2},
    };
    const std::vector<std::pair<const TParamItem*, std::size_t>> accessory = {
        {TerminalCoversItems.data(), 3}, {StdHandleItems.data(), 2},     {RemoteHandleItems.data(), 2},
        {MotorDriveItems.data(), 16},    {PhaseBarriersItems.data(), 2}, {NeutralCtItems.data(), 2},
    };
    // These must be assertions, since the loops below run to the row counts and index the vectors;
    // a row added to a grid without an entry here would read past the end.
    ASSERT_EQ(breaker.size(), static_cast<std::size_t>(BreakerRowCount));
    ASSERT_EQ(accessory.size(), static_cast<std::size_t>(AccessoryRowCount));
    for (int row = 0; row < BreakerRowCount; ++row) {
        SCOPED_TRACE("breaker row " + std::to_string(row));
        EXPECT_EQ(ValueList(TGrid::Breaker, row).data(), breaker[static_cast<std::size_t>(row)].first);
        EXPECT_EQ(ValueList(TGrid::Breaker, row).size(), breaker[static_cast<std::size_t>(row)].second);
    }
    for (int row = 0; row < AccessoryRowCount; ++row) {
        SCOPED_TRACE("accessory row " + std::to_string(row));
        EXPECT_EQ(ValueList(TGrid::Accessory, row).data(), accessory[static_cast<std::size_t>(row)].first);
        EXPECT_EQ(ValueList(TGrid::Accessory, row).size(), accessory[static_cast<std::size_t>(row)].second);
    }
    // Rows outside a grid give an empty list. The cases are one below the first row, one past the
    // last and one far outside.
    for (int row : {-1, BreakerRowCount, 100})
        EXPECT_TRUE(ValueList(TGrid::Breaker, row).empty()) << row;
    for (int row : {-1, AccessoryRowCount, 100})
        EXPECT_TRUE(ValueList(TGrid::Accessory, row).empty()) << row;
}

TEST(ValueListsTest, CaptionsNumberTheRows) {
    // The blank at the end of each prefix is needed: without it "1.1" would also match the
    // captions that begin with "1.10" and "1.11".
    const std::vector<std::string> breakerPrefixes = {"1.1 ", "1.2 ", "1.3 ", "1.4 ",  "1.5 ", "1.6 ",
                                                      "1.7 ", "1.8 ", "1.9 ", "1.10 ", "1.11 "};
    const std::vector<std::string> accessoryPrefixes = {"2.1 ", "2.2 ", "2.3 ", "2.4 ", "2.5 ", "2.6 "};
    // The loop is bounded by the captions and indexes the prefixes, so a caption added to the
    // array needs a prefix added above as well.
    for (std::size_t r = 0; r < BreakerRowCaptions.size(); ++r)
        EXPECT_TRUE(BreakerRowCaptions[r].starts_with(breakerPrefixes[r])) << BreakerRowCaptions[r];
    for (std::size_t r = 0; r < AccessoryRowCaptions.size(); ++r)
        EXPECT_TRUE(AccessoryRowCaptions[r].starts_with(accessoryPrefixes[r])) << AccessoryRowCaptions[r];
    // A few captions are compared in full, because the prefix check says nothing about the words
    // after the number.
    EXPECT_EQ(BreakerRowCaptions[0], "1.1 Серия выключателя");
    EXPECT_EQ(BreakerRowCaptions[10], "1.11 Блок выдержки времени расцепителя минимального напряжения");
    EXPECT_EQ(AccessoryRowCaptions[4], "2.5 Межполюсные перегородки (стандартные)");
    EXPECT_EQ(AccessoryRowCaptions[5], "2.6 Трансформатор тока для нейтрали");
}

// Each named row is the row its caption numbers, and Caption answers both grids.
TEST(ValueListsTest, NamedRowsAreTheCaptionedRows) {
    // Ties the row constants to the captions by number instead of by value: BreakerRow::UvrDelay
    // must be the row whose caption starts with "1.11 ". A constant shifted by one row would fetch
    // its neighbour's caption and fail.
    const std::vector<std::pair<int, std::string_view>> breaker = {
        {BreakerRow::Series, "1.1 "},           {BreakerRow::RatedCurrent, "1.2 "},
        {BreakerRow::BreakingCapacity, "1.3 "}, {BreakerRow::Poles, "1.4 "},
        {BreakerRow::Execution, "1.5 "},        {BreakerRow::TripUnitType, "1.6 "},
        {BreakerRow::TripUnitSubtype, "1.7 "},  {BreakerRow::AuxContacts, "1.8 "},
        {BreakerRow::ShuntTrip, "1.9 "},        {BreakerRow::Undervoltage, "1.10 "},
        {BreakerRow::UvrDelay, "1.11 "},
    };
    const std::vector<std::pair<int, std::string_view>> accessory = {
        {AccessoryRow::TerminalCovers, "2.1 "}, {AccessoryRow::StdHandle, "2.2 "},
        {AccessoryRow::RemoteHandle, "2.3 "},   {AccessoryRow::MotorDrive, "2.4 "},
        {AccessoryRow::PhaseBarriers, "2.5 "},  {AccessoryRow::NeutralCt, "2.6 "},
    };
    for (const auto& [row, prefix] : breaker)
        EXPECT_TRUE(Caption(TGrid::Breaker, row).starts_with(prefix)) << row;
    for (const auto& [row, prefix] : accessory)
        EXPECT_TRUE(Caption(TGrid::Accessory, row).starts_with(prefix)) << row;
    // Both grids are checked with a full caption too, which shows that the grid argument selects
    // the right caption array and not just the right row.
    EXPECT_EQ(Caption(TGrid::Breaker, BreakerRow::TripUnitSubtype), "1.7 Подтип расцепителя");
    EXPECT_EQ(Caption(TGrid::Accessory, AccessoryRow::MotorDrive), "2.4 Моторный привод");
    // As with ValueList, a row outside the grid gives an empty result and not a neighbouring
    // caption.
    for (int row : {-1, BreakerRowCount})
        EXPECT_TRUE(Caption(TGrid::Breaker, row).empty()) << row;
    for (int row : {-1, AccessoryRowCount})
        EXPECT_TRUE(Caption(TGrid::Accessory, row).empty()) << row;
}

// One text with look-alike letters: its exact text (Cyrillic look-alikes spelt as \u escapes) and the
// Latin letters it holds, in order. Every other letter of the text must be Cyrillic.
struct TMixedText {
    // Names the list and position in the failure trace, since a wrong look-alike letter cannot be
    // seen in the printed text itself.
    const char* What;
    // Taken from the catalogue, while Expected is written out in this test. Both are views and own
    // no characters, so the text behind them must outlive the table.
    std::string_view Actual;
    std::string_view Expected;
    // For "36 кА при DС 250 В, 36 кА при DC 500 В" this is "DDC": the first С is Cyrillic, so just
    // the D counts there, while both letters of the second DC are Latin. An empty string means
    // that the text holds no Latin letter at all.
    const char* Latin;
};

// Serves two tests: one compares the texts letter for letter, the other takes the expected Latin
// letters from here. A catalogue text with a Latin letter that is missing from this table
// therefore fails OnlyTheMixedTextsHoldLatinLetters. Texts without Latin letters may be listed
// too, which pins their Cyrillic spelling.
const std::vector<TMixedText>& MixedTexts() {
    // Built once, on the first call, and returned by reference, so the tests share one table that
    // lives until the program ends.
    static const std::vector<TMixedText> cases = {
        {"BreakerRowCaptions 2", BreakerRowCaptions[2],
         "1.3 Номинальная предельная наибольшая отключающая способность (Icu), кА (действ.)", "Icu"},
        {"RatedCurrentItems 0", RatedCurrentItems[0].Name, "16 \u0410", ""},
        {"RatedCurrentItems 1", RatedCurrentItems[1].Name, "25 \u0410", ""},
        {"RatedCurrentItems 2", RatedCurrentItems[2].Name, "32 \u0410", ""},
        {"RatedCurrentItems 3", RatedCurrentItems[3].Name, "40 \u0410", ""},
        {"RatedCurrentItems 4", RatedCurrentItems[4].Name, "50 \u0410", ""},
        {"RatedCurrentItems 5", RatedCurrentItems[5].Name, "63 \u0410", ""},
        {"RatedCurrentItems 6", RatedCurrentItems[6].Name, "80 \u0410", ""},
        {"RatedCurrentItems 7", RatedCurrentItems[7].Name, "100 \u0410", ""},
        {"RatedCurrentItems 8", RatedCurrentItems[8].Name, "125 \u0410", ""},
        {"RatedCurrentItems 9", RatedCurrentItems[9].Name, "150 \u0410", ""},
        {"RatedCurrentItems 10", RatedCurrentItems[10].Name, "160 \u0410", ""},
        {"RatedCurrentItems 11", RatedCurrentItems[11].Name, "200 \u0410", ""},
        {"RatedCurrentItems 12", RatedCurrentItems[12].Name, "220 \u0410", ""},
        {"RatedCurrentItems 13", RatedCurrentItems[13].Name, "250 \u0410", ""},
        {"RatedCurrentItems 14", RatedCurrentItems[14].Name, "320 \u0410", ""},
        {"RatedCurrentItems 15", RatedCurrentItems[15].Name, "400 \u0410", ""},
        {"RatedCurrentItems 16", RatedCurrentItems[16].Name, "500 \u0410", ""},
        {"RatedCurrentItems 17", RatedCurrentItems[17].Name, "550 \u0410", ""},
        {"RatedCurrentItems 18", RatedCurrentItems[18].Name, "600 \u0410", ""},
        {"RatedCurrentItems 19", RatedCurrentItems[19].Name, "630 \u0410", ""},
        {"RatedCurrentItems 20", RatedCurrentItems[20].Name, "800 \u0410", ""},
        {"RatedCurrentItems 21", RatedCurrentItems[21].Name, "1000 \u0410", ""},
        {"RatedCurrentItems 22", RatedCurrentItems[22].Name, "1250 \u0410", ""},
        {"RatedCurrentItems 23", RatedCurrentItems[23].Name, "1600 \u0410", ""},
        {"BreakingCapacityItems 0", BreakingCapacityItems[0].Name,
         "15 кА при \u0410\u0421 415 \u0412, 4 кА при \u0410\u0421 690 \u0412", ""},
        {"BreakingCapacityItems 1", BreakingCapacityItems[1].Name,
         "25 кА при \u0410\u0421 415 \u0412, 6 кА при \u0410\u0421 690 \u0412", ""},
        {"BreakingCapacityItems 2", BreakingCapacityItems[2].Name,
         "36 кА при \u0410\u0421 415 \u0412, 8 кА при \u0410\u0421 690 \u0412", ""},
        {"BreakingCapacityItems 3", BreakingCapacityItems[3].Name,
         "50 кА при \u0410\u0421 415 \u0412, 10 кА при \u0410\u0421 690 \u0412", ""},
        {"BreakingCapacityItems 4", BreakingCapacityItems[4].Name,
         "70 кА при \u0410\u0421 415 \u0412, 10 кА при \u0410\u0421 690 \u0412", ""},
        {"BreakingCapacityItems 5", BreakingCapacityItems[5].Name,
         "100 кА при \u0410\u0421 415 \u0412, 10 кА при \u0410\u0421 690 \u0412", ""},
        {"BreakingCapacityItems 6", BreakingCapacityItems[6].Name,
         "150 кА при \u0410\u0421 415 \u0412, 20 кА при \u0410\u0421 690 \u0412", ""},
        {"BreakingCapacityItems 7", BreakingCapacityItems[7].Name,
         "36 кА при D\u0421 250 \u0412, 36 кА при DC 500 \u0412", "DDC"},
        {"BreakingCapacityItems 8", BreakingCapacityItems[8].Name,
         "70 кА при D\u0421 250 \u0412, 70 кА при DC 500 \u0412", "DDC"},
        {"TripUnitSubtypeItems 0", TripUnitSubtypeItems[0].Name,
         "Термомагнитный расцепитель \u0422\u041C\u0420", ""},
        {"TripUnitSubtypeItems 1", TripUnitSubtypeItems[1].Name,
         "Термомагнитный расцепитель \u0422\u041C\u0420-DC", "DC"},
        {"TripUnitSubtypeItems 2", TripUnitSubtypeItems[2].Name, "Термомагнитный расцепитель \u0422\u041C-1",
         ""},
        {"TripUnitSubtypeItems 3", TripUnitSubtypeItems[3].Name,
         "Электромагнитный расцепитель \u0422\u041C\u0420-DC 400 (1)", "DC"},
        {"TripUnitSubtypeItems 4", TripUnitSubtypeItems[4].Name,
         "Электромагнитный расцепитель \u0422\u041C\u0420-DC 400 (2)", "DC"},
        {"TripUnitSubtypeItems 5", TripUnitSubtypeItems[5].Name,
         "Электромагнитный расцепитель \u0422\u041C\u0420-DC 550 (1)", "DC"},
        {"TripUnitSubtypeItems 6", TripUnitSubtypeItems[6].Name,
         "Электромагнитный расцепитель \u0422\u041C\u0420-DC 550 (2)", "DC"},
        {"TripUnitSubtypeItems 7", TripUnitSubtypeItems[7].Name,
         "Электромагнитный расцепитель \u0422\u041C\u0420-DC 550 (3)", "DC"},
        {"TripUnitSubtypeItems 8", TripUnitSubtypeItems[8].Name, "Электронный расцепитель TYPE 2", "TYPE"},
        {"TripUnitSubtypeItems 9", TripUnitSubtypeItems[9].Name, "Электронный расцепитель TYPE 3", "TYPE"},
        {"TripUnitSubtypeItems 10", TripUnitSubtypeItems[10].Name, "Электронный расцепитель TYPE 5", "TYPE"},
        {"TripUnitSubtypeItems 11", TripUnitSubtypeItems[11].Name, "Электронный расцепитель TYPE 6", "TYPE"},
        {"TripUnitSubtypeItems 12", TripUnitSubtypeItems[12].Name, "Электронный расцепитель TYPE 5-2",
         "TYPE"},
        {"TripUnitSubtypeItems 13", TripUnitSubtypeItems[13].Name, "Электронный расцепитель TYPE 6-2",
         "TYPE"},
        {"TripUnitSubtypeItems 14", TripUnitSubtypeItems[14].Name, "Электронный расцепитель TYPE 1-3",
         "TYPE"},
        {"TripUnitSubtypeItems 15", TripUnitSubtypeItems[15].Name, "Электронный расцепитель TYPE 4", "TYPE"},
        {"TripUnitSubtypeItems 16", TripUnitSubtypeItems[16].Name, "Электронный расцепитель TYPE 5-1",
         "TYPE"},
        {"TripUnitSubtypeItems 17", TripUnitSubtypeItems[17].Name, "Электронный расцепитель TYPE 5-3",
         "TYPE"},
        {"TripUnitSubtypeItems 18", TripUnitSubtypeItems[18].Name, "Электронный расцепитель TYPE 6-1",
         "TYPE"},
        {"TripUnitSubtypeItems 19", TripUnitSubtypeItems[19].Name, "Электронный расцепитель TYPE 6-3",
         "TYPE"},
        {"TripUnitSubtypeItems 20", TripUnitSubtypeItems[20].Name, "Электронный расцепитель TYPE 7", "TYPE"},
        {"TripUnitSubtypeItems 21", TripUnitSubtypeItems[21].Name, "Электронный расцепитель TYPE 8", "TYPE"},
        {"TripUnitSubtypeItems 22", TripUnitSubtypeItems[22].Name, "Электронный расцепитель TYPE 7-1",
         "TYPE"},
        {"TripUnitSubtypeItems 23", TripUnitSubtypeItems[23].Name, "Электронный расцепитель TYPE 8-1",
         "TYPE"},
        {"TripUnitSubtypeItems 24", TripUnitSubtypeItems[24].Name, "Электронный расцепитель TYPE 1-2M",
         "TYPEM"},
        {"TripUnitSubtypeItems 25", TripUnitSubtypeItems[25].Name, "Электронный расцепитель TYPE 1-3M",
         "TYPEM"},
        {"TripUnitSubtypeItems 26", TripUnitSubtypeItems[26].Name, "Электронный расцепитель TYPE 1-2G",
         "TYPEG"},
        {"ShuntTripItems 0", ShuntTripItems[0].Name, "Отсутствует", ""},
        {"ShuntTripItems 1", ShuntTripItems[1].Name, "12 B DC", "BDC"},
        {"ShuntTripItems 2", ShuntTripItems[2].Name, "24 B DC", "BDC"},
        {"ShuntTripItems 3", ShuntTripItems[3].Name, "24/30 B DC", "BDC"},
        {"ShuntTripItems 4", ShuntTripItems[4].Name, "30 \u0412 DC", "DC"},
        {"ShuntTripItems 5", ShuntTripItems[5].Name, "48 \u0412 D\u0421", "D"},
        {"ShuntTripItems 6", ShuntTripItems[6].Name, "48/60 B DC", "BDC"},
        {"ShuntTripItems 7", ShuntTripItems[7].Name, "60 \u0412 D\u0421", "D"},
        {"ShuntTripItems 8", ShuntTripItems[8].Name, "100/130 B DC", "BDC"},
        {"ShuntTripItems 9", ShuntTripItems[9].Name, "125 \u0412 DC", "DC"},
        {"ShuntTripItems 10", ShuntTripItems[10].Name, "200/250 B DC", "BDC"},
        {"ShuntTripItems 11", ShuntTripItems[11].Name, "250 \u0412 DC", "DC"},
        {"ShuntTripItems 12", ShuntTripItems[12].Name, "24 B AC", "BAC"},
        {"ShuntTripItems 13", ShuntTripItems[13].Name, "48 B AC", "BAC"},
        {"ShuntTripItems 14", ShuntTripItems[14].Name, "100/130 B AC", "BAC"},
        {"ShuntTripItems 15", ShuntTripItems[15].Name, "200/240 B AC", "BAC"},
        {"ShuntTripItems 16", ShuntTripItems[16].Name, "200/250 B AC", "BAC"},
        {"ShuntTripItems 17", ShuntTripItems[17].Name, "277 B AC", "BAC"},
        {"ShuntTripItems 18", ShuntTripItems[18].Name, "380/415 \u0412 A\u0421", "A"},
        {"ShuntTripItems 19", ShuntTripItems[19].Name, "380/480 B AC", "BAC"},
        {"UndervoltageItems 0", UndervoltageItems[0].Name, "Отсутствует", ""},
        {"UndervoltageItems 1", UndervoltageItems[1].Name, "12 B DC", "BDC"},
        {"UndervoltageItems 2", UndervoltageItems[2].Name, "24 B DC", "BDC"},
        {"UndervoltageItems 3", UndervoltageItems[3].Name, "24/30 B DC", "BDC"},
        {"UndervoltageItems 4", UndervoltageItems[4].Name, "30 \u0412 DC", "DC"},
        {"UndervoltageItems 5", UndervoltageItems[5].Name, "48 \u0412 D\u0421", "D"},
        {"UndervoltageItems 6", UndervoltageItems[6].Name, "48/60 B DC", "BDC"},
        {"UndervoltageItems 7", UndervoltageItems[7].Name, "60 \u0412 D\u0421", "D"},
        {"UndervoltageItems 8", UndervoltageItems[8].Name, "100/130 B DC", "BDC"},
        {"UndervoltageItems 9", UndervoltageItems[9].Name, "125 \u0412 DC", "DC"},
        {"UndervoltageItems 10", UndervoltageItems[10].Name, "200/250 B DC", "BDC"},
        {"UndervoltageItems 11", UndervoltageItems[11].Name, "250 \u0412 DC", "DC"},
        {"UndervoltageItems 12", UndervoltageItems[12].Name, "24 B AC", "BAC"},
        {"UndervoltageItems 13", UndervoltageItems[13].Name, "48 B AC", "BAC"},
        {"UndervoltageItems 14", UndervoltageItems[14].Name, "100/130 B AC", "BAC"},
        {"UndervoltageItems 15", UndervoltageItems[15].Name, "200/240 B AC", "BAC"},
        {"UndervoltageItems 16", UndervoltageItems[16].Name, "200/250 B AC", "BAC"},
        {"UndervoltageItems 17", UndervoltageItems[17].Name, "380/415 \u0412 A\u0421", "A"},
        {"UndervoltageItems 18", UndervoltageItems[18].Name, "380/480 B AC", "BAC"},
        {"MotorDriveItems 0", MotorDriveItems[0].Name, "Отсутствует", ""},
        {"MotorDriveItems 1", MotorDriveItems[1].Name, "24/30 B DC", "BDC"},
        {"MotorDriveItems 2", MotorDriveItems[2].Name, "48/60 B DC", "BDC"},
        {"MotorDriveItems 3", MotorDriveItems[3].Name, "100/125 B DC", "BDC"},
        {"MotorDriveItems 4", MotorDriveItems[4].Name, "110/130 B DC", "BDC"},
        {"MotorDriveItems 5", MotorDriveItems[5].Name, "200/250 B DC", "BDC"},
        {"MotorDriveItems 6", MotorDriveItems[6].Name, "250 \u0412 DC", "DC"},
        {"MotorDriveItems 7", MotorDriveItems[7].Name, "48 B AC", "BAC"},
        {"MotorDriveItems 8", MotorDriveItems[8].Name, "48/60 B AC", "BAC"},
        {"MotorDriveItems 9", MotorDriveItems[9].Name, "100/130 B AC", "BAC"},
        {"MotorDriveItems 10", MotorDriveItems[10].Name, "110/130 B AC", "BAC"},
        {"MotorDriveItems 11", MotorDriveItems[11].Name, "200/240 B AC", "BAC"},
        {"MotorDriveItems 12", MotorDriveItems[12].Name, "220/240 B AC", "BAC"},
        {"MotorDriveItems 13", MotorDriveItems[13].Name, "277 B AC", "BAC"},
        {"MotorDriveItems 14", MotorDriveItems[14].Name, "380/415 \u0412 A\u0421", "A"},
        {"MotorDriveItems 15", MotorDriveItems[15].Name, "380/440 B AC", "BAC"},

    };
    return cases;
}

TEST(ValueListsTest, MixedScriptTextsMatchLetterForLetter) {
    // The trace is set per entry and the checks do not stop the loop, so one run reports all texts
    // that differ.
    for (const TMixedText& c : MixedTexts()) {
        SCOPED_TRACE(c.What);
        EXPECT_EQ(c.Actual, c.Expected);
        // This second check also guards the expected text: a Latin A typed by mistake into an
        // unescaped "кА" of both the catalogue and Expected would compare equal above, but would
        // turn up among the Latin letters here.
        EXPECT_EQ(LatinLetters(c.Actual), c.Latin);
    }
}

TEST(ValueListsTest, LookAlikeLettersByCodePoint) {
    // Each case finds a spot by its look-alike-folded spelling and pins the code points found there.
    struct TCase {
        // The catalogue text to search. It is a UTF-8 view and is decoded to code points before
        // the comparison.
        std::string_view Text;
        // Must be spelt the way FoldedKey writes its result, in capitals and with Latin letters
        // for the look-alikes. That is why "(Icu), кА" is searched as "(ICU), KA"; a lower-case or
        // Cyrillic look-alike letter in this field would never be found.
        std::u32string_view FoldedSpot;
        // The real letters at the spot, in their real case. Its length decides how much of the
        // text is compared, so it has to cover the same stretch as FoldedSpot.
        std::u32string_view CodePoints;
    };
    // The cases concentrate on spots where neighbouring entries differ in script. The shunt trip
    // at 30 V has a Latin DC, for example, while the one at 48 V has a Latin D followed by a
    // Cyrillic С, although both look alike on screen.
    const std::vector<TCase> cases = {
        {RatedCurrentItems[0].Name, U"16 A", U"16 \u0410"},
        {RatedCurrentItems[23].Name, U"1600 A", U"1600 \u0410"},
        {BreakingCapacityItems[0].Name, U"KA", U"\u043A\u0410"},
        {BreakingCapacityItems[0].Name, U"AC 415 B", U"\u0410\u0421 415 \u0412"},
        {BreakingCapacityItems[6].Name, U"AC 690 B", U"\u0410\u0421 690 \u0412"},
        {BreakingCapacityItems[7].Name, U"DC 250 B", U"D\u0421 250 \u0412"},
        {BreakingCapacityItems[7].Name, U"DC 500 B", U"DC 500 \u0412"},
        {BreakingCapacityItems[8].Name, U"DC 250 B", U"D\u0421 250 \u0412"},
        {BreakingCapacityItems[8].Name, U"DC 500 B", U"DC 500 \u0412"},
        {ShuntTripItems[1].Name, U"12 B DC", U"12 B DC"},
        {ShuntTripItems[4].Name, U"30 B DC", U"30 \u0412 DC"},
        {ShuntTripItems[5].Name, U"48 B DC", U"48 \u0412 D\u0421"},
        {ShuntTripItems[7].Name, U"60 B DC", U"60 \u0412 D\u0421"},
        {ShuntTripItems[9].Name, U"125 B DC", U"125 \u0412 DC"},
        {ShuntTripItems[11].Name, U"250 B DC", U"250 \u0412 DC"},
        {ShuntTripItems[17].Name, U"277 B AC", U"277 B AC"},
        {ShuntTripItems[18].Name, U"380/415 B AC", U"380/415 \u0412 A\u0421"},
        {UndervoltageItems[17].Name, U"380/415 B AC", U"380/415 \u0412 A\u0421"},
        {UndervoltageItems[18].Name, U"380/480 B AC", U"380/480 B AC"},
        {MotorDriveItems[6].Name, U"250 B DC", U"250 \u0412 DC"},
        {MotorDriveItems[14].Name, U"380/415 B AC", U"380/415 \u0412 A\u0421"},
        {MotorDriveItems[15].Name, U"380/440 B AC", U"380/440 B AC"},
        {TripUnitSubtypeItems[0].Name, U"TMP", U"\u0422\u041C\u0420"},
        {TripUnitSubtypeItems[1].Name, U"TMP-DC", U"\u0422\u041C\u0420-DC"},
        {TripUnitSubtypeItems[2].Name, U"TM-1", U"\u0422\u041C-1"},
        {TripUnitSubtypeItems[7].Name, U"TMP-DC 550 (3)", U"\u0422\u041C\u0420-DC 550 (3)"},
        {TripUnitSubtypeItems[8].Name, U"TYPE 2", U"TYPE 2"},
        {TripUnitSubtypeItems[24].Name, U"TYPE 1-2M", U"TYPE 1-2M"},
        {TripUnitSubtypeItems[25].Name, U"TYPE 1-3M", U"TYPE 1-3M"},
        {TripUnitSubtypeItems[26].Name, U"TYPE 1-2G", U"TYPE 1-2G"},
        {BreakerRowCaptions[2], U"(ICU), KA", U"(Icu), \u043A\u0410"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Text));
        const std::u32string text = CodePoints(c.Text);
        // FoldedKey replaces each code point by exactly one other, so an offset in the key is
        // valid in the decoded text too. In breaking capacity 7 "DC 500 B" is found at 30, after
        // "36 кА при DС 250 В, 36 кА при ", and the 8 code points from 30 on are compared. A byte
        // offset would not fit, since Cyrillic letters take two bytes in UTF-8.
        const std::size_t at = FoldedKey(c.Text).find(c.FoldedSpot);
        // Has to stop the test: substr throws when it is given npos as its start.
        ASSERT_NE(at, std::u32string::npos);
        EXPECT_TRUE(text.substr(at, c.CodePoints.size()) == c.CodePoints);
    }
}

TEST(ValueListsTest, OnlyTheMixedTextsHoldLatinLetters) {
    // Keyed by the text, so an entry found in several lists, such as "12 B DC", is simply written
    // again with the same letters.
    std::map<std::string_view, std::string> latinOf;
    for (const TMixedText& c : MixedTexts())
        latinOf[c.Actual] = c.Latin;
    // Applies the letter rules to one text. It gathers the Latin letters on the way and compares
    // them at the end with what the table of mixed texts allows.
    auto check = [&](std::string_view AText) {
        SCOPED_TRACE(std::string(AText));
        std::string latin;
        for (char32_t ch : CodePoints(AText)) {
            // Three kinds of character pass: Latin letters, which are collected; the basic Russian
            // alphabet; and printable ASCII such as digits, brackets and the blank. A no-break
            // space, a typographic dash, a tab or the letter ё fails.
            if (IsLatinLetter(ch))
                latin.push_back(static_cast<char>(ch));
            else if (ch >= 0x80)
                EXPECT_TRUE(IsCyrillicLetter(ch)) << "U+" << std::hex << static_cast<std::uint32_t>(ch);
            else
                EXPECT_TRUE(ch == U' ' || (ch >= U'!' && ch <= U'~')) << static_cast<std::uint32_t>(ch);
        }
        const auto it = latinOf.find(AText);
        // A text that is not in the table must have no Latin letters. This is what catches a Latin
        // C or A slipped into an otherwise Russian value or caption.
        EXPECT_EQ(latin, it == latinOf.end() ? std::string() : it->second);
        EXPECT_FALSE(AText.empty());
        EXPECT_NE(AText.front(), ' ');
        EXPECT_NE(AText.back(), ' ');
        // Doubled blanks are rejected in values and captions. The label of table 11 does contain
        // two, but table labels are not passed to this check.
        EXPECT_EQ(AText.find("  "), std::string_view::npos);
    };
    for (const TNamedList& list : AllLists())
        for (const TParamItem& item : list.Items)
            check(item.Name);
    // Captions are not part of AllLists, so the two arrays are checked separately.
    for (std::string_view caption : BreakerRowCaptions)
        check(caption);
    for (std::string_view caption : AccessoryRowCaptions)
        check(caption);
}

TEST(ValueListsTest, TextsWithinAListAreDistinctAlsoFolded) {
    auto check = [](const char* AName, const std::vector<std::string_view>& ATexts) {
        // The set starts empty for each call, so the same text may occur in different lists, as
        // "Отсутствует" does. Within one list, insert reports false in second for a repeated key.
        // Two entries that look the same but mix scripts differently therefore count as
        // duplicates.
        std::set<std::u32string> keys;
        for (std::string_view text : ATexts)
            EXPECT_TRUE(keys.insert(FoldedKey(text)).second) << AName << ": " << text;
    };
    for (const TNamedList& list : AllLists()) {
        std::vector<std::string_view> texts;
        for (const TParamItem& item : list.Items)
            texts.push_back(item.Name);
        check(list.Name, texts);
    }
    // The braces build a vector from the two iterators, so the caption arrays go through the same
    // check as the lists.
    check("BreakerRowCaptions", {BreakerRowCaptions.begin(), BreakerRowCaptions.end()});
    check("AccessoryRowCaptions", {AccessoryRowCaptions.begin(), AccessoryRowCaptions.end()});
}

TEST(ValueListsTest, FoldedKeyEquatesCaseAndLookAlikes) {
    // The Cyrillic В and С fold to Latin B and C, and the lower-case letters on the right are
    // raised to capitals, so both sides become "48 B DC".
    EXPECT_EQ(FoldedKey("48 \u0412 D\u0421"), FoldedKey("48 b dc"));
    // Both sides become "OTC". On the left the Cyrillic т and с are first raised to capitals and
    // then replaced by Latin letters, so the case step has to come before the look-alike step.
    EXPECT_EQ(FoldedKey("\u041E\u0442\u0441"), FoldedKey("O\u0422\u0421"));
    // Folding must not go too far: D and A are different letters and have to keep the two supplies
    // apart.
    EXPECT_NE(FoldedKey("24 B DC"), FoldedKey("24 B AC"));
}

TEST(ValueListsTest, AbsentIsSpeltPerList) {
    // The plural goes with lists that name several things: contacts, terminal covers and phase
    // barriers. The other lists with an absent entry use the singular, so the word cannot be
    // shared by all of them.
    const std::string_view plural = "Отсутствуют";
    const std::string_view singular = "Отсутствует";
    EXPECT_EQ(AuxContactsItems[0].Name, plural);
    EXPECT_EQ(TerminalCoversItems[0].Name, plural);
    EXPECT_EQ(PhaseBarriersItems[0].Name, plural);
    for (std::string_view text :
         {ShuntTripItems[0].Name, UndervoltageItems[0].Name, UvrDelayItems[0].Name, StdHandleItems[0].Name,
          RemoteHandleItems[0].Name, MotorDriveItems[0].Name, NeutralCtItems[0].Name})
        EXPECT_EQ(text, singular);
    EXPECT_EQ(UvrDelayItems[1].Name, "Имеется");
    EXPECT_EQ(StdHandleItems[1].Name, "Имеется");
    EXPECT_EQ(RemoteHandleItems[1].Name, "Имеется");
    EXPECT_EQ(NeutralCtItems[1].Name, "Имеется");
    // The phase barriers keep the plural for the present entry as well, matching their absent
    // entry.
    EXPECT_EQ(PhaseBarriersItems[1].Name, "Имеются");
}

TEST(ValueListsTest, UndervoltageListIsShuntTripListWithout277) {
    // Fixes the position of the extra entry first, because the index mapping below is built on 17.
    EXPECT_EQ(ShuntTripItems[17].Name, "277 B AC");
    for (std::size_t s = 0; s < ShuntTripItems.size(); ++s) {
        if (s == 17)
            continue;
        // Up to 16 the positions agree; after the skipped entry the undervoltage list is one
        // behind. Shunt trip 18, "380/415 В AС", is compared with undervoltage 17, and the last
        // one, 19, with 18.
        const std::size_t u = s < 17 ? s : s - 1;
        EXPECT_EQ(ShuntTripItems[s].Name, UndervoltageItems[u].Name) << s;
    }
}

TEST(ValueListsTest, SpotTexts) {
    // The series prefix is two Cyrillic letters that look like Latin P and K, which is why it is
    // spelt as escapes.
    EXPECT_EQ(SeriesItems[0].Name, "Серия \u0420\u041A38-02, \u0420\u041A38-06 для постоянного тока");
    EXPECT_EQ(SeriesItems[3].Name, "Серия \u0420\u041A38-16 для защиты распределительных сетей");
    EXPECT_EQ(SeriesItems[4].Name, "Серия \u0420\u041A38-02 для защиты генераторов");
    EXPECT_EQ(PolesItems[0].Name, "3");
    EXPECT_EQ(PolesItems[1].Name, "4");
    EXPECT_EQ(ExecutionItems[3].Name, "Стационарное (заднее присоединение)");
    EXPECT_EQ(ExecutionItems[6].Name, "Втычное (без монтажного основания, ЗИП)");
    EXPECT_EQ(TripUnitTypeItems[0].Name, "Термомагнитный");
    EXPECT_EQ(TripUnitTypeItems[1].Name, "Электромагнитный");
    EXPECT_EQ(TripUnitTypeItems[2].Name, "Электронный");
    EXPECT_EQ(AuxContactsItems[9].Name,
              "Четыре вспомогательных контакта, один контакт сигнализации срабатывания расцепителя");
    EXPECT_EQ(TerminalCoversItems[1].Name, "Стандартные короткие");
    EXPECT_EQ(TerminalCoversItems[2].Name, "Удлиненные");
    // Each subtype's first word repeats its trip-unit type.
    for (std::size_t p = 0; p < TripUnitSubtypeItems.size(); ++p) {
        // Boundaries of the subtype blocks: positions 0 to 2 are thermomagnetic, 3 to 7
        // electromagnetic and 8 to 26 electronic. A subtype inserted into the list moves these
        // limits, and with them the bit positions in the table masks.
        const std::size_t type = p <= 2 ? 0 : p <= 7 ? 1 : 2;
        // The added blank makes the whole first word count and not just its beginning.
        EXPECT_TRUE(TripUnitSubtypeItems[p].Name.starts_with(std::string(TripUnitTypeItems[type].Name) + " "))
            << p;
    }
}

// Lists the set bits from lowest to highest. The function sits in the unnamed namespace, so it
// does not clash with the one of the same name in CatalogTablesTest.cpp.
std::vector<int> Bits(std::uint32_t AMask) {
    std::vector<int> out;
    for (int b = 0; b < 32; ++b)
        if ((AMask >> b) & 1u)
            out.push_back(b);
    return out;
}

TEST(ValueListsTest, SeriesMasksOfferTheirRatedCurrents) {
    using ::testing::ElementsAreArray;
    // One row per series, holding positions in RatedCurrentItems. Positions 9 and 12, the 150 A
    // and 220 A ratings, occur in series 2 alone, and position 19, 630 A, is shared by series 1
    // and 3. The number of entries per row must agree with the counts in
    // EveryOfferedPairLiesInExactlyOneTable.
    const std::vector<std::vector<int>> offered = {
        {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 13, 15, 17},
        {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 13, 14, 15, 16, 18, 19},
        {1, 4, 7, 9, 12, 14, 16},
        {19, 20, 21, 22, 23},
        {0, 1, 3, 5, 6, 7, 8, 10, 11, 13},
    };
    // The loop follows SeriesItems, so a new series needs a row above before its mask can be
    // compared.
    for (std::size_t s = 0; s < SeriesItems.size(); ++s)
        EXPECT_THAT(Bits(SeriesItems[s].Mask), ElementsAreArray(offered[s])) << "series " << s;

    // The currents as the user reads them, for the motor-protection series.
    std::vector<std::string_view> motor;
    // Resolves the bits 1, 4, 7, 9, 12, 14 and 16 to their texts, so a shift in the rated-current
    // list shows up here even if the mask is unchanged.
    for (int c : Bits(SeriesItems[2].Mask))
        motor.push_back(RatedCurrentItems[static_cast<std::size_t>(c)].Name);
    // The ampere letter in these literals has to be the Cyrillic one, as in the rated-current
    // texts themselves.
    EXPECT_THAT(motor, ElementsAreArray({"25 А", "50 А", "100 А", "150 А", "220 А", "320 А", "500 А"}));
}

TEST(ValueListsTest, OtherMasksAreZero) {
    // In particular no rated current fixes the trip-unit subtype.
    for (const TNamedList& list : AllLists()) {
        // Turning the name into a string_view compares the characters; two plain const char
        // pointers would be compared by address. The series list is left out because its masks
        // carry the rated currents.
        if (std::string_view(list.Name) == "SeriesItems")
            continue;
        // The choices below the series row are governed by the masks of the catalogue tables, so a
        // non-zero value in one of these lists would be a second, unexpected restriction.
        for (std::size_t i = 0; i < list.Items.size(); ++i)
            EXPECT_EQ(list.Items[i].Mask, 0u) << list.Name << " " << i;
    }
}

} // namespace
} // namespace rk38
