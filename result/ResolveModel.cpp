#include "result/Result.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

namespace rk38 {

namespace {

// Each rule's model set as a word of model bits, read once: resolution runs for every configuration a
// catalogue walk visits.
const std::array<std::uint32_t, ModelRuleCount>& RuleModelBits() {
    static const std::array<std::uint32_t, ModelRuleCount> bits = [] {
        std::array<std::uint32_t, ModelRuleCount> b{};
        for (int r = 0; r < ModelRuleCount; ++r)
            for (int i = 0; i < ModelCount; ++i)
                if (ModelRules[r].ModelSet.Contains(i))
                    b[r] |= 1u << i;
        return b;
    }();
    return bits;
}

} // namespace

std::uint32_t ModelCandidateMask(const TSelections& ASel) {
    const int series = ASel.Breaker[BreakerRow::Series];
    const int current = ASel.Breaker[BreakerRow::RatedCurrent];
    const int capacity = ASel.Breaker[BreakerRow::BreakingCapacity];
    const int tripType = ASel.Breaker[BreakerRow::TripUnitType];
    const int subtype = ASel.Breaker[BreakerRow::TripUnitSubtype];
    // Series 1 at 250 А with an electronic trip unit is covered by both frames; the subtype decides.
    const bool bothFrames =
        series == DistributionSeries && current == RatedCurrent250A && tripType == ElectronicTripType;

    const auto& modelBits = RuleModelBits();
    std::uint32_t candidates = 0;
    for (int r = 0; r < ModelRuleCount; ++r) {
        const TModelRule& rule = ModelRules[r];
        if (!rule.Series.Contains(series) || !rule.Currents.Contains(current) ||
            !rule.Capacities.Contains(capacity))
            continue;
        if (bothFrames && !(SmallFrameRules.Contains(r) && SmallFrameElectronicSubtypes.Contains(subtype)) &&
            !(LargeFrameRules.Contains(r) && LargeFrameElectronicSubtypes.Contains(subtype)))
            continue;
        candidates |= modelBits[r];
    }
    return candidates;
}

std::vector<int> ModelCandidates(const TSelections& ASel) {
    std::vector<int> result;
    for (std::uint32_t m = ModelCandidateMask(ASel); m != 0; m &= m - 1)
        result.push_back(std::countr_zero(m));
    if (result.empty())
        result.push_back(0);
    return result;
}

int ResolveModel(const TSelections& ASel, const TModelChooser& AChoose) {
    const std::vector<int> candidates = ModelCandidates(ASel);
    if (candidates.size() == 1)
        return candidates.front();
    if (!AChoose)
        return 0;
    // Only a model that was offered counts as chosen; anything else is taken as declining.
    const int chosen = AChoose(candidates);
    return std::find(candidates.begin(), candidates.end(), chosen) != candidates.end() ? chosen : 0;
}

} // namespace rk38
