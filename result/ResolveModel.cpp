#include "result/Result.h"

#include <algorithm>

namespace rk38 {

namespace {

// Series 1 at 250 А with an electronic trip unit is covered by both frames; the subtype decides.
constexpr int DistributionSeries = 1;
constexpr int Current250 = 13;
constexpr int ElectronicTripType = 2;

constexpr int SmallFrameFirstRule = 4;
constexpr int SmallFrameLastRule = 10;
constexpr int LargeFrameFirstRule = 11;
constexpr int LargeFrameLastRule = 17;

bool InRange(int AValue, int AFirst, int ALast) {
    return AValue >= AFirst && AValue <= ALast;
}

} // namespace

std::vector<int> ModelCandidates(const TSelections& ASel) {
    const int series = ASel.Breaker[0];
    const int current = ASel.Breaker[1];
    const int capacity = ASel.Breaker[2];
    const int tripType = ASel.Breaker[5];
    const int subtype = ASel.Breaker[6];
    const bool bothFrames =
        series == DistributionSeries && current == Current250 && tripType == ElectronicTripType;

    TByteSet candidates;
    for (int r = 0; r < ModelRuleCount; ++r) {
        const TModelRule& rule = ModelRules[r];
        if (!rule.Series.Contains(series) || !rule.Currents.Contains(current) ||
            !rule.Capacities.Contains(capacity))
            continue;
        if (bothFrames && !(InRange(r, SmallFrameFirstRule, SmallFrameLastRule) && InRange(subtype, 8, 13)) &&
            !(InRange(r, LargeFrameFirstRule, LargeFrameLastRule) && InRange(subtype, 14, 19)))
            continue;
        for (std::size_t i = 0; i < candidates.Bytes.size(); ++i)
            candidates.Bytes[i] = static_cast<std::uint8_t>(candidates.Bytes[i] | rule.ModelSet.Bytes[i]);
    }

    std::vector<int> result;
    for (int i = 0; i < ModelCount; ++i)
        if (candidates.Contains(i))
            result.push_back(i);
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
