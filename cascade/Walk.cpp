#include "cascade/Walk.h"

namespace rk38 {

std::vector<TSeriesCurrent> ReachablePairs() {
    std::vector<TSeriesCurrent> pairs;
    TSelections sel;
    std::int8_t& series = sel.Breaker[BreakerRow::Series];
    for (std::uint32_t s = OfferMask(sel, TGrid::Breaker, BreakerRow::Series, -1); s != 0; s &= s - 1) {
        series = static_cast<std::int8_t>(std::countr_zero(s));
        for (std::uint32_t c = OfferMask(sel, TGrid::Breaker, BreakerRow::RatedCurrent, -1); c != 0;
             c &= c - 1)
            pairs.push_back({series, static_cast<std::int8_t>(std::countr_zero(c))});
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
