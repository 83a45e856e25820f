#include "selection/SelectionSpace.h"

#include "cascade/Cascade.h"
#include "result/Result.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace rk38 {

namespace {

// What the rows from AFillIndex on can still read of a configuration set up to AFillIndex - 1: the rows
// not yet forgotten, the catalogue table while a row is left, and the candidate models once known. Two
// prefixes with the same key have the same completions with the same candidates.
std::string KeyOf(const TSelections& APrefix, int AFillIndex, int ATable, std::uint32_t ACandidates,
                  const std::array<int, FillRowCount>& ALastReadAt) {
    std::string key(FillRowCount + 5, '\xff');
    for (int i = 0; i < AFillIndex; ++i) {
        const TGridRow row = FillRow(i);
        if (AFillIndex <= ALastReadAt[static_cast<std::size_t>(i)])
            key[static_cast<std::size_t>(i)] = static_cast<char>(APrefix.At(row.Grid, row.Row));
    }
    if (AFillIndex > BreakerRow::RatedCurrent && AFillIndex < FillRowCount)
        key[FillRowCount] = static_cast<char>(ATable);
    if (AFillIndex >= CandidatesKnownAt)
        std::memcpy(key.data() + FillRowCount + 1, &ACandidates, sizeof ACandidates);
    return key;
}

struct TRawEdge {
    std::uint32_t Node;
    std::int8_t Value;
    std::uint32_t Child;
};

} // namespace

std::uint32_t TSpaceLayer::Child(std::uint32_t ANode, int AValue) const {
    const std::uint32_t below = Labels[ANode] & ((1u << AValue) - 1u);
    return Edges[First[ANode] + BitCount(below)].Child;
}

TSelectionSpace::TSelectionSpace(const std::vector<TSeriesCurrent>& APairs,
                                 const std::array<int, FillRowCount>& ALastReadAt) {
    // The series and rated currents that the pairs allow (every one when no pairs are given).
    const auto pairAllowed = [&APairs](const TSelections& ASel, int ALayer, int AValue) {
        if (APairs.empty() || ALayer > BreakerRow::RatedCurrent)
            return true;
        return std::any_of(APairs.begin(), APairs.end(), [&](const TSeriesCurrent& APair) {
            return ALayer == BreakerRow::Series
                       ? APair.Series == AValue
                       : APair.Series == ASel.Breaker[BreakerRow::Series] && APair.Current == AValue;
        });
    };
    // Top-down: every node keeps the first prefix that reached it and offers what the drop-down offers
    // after that prefix.
    std::vector<std::vector<TSelections>> prefixes(FillRowCount + 1);
    // The table and, from the trip-unit subtype on, the candidate models of each prefix: the rows below
    // change neither.
    std::vector<std::vector<std::pair<int, std::uint32_t>>> known(FillRowCount + 1);
    known[0].emplace_back(-1, 0u);
    std::vector<std::vector<TRawEdge>> edges(FillRowCount);
    prefixes[0].emplace_back();
    for (int layer = 0; layer < FillRowCount; ++layer) {
        const TGridRow row = FillRow(layer);
        std::unordered_map<std::string, std::uint32_t> nodes;
        std::vector<TSelections>& next = prefixes[static_cast<std::size_t>(layer + 1)];
        const std::vector<TSelections>& current = prefixes[static_cast<std::size_t>(layer)];
        std::vector<std::pair<int, std::uint32_t>>& nextKnown = known[static_cast<std::size_t>(layer + 1)];
        for (std::uint32_t n = 0; n < current.size(); ++n) {
            TSelections sel = current[n];
            const auto [table, candidates] = known[static_cast<std::size_t>(layer)][n];
            for (std::uint32_t m = ReachableMask(sel, row.Grid, row.Row, table); m != 0; m &= m - 1) {
                const auto value = static_cast<std::int8_t>(std::countr_zero(m));
                if (!pairAllowed(sel, layer, value))
                    continue;
                sel.Of(row.Grid)[static_cast<std::size_t>(row.Row)] = value;
                const int nextTable = layer == BreakerRow::RatedCurrent ? TableOf(sel) : table;
                const std::uint32_t nextCandidates =
                    layer + 1 == CandidatesKnownAt ? ModelCandidateMask(sel) : candidates;
                const auto [it, added] =
                    nodes.try_emplace(KeyOf(sel, layer + 1, nextTable, nextCandidates, ALastReadAt),
                                      static_cast<std::uint32_t>(next.size()));
                if (added) {
                    next.push_back(sel);
                    nextKnown.emplace_back(nextTable, nextCandidates);
                }
                edges[static_cast<std::size_t>(layer)].push_back({n, value, it->second});
            }
        }
    }

    // The model layer: nodes by their candidates.
    const std::vector<TSelections>& complete = prefixes[FillRowCount];
    std::vector<std::uint32_t> rename(complete.size());
    {
        std::map<std::uint32_t, std::uint32_t> byCandidates;
        for (std::size_t n = 0; n < complete.size(); ++n) {
            const std::uint32_t candidates = known[FillRowCount][n].second;
            const auto [it, added] =
                byCandidates.try_emplace(candidates, static_cast<std::uint32_t>(FCandidates.size()));
            if (added)
                FCandidates.push_back(candidates);
            rename[n] = it->second;
        }
    }

    // Bottom-up: drop the edges into nodes without a complete configuration below them, and merge the
    // nodes of a layer that have the same edges into the same (already merged) children.
    constexpr std::uint32_t Dead = ~0u;
    for (int layer = FillRowCount - 1; layer >= 0; --layer) {
        const std::size_t count = prefixes[static_cast<std::size_t>(layer)].size();
        std::vector<std::vector<std::pair<std::int8_t, std::uint32_t>>> out(count);
        for (const TRawEdge& e : edges[static_cast<std::size_t>(layer)]) {
            if (rename[e.Child] == Dead)
                ++FDeadEnds;
            else
                out[e.Node].emplace_back(e.Value, rename[e.Child]);
        }
        std::map<std::vector<std::pair<std::int8_t, std::uint32_t>>, std::uint32_t> merged;
        std::vector<std::uint32_t> renamed(count, Dead);
        TSpaceLayer& target = FLayers[static_cast<std::size_t>(layer)];
        for (std::size_t n = 0; n < count; ++n) {
            if (out[n].empty())
                continue;
            const auto [it, added] =
                merged.try_emplace(out[n], static_cast<std::uint32_t>(target.First.size()));
            if (added) {
                target.First.push_back(static_cast<std::uint32_t>(target.Edges.size()));
                for (const auto& [value, child] : out[n])
                    target.Edges.push_back({value, child});
            }
            renamed[n] = it->second;
        }
        target.First.push_back(static_cast<std::uint32_t>(target.Edges.size()));
        rename = std::move(renamed);
    }

    Finish();
}

