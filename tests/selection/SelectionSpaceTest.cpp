// The compiled form of the selection space: what the program holds is what the builder makes from the
// catalogue and the cascade, it agrees with the walk, and the check catches a space that does not.

#include "selection/SelectionSpace.h"
#include "selection/Find.h"
#include "selection/SpaceCheck.h"

#include <gtest/gtest.h>

namespace rk38 {
namespace {

TEST(SelectionSpace, CompiledFormIsWhatTheBuilderMakes) {
    const TSelectionSpace built;
    EXPECT_TRUE(SelectionSpace() == built) << "selection/CompiledSpace.cpp is out of date: run "
                                              "rk38-selection-table > selection/CompiledSpace.cpp";
    EXPECT_EQ(CompiledSpaceSource(SelectionSpace()), CompiledSpaceSource(built));
}

TEST(SelectionSpace, IsSmallAndHasNoDeadEnds) {
    const TSelectionSpace built;
    EXPECT_EQ(built.DeadEnds(), 0u);
    EXPECT_LT(SelectionSpace().Bytes(), 16u * 1024 * 1024);
    EXPECT_EQ(SelectionSpace().Layer(0).NodeCount(), 1u);
}

TEST(SelectionSpace, AgreesWithTheDropDownsAtEveryPartialConfiguration) {
    const std::optional<TSpaceMismatch> mismatch = CompareWithCascade(SelectionSpace(), 0);
    EXPECT_FALSE(mismatch) << mismatch->Message;
}

TEST(SelectionSpace, TotalsOfNoRequirementAreTheWalksCounts) {
    const TFindAnswer all = Find(TRequirements());
    EXPECT_EQ(all.Configurations, 93024832u);
    EXPECT_EQ(all.Codes, 94327232u);
}

// The planted case: a space that forgets the execution before the terminal covers read it (the large
// frame's withdrawable breakers take no short covers) offers them wrongly, and the check says where.
TEST(SelectionSpace, CheckFindsASpaceThatForgetsARowTooEarly) {
    std::array<int, FillRowCount> early = LastReadAt;
    early[BreakerRow::Execution] = BreakerRow::TripUnitType;
    const std::vector<TSeriesCurrent> largeFrame = {{3, 23}};
    const TSelectionSpace wrong(largeFrame, early);
    const std::optional<TSpaceMismatch> mismatch = CompareWithCascade(wrong, 2, largeFrame);
    ASSERT_TRUE(mismatch);
    EXPECT_EQ(mismatch->Message,
              "Подбор по параметрам расходится с выпадающим списком строки «2.1 Крышки выводов».");
    EXPECT_FALSE(CompareWithCascade(TSelectionSpace(largeFrame), 2, largeFrame));
}

} // namespace
} // namespace rk38
