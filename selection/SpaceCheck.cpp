/*
 * Checks a selection space against the drop-down rules by walking both in step: at each node the
 * labels must equal the mask the cascade offers, and at the end the candidate models must agree.
 * CompareWithCascade first compares series and currents with the pairs, then hands the walk's
 * chunks to threads; each follows its chunk's prefix to a node, and CheckFrom recurses from there.
 * The threads share a chunk counter, a stop flag and the one mismatch that is returned; an empty
 * result means agreement.
 */
#include "selection/SpaceCheck.h"

#include "result/Result.h"

#include <algorithm>
#include <atomic>
#include <mutex>

namespace rk38 {

namespace {

std::string Mismatch(int AFillIndex) {
    const TGridRow row = FillRow(AFillIndex);
    return "Подбор по параметрам расходится с выпадающим списком строки «" +
           std::string(Caption(row.Grid, row.Row)) + "».";
}

// Walks on from row Row below node ANode, as the walk of cascade/Walk.h does, checking each node on the
// way; false at the first disagreement, which goes to AMismatch.
template <int Row>
bool CheckFrom(const TSelectionSpace& ASpace, TSelections& ASel, int ATablePos, std::uint32_t ANode,
               std::optional<TSpaceMismatch>& AMismatch, const std::atomic<bool>& AStop) {
    // Past the last row ANode numbers a node of the model layer, so it indexes Candidates and no
    // longer a row layer.
    if constexpr (Row == FillRowCount) {
        if (ASpace.Candidates()[ANode] == ModelCandidateMask(ASel))
            return true;
        AMismatch = TSpaceMismatch{"Подбор по параметрам даёт конфигурации другие модели.", ASel};
        return false;
    } else {
        constexpr TGridRow at = FillRow(Row);
        const TSpaceLayer& layer = ASpace.Layer(Row);
        const std::uint32_t offers = ReachableMask(ASel, at.Grid, at.Row, ATablePos);
        // Equality here also makes the descent below valid, since Child needs an edge for each
        // offered value.
        if (layer.Labels[ANode] != offers) {
            AMismatch = TSpaceMismatch{Mismatch(Row), ASel};
            return false;
        }
        // Tested once per chunk, at its first recursive row. This false leaves AMismatch empty, so
        // callers must not read false as a disagreement.
        if constexpr (Row == WalkChunkRows)
            if (AStop)
                return false;
        std::int8_t& cell = ASel.Of(at.Grid)[at.Row];
        for (std::uint32_t m = offers; m != 0; m &= m - 1) {
            cell = static_cast<std::int8_t>(std::countr_zero(m));
            if (!CheckFrom<Row + 1>(ASpace, ASel, ATablePos, layer.Child(ANode, cell), AMismatch, AStop))
                return false;
        }
        // Frees the row again, so that the caller's next value is not judged with a leftover from
        // this branch.
        cell = -1;
        return true;
    }
}

} // namespace

std::optional<TSpaceMismatch> CompareWithCascade(const TSelectionSpace& ASpace, unsigned AJobs,
                                                 const std::vector<TSeriesCurrent>& APairs) {
    const std::vector<TSeriesCurrent> pairs = APairs.empty() ? ReachablePairs() : APairs;
    // The first two rows: the space offers the series and the currents of the pairs.
    {
        std::uint32_t series = 0;
        for (const TSeriesCurrent& p : pairs)
            series |= 1u << p.Series;
        TSelections sel;
        if (ASpace.Layer(0).Labels[0] != series)
            return TSpaceMismatch{Mismatch(0), sel};
        // Currents are gathered per series: pairs (2, 0) and (2, 3) give mask 9 for series 2.
        // Repeated pairs change nothing.
        for (const TSeriesCurrent& p : pairs) {
            std::uint32_t currents = 0;
            for (const TSeriesCurrent& q : pairs)
                if (q.Series == p.Series)
                    currents |= 1u << q.Current;
            sel.Breaker[BreakerRow::Series] = p.Series;
            if (ASpace.Layer(1).Labels[ASpace.Layer(0).Child(0, p.Series)] != currents)
                return TSpaceMismatch{Mismatch(1), sel};
        }
    }

    // Then each chunk of the walk from its pair's node on; threads take the next chunk free.
    const std::vector<TWalkChunk> chunks = WalkChunks(pairs);
    std::atomic<std::size_t> next{0};
    std::atomic<bool> stop{false};
    std::mutex lock;
    std::optional<TSpaceMismatch> first;
    const auto work = [&] {
        for (std::size_t i = next++; i < chunks.size() && !stop; i = next++) {
            const TWalkChunk& chunk = chunks[i];
            TSelections sel;
            std::uint32_t node = 0;
            std::optional<TSpaceMismatch> mismatch;
            // The rows of the chunk's prefix, checked one by one as the walk passed through them.
            for (int row = 0; row < WalkChunkRows && !mismatch; ++row) {
                const TGridRow at = FillRow(row);
                const TSpaceLayer& layer = ASpace.Layer(row);
                // The two rows before this were compared with the pairs, which may allow less than
                // ReachableMask offers.
                if (row >= BreakerRow::BreakingCapacity &&
                    layer.Labels[node] != ReachableMask(sel, at.Grid, at.Row, chunk.TablePos)) {
                    mismatch = TSpaceMismatch{Mismatch(row), sel};
                    break;
                }
                const std::int8_t value = chunk.Prefix.At(at.Grid, at.Row);
                // Child does not detect an absent value: with labels 11 (values 0, 1, 3), asking
                // for 2 would return the edge of 3.
                if (!((layer.Labels[node] >> value) & 1u)) {
                    mismatch = TSpaceMismatch{Mismatch(row), sel};
                    break;
                }
                sel.Of(at.Grid)[static_cast<std::size_t>(at.Row)] = value;
                node = layer.Child(node, value);
            }
            if (!mismatch)
                CheckFrom<WalkChunkRows>(ASpace, sel, chunk.TablePos, node, mismatch, stop);
            if (mismatch) {
                stop = true;
                const std::lock_guard guard(lock);
                // Keeps whichever mismatch takes the lock first, so with several threads the one
                // reported can vary.
                if (!first)
                    first = std::move(mismatch);
                return;
            }
        }
    };
    RunOnThreads(AJobs, chunks.size(), work);
    return first;
}

} // namespace rk38