TSelectionSpace::TSelectionSpace(const TCompiledSpace& ACompiled) {
    std::size_t node = 0, edge = 0;
    for (int layer = 0; layer < FillRowCount; ++layer) {
        TSpaceLayer& target = FLayers[static_cast<std::size_t>(layer)];
        const std::size_t count = ACompiled.NodeCounts[static_cast<std::size_t>(layer)];
        std::size_t edges = 0;
        for (std::size_t n = 0; n < count; ++n)
            edges += ACompiled.Degrees[node + n];
        target.First.reserve(count + 1);
        target.Edges.reserve(edges);
        for (std::size_t n = 0; n < count; ++n, ++node) {
            target.First.push_back(static_cast<std::uint32_t>(target.Edges.size()));
            for (std::size_t e = 0; e < ACompiled.Degrees[node]; ++e, ++edge)
                target.Edges.push_back({ACompiled.Edges[edge].Value, ACompiled.Edges[edge].Child});
        }
        target.First.push_back(static_cast<std::uint32_t>(target.Edges.size()));
    }
    FCandidates.assign(ACompiled.Candidates.begin(), ACompiled.Candidates.end());
    Finish();
}

void TSelectionSpace::Finish() {
    for (int layer = 0; layer < FillRowCount; ++layer) {
        TSpaceLayer& l = FLayers[static_cast<std::size_t>(layer)];
        l.Labels.assign(l.First.size() - 1, 0);
        for (std::size_t n = 0; n + 1 < l.First.size(); ++n)
            for (std::uint32_t e = l.First[n]; e < l.First[n + 1]; ++e)
                l.Labels[n] |= 1u << l.Edges[e].Value;
        for (const std::uint32_t labels : l.Labels)
            FOccurring[static_cast<std::size_t>(layer)] |= labels;
    }

    // The edges again, seen from their children.
    for (int layer = 0; layer < FillRowCount; ++layer) {
        const TSpaceLayer& above = FLayers[static_cast<std::size_t>(layer)];
        const bool last = layer + 1 == FillRowCount;
        TSpaceLayer* below = last ? nullptr : &FLayers[static_cast<std::size_t>(layer + 1)];
        const std::size_t count = last ? FCandidates.size() : below->NodeCount();
        std::vector<std::uint32_t>& first = last ? FFirstModelParent : below->FirstParent;
        std::vector<TSpaceParent>& parents = last ? FModelParents : below->Parents;
        first.assign(count + 1, 0);
        for (const TSpaceEdge& e : above.Edges)
            ++first[e.Child + 1];
        for (std::size_t n = 0; n < count; ++n)
            first[n + 1] += first[n];
        parents.resize(above.Edges.size());
        std::vector<std::uint32_t> fill(first.begin(), first.end() - 1);
        for (std::uint32_t n = 0; n < above.NodeCount(); ++n)
            for (std::uint32_t e = above.First[n]; e < above.First[n + 1]; ++e)
                parents[fill[above.Edges[e].Child]++] = {n, above.Edges[e].Value};
    }
    FLayers[0].FirstParent = {0, 0};
}

