// The drop-downs and picks of both grids as the user meets them.

#include "CascadeTestSupport.h"
#include "ExpectedTexts.h"

#include <gmock/gmock.h>

#include <array>
#include <string>

namespace rk38 {
namespace {

using test::AccessoryTexts;
using test::BreakerTexts;
using test::Configure;
using test::Positions;
using test::TextsOf;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Drives the two dependent grids through plain selection state and checks what each row offers and
// what each pick resets. A TSelections holds one list position per row, with -1 for an unset row.
// Pick changes that state and reports its side effects in a TPick, while EditList reads it and
// returns the positions on offer plus the catalogue table used. Rows depend on the rows above
// them, and the accessory grid opens once the breaker grid is complete, so most tests first bring
// the selections to a known depth with Configure or a run of picks. The constants here are
// positions in the series and rated current lists, not ratings: position 19 is the 630 A entry.
constexpr std::int8_t DcSeries = 0;
constexpr std::int8_t DistributionSeries = 1;
constexpr std::int8_t LargeFrameSeries = 3;
constexpr std::int8_t Current630 = 19;

// Gives a braced list the vector type that the text helpers are compared with, and its enclosing
// parentheses keep the commas from splitting the assertion macro's arguments. The views own
// nothing, so the texts passed in must outlive the result.
std::vector<std::string_view> Texts(std::initializer_list<std::string_view> ATexts) {
    return ATexts;
}

TEST(AllSelected, TestsThePositionsUpToTheLast) {
    const std::array<std::int8_t, 4> none = {-1, -1, -1, -1};
    // The gap at index 2 makes this a usable prefix up to index 1 only. Asking up to 3 still fails
    // although index 3 holds 1, because one unset position anywhere in the range is enough.
    const std::array<std::int8_t, 4> prefix = {0, 2, -1, 1};
    const std::array<std::int8_t, 4> all = {0, 0, 0, 0};
    // A last position of -1 means an empty range, which counts as fully selected; this is what
    // lets a first row with nothing above it be open.
    EXPECT_TRUE(AllSelected(none, -1));
    EXPECT_FALSE(AllSelected(none, 0));
    EXPECT_TRUE(AllSelected(prefix, 1));
    EXPECT_FALSE(AllSelected(prefix, 2));
    EXPECT_FALSE(AllSelected(prefix, 3));
    EXPECT_TRUE(AllSelected(all, 3));
    EXPECT_TRUE(AllSelected(all, 7)); // positions past the end are not read
}

// The texts below were copied by script; the letters that have a twin in the other script are pinned here.
TEST(ExpectedTexts, LookAlikeLettersAreTheIntendedOnes) {
    // The escape spells the Cyrillic capital A. A Latin A would look the same on screen but would
    // not compare equal, so keep the escapes when editing these expectations.
    EXPECT_EQ(test::CurrentTexts[Current630], "630 \u0410");
    EXPECT_NE(test::SeriesTexts[LargeFrameSeries].find("\u0420\u041a38-16"), std::string_view::npos);
    EXPECT_TRUE(test::SubtypeTexts[18].ends_with(" TYPE 6-1"));
    EXPECT_EQ(test::CoversTexts[1], "\u0421\u0442\u0430\u043d\u0434\u0430\u0440\u0442\u043d\u044b\u0435 "
                                    "\u043a\u043e\u0440\u043e\u0442\u043a\u0438\u0435");
}

TEST(BreakerGrid, BeforeAnyPickOnlyTheSeriesRowOffersValues) {
    const TSelections sel;
    EXPECT_EQ(BreakerTexts(sel, 0),
              std::vector<std::string_view>(test::SeriesTexts.begin(), test::SeriesTexts.end()));
    // Every lower row lacks a series here, so its list is empty and TablePos stays at -1, meaning
    // that no catalogue table was found or needed.
    for (int row = 1; row < BreakerRowCount; ++row) {
        const TEditList list = EditList(sel, TGrid::Breaker, row);
        EXPECT_THAT(list.Items, IsEmpty()) << "row " << row;
        EXPECT_EQ(list.TablePos, -1) << "row " << row;
    }
    // Row numbers just outside the grid on either side must give an empty list instead of indexing
    // past the selections.
    EXPECT_THAT(EditList(sel, TGrid::Breaker, -1).Items, IsEmpty());
    EXPECT_THAT(EditList(sel, TGrid::Breaker, BreakerRowCount).Items, IsEmpty());
}

TEST(BreakerGrid, TheSeriesOffersItsRatedCurrents) {
    // Indexed by series position. The entry 5 for position 3 matches the five texts 19 to 23
    // spelled out at the end of this test.
    const std::array<int, 5> expectedCounts = {14, 17, 7, 5, 10};
    for (std::int8_t series = 0; series < 5; ++series) {
        TSelections sel;
        Pick(sel, TGrid::Breaker, 0, series);
        const TEditList list = EditList(sel, TGrid::Breaker, 1);
        EXPECT_EQ(static_cast<int>(list.Items.size()), expectedCounts[series]) << "series " << int{series};
        EXPECT_EQ(list.TablePos, -1) << "rows 0 and 1 need no table";
    }
    TSelections sel;
    Pick(sel, TGrid::Breaker, 0, LargeFrameSeries);
    EXPECT_EQ(BreakerTexts(sel, 1),
              Texts({test::CurrentTexts[19], test::CurrentTexts[20], test::CurrentTexts[21],
                     test::CurrentTexts[22], test::CurrentTexts[23]}));
}

// Once series and current are both known, they identify a catalogue table, and the rows from 2
// down take their values from it. Each of those rows also needs the rows above it to be set.
TEST(BreakerGrid, WithSeriesAndCurrentRowTwoOffersTheTableCapacitiesAndRowThreeNothing) {
    TSelections sel;
    Pick(sel, TGrid::Breaker, 0, DcSeries);
    Pick(sel, TGrid::Breaker, 1, 0);
    const TEditList capacities = EditList(sel, TGrid::Breaker, 2);
    EXPECT_EQ(capacities.Items, Positions({7, 8}));
    EXPECT_EQ(capacities.TablePos, 0);
    // TablePos is an index into CatalogTables, not the printed table number: index 0 leads to the
    // entry labelled 1.1 (1).
    EXPECT_EQ(TableLabel(CatalogTables[static_cast<std::size_t>(capacities.TablePos)].TableNo), "1.1 (1)");
    // Row 2 is still unset, so these lists are empty, yet TablePos is 0. An empty list therefore
    // does not by itself mean that the table lookup failed; TablePos tells the two cases apart.
    for (int row = 3; row < BreakerRowCount; ++row) {
        const TEditList list = EditList(sel, TGrid::Breaker, row);
        EXPECT_THAT(list.Items, IsEmpty()) << "row " << row;
        EXPECT_EQ(list.TablePos, 0) << "the lookup still runs and names the table, row " << row;
    }
}

TEST(BreakerGrid, APairOutsideTheCatalogueOffersNothingBelow) {
    TSelections sel;
    // The rows are written directly, without Pick and its clearing, to set up a series and current
    // that do not belong together. The lookup then finds no table and TablePos is -1, unlike the
    // case where a table exists but a row above is unset.
    sel.Breaker[0] = DcSeries;
    sel.Breaker[1] = 9; // 150 А is no current of the direct-current series
    for (int row = 2; row < BreakerRowCount; ++row) {
        EXPECT_THAT(EditList(sel, TGrid::Breaker, row).Items, IsEmpty());
        EXPECT_EQ(EditList(sel, TGrid::Breaker, row).TablePos, -1);
    }
}

TEST(BreakerGrid, EveryRowHasADropDownWithTheCatalogueFlags) {
    TSelections sel;
    Pick(sel, TGrid::Breaker, 0, DistributionSeries);
    // Walks all 24 positions of the rated current list, including those this series does not
    // offer, since FixedPosition is checked here against the flag of the current. With the
    // catalogue's own list the result is -1 each time, so the subtype row stays free to choose.
    for (std::int8_t current = 0; current < 24; ++current) {
        sel.Breaker[1] = current;
        EXPECT_EQ(FixedPosition(sel, TGrid::Breaker, BreakerRow::TripUnitSubtype), -1)
            << "current " << int{current};
    }
}

// Cleared lists the breaker rows expected in TPick::ClearedRows, in ascending order and without
// the picked row itself. Name becomes part of the generated test name, so it must be unique within
// the suite and hold only letters, digits and underscores.
struct TPickCase {
    const char* Name;
    int Row;
    std::vector<int> Cleared;
};

class BreakerPick : public ::testing::TestWithParam<TPickCase> {};

// A complete configuration, then one more pick of the value a row already holds.
TEST_P(BreakerPick, ClearsTheSetRowsBelowAndEveryAccessoryRow) {
    const TPickCase& c = GetParam();
    TSelections sel = Configure(DistributionSeries, 13, {}, AccessoryRowCount);
    // Guards the starting point: if Configure left an accessory row unset, the clearing checks
    // below could pass without proving anything.
    ASSERT_TRUE(AllSelected(sel.Accessory, AccessoryRowCount - 1));
    const TSelections before = sel;
    // Picks the value the row already holds, which shows that clearing follows from the pick
    // itself and not from a change of value.
    const TPick pick = Pick(sel, TGrid::Breaker, c.Row, before.Breaker[static_cast<std::size_t>(c.Row)]);
    EXPECT_EQ(pick.ClearedRows, c.Cleared);
    EXPECT_TRUE(pick.AccessoryCleared);
    EXPECT_FALSE(pick.SubtypeFixed);
    // The picked row and those above keep their old positions, and everything below drops to -1.
    // For a pick in row 4, rows 0 to 4 stay and rows 5 to 10 are unset.
    for (int row = 0; row < BreakerRowCount; ++row)
        EXPECT_EQ(sel.Breaker[row], row <= c.Row ? before.Breaker[row] : -1) << "row " << row;
    EXPECT_EQ(sel.Accessory, TSelections().Accessory);
}

// Covers the first row, a middle row and the last one. Row 10 has no breaker row beneath it, so
// its list is empty, but the accessory grid must still be reset.
INSTANTIATE_TEST_SUITE_P(Rows, BreakerPick,
                         ::testing::Values(TPickCase{"Series", 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
                                           TPickCase{"Execution", 4, {5, 6, 7, 8, 9, 10}},
                                           TPickCase{"UvrDelay", 10, {}}),
                         [](const auto& AInfo) { return std::string(AInfo.param.Name); });

TEST(BreakerGrid, APickReportsOnlyTheRowsThatWereSet) {
    TSelections sel;
    Pick(sel, TGrid::Breaker, 0, DcSeries);
    Pick(sel, TGrid::Breaker, 1, 0);
    Pick(sel, TGrid::Breaker, 2, 7);
    Pick(sel, TGrid::Breaker, 3, 0);
    const TPick pick = Pick(sel, TGrid::Breaker, 0, DistributionSeries);
    // Rows 4 to 10 were unset before the pick, so they are left out of the report even though they
    // lie below row 0. AccessoryCleared follows the same rule and needs at least one accessory row
    // to have been set.
    EXPECT_EQ(pick.ClearedRows, (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(pick.AccessoryCleared) << "no accessory row was set";
    EXPECT_EQ(sel.Breaker[0], DistributionSeries);
}

TEST(BreakerGrid, APickOfATextOutsideTheListUnsetsTheRowAndStillClearsBelow) {
    // Fills the whole breaker grid and the first two accessory rows, so that both kinds of
    // clearing have something to act on.
    TSelections sel = Configure(DcSeries, 0, {}, 2);
    // A position of -1 stands for a text that is not in the list. Row 5 becomes unset but is not
    // reported in ClearedRows, which names only the rows below the pick.
    const TPick pick = Pick(sel, TGrid::Breaker, 5, -1);
    EXPECT_EQ(sel.Breaker[5], -1);
    EXPECT_EQ(pick.ClearedRows, (std::vector<int>{6, 7, 8, 9, 10}));
    EXPECT_TRUE(pick.AccessoryCleared);
    EXPECT_EQ(sel.Breaker[4], 0);
}

TEST(BreakerGrid, APositionPastTheListIsStoredAsUnset) {
    TSelections sel;
    // The series list has positions 0 to 4, so 5 is the first one out of range; 4 is then accepted
    // as the upper limit. The current list ends at 23 in the same way.
    Pick(sel, TGrid::Breaker, 0, 5);
    EXPECT_EQ(sel.Breaker[0], -1);
    Pick(sel, TGrid::Breaker, 0, 4);
    EXPECT_EQ(sel.Breaker[0], 4);
    Pick(sel, TGrid::Breaker, 1, 24);
    EXPECT_EQ(sel.Breaker[1], -1);
    // The series row is set in this snapshot, so a pick in a row outside the grid would be noticed
    // if it stored or cleared anything.
    const TSelections untouched = sel;
    Pick(sel, TGrid::Breaker, BreakerRowCount, 0);
    EXPECT_EQ(sel, untouched);
}

// With a rated current flagged 1 the subtype is fixed to "ТМР-DC 400 (1)" after every pick.
TEST(BreakerGrid, AFlaggedRatedCurrentFixesTheSubtype) {
    // Works on a copy, so the flag exists only for calls that are handed this list. Calls that
    // leave the argument out use the catalogue's list, where the same current has no flag.
    std::array<TParamItem, 24> currents = RatedCurrentItems;
    currents[15].Mask = 1; // 400 А
    TSelections sel;
    Pick(sel, TGrid::Breaker, 0, DcSeries, currents);
    // No current is picked yet, so there is no flag to read and nothing is fixed.
    EXPECT_EQ(FixedPosition(sel, TGrid::Breaker, BreakerRow::TripUnitSubtype, currents), -1);

    TPick pick = Pick(sel, TGrid::Breaker, 1, 15, currents);
    EXPECT_EQ(FixedPosition(sel, TGrid::Breaker, BreakerRow::TripUnitSubtype, currents), 3);
    EXPECT_EQ(FixedPosition(sel, TGrid::Breaker, BreakerRow::TripUnitSubtype), -1)
        << "the catalogue's own list carries no flag";
    EXPECT_TRUE(pick.SubtypeFixed);
    EXPECT_EQ(sel.Breaker[6], 3);
    // Row 6 was unset before this pick, so it counts as fixed but not as cleared.
    EXPECT_EQ(pick.ClearedRows, std::vector<int>{});

    Pick(sel, TGrid::Breaker, 2, 7, currents);
    pick = Pick(sel, TGrid::Breaker, 3, 0, currents);
    // The pick in row 3 first clears everything below, which unsets row 6, and then writes
    // position 3 back because current 15 is still selected. Row 6 is thus in ClearedRows although
    // it ends up holding a value, so a caller must read ClearedRows together with SubtypeFixed.
    EXPECT_EQ(pick.ClearedRows, std::vector<int>{6}) << "cleared, then fixed again";
    EXPECT_TRUE(pick.SubtypeFixed);
    EXPECT_EQ(sel.Breaker[6], 3);
    EXPECT_EQ(sel.Breaker[4], -1);

    // Moving to a current without the flag clears row 6 like any other row and does not fill it
    // again, so a fixed subtype does not outlive the current that caused it.
    pick = Pick(sel, TGrid::Breaker, 1, 17, currents); // 550 А carries no flag
    EXPECT_FALSE(pick.SubtypeFixed);
    EXPECT_EQ(sel.Breaker[6], -1);
}

TEST(AccessoryGrid, NothingIsOfferedWhileABreakerRowIsUnset) {
    TSelections sel = Configure(DistributionSeries, 0);
    // Repeating the pick in row 9 unsets only row 10, leaving a breaker grid that lacks just its
    // last row. That single gap is enough to close the whole accessory grid.
    Pick(sel, TGrid::Breaker, 9, sel.Breaker[9]);
    ASSERT_EQ(sel.Breaker[10], -1);
    for (int row = 0; row < AccessoryRowCount; ++row) {
        const TEditList list = EditList(sel, TGrid::Accessory, row);
        EXPECT_THAT(list.Items, IsEmpty()) << "row " << row;
        EXPECT_EQ(list.TablePos, -1) << "no lookup runs, row " << row;
    }
}

TEST(AccessoryGrid, WithTheBreakerCompleteOnlyRowZeroOffers) {
    const TSelections sel = Configure(DistributionSeries, 0);
    const TEditList covers = EditList(sel, TGrid::Accessory, 0);
    EXPECT_EQ(TextsOf(ValueList(TGrid::Accessory, 0), covers),
              std::vector<std::string_view>(test::CoversTexts.begin(), test::CoversTexts.end()));
    // With the breaker complete the lookup runs for accessory rows too, so the rows below 0 report
    // table position 2 while their lists stay empty for want of a pick in row 0.
    EXPECT_EQ(covers.TablePos, 2);
    for (int row = 1; row < AccessoryRowCount; ++row) {
        EXPECT_THAT(EditList(sel, TGrid::Accessory, row).Items, IsEmpty()) << "row " << row;
        EXPECT_EQ(EditList(sel, TGrid::Accessory, row).TablePos, 2) << "row " << row;
    }
    EXPECT_THAT(EditList(sel, TGrid::Accessory, -1).Items, IsEmpty());
    EXPECT_THAT(EditList(sel, TGrid::Accessory, AccessoryRowCount).Items, IsEmpty());
}

// Execution is the position placed in breaker row 4, and Offered holds the expected cover texts in
// list order.
struct TCoversCase {
    const char* Name;
    std::int8_t Series;
    std::int8_t Current;
    int Execution;
    std::vector<std::string_view> Offered;
};

class TerminalCovers : public ::testing::TestWithParam<TCoversCase> {};

TEST_P(TerminalCovers, WithdrawableLargeFramesTakeNoShortCovers) {
    const TCoversCase& c = GetParam();
    // The map replaces single breaker rows by number, here row 4, while Configure supplies the
    // others. No accessory rows are filled, so row 0 is the one that is open.
    const TSelections sel = Configure(c.Series, c.Current, {{4, c.Execution}});
    EXPECT_EQ(AccessoryTexts(sel, 0), c.Offered);
}

// The first two cases leave only the first text, and the fixed and screw-terminal ones keep the
// short covers as well. The last case repeats execution 8 at the same current in another series
// and keeps all three texts, which shows that the restriction needs both the series and the
// execution.
INSTANTIATE_TEST_SUITE_P(
    Executions, TerminalCovers,
    ::testing::Values(
        TCoversCase{"LargeWithdrawableRear", LargeFrameSeries, Current630, 8, Texts({test::CoversTexts[0]})},
        TCoversCase{"LargeWithdrawableFront", LargeFrameSeries, 23, 7, Texts({test::CoversTexts[0]})},
        TCoversCase{"LargeScrewTerminals", LargeFrameSeries, Current630, 0,
                    Texts({test::CoversTexts[0], test::CoversTexts[1]})},
        TCoversCase{"LargeFixedRear", LargeFrameSeries, Current630, 3,
                    Texts({test::CoversTexts[0], test::CoversTexts[1]})},
        TCoversCase{"DistributionWithdrawable", DistributionSeries, Current630, 8,
                    Texts({test::CoversTexts[0], test::CoversTexts[1], test::CoversTexts[2]})}),
    [](const auto& AInfo) { return std::string(AInfo.param.Name); });

TEST(AccessoryGrid, ARotaryHandleLeavesOnlyNoMotorDrive) {
    // The 3 fills accessory rows 0 to 2, which opens row 3. The last map overrides accessory rows:
    // row 1 at position 1 is the standard handle, and row 2 at position 1 is the remote one.
    const TSelections standardHandle = Configure(DistributionSeries, 0, {}, 3, {{1, 1}});
    const TSelections remoteHandle = Configure(DistributionSeries, 0, {}, 3, {{2, 1}});
    const TSelections noHandle = Configure(DistributionSeries, 0, {}, 3);
    EXPECT_EQ(AccessoryTexts(standardHandle, 3), Texts({test::AbsentOne}));
    EXPECT_EQ(AccessoryTexts(remoteHandle, 3), Texts({test::AbsentOne}));
    // Offered positions refer to the full value list of the row and may have gaps, so the index of
    // an item in the drop-down is not its stored position: the fourth item here is position 4.
    EXPECT_EQ(EditList(noHandle, TGrid::Accessory, 3).Items, Positions({0, 1, 2, 4, 6, 7, 10, 12, 15}));
    // With the standard handle the remote one is not offered either.
    EXPECT_EQ(AccessoryTexts(standardHandle, 2), Texts({test::AbsentOne}));
}

TEST(AccessoryGrid, TerminalCoversLeaveOnlyNoPhaseBarriers) {
    for (const int covers : {1, 2}) {
        // Row 3 is held at position 1 in every configuration of this test, so the cover position
        // in row 0 is the only thing that differs. Positions 1 and 2 rule barriers out, and
        // position 0 allows both answers.
        const TSelections sel = Configure(DistributionSeries, 0, {}, 4, {{0, covers}, {3, 1}});
        EXPECT_EQ(AccessoryTexts(sel, 4), Texts({test::AbsentMany})) << "covers " << covers;
    }
    const TSelections sel = Configure(DistributionSeries, 0, {}, 4, {{0, 0}, {3, 1}});
    EXPECT_EQ(AccessoryTexts(sel, 4), Texts({test::AbsentMany, test::PresentMany}));
}

// Breaker maps breaker rows to the positions that override Configure's own choice: row 3 carries
// the number of poles, with 0 for three and 1 for four, and row 6 the trip unit subtype.
struct TNeutralCase {
    const char* Name;
    std::int8_t Series;
    std::int8_t Current;
    std::map<int, int> Breaker;
    std::vector<std::string_view> Offered;
};

class NeutralTransformer : public ::testing::TestWithParam<TNeutralCase> {};

TEST_P(NeutralTransformer, OnlyThreePolesWithATypeSixUnitMayHaveOne) {
    const TNeutralCase& c = GetParam();
    // Filling five accessory rows opens the last one, row 5, where the transformer is chosen.
    const TSelections sel = Configure(c.Series, c.Current, c.Breaker, 5);
    EXPECT_EQ(AccessoryTexts(sel, 5), c.Offered);
}

// The refusing cases mostly change one condition of the first case: four poles instead of three,
// subtype 16 instead of 18, or another series. Subtypes 11, 13, 18 and 19 with three poles are the
// ones that allow a transformer here.
INSTANTIATE_TEST_SUITE_P(
    PolesAndSubtypes, NeutralTransformer,
    ::testing::Values(
        TNeutralCase{"ThreePolesType6_1",
                     DistributionSeries,
                     Current630,
                     {{3, 0}, {6, 18}},
                     Texts({test::AbsentOne, test::PresentOne})},
        TNeutralCase{"ThreePolesType6_3",
                     DistributionSeries,
                     Current630,
                     {{3, 0}, {6, 19}},
                     Texts({test::AbsentOne, test::PresentOne})},
        TNeutralCase{"ThreePolesType6",
                     DistributionSeries,
                     3,
                     {{3, 0}, {5, 2}, {6, 11}},
                     Texts({test::AbsentOne, test::PresentOne})},
        TNeutralCase{"ThreePolesType6_2At250",
                     DistributionSeries,
                     13,
                     {{3, 0}, {5, 2}, {6, 13}},
                     Texts({test::AbsentOne, test::PresentOne})},
        TNeutralCase{
            "FourPolesType6_1", DistributionSeries, Current630, {{3, 1}, {6, 18}}, Texts({test::AbsentOne})},
        TNeutralCase{
            "ThreePolesType5_1", DistributionSeries, Current630, {{3, 0}, {6, 16}}, Texts({test::AbsentOne})},
        TNeutralCase{"ThreePolesThermomagnetic", DistributionSeries, 0, {{3, 0}}, Texts({test::AbsentOne})},
        TNeutralCase{
            "LargeFrameThreePoles", LargeFrameSeries, Current630, {{3, 0}}, Texts({test::AbsentOne})}),
    [](const auto& AInfo) { return std::string(AInfo.param.Name); });

TEST(AccessoryGrid, APickClearsTheSetRowsBelowOnly) {
    TSelections sel = Configure(DistributionSeries, 0, {}, AccessoryRowCount);
    const TSelections before = sel;
    const TPick pick = Pick(sel, TGrid::Accessory, 2, 0);
    // Clearing runs downwards within the accessory grid only; the breaker rows and the accessory
    // rows above the pick keep their values.
    EXPECT_EQ(pick.ClearedRows, (std::vector<int>{3, 4, 5}));
    EXPECT_FALSE(pick.Complete);
    EXPECT_EQ(sel.Breaker, before.Breaker);
    EXPECT_EQ(sel.Accessory[1], before.Accessory[1]);
    EXPECT_EQ(sel.Accessory[3], -1);

    // Sets row 3 again while rows 4 and 5 stay unset, so the next pick in row 1 reports 2 and 3
    // and leaves the already empty rows out.
    Pick(sel, TGrid::Accessory, 3, 0);
    const TPick skipped = Pick(sel, TGrid::Accessory, 1, 0);
    EXPECT_EQ(skipped.ClearedRows, (std::vector<int>{2, 3}));
}

TEST(AccessoryGrid, ThePickInTheLastRowCompletesAndAnotherPickThereKeepsItComplete) {
    TSelections sel = Configure(DistributionSeries, 0, {}, AccessoryRowCount - 1);
    // Row 5 is still unset after this pick, so the configuration is not complete.
    EXPECT_FALSE(Pick(sel, TGrid::Accessory, 4, 0).Complete);
    TPick pick = Pick(sel, TGrid::Accessory, 5, 0);
    EXPECT_TRUE(pick.Complete);
    EXPECT_THAT(pick.ClearedRows, IsEmpty());
    pick = Pick(sel, TGrid::Accessory, 5, 1);
    EXPECT_TRUE(pick.Complete);
    EXPECT_EQ(sel.Accessory[5], 1);
    // Unsetting the last row takes completeness away again, so Complete describes the state after
    // each pick and is not kept once reached.
    pick = Pick(sel, TGrid::Accessory, 5, -1);
    EXPECT_FALSE(pick.Complete);
    EXPECT_EQ(sel.Accessory[5], -1);
}

TEST(AccessoryGrid, ABreakerPickAfterCompletionClearsTheAccessoryRows) {
    TSelections sel = Configure(DistributionSeries, 0, {}, AccessoryRowCount);
    // Repeats the value of the last breaker row, so no breaker row is cleared. The loss of the
    // accessory picks is reported by AccessoryCleared alone, because ClearedRows covers the rows
    // of the picked grid.
    const TPick pick = Pick(sel, TGrid::Breaker, 10, sel.Breaker[10]);
    EXPECT_TRUE(pick.AccessoryCleared);
    EXPECT_THAT(pick.ClearedRows, IsEmpty());
    EXPECT_EQ(sel.Accessory, TSelections().Accessory);
    // The breaker grid is still complete after the pick, so accessory row 0 opens at once with its
    // full list, while row 1 waits for a new pick above it.
    EXPECT_EQ(EditList(sel, TGrid::Accessory, 0).Items, Positions({0, 1, 2}));
    EXPECT_THAT(EditList(sel, TGrid::Accessory, 1).Items, IsEmpty());
}

} // namespace
} // namespace rk38
