// Find against an independent count: every configuration that the walk visits is held against the
// requirements one by one, and the offers, counts and reasons are read off those verdicts directly.

#include "selection/Find.h"
#include "tests/support/SeededRandom.h"

#include "cascade/Walk.h"
#include "result/Result.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <thread>

namespace rk38 {
namespace {

// Checks Find by brute force over a small part of the catalogue. BruteForce walks the reachable
// configurations of some series and current pairs, and Check notes for each requirement set which
// requirements a configuration breaks. ExpectSameAnswer then compares those notes with Find's
// counts, offers, models and reasons. Worker threads fill private results and merge them under one
// lock. The walk and the TSelectionSpace given to Find must be built from the same pairs, or their
// counts cannot agree.
struct TCounts {
    std::uint64_t Configurations = 0;
    // Counts models within configurations: one that has two possible models adds 1 to
    // Configurations and 2 here.
    std::uint64_t Codes = 0;
};

// What the walk says about one requirement set.
struct TBrute {
    // Configurations that break no requirement at all.
    TCounts Total;
    // By row and value: configurations that meet all requirements other than the row's own. The
    // value is used directly as an index, so positions must stay below 32.
    std::array<std::array<TCounts, 32>, FillRowCount> Values{};
    // By model: configurations that meet the row requirements and have this model among their
    // candidates, whatever the model requirement says.
    std::array<std::uint64_t, 32> Models{};
    // Per row and value, the requirements (bit i: requirement i) that each configuration with the value
    // breaks, the row's own left out.
    std::array<std::array<std::set<std::uint32_t>, 32>, FillRowCount> Broken;
    // The last value and set put into Broken per row: the walk changes the last rows fastest, so most
    // configurations repeat it.
    std::array<std::pair<int, std::uint32_t>, FillRowCount> Last{};
};

// Each pass clears the lowest set bit, so the number of passes is the number of bits: 1100 becomes
// 1000, then 0, which gives 2.
std::uint32_t Bits(std::uint32_t AWord) {
    std::uint32_t n = 0;
    for (; AWord != 0; AWord &= AWord - 1)
        ++n;
    return n;
}

// Adds one configuration to AOut. ACandidates must be the model mask of this same ASel, with bit m
// set for model m.
void Check(const TRequirements& AReq, const TSelections& ASel, std::uint32_t ACandidates, TBrute& AOut) {
    std::array<int, FillRowCount> values{};
    std::uint32_t broken = 0;
    for (int i = 0; i < FillRowCount; ++i) {
        const TGridRow row = FillRow(i);
        values[static_cast<std::size_t>(i)] = ASel.At(row.Grid, row.Row);
        // A negative entry leaves the row free, so it cannot be broken.
        const int required = AReq.Rows[static_cast<std::size_t>(i)];
        if (required >= 0 && required != values[static_cast<std::size_t>(i)])
            broken |= 1u << i;
    }
    // An empty model mask means no model requirement, and all candidates count. Otherwise only the
    // overlap does: candidates 3 and 10 against a requirement of 10 leave one code.
    const std::uint32_t models = AReq.Models == 0 ? ACandidates : ACandidates & AReq.Models;
    if (AReq.Models != 0 && models == 0)
        broken |= 1u << ModelRequirement;
    const std::uint64_t codes = Bits(models);
    if (broken == 0) {
        ++AOut.Total.Configurations;
        AOut.Total.Codes += codes;
    }
    for (int i = 0; i < FillRowCount; ++i) {
        // Offering a value means replacing the row's own requirement, so that bit is ignored. If
        // rows 2 and 5 are broken, row 2 still sees row 5 and row 5 sees row 2, and neither value
        // is counted; if only row 2 is broken, its value counts as offered.
        const std::uint32_t others = broken & ~(1u << i);
        const auto v = static_cast<std::size_t>(values[static_cast<std::size_t>(i)]);
        if (others == 0) {
            ++AOut.Values[static_cast<std::size_t>(i)][v].Configurations;
            AOut.Values[static_cast<std::size_t>(i)][v].Codes += codes;
        }
        auto& last = AOut.Last[static_cast<std::size_t>(i)];
        // The value is stored plus one because Last starts as {0, 0}. Otherwise a first
        // configuration with value 0 and nothing broken would look like a repeat and never reach
        // the set.
        if (last.first != static_cast<int>(v) + 1 || last.second != others) {
            last = {static_cast<int>(v) + 1, others};
            AOut.Broken[static_cast<std::size_t>(i)][v].insert(others);
        }
    }
    // Leaves out the model requirement, just as the rows leave out their own, so models other than
    // the required one are counted too.
    if ((broken & ~(1u << ModelRequirement)) == 0)
        for (int m = 0; m < ModelCount; ++m)
            if ((ACandidates >> m) & 1u)
                ++AOut.Models[static_cast<std::size_t>(m)];
}

// Every reachable configuration of APairs held against each requirement set of AReqs, on every core.
std::vector<TBrute> BruteForce(const std::vector<TSeriesCurrent>& APairs,
                               const std::vector<TRequirements>& AReqs) {
    const std::vector<TWalkChunk> chunks = WalkChunks(APairs);
    std::vector<TBrute> totals(AReqs.size());
    std::mutex lock;
    std::size_t next = 0;
    const auto work = [&] {
        // Private to the thread, so Check can write without taking the lock.
        std::vector<TBrute> parts(AReqs.size());
        for (;;) {
            std::size_t i;
            {
                // Held only while the index is taken. Each chunk goes to one thread, and an index
                // past the end tells the thread to finish.
                const std::lock_guard guard(lock);
                i = next++;
            }
            if (i >= chunks.size())
                break;
            std::array<std::int8_t, BreakerRowCount> lastBreaker{};
            // -2 is neither a position nor the unset value -1, so the first configuration of a
            // chunk is certain to compute its candidates.
            lastBreaker.fill(-2);
            std::uint32_t candidates = 0;
            ForEachReachable(chunks[i], [&](const TSelections& ASel) {
                // Reuses the mask while only accessories change. This relies on the candidates
                // depending on nothing but the breaker rows.
                if (ASel.Breaker != lastBreaker) {
                    lastBreaker = ASel.Breaker;
                    candidates = ModelCandidateMask(ASel);
                }
                for (std::size_t k = 0; k < AReqs.size(); ++k)
                    Check(AReqs[k], ASel, candidates, parts[k]);
            });
        }
        // Counts are added and reason sets united, so the order in which threads arrive does not
        // affect the totals. Last is not merged, as it only saves repeated insertions.
        const std::lock_guard guard(lock);
        for (std::size_t k = 0; k < AReqs.size(); ++k) {
            TBrute& total = totals[k];
            const TBrute& part = parts[k];
            total.Total.Configurations += part.Total.Configurations;
            total.Total.Codes += part.Total.Codes;
            for (std::size_t r = 0; r < total.Values.size(); ++r)
                for (std::size_t v = 0; v < 32; ++v) {
                    total.Values[r][v].Configurations += part.Values[r][v].Configurations;
                    total.Values[r][v].Codes += part.Values[r][v].Codes;
                    total.Broken[r][v].insert(part.Broken[r][v].begin(), part.Broken[r][v].end());
                }
            for (std::size_t m = 0; m < total.Models.size(); ++m)
                total.Models[m] += part.Models[m];
        }
    };
    std::vector<std::thread> threads;
    // Starts at 1 because the calling thread works as well: four cores give three extra threads.
    // hardware_concurrency may return 0, and then the calling thread does everything.
    for (unsigned j = 1; j < std::max(1u, std::thread::hardware_concurrency()); ++j)
        threads.emplace_back(work);
    work();
    // All threads must end before the totals are returned, since they use this function's locals
    // by reference.
    for (std::thread& t : threads)
        t.join();
    return totals;
}

// The requirements of a set, ascending.
std::vector<int> Members(std::uint32_t ASet) {
    // Bit i stands for requirement i, so 101001 gives {0, 3, 5}.
    std::vector<int> members;
    for (int i = 0; i < RequirementCount; ++i)
        if ((ASet >> i) & 1u)
            members.push_back(i);
    return members;
}

// The minimal sets of a family, fewest first, then by their members in order.
std::vector<std::uint32_t> MinimalSets(const std::set<std::uint32_t>& AFamily) {
    std::vector<std::uint32_t> minimal;
    for (const std::uint32_t s : AFamily) {
        // t & ~s is 0 when t lies wholly inside s. From 001, 011 and 110 the second is dropped,
        // because it contains the first.
        const bool hasSmaller = std::any_of(AFamily.begin(), AFamily.end(),
                                            [s](std::uint32_t t) { return t != s && (t & ~s) == 0; });
        if (!hasSmaller)
            minimal.push_back(s);
    }
    // The order matters because the result is compared with BlockedBy element by element. Members
    // decide between sets of equal size, not the numeric value: {0, 3} precedes {1, 2} although
    // 1001 is the larger number.
    std::sort(minimal.begin(), minimal.end(), [](std::uint32_t a, std::uint32_t b) {
        const std::vector<int> ma = Members(a), mb = Members(b);
        return ma.size() != mb.size() ? ma.size() < mb.size() : ma < mb;
    });
    return minimal;
}

void ExpectSameAnswer(const TFindAnswer& AFound, const TBrute& AWalk) {
    EXPECT_EQ(AFound.Configurations, AWalk.Total.Configurations);
    EXPECT_EQ(AFound.Codes, AWalk.Total.Codes);
    for (int i = 0; i < FillRowCount; ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        const TGridRow row = FillRow(i);
        const TRowAnswer& found = AFound.Rows[static_cast<std::size_t>(i)];
        // Cursors into the two lists of the answer. Values are visited in ascending order and each
        // moves exactly one cursor, so both lists must be ascending and together cover the row's
        // whole value list.
        std::size_t offered = 0, missing = 0;
        for (int v = 0; v < static_cast<int>(ValueList(row.Grid, row.Row).size()); ++v) {
            SCOPED_TRACE("value " + std::to_string(v));
            const TCounts& counts = AWalk.Values[static_cast<std::size_t>(i)][static_cast<std::size_t>(v)];
            if (counts.Configurations != 0) {
                // Leaves the function before an index past the end is used.
                ASSERT_LT(offered, found.Offered.size());
                const TOffered& o = found.Offered[offered++];
                EXPECT_EQ(o.Value, v);
                EXPECT_EQ(o.Configurations, counts.Configurations);
                EXPECT_EQ(o.Codes, counts.Codes);
                continue;
            }
            ASSERT_LT(missing, found.Missing.size());
            const TMissing& m = found.Missing[missing++];
            EXPECT_EQ(m.Value, v);
            EXPECT_EQ(m.BlockedBy,
                      MinimalSets(AWalk.Broken[static_cast<std::size_t>(i)][static_cast<std::size_t>(v)]));
            // Each reason admits the value when it is dropped, and dropping any smaller part does not.
            for (const std::uint32_t reason : m.BlockedBy) {
                // True when some configuration with this value breaks nothing outside ADropped, so
                // that dropping those requirements would make the value available.
                const auto admits = [&](std::uint32_t ADropped) {
                    const auto& family =
                        AWalk.Broken[static_cast<std::size_t>(i)][static_cast<std::size_t>(v)];
                    return std::any_of(family.begin(), family.end(),
                                       [ADropped](std::uint32_t b) { return (b & ~ADropped) == 0; });
                };
                EXPECT_TRUE(admits(reason));
                // Leaving out one member at a time is enough: any smaller part lies within one of
                // these sets, and dropping fewer requirements cannot admit more.
                for (const int member : Members(reason))
                    EXPECT_FALSE(admits(reason & ~(1u << member)));
            }
        }
        // Catches surplus entries that the loop never reached.
        EXPECT_EQ(offered, found.Offered.size());
        EXPECT_EQ(missing, found.Missing.size());
        EXPECT_EQ(found.Determined(), offered == 1);
    }
    // Models without any configuration are left out, and the rest are expected in ascending index
    // order.
    std::vector<TModelCount> models;
    for (int m = 0; m < ModelCount; ++m)
        if (AWalk.Models[static_cast<std::size_t>(m)] != 0)
            models.push_back({m, AWalk.Models[static_cast<std::size_t>(m)]});
    ASSERT_EQ(AFound.Models.size(), models.size());
    for (std::size_t k = 0; k < models.size(); ++k) {
        EXPECT_EQ(AFound.Models[k].Model, models[k].Model);
        EXPECT_EQ(AFound.Models[k].Configurations, models[k].Configurations);
    }
}

// A configuration of the pairs drawn top-down through the drop-downs.
TSelections RandomConfiguration(std::mt19937& ARandom, const std::vector<TSeriesCurrent>& APairs) {
    // APairs must not be empty, as the index is drawn below its size.
    const TSeriesCurrent pair = APairs[test::RandomBelow(ARandom, APairs.size())];
    TSelections sel;
    Pick(sel, TGrid::Breaker, BreakerRow::Series, pair.Series);
    Pick(sel, TGrid::Breaker, BreakerRow::RatedCurrent, pair.Current);
    // Goes in row order because each list is asked for with the choices made so far. Drawing from
    // the list keeps the configuration reachable, provided that the list has at least one item.
    for (int i = BreakerRow::BreakingCapacity; i < FillRowCount; ++i) {
        const TGridRow row = FillRow(i);
        const std::vector<std::int8_t> items = EditList(sel, row.Grid, row.Row).Items;
        Pick(sel, row.Grid, row.Row, items[test::RandomBelow(ARandom, items.size())]);
    }
    return sel;
}

// A requirement set of ASize requirements: each one the value of a reachable configuration or, now and
// then, any value of the row's list (so that some sets contradict themselves); the model by index or by
// name (every model of that name).
TRequirements RandomRequirements(std::mt19937& ARandom, const std::vector<TSeriesCurrent>& APairs,
                                 int ASize) {
    // The values required below come from this one configuration, so a set without freely drawn
    // values can be met.
    const TSelections sel = RandomConfiguration(ARandom, APairs);
    std::vector<int> order(RequirementCount);
    for (int i = 0; i < RequirementCount; ++i)
        order[static_cast<std::size_t>(i)] = i;
    // Shuffles the requirement numbers, so that the first ASize of them are distinct. The result
    // depends only on RandomBelow, whereas std::shuffle may differ between standard libraries.
    for (int i = RequirementCount - 1; i > 0; --i)
        std::swap(order[static_cast<std::size_t>(i)],
                  order[test::RandomBelow(ARandom, static_cast<std::uint64_t>(i) + 1)]);
    TRequirements req;
    for (int k = 0; k < ASize; ++k) {
        const int i = order[static_cast<std::size_t>(k)];
        // True for one draw in four on average.
        const bool any = test::RandomBelow(ARandom, 4) == 0;
        if (i == ModelRequirement) {
            const std::uint32_t candidates = ModelCandidateMask(sel);
            // countr_zero gives the lowest candidate: a mask with bits 3 and 10 yields model 3.
            int model = any ? static_cast<int>(test::RandomBetween(ARandom, 1, ModelCount - 1))
                            : std::countr_zero(candidates);
            if (test::RandomBelow(ARandom, 2) == 0) {
                req.Models = 1u << model;
            } else {
                // Models can share a name, so the mask may get several bits; a configuration meets
                // it when any one of them is among its candidates.
                for (int m = 1; m < ModelCount; ++m)
                    if (Models[static_cast<std::size_t>(m)].Name ==
                        Models[static_cast<std::size_t>(model)].Name)
                        req.Models |= 1u << m;
            }
            continue;
        }
        const TGridRow row = FillRow(i);
        req.Rows[static_cast<std::size_t>(i)] =
            any ? static_cast<std::int8_t>(test::RandomBelow(ARandom, ValueList(row.Grid, row.Row).size()))
                : sel.At(row.Grid, row.Row);
    }
    return req;
}

struct TSubspace {
    const char* Name;
    std::vector<TSeriesCurrent> Pairs;
    int Sets;
};

class FindAgainstTheWalk : public ::testing::TestWithParam<TSubspace> {};

// Random sets of every size over a part of the catalogue, Find over the space built for the same part.
TEST_P(FindAgainstTheWalk, GivesTheCountsAndTheMinimalReasonsOfEveryValue) {
    const TSubspace& part = GetParam();
    // Built from the very pairs that BruteForce walks below.
    const TSelectionSpace space(part.Pairs);
    // The fixed seed makes each run draw the same sets, so a failing set number can be reproduced.
    std::mt19937 random(20261230);
    std::vector<TRequirements> sets;
    // Sizes cycle from 0, no requirement, up to RequirementCount, where all rows and the model are
    // fixed.
    for (int k = 0; k < part.Sets; ++k)
        sets.push_back(RandomRequirements(random, part.Pairs, k % (RequirementCount + 1)));
    // One walk serves all the sets, because going through the configurations again for each would
    // repeat the same work.
    const std::vector<TBrute> walked = BruteForce(part.Pairs, sets);
    // Stops after the first set that fails, as later ones would mostly repeat its messages.
    for (std::size_t k = 0; k < sets.size() && !HasFailure(); ++k) {
        SCOPED_TRACE("set " + std::to_string(k) + " of size " + std::to_string(k % (RequirementCount + 1)));
        ExpectSameAnswer(Find(sets[k], space), walked[k]);
    }
}

INSTANTIATE_TEST_SUITE_P(Parts, FindAgainstTheWalk,
                         ::testing::Values(TSubspace{"DirectCurrentAndMotor", {{0, 0}, {2, 1}}, 38},
                                           TSubspace{"LargeFrame", {{3, 23}}, 19},
                                           TSubspace{"Generators", {{4, 0}}, 19}),
                         [](const ::testing::TestParamInfo<TSubspace>& AInfo) {
                             return std::string(AInfo.param.Name);
                         });

// The configurations with two models (distribution networks at 250 А with a thermomagnetic trip unit),
// with the DC series at 250 А and the distribution series at 200 А beside them.
TEST(FindWithTwoModels, CountsTwoCodesPerConfigurationAndOneWhenTheModelIsRequired) {
    // The requirements below pick only {1, 13}. The other two pairs still matter for the series
    // and current rows, where the row's own requirement is ignored, and for the reasons of missing
    // values.
    const std::vector<TSeriesCurrent> pairs = {{0, 13}, {1, 11}, {1, 13}};
    const TSelectionSpace space(pairs);
    TRequirements free;
    free.Rows[BreakerRow::Series] = 1;                                       // distribution networks
    free.Rows[BreakerRow::RatedCurrent] = 13;                                // 250 А
    free.Rows[BreakerRow::TripUnitType] = 0;                                 // thermomagnetic
    free.Rows[FillIndex({TGrid::Accessory, AccessoryRow::MotorDrive})] = 12; // 220/240 B AC
    TRequirements required = free;
    // Of the two candidates 3 and 10 this keeps one, so a configuration that meets the set gives a
    // single code.
    required.Models = 1u << 10; // РК38-06 at 36 кА
    const std::vector<TBrute> walked = BruteForce(pairs, {free, required});

    const TFindAnswer freeAnswer = Find(free, space);
    ExpectSameAnswer(freeAnswer, walked[0]);
    // Without this the next check could pass as 0 == 2 * 0.
    EXPECT_GT(freeAnswer.Configurations, 0u);
    EXPECT_EQ(freeAnswer.Codes, 2 * freeAnswer.Configurations);

    const TFindAnswer requiredAnswer = Find(required, space);
    ExpectSameAnswer(requiredAnswer, walked[1]);
    EXPECT_GT(requiredAnswer.Configurations, 0u);
    EXPECT_EQ(requiredAnswer.Codes, requiredAnswer.Configurations);
}

TEST(MissingReasonText, NamesTheRowsByTheirCaptionsAndTheModel) {
    // An empty reason list means that dropping requirements does not help, so the text speaks of
    // the catalogue instead.
    EXPECT_EQ(MissingReasonText({}), "Этого значения нет ни в одной конфигурации каталога.");
    const TRequirementSet motor = 1u << FillIndex({TGrid::Accessory, AccessoryRow::MotorDrive});
    // The sets are alternatives joined by "или", and the members of one set must be dropped
    // together. The model is named without a caption, as it is not a grid row.
    EXPECT_EQ(MissingReasonText(
                  {1u << BreakerRow::Series, (1u << BreakerRow::Poles) | motor, 1u << ModelRequirement}),
              "Недоступно при заданных требованиях. Чтобы выбрать его, снимите «1.1 Серия выключателя»; или "
              "снимите вместе «1.4 Количество полюсов» и «2.4 Моторный привод»; или снимите модель.");
}

} // namespace
} // namespace rk38
