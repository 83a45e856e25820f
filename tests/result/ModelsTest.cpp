// The model table and the model rules.

#include "catalogue/ConstUnit.h"
#include "tests/result/TestText.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace rk38 {
namespace {

using test::CodePoints;

// Code points with names, since these letters, Ё apart, cannot be told from Latin P, K, E and B by
// eye.
constexpr char32_t Er = 0x0420; // Р
constexpr char32_t Ka = 0x041A; // К
constexpr char32_t CyrE = 0x0415;
constexpr char32_t CyrVe = 0x0412;
constexpr char32_t CyrYo = 0x0401;

// Lists the set's values in ascending order over the whole byte range, so comparing with a full
// list also reveals a value too many, and front() is the smallest.
std::vector<int> Members(const TByteSet& ASet) {
    std::vector<int> out;
    for (int v = 0; v < 256; ++v)
        if (ASet.Contains(v))
            out.push_back(v);
    return out;
}

// Gives the indices, in ascending order, of the rules whose three sets all contain the given
// values. Arguments are not range checked: a value that is in no set, such as -1, simply yields an
// empty list.
std::vector<int> MatchingRules(int ASeries, int ACurrent, int ACapacity) {
    std::vector<int> out;
    for (int r = 0; r < ModelRuleCount; ++r) {
        const TModelRule& rule = ModelRules[r];
        if (rule.Series.Contains(ASeries) && rule.Currents.Contains(ACurrent) &&
            rule.Capacities.Contains(ACapacity))
            out.push_back(r);
    }
    return out;
}

TEST(Models, EveryCodeIsCyrillicRkThenFamilyDigitsThenItsCapacityLetter) {
    struct TRow {
        int Index;
        char32_t FamilyDigit; // second digit of "02", "06", "16"
        char32_t FamilyTens;
        char32_t Last;
    };
    // Three families in the same letter order: 02 at 1 to 7, 06 at 8 to 14, and 16 at 15 to 19,
    // which ends at H. E and B are Cyrillic, the other last letters Latin. The digit column comes
    // before the tens column here, though the tens are written first in the code.
    const TRow rows[] = {
        {1, U'2', U'0', CyrE},  {2, U'2', U'0', CyrVe}, {3, U'2', U'0', U'F'},  {4, U'2', U'0', U'N'},
        {5, U'2', U'0', U'H'},  {6, U'2', U'0', U'S'},  {7, U'2', U'0', U'L'},  {8, U'6', U'0', CyrE},
        {9, U'6', U'0', CyrVe}, {10, U'6', U'0', U'F'}, {11, U'6', U'0', U'N'}, {12, U'6', U'0', U'H'},
        {13, U'6', U'0', U'S'}, {14, U'6', U'0', U'L'}, {15, U'6', U'1', CyrE}, {16, U'6', U'1', CyrVe},
        {17, U'6', U'1', U'F'}, {18, U'6', U'1', U'N'}, {19, U'6', U'1', U'H'},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Index);
        // Row 15 gives the code РК3816Е and the name РК38-16: the name has a hyphen and lacks the
        // last letter.
        const std::u32string code{Er, Ka, U'3', U'8', row.FamilyTens, row.FamilyDigit, row.Last};
        const std::u32string name{Er, Ka, U'3', U'8', U'-', row.FamilyTens, row.FamilyDigit};
        EXPECT_EQ(CodePoints(Models[row.Index].Code), code);
        EXPECT_EQ(CodePoints(Models[row.Index].Name), name);
    }
}

// The literals hold Ё as U+0401, so a table spelled with plain Е fails.
TEST(Models, EntryZeroIsTheUndeterminedModelWrittenWithYo) {
    const std::u32string name{0x041D, 0x0415, U' ',   0x041E, 0x041F, 0x0420,
                              0x0415, 0x0414, 0x0415, 0x041B, CyrYo,  0x041D};
    EXPECT_EQ(CodePoints(Models[0].Name), name);
    EXPECT_EQ(CodePoints(Models[0].Code), (std::u32string{Er, Ka, U'3', U'8', U'0', U'0', U'0'}));
}

TEST(Models, NamesRepeatSevenSevenAndFiveTimes) {
    EXPECT_EQ(Models.size(), 20u);
    // One counter per family. The families start at 1, 8 and 15, that is 1 + 7 * f, and each name
    // is compared with those three. The counts add up to 19, every entry but the zeroth.
    std::vector<int> counts(3);
    for (int i = 1; i < ModelCount; ++i) {
        for (int f = 0; f < 3; ++f)
            if (Models[i].Name == Models[1 + 7 * f].Name)
                ++counts[f];
    }
    EXPECT_EQ(counts, (std::vector<int>{7, 7, 5}));
}

TEST(ModelRules, EachRuleCoversOneSeriesOneCapacityOneModelAndNeverModelZero) {
    ASSERT_EQ(ModelRules.size(), 37u);
    for (int r = 0; r < ModelRuleCount; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(Members(ModelRules[r].Series).size(), 1u);
        EXPECT_EQ(Members(ModelRules[r].Capacities).size(), 1u);
        // An assertion that stops the test, because front() on an empty vector below would be
        // undefined.
        ASSERT_EQ(Members(ModelRules[r].ModelSet).size(), 1u);
        EXPECT_GT(Members(ModelRules[r].ModelSet).front(), 0);
        EXPECT_LT(Members(ModelRules[r].ModelSet).front(), ModelCount);
    }
}

