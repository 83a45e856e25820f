// The catalogue tables as the drop-downs use them: the lookup by series and rated current, the table
// labels, the catalogue-wide properties, and what a few rows offer after a given choice.

#include "catalogue/ConstUnit.h"
#include "tests/catalogue/TextChecks.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace rk38 {
namespace {

using ::testing::ElementsAre;

// The texts a drop-down offers for a mask over a value list, in list order.
std::vector<std::string_view> Offered(std::uint32_t AMask, std::span<const TParamItem> AList) {
    // Bit i of the mask stands for position i of the list. Bits past the end of the list are
    // dropped unnoticed here; MasksStayWithinTheirLists catches those. The longest list has 27
    // entries, which keeps the shift below 32.
    std::vector<std::string_view> out;
    for (std::size_t i = 0; i < AList.size(); ++i)
        if ((AMask >> i) & 1u)
            out.push_back(AList[i].Name);
    return out;
}

// Collects the set bits in ascending order; a zero mask gives an empty vector. Unlike Offered it
// knows no value list, so it also shows a bit that has no text behind it.
std::vector<int> Bits(std::uint32_t AMask) {
    std::vector<int> out;
    for (int b = 0; b < 32; ++b)
        if ((AMask >> b) & 1u)
            out.push_back(b);
    return out;
}

// Turns the table number, which starts at 1, into the array position, so table 13 sits at position
// 12. There is no range check: 0 would become a huge index after the cast.
const TCatalogTable& Table(int ANo) {
    return CatalogTables[static_cast<std::size_t>(ANo - 1)];
}

// Breaker row ARow's mask in table ANo after the row above holds AAbove.
std::uint32_t BreakerMask(int ANo, int ARow, int AAbove) {
    // BreakerMasks starts at breaker row 3, hence the shift. BreakerMask(7, 5, 8), for instance,
    // reads BreakerMasks[2][8] of table 7: the trip-unit types left after execution 8.
    return Table(ANo).BreakerMasks[static_cast<std::size_t>(ARow - 3)][static_cast<std::size_t>(AAbove)];
}

// Accessory masks begin at row 0 and need no shift. For that row AAbove is the choice in the last
// breaker row, the undervoltage delay; for later rows it is the choice in the accessory row
// before.
std::uint32_t AccessoryMask(int ANo, int ARow, int AAbove) {
    return Table(ANo).AccessoryMasks[static_cast<std::size_t>(ARow)][static_cast<std::size_t>(AAbove)];
}

// Table() relies on this order: it subtracts 1 from the number and never looks at TableNo.
TEST(CatalogTablesTest, PositionsHoldTablesInNumberOrder) {
    for (int p = 0; p < CatalogTableCount; ++p)
        EXPECT_EQ(CatalogTables[static_cast<std::size_t>(p)].TableNo, p + 1);
}

TEST(CatalogTablesTest, TableLabels) {
    struct TCase {
        int No;
        std::string_view Label;
    };
    const std::vector<TCase> cases = {
        {1, "1.1 (1)"},
        {2, "1.2 (2)"},
        {3, "2.1 (3)"},
        {4, "2.1+2.2 (4)"},
        {5, "2.3 (5)"},
        {6, "2.4 (6)"},
        {7, "2.1--2.4 для 250\u0410 (7)"},
        {8, "2.3+2.4 для 400\u0410 (8)"},
        {9, "3.1 (9)"},
        {10, "3.2 (10)"},
        {11, "4  (11)"},
        {12, "5.1 (12)"},
        {13, "5.2 (13)"},
        // Numbers outside the catalogue show alone.
        {0, "0"},
        {14, "14"},
        {100, "100"},
        {-1, "-1"},
        {-128, "-128"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TableLabel(c.No), c.Label) << c.No;
    // "для" is Cyrillic and so is the ampere letter; two blanks follow the 4.
    EXPECT_EQ(test::LatinLetters(TableLabel(7)), "");
    EXPECT_EQ(test::LatinLetters(TableLabel(8)), "");
    EXPECT_EQ(TableLabel(11).substr(0, 4), "4  (");
}

TEST(CatalogTablesTest, FindCatalogTableEdgeCases) {
    struct TCase {
        int Series;
        int Current;
        // Zero-based array position, one less than the table number; -1 means that no table holds
        // the pair.
        int Position;
    };
    // One current can lead to different tables: position 19 gives 5 (table 6) in series 1 but 10
    // (table 11) in series 3. The values -128 and 127 are the ends of the std::int8_t range the
    // arguments are cast to, and 24 is the first position past the rated currents.
    const std::vector<TCase> cases = {
        {-1, 0, -1},
        {0, -1, -1},
        {-1, -1, -1},
        {-128, 19, -1},
        {3, -128, -1},
        {0, 9, -1}, // direct current
                    // has no 150 А
        {1, 19, 5},
        {3, 19, 10}, // "630 А" in two series
        {1, 13, 6},
        {1, 15, 7},
        {0, 15, 1},
        {0, 17, 1},
        {0, 0, 0},
        {2, 1, 8},
        {2, 16, 9},
        {4, 0, 11},
        {4, 13, 12},
        {3, 23, 10},
        {5, 0, -1},
        {127, 0, -1},
        {0, 24, -1},
        {1, 127, -1},
        {3, 24, -1},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(FindCatalogTable(static_cast<std::int8_t>(c.Series), static_cast<std::int8_t>(c.Current)),
                  c.Position)
            << c.Series << ", " << c.Current;
    // Series 3 offers currents 19 to 23, so all lower positions must miss.
    for (int current = 0; current < 19; ++current)
        EXPECT_EQ(FindCatalogTable(3, static_cast<std::int8_t>(current)), -1) << current;
}

TEST(CatalogTablesTest, EveryOfferedPairLiesInExactlyOneTable) {
    // Series position -> the table positions its currents reach, and how many currents it offers.
    const std::vector<std::vector<int>> reached = {{0, 1}, {2, 3, 4, 5, 6, 7}, {8, 9}, {10}, {11, 12}};
    // These are the counts of set bits in the series masks: series 1 has positions 0 to 8, 10, 11,
    // 13 to 16, 18 and 19, which makes 17.
    const std::vector<int> currentCount = {14, 17, 7, 5, 10};
    // Both loops run to 255, far beyond the 5 series and 24 currents, so that a table whose ranges
    // reach past the lists is caught as well.
    for (int s = 0; s < 256; ++s) {
        std::vector<int> found;
        int offeredCount = 0;
        for (int c = 0; c < 256; ++c) {
            // The order of the conditions matters: s < 5 protects the index into SeriesItems, and
            // c < 24 keeps the shift within the mask.
            const bool offered =
                s < 5 && c < 24 && ((SeriesItems[static_cast<std::size_t>(s)].Mask >> c) & 1u);
            offeredCount += offered ? 1 : 0;
            int holders = 0;
            int holder = -1;
            for (int p = 0; p < CatalogTableCount; ++p) {
                const TCatalogTable& t = CatalogTables[static_cast<std::size_t>(p)];
                if (t.Series.Contains(s) && t.Currents.Contains(c)) {
                    ++holders;
                    holder = p;
                }
            }
            // The assertion ends the test at the first bad pair instead of reporting thousands,
            // and it ensures that holder is a real position in the block below.
            ASSERT_EQ(holders, offered ? 1 : 0) << "series " << s << ", current " << c;
            if (offered) {
                EXPECT_EQ(FindCatalogTable(static_cast<std::int8_t>(s), static_cast<std::int8_t>(c)), holder);
                if (std::find(found.begin(), found.end(), holder) == found.end())
                    found.push_back(holder);
            }
        }
        if (s < 5) {
            // Positions are collected as the currents meet them, which need not be in ascending
            // order: in series 1 current 13 lies at position 6 and current 19 at 5.
            std::sort(found.begin(), found.end());
            EXPECT_EQ(found, reached[static_cast<std::size_t>(s)]) << "series " << s;
            EXPECT_EQ(offeredCount, currentCount[static_cast<std::size_t>(s)]) << "series " << s;
        }
    }
}

TEST(CatalogTablesTest, MasksStayWithinTheirLists) {
    const auto within = [](std::uint32_t AMask, std::size_t ALength) {
        // With a list of 7 values, bits 0 to 6 are allowed and AMask >> 7 must be zero. Shifting a
        // 32-bit value by 32 or more is undefined, hence the length test first.
        return ALength >= 32 || (AMask >> ALength) == 0;
    };
    for (const TCatalogTable& t : CatalogTables) {
        SCOPED_TRACE("table " + std::to_string(t.TableNo));
        EXPECT_TRUE(within(t.CapacityMask, BreakingCapacityItems.size()));
        EXPECT_NE(t.CapacityMask, 0u);
        // The list of the row above supplies the index and the row's own list limits the bits: row
        // 6 is indexed by 3 trip-unit types and holds bits for 27 subtypes. Slots beyond the
        // governing list must be zero.
        for (int row = 3; row <= 10; ++row) {
            const std::size_t governing = ValueList(TGrid::Breaker, row - 1).size();
            const std::size_t governed = ValueList(TGrid::Breaker, row).size();
            const auto& masks = t.BreakerMasks[static_cast<std::size_t>(row - 3)];
            for (std::size_t v = 0; v < masks.size(); ++v) {
                if (v < governing)
                    EXPECT_TRUE(within(masks[v], governed)) << "breaker row " << row << " after " << v;
                else
                    EXPECT_EQ(masks[v], 0u) << "breaker row " << row << " after " << v;
            }
        }
        for (int row = 0; row < AccessoryRowCount; ++row) {
            const std::size_t governing =
                row == 0 ? ValueList(TGrid::Breaker, 10).size() : ValueList(TGrid::Accessory, row - 1).size();
            const std::size_t governed = ValueList(TGrid::Accessory, row).size();
            const auto& masks = t.AccessoryMasks[static_cast<std::size_t>(row)];
            for (std::size_t v = 0; v < masks.size(); ++v) {
                if (v < governing)
                    EXPECT_TRUE(within(masks[v], governed)) << "accessory row " << row << " after " << v;
                else
                    EXPECT_EQ(masks[v], 0u) << "accessory row " << row << " after " << v;
            }
        }
    }
}

TEST(CatalogTablesTest, BreakingCapacitiesByTable) {
    EXPECT_THAT(Offered(Table(1).CapacityMask, BreakingCapacityItems),
                ElementsAre("36 кА при D\u0421 250 \u0412, 36 кА при DC 500 \u0412",
                            "70 кА при D\u0421 250 \u0412, 70 кА при DC 500 \u0412"));
    EXPECT_EQ(Table(2).CapacityMask, Table(1).CapacityMask);
    // Positions 2 to 6 are the 36, 50, 70, 100 and 150 kA ratings at 415 V; table 11 stops at 70
    // kA.
    EXPECT_THAT(Bits(Table(11).CapacityMask), ElementsAre(2, 3, 4));
    for (int no : {3, 4, 5, 6, 7, 8, 9, 10, 12, 13})
        EXPECT_THAT(Bits(Table(no).CapacityMask), ElementsAre(2, 3, 4, 5, 6)) << no;
}

TEST(CatalogTablesTest, MotorProtectionTablesHaveThreePolesOnly) {
    for (int no : {9, 10}) {
        SCOPED_TRACE(no);
        for (int capacity = 0; capacity <= 6; ++capacity)
            EXPECT_THAT(Offered(BreakerMask(no, 3, capacity), PolesItems), ElementsAre("3"));
        EXPECT_EQ(BreakerMask(no, 3, 7), 0u);
        EXPECT_EQ(BreakerMask(no, 4, 1), 0u); // four poles allow no execution
        EXPECT_THAT(Bits(BreakerMask(no, 4, 0)), ElementsAre(0, 1, 2, 4, 5, 6, 7, 8));
    }
    // The direct-current tables need a direct-current capacity before any poles are offered.
    EXPECT_EQ(BreakerMask(1, 3, 2), 0u);
    EXPECT_THAT(Offered(BreakerMask(2, 3, 8), PolesItems), ElementsAre("3", "4"));
}

TEST(CatalogTablesTest, Table11Executions) {
    for (int poles = 0; poles < 2; ++poles)
        EXPECT_THAT(Bits(BreakerMask(11, 4, poles)), ElementsAre(0, 1, 2, 3, 7, 8)) << poles;
    // Only table 11 offers the fixed execution with rear connection, and then only the electronic unit.
    for (int execution = 0; execution < 9; ++execution)
        EXPECT_THAT(Offered(BreakerMask(11, 5, execution), TripUnitTypeItems), ElementsAre("Электронный"))
            << execution;
    for (int no = 1; no <= 13; ++no) {
        if (no == 11)
            continue;
        for (int poles = 0; poles < 2; ++poles)
            EXPECT_FALSE((BreakerMask(no, 4, poles) >> 3) & 1u) << no;
        EXPECT_EQ(BreakerMask(no, 5, 3), 0u) << no;
    }
}

TEST(CatalogTablesTest, TripUnitsByTable) {
    EXPECT_THAT(Offered(BreakerMask(2, 5, 0), TripUnitTypeItems), ElementsAre("Электромагнитный"));
    EXPECT_THAT(Bits(BreakerMask(7, 5, 8)), ElementsAre(0, 2));
    EXPECT_THAT(Bits(BreakerMask(7, 6, 2)), ElementsAre(8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19));
    EXPECT_EQ(BreakerMask(7, 6, 1), 0u);
    // Subtypes come in blocks by trip-unit type: 0 to 2 thermomagnetic, 3 to 7 electromagnetic, 8
    // to 26 electronic. The bits expected after a type lie in its own block.
    EXPECT_THAT(Bits(BreakerMask(2, 6, 1)), ElementsAre(3, 4, 5, 6, 7));
    EXPECT_THAT(Offered(BreakerMask(13, 6, 2), TripUnitSubtypeItems),
                ElementsAre("Электронный расцепитель TYPE 1-2G"));
    EXPECT_THAT(Offered(BreakerMask(12, 6, 0), TripUnitSubtypeItems),
                ElementsAre("Термомагнитный расцепитель \u0422\u041C-1"));
    EXPECT_THAT(Bits(BreakerMask(11, 6, 2)), ElementsAre(20, 21, 22, 23));
}

TEST(CatalogTablesTest, AuxiliaryContactsAndShuntTrips) {
    EXPECT_THAT(Bits(BreakerMask(7, 7, 0)), ElementsAre(0, 1, 2, 3, 4, 5, 6, 7, 8, 9));
    EXPECT_THAT(Bits(BreakerMask(7, 7, 10)), ElementsAre(0, 1, 2, 5, 6, 7));
    EXPECT_EQ(BreakerMask(7, 7, 24), 0u);
    EXPECT_THAT(Bits(BreakerMask(11, 7, 23)), ElementsAre(0, 1, 2, 3, 5, 6, 7, 8));
    EXPECT_EQ(BreakerMask(3, 8, 3), 0u); // three auxiliary contacts leave no shunt trip in table 3
    EXPECT_EQ(BreakerMask(9, 8, 3), 0u);
    EXPECT_EQ(BreakerMask(9, 8, 9), BreakerMask(9, 8, 0));
    EXPECT_EQ(BreakerMask(5, 8, 4), BreakerMask(5, 8, 0));
    EXPECT_THAT(Offered(BreakerMask(11, 8, 0), ShuntTripItems),
                ElementsAre("Отсутствует", "12 B DC", "24/30 B DC", "48/60 B DC", "100/130 B DC",
                            "200/250 B DC", "24 B AC", "48 B AC", "100/130 B AC", "200/250 B AC", "277 B AC",
                            "380/480 B AC"));
    // Table 1 has separate 24 V and 30 V entries at positions 2 and 4, where table 11 has the
    // combined 24/30 V at position 3.
    EXPECT_THAT(Bits(BreakerMask(1, 8, 0)), ElementsAre(0, 1, 2, 4, 5, 7, 9, 11, 12, 13, 14, 15, 18));
}

TEST(CatalogTablesTest, ShuntTripAndUndervoltageExcludeEachOther) {
    for (int no = 1; no <= 13; ++no) {
        SCOPED_TRACE(no);
        for (int shunt = 1; shunt < 20; ++shunt)
            EXPECT_THAT(Offered(BreakerMask(no, 9, shunt), UndervoltageItems), ElementsAre("Отсутствует"));
        // More than one offer means that something besides absence can be picked while there is no
        // shunt trip.
        EXPECT_GT(Bits(BreakerMask(no, 9, 0)).size(), 1u);
        EXPECT_THAT(Offered(BreakerMask(no, 10, 0), UvrDelayItems), ElementsAre("Отсутствует"));
        for (int undervoltage = 1; undervoltage < 19; ++undervoltage)
            EXPECT_THAT(Bits(BreakerMask(no, 10, undervoltage)), ElementsAre(0, 1));
    }
    // Undervoltage positions from 17 on are one lower than the shunt-trip ones, so 380/415 V is 17
    // here and 18 in the shunt-trip mask of the same table.
    EXPECT_THAT(Bits(BreakerMask(1, 9, 0)), ElementsAre(0, 1, 2, 4, 5, 7, 9, 11, 12, 13, 14, 15, 17));
    EXPECT_THAT(Bits(BreakerMask(11, 9, 0)), ElementsAre(0, 3, 6, 8, 10, 12, 13, 14, 16, 18));
}

TEST(CatalogTablesTest, Accessories) {
    for (int no = 1; no <= 13; ++no) {
        SCOPED_TRACE(no);
        const std::vector<int> covers = no == 11 ? std::vector<int>{0, 1} : std::vector<int>{0, 1, 2};
        const std::vector<int> transformer =
            no >= 9 && no <= 11 ? std::vector<int>{0} : std::vector<int>{0, 1};
        for (int delay = 0; delay < 2; ++delay)
            EXPECT_EQ(Bits(AccessoryMask(no, 0, delay)), covers);
        // Table 11 is expected to fill the slot for cover 2 as well, although it does not offer
        // that cover.
        for (int cover = 0; cover < 3; ++cover)
            EXPECT_THAT(Bits(AccessoryMask(no, 1, cover)), ElementsAre(0, 1));
        EXPECT_THAT(Bits(AccessoryMask(no, 2, 0)), ElementsAre(0, 1));
        // A standard handle rules out the remote one, and a remote handle rules out a motor drive.
        // A mask depends on just the row directly above, so the drive mask takes no account of the
        // standard handle.
        EXPECT_THAT(Offered(AccessoryMask(no, 2, 1), RemoteHandleItems), ElementsAre("Отсутствует"));
        EXPECT_THAT(Offered(AccessoryMask(no, 3, 1), MotorDriveItems), ElementsAre("Отсутствует"));
        for (int drive = 0; drive < 16; ++drive)
            EXPECT_THAT(Bits(AccessoryMask(no, 4, drive)), ElementsAre(0, 1));
        for (int barriers = 0; barriers < 2; ++barriers)
            EXPECT_EQ(Bits(AccessoryMask(no, 5, barriers)), transformer);
    }
    EXPECT_THAT(Offered(AccessoryMask(11, 0, 1), TerminalCoversItems),
                ElementsAre("Отсутствуют", "Стандартные короткие"));
    EXPECT_THAT(Bits(AccessoryMask(4, 3, 0)), ElementsAre(0, 1, 2, 4, 6, 7, 10, 12, 15));
    EXPECT_THAT(Offered(AccessoryMask(11, 3, 0), MotorDriveItems),
                ElementsAre("Отсутствует", "24/30 B DC", "48/60 B DC", "100/125 B DC", "200/250 B DC",
                            "48/60 B AC", "100/130 B AC", "200/240 B AC", "277 B AC",
                            "380/415 \u0412 A\u0421"));
}

} // namespace
} // namespace rk38
