/*
 * Tests the check of the whole catalogue from its smallest step to its report. VerifyConfiguration
 * checks one set of selections and adds to the counters it is given; VerifyCatalogue runs such a
 * check over the series and current pairs on several threads and gathers the counts by catalogue
 * table. Because the check is a parameter, the tests can pass cheap ones and look at the walk
 * alone. VerifyJson then turns a report into the output document.
 */
#include "CliTestSupport.h"

#include "cli/Verify.h"
#include "result/OrderCode.h"
#include "result/Result.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace rk38::test {
namespace {

const TSelections Example1Sel = Example1.Selections();
const TSelections Example2Sel = Example2.Selections();

TEST(VerifyConfiguration, WorkedExamplesPassAndCount) {
    // One set of counters goes through both calls, so the second expectation holds running sums.
    // Example2 has two candidate models, so it adds 1 configuration, 1 to TwoModels and 2 codes:
    // {1, 0, 1} becomes {2, 1, 3}.
    TVerifyCounts counts;
    EXPECT_TRUE(VerifyConfiguration(Example1Sel, counts));
    EXPECT_EQ((std::array{counts.Configurations, counts.TwoModels, counts.Codes}),
              (std::array<std::uint64_t, 3>{1, 0, 1}));
    EXPECT_TRUE(VerifyConfiguration(Example2Sel, counts));
    EXPECT_EQ((std::array{counts.Configurations, counts.TwoModels, counts.Codes}),
              (std::array<std::uint64_t, 3>{2, 1, 3}));
}

TEST(VerifyConfiguration, ReportsWhatBreaks) {
    struct TCase {
        TSelections Sel;
        int Model;
        std::string Message;
    };
    // Neither configuration can be picked in the grids: the first has a breaking capacity no model rule
    // covers, the second auxiliary contacts that its catalogue table does not offer.
    const std::vector<TCase> cases{
        {Selections({3, 19, 5, 0, 0, 2, 20, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}), 0,
         "Конфигурация не даёт ни одной модели."},
        {Selections({0, 13, 7, 0, 0, 0, 1, 3, 2, 0, 0}, {1, 1, 0, 0, 0, 0}), 3,
         "Код для заказа РК3802F25B1A7302BBBA не расшифровывается: Код для заказа: поле «вспомогательные "
         "контакты» (позиция 14) «3» не сочетается с предыдущими полями кода."},
    };
    for (const TCase& c : cases) {
        TVerifyCounts counts;
        const TExpected<void, TVerifyViolation> checked = VerifyConfiguration(c.Sel, counts);
        ASSERT_FALSE(checked) << c.Message;
        // The violation must carry enough to repeat the failure: the selections and the model
        // whose code failed, with 0 where there was no model at all.
        const TVerifyViolation& v = checked.error();
        EXPECT_EQ(v.Message, c.Message);
        EXPECT_EQ(v.Model, c.Model);
        EXPECT_EQ(v.Selections, c.Sel);
    }
}

// Counts what the full check counts, without building and decoding the codes.
TExpected<void, TVerifyViolation> CountOnly(const TSelections& ASel, TVerifyCounts& ACounts) {
    // Has the signature of VerifyConfiguration, so it can take its place in the walk. A
    // configuration with two candidates adds 1 to TwoModels and 2 to Codes, as in the full check.
    const std::size_t models = ModelCandidates(ASel).size();
    ++ACounts.Configurations;
    ACounts.TwoModels += models >= 2 ? 1 : 0;
    ACounts.Codes += models;
    return {};
}

// Two of the smallest pairs, of two catalogue tables: the direct-current series at 16 А and the
// motor-protection series at 25 А.
const std::vector<TSeriesCurrent> SmallPairs{{0, 0}, {2, 1}};

TEST(VerifyCatalogue, WalksEveryPairOnTheThreadsAndCountsPerTable) {
    const std::vector<TSeriesCurrent>& pairs = SmallPairs;
    const TVerifyReport report = VerifyCatalogue(2, pairs, CountOnly);
    ASSERT_FALSE(report.Violation.has_value());
    // The expected numbers come from CountReachable, not from the walk. Since the two pairs lie in
    // different tables, a count booked to the wrong table shows even when the total is right.
    std::uint64_t expected = 0;
    std::vector<std::uint64_t> perTable(CatalogTableCount);
    for (const TSeriesCurrent& p : pairs) {
        expected += CountReachable(p.Series, p.Current);
        perTable[static_cast<std::size_t>(FindCatalogTable(p.Series, p.Current))] +=
            CountReachable(p.Series, p.Current);
    }
    EXPECT_EQ(report.Total.Configurations, expected);
    // Codes equal configurations here because the configurations of these pairs have one candidate
    // model each; a pair with two candidates would break this line.
    EXPECT_EQ(report.Total.Codes, expected);
    for (std::size_t t = 0; t < perTable.size(); ++t)
        EXPECT_EQ(report.Tables[t].Configurations, perTable[t]) << t;
    EXPECT_GE(report.Seconds, 0.0);
}

TEST(VerifyCatalogue, StopsAtTheFirstViolation) {
    // Fails at its sixth call. It relies on one thread, passed as 1 below, because with more
    // threads the counters and the order of calls would not single out one sixth configuration.
    const auto failAtSixth = [](const TSelections& ASel,
                                TVerifyCounts& ACounts) -> TExpected<void, TVerifyViolation> {
        if (++ACounts.Configurations == 6)
            return TVerifyViolation{"шестая", ASel, 0};
        return {};
    };
    const TVerifyReport report = VerifyCatalogue(1, SmallPairs, failAtSixth);
    ASSERT_TRUE(report.Violation.has_value());
    EXPECT_EQ(report.Violation->Message, "шестая");
    // The failing configuration is itself counted, and nothing after it: a walk that went on would
    // give more than 6.
    EXPECT_EQ(report.Total.Configurations, 6u);
    EXPECT_TRUE(AllSelected(report.Violation->Selections.Accessory, AccessoryRowCount - 1));
}

// The first configurations that the drop-downs reach with every series and rated current (for series 1
// at 250 А with two candidate models) pass the full check.
TEST(VerifyCatalogue, FirstConfigurationsOfEveryPairRoundTrip) {
    constexpr std::uint64_t perPair = 150;
    TVerifyCounts counts;
    for (const TSeriesCurrent& p : ReachablePairs()) {
        std::uint64_t visited = 0;
        ForEachReachable(p.Series, p.Current, [&](const TSelections& ASel) {
            const TExpected<void, TVerifyViolation> checked = VerifyConfiguration(ASel, counts);
            EXPECT_TRUE(checked) << checked.error().Message;
            // Returning false ends the walk of this pair: after the configuration that brings
            // visited to 150, or at once when a check fails.
            return checked && ++visited < perPair;
        });
    }
    // Holds only if every pair has at least 150 reachable configurations and none failed, so it
    // also catches a pair that ends early.
    EXPECT_EQ(counts.Configurations, ReachablePairs().size() * perPair);
    // Exactly one pair gives two models, and it does so for each of its first 150 configurations.
    EXPECT_EQ(counts.TwoModels, perPair);
}

TEST(VerifyJson, CountsPerTableTotalAndTime) {
    TVerifyReport report;
    report.Tables.resize(CatalogTableCount);
    // The numbers fit together: 6 configurations with one model and 4 with two give 6 + 8 = 14
    // codes. Index 6 is the table whose name ends in (7), as the names count from 1.
    report.Tables[6] = {10, 4, 14};
    report.Total = {10, 4, 14};
    report.Seconds = 1.5;
    const TJson out = VerifyJson(report);
    // Tables without any configuration are listed too, with zeros, so a table's place in the
    // output equals its index.
    ASSERT_EQ(out["tables"].size(), 13u);
    EXPECT_EQ(out["tables"][0],
              (TJson{{"table", "1.1 (1)"}, {"configurations", 0}, {"two_models", 0}, {"codes", 0}}));
    EXPECT_EQ(
        out["tables"][6],
        (TJson{
            {"table", "2.1--2.4 для 250А (7)"}, {"configurations", 10}, {"two_models", 4}, {"codes", 14}}));
    // The two spaces belong to the table's name and must reach the output unchanged.
    EXPECT_EQ(out["tables"][10]["table"], "4  (11)");
    EXPECT_EQ(out["total"], (TJson{{"configurations", 10}, {"two_models", 4}, {"codes", 14}}));
    EXPECT_EQ(out["seconds"], 1.5);
}

} // namespace
} // namespace rk38::test