TEST(ModelRules, RulesInOrderBySeriesGroupCapacityAndModel) {
    struct TRow {
        int First, Last; // rule indices
        int Series, CurrentFirst, CurrentLast, CapacityFirst, ModelFirst;
    };
    // Each row is a run of consecutive rules sharing a series and a range of currents; together
    // the rows cover 0 to 36 without gaps. Series 0 needs a row per rule, since its capacities 7
    // and 8 lead to models 3 and 5, or 10 and 12, which are not adjacent.
    const TRow rows[] = {
        {0, 0, 0, 0, 13, 7, 3},   {1, 1, 0, 0, 13, 8, 5},     {2, 2, 0, 15, 17, 7, 10},
        {3, 3, 0, 15, 17, 8, 12}, {4, 10, 1, 0, 13, 0, 1},    {11, 17, 1, 13, 19, 0, 8},
        {18, 24, 2, 1, 16, 0, 1}, {25, 29, 3, 19, 23, 0, 15}, {30, 36, 4, 0, 13, 0, 1},
    };
    for (const TRow& row : rows) {
        std::vector<int> currents;
        for (int c = row.CurrentFirst; c <= row.CurrentLast; ++c)
            currents.push_back(c);
        // Within a run, capacity and model each rise by one per rule. Rule 6 in the run 4 to 10
        // thus has capacity 0 + 2 and model 1 + 2 = 3.
        for (int r = row.First; r <= row.Last; ++r) {
            SCOPED_TRACE(r);
            EXPECT_EQ(Members(ModelRules[r].Series), std::vector<int>{row.Series});
            EXPECT_EQ(Members(ModelRules[r].Currents), currents);
            EXPECT_EQ(Members(ModelRules[r].Capacities), std::vector<int>{row.CapacityFirst + r - row.First});
            EXPECT_EQ(Members(ModelRules[r].ModelSet), std::vector<int>{row.ModelFirst + r - row.First});
        }
    }
}

TEST(ModelRules, RulesOverlapOnlyForDistributionSeriesAt250A) {
    for (int s = 0; s < 5; ++s)
        for (int c = 0; c < 24; ++c)
            for (int k = 0; k < 9; ++k) {
                SCOPED_TRACE(testing::Message() << s << "/" << c << "/" << k);
                const std::vector<int> rules = MatchingRules(s, c, k);
                // Series 1 has two runs, with currents 0 to 13 and 13 to 19, which share only 13.
                // For capacity 2 both rules 6 and 13 match, naming models 3 and 10, so current 13
                // alone does not settle the model. Capacities 7 and 8 are in neither run.
                if (s == 1 && c == 13 && k <= 6)
                    EXPECT_EQ(rules, (std::vector<int>{4 + k, 11 + k}));
                else
                    EXPECT_LE(rules.size(), 1u);
            }
}

TEST(ModelRules, MatchingEdgeCases) {
    struct TRow {
        int Series, Current, Capacity;
        std::vector<int> Rules;
    };
    // The rows probe the borders of the runs: current 14 lies in the gap of series 0 between 13
    // and 15, series 2 starts at current 1, and series 3 stops at capacity 4. A -1 in any position
    // matches nothing.
    const TRow rows[] = {
        {0, 13, 7, {0}},  {0, 15, 7, {2}},  {1, 13, 2, {6, 13}}, {1, 11, 2, {6}},
        {1, 14, 2, {13}}, {3, 19, 5, {}},   {3, 23, 6, {}},      {3, 23, 4, {29}},
        {-1, 13, 2, {}},  {1, -1, 2, {}},   {1, 13, -1, {}},     {0, 13, 2, {}},
        {2, 0, 2, {}},    {4, 13, 6, {36}}, {2, 16, 0, {18}},    {0, 14, 7, {}},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(testing::Message() << row.Series << "/" << row.Current << "/" << row.Capacity);
        EXPECT_EQ(MatchingRules(row.Series, row.Current, row.Capacity), row.Rules);
    }
}

TEST(ModelRules, EveryCurrentASeriesOffersLiesInItsRuleGroup) {
    // Bit c of a series' mask means that it offers current c. All 32 bits are tried, so a bit
    // above the last current in the rules would fail too. Capacity is left out here; the next test
    // adds it.
    for (int s = 0; s < static_cast<int>(SeriesItems.size()); ++s)
        for (int c = 0; c < 32; ++c) {
            if (!(SeriesItems[s].Mask >> c & 1u))
                continue;
            SCOPED_TRACE(testing::Message() << s << "/" << c);
            bool covered = false;
            for (const TModelRule& rule : ModelRules)
                covered = covered || (rule.Series.Contains(s) && rule.Currents.Contains(c));
            EXPECT_TRUE(covered);
        }
}

TEST(ModelRules, EveryCombinationTheCatalogueTablesOfferMatchesARule) {
    for (const TCatalogTable& table : CatalogTables)
        for (int s = 0; s < static_cast<int>(SeriesItems.size()); ++s) {
            if (!table.Series.Contains(s))
                continue;
            for (int c = 0; c < 24; ++c) {
                // A current counts as offered only when both the table and the series' own mask
                // have it.
                if (!table.Currents.Contains(c) || !(SeriesItems[s].Mask >> c & 1u))
                    continue;
                for (int k = 0; k < 9; ++k) {
                    if (!(table.CapacityMask >> k & 1u))
                        continue;
                    SCOPED_TRACE(testing::Message()
                                 << "table " << int{table.TableNo} << ": " << s << "/" << c << "/" << k);
                    // One match is not demanded, because series 1 at current 13 rightly has two.
                    EXPECT_FALSE(MatchingRules(s, c, k).empty());
                }
            }
        }
}

} // namespace
} // namespace rk38
