#pragma once
// Every complete configuration that the drop-downs of both grids can reach, walked depth-first through
// exactly the positions of ReachableMask (the offers, or the value a row is fixed to), one (series, rated
// current) pair or one smaller chunk of a pair at a time so that callers can share the work out among
// threads.

#include "cascade/Cascade.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace rk38 {

struct TSeriesCurrent {
    std::int8_t Series = -1;
    std::int8_t Current = -1;

    friend bool operator==(const TSeriesCurrent&, const TSeriesCurrent&) = default;
};

// Every pair that rows 0 and 1 offer, series by series, each series' currents in list order.
std::vector<TSeriesCurrent> ReachablePairs();

namespace detail {

// Calls AVisit with ASel; false when a visitor that returns bool asks to stop the walk.
template <class F> bool Visit(F& AVisit, const TSelections& ASel) {
    if constexpr (std::is_same_v<decltype(AVisit(ASel)), bool>) {
        return AVisit(ASel);
    } else {
        AVisit(ASel);
        return true;
    }
}

// Walks rows Row..End-1 and calls AVisit at each configuration set up to row End-1; false once the
// visitor has stopped the walk.
template <int Row, int End, class F> bool WalkFrom(TSelections& ASel, int ATablePos, F& AVisit) {
    if constexpr (Row == End) {
        return Visit(AVisit, std::as_const(ASel));
    } else {
        constexpr TGridRow at = FillRow(Row);
        std::int8_t& cell = ASel.Of(at.Grid)[at.Row];
        for (std::uint32_t m = ReachableMask(ASel, at.Grid, at.Row, ATablePos); m != 0; m &= m - 1) {
            cell = static_cast<std::int8_t>(std::countr_zero(m));
            if (!WalkFrom<Row + 1, End>(ASel, ATablePos, AVisit))
                return false;
        }
        cell = -1;
        return true;
    }
}

// Walks rows 2..End-1 of the pair, when rows 0 and 1 offer it.
template <int End, class F> void WalkPair(std::int8_t ASeries, std::int8_t ACurrent, F& AVisit) {
    TSelections sel;
    if (ASeries < 0 || ASeries >= 32 ||
        !((OfferMask(sel, TGrid::Breaker, BreakerRow::Series, -1) >> ASeries) & 1u))
        return;
    sel.Breaker[BreakerRow::Series] = ASeries;
    if (ACurrent < 0 || ACurrent >= 32 ||
        !((OfferMask(sel, TGrid::Breaker, BreakerRow::RatedCurrent, -1) >> ACurrent) & 1u))
        return;
    sel.Breaker[BreakerRow::RatedCurrent] = ACurrent;
    WalkFrom<BreakerRow::BreakingCapacity, End>(sel, TableOf(sel), AVisit);
}

} // namespace detail

// Calls AVisit(const TSelections&) once for every complete configuration reachable with series ASeries
// and rated current ACurrent, in drop-down order (each row's offers in list order, the last row fastest).
// Nothing is visited when rows 0 and 1 do not offer the pair. One TSelections is changed in place between
// visits: a visitor that keeps a configuration copies it. Allocates nothing.
// A visitor that returns bool stops the walk by returning false.
template <class F> void ForEachReachable(std::int8_t ASeries, std::int8_t ACurrent, F&& AVisit) {
    detail::WalkPair<FillRowCount>(ASeries, ACurrent, AVisit);
}

// One part of the walk: the complete configurations that begin with Prefix, whose rows 0 to
// WalkChunkRows - 1 are set. The largest chunk holds about a quarter of one per cent of all configurations
// (the largest pair about 17 %), so that a queue of chunks keeps every core busy to the end.
inline constexpr int WalkChunkRows = 5;

struct TWalkChunk {
    TSelections Prefix;
    int TablePos = -1; // FindCatalogTable of the prefix's series and rated current
};

// The chunks of the pairs' walks, pair by pair in the order given, each pair's chunks in drop-down order:
// walking them in turn visits what ForEachReachable visits for each pair, in the same order.
std::vector<TWalkChunk> WalkChunks(const std::vector<TSeriesCurrent>& APairs);

// Calls AVisit(const TSelections&) once for every complete configuration of the chunk, as
// ForEachReachable does.
template <class F> void ForEachReachable(const TWalkChunk& AChunk, F&& AVisit) {
    TSelections sel = AChunk.Prefix;
    detail::WalkFrom<WalkChunkRows, FillRowCount>(sel, AChunk.TablePos, AVisit);
}

// Runs AWork() on AJobs threads (every core when 0), the calling thread among them, but on no more threads
// than AMost; returns when every one has returned. The walks share their chunks out this way.
template <class F> void RunOnThreads(unsigned AJobs, std::size_t AMost, const F& AWork) {
    const unsigned jobs = std::max(1u, static_cast<unsigned>(std::min<std::size_t>(
                                           AJobs == 0 ? std::thread::hardware_concurrency() : AJobs, AMost)));
    std::vector<std::thread> threads;
    for (unsigned j = 1; j < jobs; ++j)
        threads.emplace_back(AWork);
    AWork();
    for (std::thread& t : threads)
        t.join();
}

// The number of complete configurations ForEachReachable visits for the pair.
std::uint64_t CountReachable(std::int8_t ASeries, std::int8_t ACurrent);

} // namespace rk38