bool operator==(const TSelectionSpace& A, const TSelectionSpace& B) {
    for (int layer = 0; layer < FillRowCount; ++layer) {
        const TSpaceLayer& a = A.Layer(layer);
        const TSpaceLayer& b = B.Layer(layer);
        if (a.First != b.First || a.Edges.size() != b.Edges.size())
            return false;
        for (std::size_t e = 0; e < a.Edges.size(); ++e)
            if (a.Edges[e].Value != b.Edges[e].Value || a.Edges[e].Child != b.Edges[e].Child)
                return false;
    }
    return A.Candidates() == B.Candidates();
}

std::string CompiledSpaceSource(const TSelectionSpace& ASpace) {
    std::string s =
        "// Generated by rk38-selection-table from the catalogue and the cascade "
        "(TSelectionSpace's builder):\n"
        "// do not edit. After a change of the catalogue or of the cascade rules, run\n"
        "//     build/default/selection/rk38-selection-table > selection/CompiledSpace.cpp\n"
        "// (the selection tests fail until it matches).\n\n"
        "#include \"selection/SelectionSpace.h\"\n\n// clang-format off\nnamespace rk38 {\n\nnamespace {\n\n";
    const auto list = [&s](std::string_view AName, std::string_view AType, std::size_t ACount,
                           const auto& AItem) {
        s += "constexpr std::array<" + std::string(AType) + ", " + std::to_string(ACount) + "> " +
             std::string(AName) + " = {{";
        for (std::size_t i = 0; i < ACount; ++i) {
            s += i % 16 == 0 ? "\n    " : " ";
            s += AItem(i);
            s += ",";
        }
        s += "\n}};\n\n";
    };
    std::vector<std::uint32_t> degrees;
    std::vector<TSpaceEdge> edges;
    std::vector<std::size_t> counts;
    for (int layer = 0; layer < FillRowCount; ++layer) {
        const TSpaceLayer& l = ASpace.Layer(layer);
        counts.push_back(l.NodeCount());
        for (std::size_t n = 0; n < l.NodeCount(); ++n)
            degrees.push_back(l.First[n + 1] - l.First[n]);
        edges.insert(edges.end(), l.Edges.begin(), l.Edges.end());
    }
    list("NodeCounts", "std::uint16_t", counts.size(),
         [&](std::size_t i) { return std::to_string(counts[i]); });
    list("Degrees", "std::uint8_t", degrees.size(),
         [&](std::size_t i) { return std::to_string(degrees[i]); });
    list("Edges", "TCompiledEdge", edges.size(), [&](std::size_t i) {
        return "{" + std::to_string(edges[i].Value) + ", " + std::to_string(edges[i].Child) + "}";
    });
    const std::vector<std::uint32_t>& candidates = ASpace.Candidates();
    list("Candidates", "std::uint32_t", candidates.size(),
         [&](std::size_t i) { return std::to_string(candidates[i]) + "u"; });
    s += "} // namespace\n\nconst TCompiledSpace CompiledSpace{NodeCounts, Degrees, Edges, Candidates};\n\n} "
         "// namespace rk38\n// clang-format on\n";
    return s;
}

std::size_t TSelectionSpace::NodeCount() const {
    std::size_t n = FCandidates.size();
    for (const TSpaceLayer& layer : FLayers)
        n += layer.NodeCount();
    return n;
}

std::size_t TSelectionSpace::EdgeCount() const {
    std::size_t n = 0;
    for (const TSpaceLayer& layer : FLayers)
        n += layer.Edges.size();
    return n;
}

std::size_t TSelectionSpace::Bytes() const {
    std::size_t n = sizeof *this +
                    (FCandidates.capacity() + FFirstModelParent.capacity()) * sizeof(std::uint32_t) +
                    FModelParents.capacity() * sizeof(TSpaceParent);
    for (const TSpaceLayer& layer : FLayers)
        n += (layer.First.capacity() + layer.Labels.capacity() + layer.FirstParent.capacity()) *
                 sizeof(std::uint32_t) +
             layer.Edges.capacity() * sizeof(TSpaceEdge) + layer.Parents.capacity() * sizeof(TSpaceParent);
    return n;
}

const TSelectionSpace& SelectionSpace() {
    static const TSelectionSpace space(CompiledSpace);
    return space;
}

} // namespace rk38
