// The walk over every complete configuration, checked against a plain replay of the user's picks.

#include "CascadeTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace rk38 {
namespace {

// Order-sensitive digest of a sequence of configurations.
struct TDigest {
    std::uint64_t Count = 0;
    std::uint64_t Hash = 1469598103934665603ull;

    void Add(const TSelections& ASel) {
        ++Count;
        const auto mix = [this](std::int8_t AValue) {
            Hash = (Hash ^ static_cast<std::uint8_t>(AValue)) * 1099511628211ull;
        };
        for (const std::int8_t v : ASel.Breaker)
            mix(v);
        for (const std::int8_t v : ASel.Accessory)
            mix(v);
    }
    friend bool operator==(const TDigest&, const TDigest&) = default;
};

// Opens every drop-down from row ARow on and picks each item in turn, on a fresh copy each time. The
// catalogue flags no rated current, so every row is picked from its drop-down.
void ReplayPicks(const TSelections& ASel, int ARow, TDigest& ADigest) {
    if (ARow == BreakerRowCount + AccessoryRowCount) {
        ADigest.Add(ASel);
        return;
    }
    const bool breaker = ARow < BreakerRowCount;
    const TEditList list = breaker ? EditList(ASel, TGrid::Breaker, ARow)
                                   : EditList(ASel, TGrid::Accessory, ARow - BreakerRowCount);
    for (const std::int8_t position : list.Items) {
        TSelections next = ASel;
        if (breaker)
            Pick(next, TGrid::Breaker, ARow, position);
        else
            Pick(next, TGrid::Accessory, ARow - BreakerRowCount, position);
        ReplayPicks(next, ARow + 1, ADigest);
    }
}

TEST(ReachablePairs, AreTheSeriesCurrentsInListOrderEachWithATable) {
    const std::vector<TSeriesCurrent> pairs = ReachablePairs();
    std::vector<TSeriesCurrent> offered;
    TSelections sel;
    for (const std::int8_t series : EditList(sel, TGrid::Breaker, 0).Items) {
        Pick(sel, TGrid::Breaker, 0, series);
        for (const std::int8_t current : EditList(sel, TGrid::Breaker, 1).Items)
            offered.push_back({series, current});
    }
    EXPECT_EQ(pairs, offered);
    EXPECT_EQ(pairs.size(), 14u + 17u + 7u + 5u + 10u);
    for (const TSeriesCurrent& pair : pairs)
        EXPECT_GE(FindCatalogTable(pair.Series, pair.Current), 0)
            << int{pair.Series} << "/" << int{pair.Current};
}

TEST(ForEachReachable, VisitsNothingForAPairTheDropDownsDoNotOffer) {
    const TSeriesCurrent unreachable[] = {{0, 9}, {3, 0}, {2, 0}, {-1, 0}, {0, -1}, {5, 0}, {0, 24}, {40, 0}};
    for (const TSeriesCurrent& pair : unreachable) {
        EXPECT_EQ(CountReachable(pair.Series, pair.Current), 0u)
            << int{pair.Series} << "/" << int{pair.Current};
    }
}

struct TPairCase {
    const char* Name;
    std::int8_t Series;
    std::int8_t Current;
    std::vector<int>
        Prefix; // picks in breaker rows 2, 3, ...: only configurations that start so are compared
    std::uint64_t Count;
};

class WalkAgainstReplay : public ::testing::TestWithParam<TPairCase> {};

// Small pairs of several tables, whole or below a few first picks; the total over all pairs is asserted by
// the walk benchmark.
TEST_P(WalkAgainstReplay, VisitsExactlyTheConfigurationsThePicksReach) {
    const TPairCase& c = GetParam();
    const auto startsWithPrefix = [&c](const TSelections& ASel) {
        for (std::size_t i = 0; i < c.Prefix.size(); ++i)
            if (ASel.Breaker[2 + i] != c.Prefix[i])
                return false;
        return true;
    };
    TDigest walked;
    std::uint64_t all = 0;
    bool allComplete = true;
    ForEachReachable(c.Series, c.Current, [&](const TSelections& ASel) {
        ++all;
        allComplete = allComplete && AllSelected(ASel.Breaker, BreakerRowCount - 1) &&
                      AllSelected(ASel.Accessory, AccessoryRowCount - 1);
        if (startsWithPrefix(ASel))
            walked.Add(ASel);
    });

    TSelections start;
    Pick(start, TGrid::Breaker, 0, c.Series);
    Pick(start, TGrid::Breaker, 1, c.Current);
    for (std::size_t i = 0; i < c.Prefix.size(); ++i)
        Pick(start, TGrid::Breaker, static_cast<int>(2 + i), c.Prefix[i]);
    TDigest replayed;
    ReplayPicks(start, static_cast<int>(2 + c.Prefix.size()), replayed);

    EXPECT_TRUE(allComplete);
    EXPECT_EQ(all, CountReachable(c.Series, c.Current));
    EXPECT_EQ(walked.Count, c.Count);
    EXPECT_EQ(walked, replayed) << "same configurations in the same order";
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, WalkAgainstReplay,
    ::testing::Values(TPairCase{"DirectCurrent16A", 0, 0, {}, 312576},                  // table 1
                      TPairCase{"Motor25A36kA", 2, 1, {2}, 78144},                      // table 9
                      TPairCase{"LargeFrame630AWithdrawable", 3, 19, {2, 0, 8}, 23040}, // table 11
                      TPairCase{"Distribution320AFourPoles", 1, 14, {6, 1}, 130240}),   // table 5
    [](const auto& AInfo) { return std::string(AInfo.param.Name); });

// A visitor that returns false stops the walk there: nothing more is visited, of the pair or of the chunk.
TEST(ForEachReachable, AVisitorReturningFalseStopsTheWalk) {
    constexpr std::uint64_t wanted = 1000;
    TDigest firstOfAll;
    ForEachReachable(0, 0, [&firstOfAll](const TSelections& ASel) {
        if (firstOfAll.Count < wanted)
            firstOfAll.Add(ASel);
    });
    TDigest stopped;
    ForEachReachable(0, 0, [&stopped](const TSelections& ASel) {
        stopped.Add(ASel);
        return stopped.Count < wanted;
    });
    EXPECT_EQ(stopped, firstOfAll);

    const TWalkChunk chunk = WalkChunks({{0, 0}}).front();
    std::uint64_t visited = 0;
    ForEachReachable(chunk, [&visited](const TSelections&) { return ++visited < 3; });
    EXPECT_EQ(visited, 3u);
}

// The chunks that verify shares out among its threads, walked one after another, are the pairs' walks.
TEST(WalkChunks, WalkedInTurnAreThePairsWalksInOrder) {
    const std::vector<TSeriesCurrent> pairs{{0, 0}, {2, 1}, {3, 19}};
    TDigest whole;
    for (const TSeriesCurrent& pair : pairs)
        ForEachReachable(pair.Series, pair.Current, [&whole](const TSelections& ASel) { whole.Add(ASel); });
    TDigest chunked;
    const std::vector<TWalkChunk> chunks = WalkChunks(pairs);
    for (const TWalkChunk& chunk : chunks) {
        EXPECT_EQ(chunk.TablePos, FindCatalogTable(chunk.Prefix.Breaker[0], chunk.Prefix.Breaker[1]));
        EXPECT_TRUE(AllSelected(chunk.Prefix.Breaker, WalkChunkRows - 1));
        ForEachReachable(chunk, [&chunked](const TSelections& ASel) { chunked.Add(ASel); });
    }
    EXPECT_GT(chunks.size(), pairs.size());
    EXPECT_EQ(chunked, whole);
    EXPECT_TRUE(WalkChunks({{0, 9}}).empty()) << "a pair the drop-downs do not offer";
}

} // namespace
} // namespace rk38
