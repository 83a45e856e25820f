// A long run of picks through whatever the drop-downs offer keeps the grids in a consistent state.

#include "CascadeTestSupport.h"
#include "tests/support/SeededRandom.h"

#include <gtest/gtest.h>

#include <random>

namespace rk38 {
namespace {

constexpr int RowCount = BreakerRowCount + AccessoryRowCount;

std::int8_t RowValue(const TSelections& ASel, int ARow) {
    return ARow < BreakerRowCount ? ASel.Breaker[ARow] : ASel.Accessory[ARow - BreakerRowCount];
}

TEditList Offers(const TSelections& ASel, int ARow) {
    return ARow < BreakerRowCount ? EditList(ASel, TGrid::Breaker, ARow)
                                  : EditList(ASel, TGrid::Accessory, ARow - BreakerRowCount);
}

bool Offered(const TEditList& AList, std::int8_t AValue) {
    return std::find(AList.Items.begin(), AList.Items.end(), AValue) != AList.Items.end();
}

// The set rows of each grid form a prefix, accessory rows are set only below a complete breaker grid,
// and every set value is among what its row offers now (the rows above have not changed since the pick).
void ExpectConsistent(const TSelections& ASel, int AStep) {
    const auto expectPrefix = [AStep](std::span<const std::int8_t> ARows, const char* AGrid) {
        bool unsetSeen = false;
        for (std::size_t row = 0; row < ARows.size(); ++row) {
            if (ARows[row] == -1) {
                unsetSeen = true;
            } else {
                EXPECT_FALSE(unsetSeen)
                    << AGrid << " row " << row << " set below an unset row, step " << AStep;
            }
        }
    };
    expectPrefix(ASel.Breaker, "breaker");
    expectPrefix(ASel.Accessory, "accessory");
    if (ASel.Accessory[0] != -1) {
        EXPECT_TRUE(AllSelected(ASel.Breaker, BreakerRowCount - 1)) << "step " << AStep;
    }
    for (int row = 0; row < RowCount; ++row) {
        const std::int8_t value = RowValue(ASel, row);
        if (value != -1) {
            EXPECT_TRUE(Offered(Offers(ASel, row), value))
                << "row " << row << " holds " << int{value} << ", step " << AStep;
        }
    }
}

TEST(RandomPicks, KeepTheSelectionsConsistent) {
    std::mt19937 rng(38u);
    TSelections sel;
    int completions = 0;
    int emptyDropDowns = 0;
    for (int step = 0; step < 4000; ++step) {
        // Mostly the next unset row, so that runs reach complete configurations; otherwise any row.
        int row = 0;
        while (row < RowCount && RowValue(sel, row) != -1)
            ++row;
        if (row == RowCount || test::RandomBelow(rng, 4) == 0)
            row = static_cast<int>(test::RandomBelow(rng, RowCount));

        const TEditList list = Offers(sel, row);
        if (list.Items.empty()) {
            ++emptyDropDowns; // closing an empty drop-down reports no item and picks nothing
            continue;
        }
        const std::int8_t value = list.Items[test::RandomBelow(rng, list.Items.size())];
        const TSelections before = sel;
        if (row < BreakerRowCount) {
            const TPick pick = Pick(sel, TGrid::Breaker, row, value);
            EXPECT_EQ(pick.AccessoryCleared, before.Accessory[0] != -1);
            EXPECT_FALSE(pick.SubtypeFixed);
            for (int above = 0; above < row; ++above)
                EXPECT_EQ(sel.Breaker[above], before.Breaker[above]);
            EXPECT_EQ(sel.Accessory, TSelections().Accessory);
        } else {
            const TPick pick = Pick(sel, TGrid::Accessory, row - BreakerRowCount, value);
            EXPECT_EQ(sel.Breaker, before.Breaker);
            EXPECT_EQ(pick.Complete, AllSelected(sel.Accessory, AccessoryRowCount - 1));
            EXPECT_EQ(pick.Complete, row == RowCount - 1);
            completions += pick.Complete ? 1 : 0;
        }
        EXPECT_EQ(RowValue(sel, row), value);
        for (int below = row + 1; below < (row < BreakerRowCount ? BreakerRowCount : RowCount); ++below)
            EXPECT_EQ(RowValue(sel, below), -1);
        ExpectConsistent(sel, step);
    }
    EXPECT_GE(completions, 50) << "the run should reach many complete configurations";
    EXPECT_GE(emptyDropDowns, 50) << "the run should also meet empty drop-downs";
}

} // namespace
} // namespace rk38
