// Model resolution: candidates from the rules, the electronic special case, and the chooser.

#include "result/Result.h"
#include "tests/result/TestText.h"

#include <gtest/gtest.h>

#include <vector>

namespace rk38 {
namespace {

// Checks how a breaker selection becomes a model number. Sel puts the five inputs that vary here
// into a complete configuration and leaves the other rows at position 0. ModelCandidates turns
// that into an ascending list, in which a lone 0 stands for no determined model, and ResolveModel
// reduces the list to one number, asking the chooser when two candidates remain. The table and the
// sweep pin the lists; the spy tests pin when the chooser is called, with what, and how its answer
// is used.
TSelections Sel(int ASeries, int ACurrent, int ACapacity, int ATripType, int ASubtype) {
    return test::Config({ASeries, ACurrent, ACapacity, 0, 0, ATripType, ASubtype, 0, 0, 0, 0},
                        {0, 0, 0, 0, 0, 0});
}

struct TCandidateCase {
    // Becomes the name of the generated test, so it must be unique in the table and consist of
    // characters GoogleTest accepts in names: letters and digits, no spaces or hyphens.
    const char* What;
    // List positions in the order Sel takes them; -1 marks a row that is not set.
    int Series, Current, Capacity, TripType, Subtype;
    std::vector<int> Candidates;
};

class ModelCandidatesTest : public testing::TestWithParam<TCandidateCase> {};

TEST_P(ModelCandidatesTest, AscendingCandidatesOrZero) {
    const TCandidateCase& c = GetParam();
    // Comparing whole vectors pins the order too: {10, 3} would fail against {3, 10}.
    EXPECT_EQ(ModelCandidates(Sel(c.Series, c.Current, c.Capacity, c.TripType, c.Subtype)), c.Candidates);
}

// At current position 13 the distribution series has two candidates, capacity + 1 and capacity +
// 8: capacity 2 gives 3 and 10. An electronic trip unit narrows them by subtype. The rows sit on
// the edges of both ranges: 8 and 13 give 3, 14 and 19 give 10, while 7 and 20 just outside give
// 0.
INSTANTIATE_TEST_SUITE_P(
    Rules, ModelCandidatesTest,
    testing::Values(TCandidateCase{"DcSeries250A", 0, 13, 7, 0, 1, {3}},
                    TCandidateCase{"DcSeries400A", 0, 15, 7, 0, 1, {10}},
                    TCandidateCase{"DcSeries70kA", 0, 13, 8, 0, 0, {5}},
                    TCandidateCase{"Distribution250AThermomagnetic", 1, 13, 2, 0, 0, {3, 10}},
                    TCandidateCase{"Distribution250AElectromagnetic", 1, 13, 6, 1, 3, {7, 14}},
                    TCandidateCase{"Distribution200A", 1, 11, 2, 0, 0, {3}},
                    TCandidateCase{"Distribution320A", 1, 14, 2, 0, 0, {10}},
                    TCandidateCase{"ElectronicSmallFrameSubtype", 1, 13, 4, 2, 9, {5}},
                    TCandidateCase{"ElectronicLargeFrameSubtype", 1, 13, 4, 2, 15, {12}},
                    TCandidateCase{"ElectronicSubtype8", 1, 13, 2, 2, 8, {3}},
                    TCandidateCase{"ElectronicSubtype13", 1, 13, 2, 2, 13, {3}},
                    TCandidateCase{"ElectronicSubtype14", 1, 13, 2, 2, 14, {10}},
                    TCandidateCase{"ElectronicSubtype19", 1, 13, 2, 2, 19, {10}},
                    TCandidateCase{"ElectronicSubtype20", 1, 13, 2, 2, 20, {0}},
                    TCandidateCase{"ElectronicSubtype7", 1, 13, 2, 2, 7, {0}},
                    TCandidateCase{"ElectronicSubtypeUnset", 1, 13, 2, 2, -1, {0}},
                    TCandidateCase{"Electronic200A", 1, 11, 2, 2, 20, {3}},
                    TCandidateCase{"MotorSeries", 2, 16, 0, 2, 8, {1}},
                    TCandidateCase{"LargeFrame70kA", 3, 23, 4, 2, 8, {19}},
                    TCandidateCase{"LargeFrame100kA", 3, 19, 5, 2, 8, {0}},
                    TCandidateCase{"LargeFrame150kA", 3, 19, 6, 2, 8, {0}},
                    TCandidateCase{"Generator", 4, 0, 0, 0, 0, {1}},
                    TCandidateCase{"SeriesUnset", -1, 13, 2, 0, 0, {0}},
                    TCandidateCase{"CurrentUnset", 1, -1, 2, 0, 0, {0}},
                    TCandidateCase{"CapacityUnset", 1, 13, -1, 0, 0, {0}}),
    [](const testing::TestParamInfo<TCandidateCase>& AInfo) { return std::string(AInfo.param.What); });

// The sweep also pairs trip types with subtypes regardless of whether they belong together, which
// shows that neither input changes the answer at these two currents.
TEST(ModelCandidates, DistributionSeriesBesides250AGivesOneModelForAnyTripUnit) {
    for (int current : {11, 14})
        for (int capacity = 0; capacity <= 6; ++capacity)
            for (int trip = 0; trip < 3; ++trip)
                for (int subtype = 0; subtype < 27; ++subtype) {
                    SCOPED_TRACE(testing::Message()
                                 << current << "/" << capacity << "/" << trip << "/" << subtype);
                    const std::vector<int> c = ModelCandidates(Sel(1, current, capacity, trip, subtype));
                    // Stops the test before front(), which is undefined on an empty vector.
                    ASSERT_EQ(c.size(), 1u);
                    // Capacity 2 gives 3 at current position 11 and 10 at position 14.
                    EXPECT_EQ(c.front(), capacity + (current == 11 ? 1 : 8));
                }
}

// Records each call of the chooser and answers with a fixed index.
struct TChooserSpy {
    int Answer = 0;
    std::vector<std::vector<int>> Calls;
    // The returned function holds a pointer to this spy, so the spy must outlive it. Answer is
    // read at call time, so a test can change it between calls.
    TModelChooser Chooser() {
        return [this](const std::vector<int>& ACandidates) {
            Calls.push_back(ACandidates);
            return Answer;
        };
    }
};

TEST(ResolveModel, SingleCandidateNeedsNoChooser) {
    TChooserSpy spy;
    // Differs from all three expected results, so a chooser answer that leaked through would show.
    spy.Answer = 10;
    EXPECT_EQ(ResolveModel(Sel(0, 13, 7, 0, 1), spy.Chooser()), 3);
    EXPECT_EQ(ResolveModel(Sel(1, 13, 4, 2, 15), spy.Chooser()), 12);
    // No rule: undetermined without asking.
    EXPECT_EQ(ResolveModel(Sel(1, 13, 2, 2, 20), spy.Chooser()), 0);
    EXPECT_TRUE(spy.Calls.empty());
}

TEST(ResolveModel, TwoCandidatesAskTheChooserWithBothAscending) {
    struct TRow {
        int Answer;
        int Resolved;
    };
    // Pressing a model button, pressing the default (first) one, declining, and an answer never offered.
    for (const TRow row : {TRow{10, 10}, TRow{3, 3}, TRow{0, 0}, TRow{5, 0}}) {
        SCOPED_TRACE(row.Answer);
        TChooserSpy spy;
        spy.Answer = row.Answer;
        // An answer counts only if it was offered: 5 is not in {3, 10} and resolves to 0, just as
        // declining does.
        EXPECT_EQ(ResolveModel(Sel(1, 13, 2, 0, 0), spy.Chooser()), row.Resolved);
        ASSERT_EQ(spy.Calls.size(), 1u);
        EXPECT_EQ(spy.Calls.front(), (std::vector<int>{3, 10}));
    }
}

TEST(ResolveModel, EveryResolutionAsksAgain) {
    TChooserSpy spy;
    spy.Answer = 7;
    const TSelections sel = Sel(1, 13, 6, 0, 0);
    EXPECT_EQ(ResolveModel(sel, spy.Chooser()), 7);
    spy.Answer = 14;
    // The selection is the same but the answer is new, so a remembered 7 would fail here.
    EXPECT_EQ(ResolveModel(sel, spy.Chooser()), 14);
    EXPECT_EQ(spy.Calls, (std::vector<std::vector<int>>{{7, 14}, {7, 14}}));
}

TEST(ResolveModel, NoChooserCountsAsDeclining) {
    EXPECT_EQ(ResolveModel(Sel(1, 13, 2, 0, 0), TModelChooser{}), 0);
    // With one candidate, model 3, the empty chooser makes no difference.
    EXPECT_EQ(ResolveModel(Sel(1, 11, 2, 0, 0), TModelChooser{}), 3);
}

} // namespace
} // namespace rk38
