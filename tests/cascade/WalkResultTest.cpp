// Complete configurations reached through the drop-downs resolve to a model and a full order code.

#include "CascadeTestSupport.h"
#include "result/Result.h"
#include "tests/support/SeededRandom.h"
#include "tests/support/Utf8Text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace rk38 {
namespace {

// From the pair's rows downwards, one item of every drop-down picked at random, as a user would.
TSelections RandomConfiguration(const TSeriesCurrent& APair, std::mt19937& ARng) {
    TSelections sel;
    Pick(sel, TGrid::Breaker, 0, APair.Series);
    Pick(sel, TGrid::Breaker, 1, APair.Current);
    for (int row = 2; row < BreakerRowCount; ++row) {
        const TEditList list = EditList(sel, TGrid::Breaker, row);
        if (list.Items.empty())
            return sel;
        Pick(sel, TGrid::Breaker, row, list.Items[test::RandomBelow(ARng, list.Items.size())]);
    }
    for (int row = 0; row < AccessoryRowCount; ++row) {
        const TEditList list = EditList(sel, TGrid::Accessory, row);
        if (list.Items.empty())
            return sel;
        Pick(sel, TGrid::Accessory, row, list.Items[test::RandomBelow(ARng, list.Items.size())]);
    }
    return sel;
}

// The only configurations with two models are those of the distribution series at 250 А with a
// thermomagnetic trip unit; every model of a configuration gives a 20-character order code.
TEST(ReachableConfigurations, ResolveToOneModelExceptTheTwoFrame250AThermomagnetic) {
    std::mt19937 rng(997u);
    int twoModels = 0;
    int oneModel = 0;
    for (const TSeriesCurrent& pair : ReachablePairs()) {
        for (int sample = 0; sample < 400; ++sample) {
            const TSelections sel = RandomConfiguration(pair, rng);
            ASSERT_TRUE(AllSelected(sel.Breaker, BreakerRowCount - 1) &&
                        AllSelected(sel.Accessory, AccessoryRowCount - 1))
                << "every drop-down on the way offers something";
            const bool twoFrames = sel.Breaker[0] == 1 && sel.Breaker[1] == 13 && sel.Breaker[5] == 0;
            const std::vector<int> candidates = ModelCandidates(sel);
            ASSERT_EQ(candidates.size(), twoFrames ? 2u : 1u)
                << "series " << int{sel.Breaker[0]} << ", current " << int{sel.Breaker[1]} << ", trip unit "
                << int{sel.Breaker[5]} << ", subtype " << int{sel.Breaker[6]};
            (twoFrames ? twoModels : oneModel) += 1;
            for (const int model : candidates) {
                ASSERT_NE(model, 0) << "a model is determined";
                const TResultTexts texts = BuildResultTexts(sel, model);
                EXPECT_EQ(test::CodePoints(texts.OrderCode).size(), 20u) << texts.OrderCode;
                EXPECT_FALSE(texts.Description.empty());
                EXPECT_FALSE(texts.Structure.empty());
            }
        }
    }
    EXPECT_GT(twoModels, 0);
    EXPECT_GT(oneModel, 0);
}

// Every 997th configuration of the walk over the smaller pairs of each series.
TEST(ReachableConfigurations, EveryNineHundredNinetySeventhOfTheWalkResolves) {
    const TSeriesCurrent pairs[] = {{0, 0}, {1, 0}, {2, 1}, {3, 19}, {4, 0}};
    for (const TSeriesCurrent& pair : pairs) {
        std::uint64_t leaf = 0;
        int checked = 0;
        ForEachReachable(pair.Series, pair.Current, [&](const TSelections& ASel) {
            if (leaf++ % 997 != 0)
                return;
            ++checked;
            const std::vector<int> candidates = ModelCandidates(ASel);
            ASSERT_EQ(candidates.size(), 1u);
            EXPECT_NE(candidates.front(), 0);
            EXPECT_EQ(test::CodePoints(BuildResultTexts(ASel, candidates.front()).OrderCode).size(), 20u);
        });
        EXPECT_GT(checked, 300) << int{pair.Series} << "/" << int{pair.Current};
    }
}

} // namespace
} // namespace rk38
