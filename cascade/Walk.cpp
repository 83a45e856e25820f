#include "cascade/Walk.h"

namespace rk38 {

std::vector<TSeriesCurrent> ReachablePairs() {
    std::vector<TSeriesCurrent> pairs;
    TSelections sel;
    for (std::uint32_t series = BreakerOfferMask(sel, 0, -1); series != 0; series &= series - 1) {
        sel.Breaker[0] = static_cast<std::int8_t>(std::countr_zero(series));
        for (std::uint32_t current = BreakerOfferMask(sel, 1, -1); current != 0; current &= current - 1)
            pairs.push_back({sel.Breaker[0], static_cast<std::int8_t>(std::countr_zero(current))});
    }
    return pairs;
}

std::vector<TWalkChunk> WalkChunks(const std::vector<TSeriesCurrent>& APairs) {
    std::vector<TWalkChunk> chunks;
    for (const TSeriesCurrent& pair : APairs) {
        // The chunks are the configurations of the first rows that the drop-downs reach, collected by the
        // same walk that then goes on from each of them.
        const int table = FindCatalogTable(pair.Series, pair.Current);
        const auto collect = [&chunks, table](const TSelections& APrefix) {
            chunks.push_back({APrefix, table});
        };
        detail::WalkPair<WalkChunkRows>(pair.Series, pair.Current, collect);
    }
    return chunks;
}

std::uint64_t CountReachable(std::int8_t ASeries, std::int8_t ACurrent) {
    std::uint64_t count = 0;
    ForEachReachable(ASeries, ACurrent, [&count](const TSelections&) { ++count; });
    return count;
}

} // namespace rk38
