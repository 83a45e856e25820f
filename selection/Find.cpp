/*
 * Answers which row values and models remain possible under a set of requirements, how many
 * configurations and codes each leaves, and which requirements block a missing value. The
 * selection space is a layered graph: a path from the root picks one value per row and ends at a
 * node holding a mask of candidate models. Find counts paths down from the root and up from the
 * models, then multiplies the two at each edge, so configurations are never listed one by one. If
 * a value that occurs in the space is blocked, two more passes gather sets of broken requirements
 * in the same directions and join them at the value's edges. MissingReasonText puts such sets into
 * words.
 */
#include "selection/Find.h"

#include <algorithm>
#include <bit>
#include <span>

namespace rk38 {

namespace {

// Swaps neighbouring bits, then pairs, fours, bytes and halves, so bit i lands at 31 - i: 1
// becomes 0x80000000. Applying it twice gives the word back, which Minimise relies on to recover a
// set from its key.
constexpr std::uint32_t Reversed(std::uint32_t AWord) {
    AWord = ((AWord >> 1) & 0x55555555u) | ((AWord & 0x55555555u) << 1);
    AWord = ((AWord >> 2) & 0x33333333u) | ((AWord & 0x33333333u) << 2);
    AWord = ((AWord >> 4) & 0x0F0F0F0Fu) | ((AWord & 0x0F0F0F0Fu) << 4);
    AWord = ((AWord >> 8) & 0x00FF00FFu) | ((AWord & 0x00FF00FFu) << 8);
    return (AWord >> 16) | (AWord << 16);
}

// The order of reasons: fewer requirements first, then the set that holds the lowest requirement in
// which two sets differ.
constexpr std::uint64_t OrderKey(TRequirementSet ASet) {
    // The count fills the high half, so it outweighs the low half. For {0, 3} = 0b1001 and {1, 2}
    // = 0b0110 the reversed words are 0x90000000 and 0x60000000; complemented they are 0x6FFFFFFF
    // and 0x9FFFFFFF, so {0, 3} sorts first.
    return (std::uint64_t{BitCount(ASet)} << 32) | ~Reversed(ASet);
}

// The minimal sets of a family of requirement sets, in the answer's order.
void Minimise(std::vector<TRequirementSet>& ASets, std::vector<std::uint64_t>& AKeys) {
    // The keys hold the complete sets, which is why ASets can be cleared and refilled from them.
    // Equal sets have equal keys and collapse to one.
    AKeys.clear();
    for (const TRequirementSet set : ASets)
        AKeys.push_back(OrderKey(set));
    std::sort(AKeys.begin(), AKeys.end());
    AKeys.erase(std::unique(AKeys.begin(), AKeys.end()), AKeys.end());
    ASets.clear();
    for (const std::uint64_t key : AKeys) {
        const TRequirementSet set = Reversed(~static_cast<std::uint32_t>(key));
        bool minimal = true;
        // A kept set with no bit outside this one is a subset of it and makes it redundant: 0b100
        // drops 0b101. A proper subset has fewer bits and so sorts earlier, hence comparing with
        // the sets already kept is enough.
        for (std::size_t j = 0; j < ASets.size() && minimal; ++j)
            minimal = (ASets[j] & ~set) != 0;
        if (minimal)
            ASets.push_back(set);
    }
}

// Families of requirement sets, one per node of a layer, in one buffer.
struct TFamilies {
    // Holds one entry more than there are nodes: {0, 2, 3} gives node 0 the sets 0 and 1 and node
    // 1 the set 2.
    std::vector<std::uint32_t> First; // node n's sets are Sets[First[n]..First[n + 1])
    std::vector<TRequirementSet> Sets;

    // The span is valid only until Sets changes, so a family must not be read while it is being
    // built.
    std::span<const TRequirementSet> Of(std::size_t ANode) const {
        return {Sets.data() + First[ANode], Sets.data() + First[ANode + 1]};
    }
};

// Builds families node by node: the sets of one node are gathered, then the minimal ones kept.
class TFamilyBuilder {
public:
    // The calls go Begin, then Node, Add as often as needed and Close for each node in index
    // order, then End. AOut must stay alive until End.
    void Begin(TFamilies& AOut) {
        FOut = &AOut;
        AOut.First.clear();
        AOut.Sets.clear();
    }
    // Starts the next node.
    void Node() {
        FPending.clear();
        FEmpty = false;
    }
    void Add(TRequirementSet ASet) {
        // The empty set makes every other one redundant.
        if (FEmpty)
            return;
        // An empty set means a path that breaks nothing. It replaces what was gathered, and the
        // loops that feed the builder stop on Empty().
        if (ASet == 0) {
            FEmpty = true;
            FPending.assign(1, 0);
            return;
        }
        FPending.push_back(ASet);
    }
    bool Empty() const { return FEmpty; }
    // Ends the node.
    void Close() {
        FOut->First.push_back(static_cast<std::uint32_t>(FOut->Sets.size()));
        // A lone set, the empty one included, is already minimal.
        if (FPending.size() > 1)
            Minimise(FPending, FKeys);
        FOut->Sets.insert(FOut->Sets.end(), FPending.begin(), FPending.end());
    }
    // Closes the range of the last node; without it Of would read past First for that node.
    void End() { FOut->First.push_back(static_cast<std::uint32_t>(FOut->Sets.size())); }

private:
    TFamilies* FOut = nullptr;
    std::vector<TRequirementSet> FPending;
    std::vector<std::uint64_t> FKeys;
    bool FEmpty = false;
};

// The scratch of one answer, kept per thread so that a steady stream of questions allocates little.
struct TScratch {
    // The arrays are indexed by layer, the model layer included, and the inner vectors by node.
    // Find resets what it reads at each call, since values of the previous question are still
    // there.
    std::array<std::vector<std::uint64_t>, FillRowCount + 1> Down;
    std::array<std::vector<std::uint64_t>, FillRowCount + 1> UpConfigurations;
    std::array<std::vector<std::uint64_t>, FillRowCount + 1> UpCodes;
    std::array<TFamilies, FillRowCount + 1> Broken;   // from the root to the node
    std::array<TFamilies, FillRowCount + 1> BreaksOn; // from the node to the models
    TFamilyBuilder Builder;
    std::vector<TRequirementSet> Reasons;
    std::vector<std::uint64_t> Keys;
};

// Used both for requirement sets and for masks of row values, so indices must lie in 0..31.
std::uint32_t Bit(int AIndex) {
    return 1u << AIndex;
}

} // namespace

// Bit i stands for a requirement on fill row i. A negative row value or a zero model mask means
// nothing is required there.
TRequirementSet TRequirements::Set() const {
    TRequirementSet set = 0;
    for (int i = 0; i < FillRowCount; ++i)
        if (Rows[static_cast<std::size_t>(i)] >= 0)
            set |= Bit(i);
    if (Models != 0)
        set |= Bit(ModelRequirement);
    return set;
}

TFindAnswer Find(const TRequirements& AReq, const TSelectionSpace& ASpace) {
    thread_local TScratch s;
    const std::vector<std::uint32_t>& candidates = ASpace.Candidates();
    const auto sizeOf = [&](int ALayer) {
        return ALayer == ModelLayer ? candidates.size() : ASpace.Layer(ALayer).NodeCount();
    };
    const auto admits = [&](int ALayer, int AValue) {
        const std::int8_t r = AReq.Rows[static_cast<std::size_t>(ALayer)];
        return r < 0 || r == AValue;
    };

    // Down: the prefixes from the root to each node that meet the requirements of their rows.
    for (int layer = 0; layer <= ModelLayer; ++layer)
        s.Down[static_cast<std::size_t>(layer)].assign(sizeOf(layer), 0);
    // The root has one prefix, the empty one. Going layer by layer, a node's count is final before
    // it is passed on to its children, and a node reached by several parents gets the sum.
    s.Down[0][0] = 1;
    for (int layer = 0; layer < ModelLayer; ++layer) {
        const TSpaceLayer& l = ASpace.Layer(layer);
        const std::vector<std::uint64_t>& down = s.Down[static_cast<std::size_t>(layer)];
        std::vector<std::uint64_t>& next = s.Down[static_cast<std::size_t>(layer + 1)];
        for (std::uint32_t n = 0; n < l.NodeCount(); ++n) {
            if (down[n] == 0)
                continue;
            for (std::uint32_t e = l.First[n]; e < l.First[n + 1]; ++e)
                if (admits(layer, l.Edges[e].Value))
                    next[l.Edges[e].Child] += down[n];
        }
    }

    // Up: the completions of each node that meet the requirements below it, as configurations and codes.
    {
        std::vector<std::uint64_t>& configurations = s.UpConfigurations[ModelLayer];
        std::vector<std::uint64_t>& codes = s.UpCodes[ModelLayer];
        configurations.resize(candidates.size());
        codes.resize(candidates.size());
        for (std::size_t k = 0; k < candidates.size(); ++k) {
            // For candidates 0b0110 and required models 0b0100 this counts one configuration and
            // one code; with no model requirement, one configuration and two codes. An empty
            // candidate mask still counts as a configuration when no model is required, but gives
            // no code.
            const std::uint32_t models = AReq.Models == 0 ? candidates[k] : candidates[k] & AReq.Models;
            configurations[k] = AReq.Models == 0 || models != 0 ? 1 : 0;
            codes[k] = BitCount(models);
        }
    }
    // Runs from the bottom up because a node's count needs the finished counts of its children.
    for (int layer = ModelLayer - 1; layer >= 0; --layer) {
        const TSpaceLayer& l = ASpace.Layer(layer);
        const auto L = static_cast<std::size_t>(layer);
        s.UpConfigurations[L].assign(l.NodeCount(), 0);
        s.UpCodes[L].assign(l.NodeCount(), 0);
        for (std::uint32_t n = 0; n < l.NodeCount(); ++n)
            for (std::uint32_t e = l.First[n]; e < l.First[n + 1]; ++e)
                if (admits(layer, l.Edges[e].Value)) {
                    s.UpConfigurations[L][n] += s.UpConfigurations[L + 1][l.Edges[e].Child];
                    s.UpCodes[L][n] += s.UpCodes[L + 1][l.Edges[e].Child];
                }
    }

    TFindAnswer answer;
    answer.Configurations = s.UpConfigurations[0][0];
    answer.Codes = s.UpCodes[0][0];

    // Each row's values with its own requirement left out: the edges of its layer between what comes
    // down to them and what goes on below.
    bool anyBlocked = false;
    for (int layer = 0; layer < ModelLayer; ++layer) {
        const TSpaceLayer& l = ASpace.Layer(layer);
        const auto L = static_cast<std::size_t>(layer);
        std::array<std::uint64_t, 32> configurations{}, codes{};
        for (std::uint32_t n = 0; n < l.NodeCount(); ++n) {
            const std::uint64_t down = s.Down[L][n];
            if (down == 0)
                continue;
            for (std::uint32_t e = l.First[n]; e < l.First[n + 1]; ++e) {
                const TSpaceEdge& edge = l.Edges[e];
                // The edge is not tested with admits, which is what leaves the row's own
                // requirement out. Down covers the rows above and Up those below: 3 prefixes and 4
                // completions make 12 configurations through this edge.
                configurations[static_cast<std::size_t>(edge.Value)] +=
                    down * s.UpConfigurations[L + 1][edge.Child];
                codes[static_cast<std::size_t>(edge.Value)] += down * s.UpCodes[L + 1][edge.Child];
            }
        }
        TRowAnswer& row = answer.Rows[L];
        const TGridRow gridRow = FillRow(layer);
        const int length = static_cast<int>(ValueList(gridRow.Grid, gridRow.Row).size());
        row.Offered.reserve(static_cast<std::size_t>(length));
        row.Missing.reserve(static_cast<std::size_t>(length));
        for (int v = 0; v < length; ++v) {
            const auto V = static_cast<std::size_t>(v);
            if (configurations[V] != 0) {
                row.Offered.push_back({static_cast<std::int8_t>(v), configurations[V], codes[V]});
            } else {
                row.Missing.push_back({static_cast<std::int8_t>(v), {}});
                // A value that occurs nowhere in the space has no requirement to blame, so it does
                // not start the search for reasons.
                anyBlocked = anyBlocked || (ASpace.Occurring(layer) & Bit(v)) != 0;
            }
        }
    }

    // Models with the model requirement left out.
    {
        std::array<std::uint64_t, 32> perModel{};
        const std::vector<std::uint64_t>& down = s.Down[ModelLayer];
        // The prefix counts already meet the row requirements, so they are added to each model in
        // the mask; m &= m - 1 clears the lowest set bit.
        for (std::size_t k = 0; k < candidates.size(); ++k)
            for (std::uint32_t m = candidates[k]; m != 0; m &= m - 1)
                perModel[static_cast<std::size_t>(std::countr_zero(m))] += down[k];
        for (int m = 0; m < ModelCount; ++m)
            if (perModel[static_cast<std::size_t>(m)] != 0)
                answer.Models.push_back({m, perModel[static_cast<std::size_t>(m)]});
    }

    // The passes below serve only blocked values, so they are skipped when there are none.
    if (!anyBlocked)
        return answer;

    // Why a value is missing: every path that has it breaks some requirements of the other rows or the
    // model; the minimal such sets, gathered down to each node and up from it, are the reasons.
    const auto broken = [&](int ALayer, int AValue) { return admits(ALayer, AValue) ? 0u : Bit(ALayer); };
    // The root has a single path that has broken nothing yet: one node with one empty set.
    s.Broken[0].First = {0, 1};
    s.Broken[0].Sets = {0};
    for (int layer = 1; layer <= ModelLayer; ++layer) {
        const bool last = layer == ModelLayer;
        const std::vector<std::uint32_t>& firstParent =
            last ? ASpace.FirstModelParent() : ASpace.Layer(layer).FirstParent;
        const std::vector<TSpaceParent>& parents = last ? ASpace.ModelParents() : ASpace.Layer(layer).Parents;
        // Reads the layer above while the builder writes this one, so the spans from Of stay
        // valid.
        const TFamilies& from = s.Broken[static_cast<std::size_t>(layer - 1)];
        s.Builder.Begin(s.Broken[static_cast<std::size_t>(layer)]);
        for (std::size_t n = 0; n + 1 < firstParent.size(); ++n) {
            s.Builder.Node();
            for (std::uint32_t p = firstParent[n]; p < firstParent[n + 1] && !s.Builder.Empty(); ++p) {
                // The requirement belongs to the parent's row, since the edge into this node
                // carries that row's value.
                const TRequirementSet add = broken(layer - 1, parents[p].Value);
                for (const TRequirementSet set : from.Of(parents[p].Node))
                    s.Builder.Add(set | add);
            }
            s.Builder.Close();
        }
        s.Builder.End();
    }
    {
        TFamilies& last = s.BreaksOn[ModelLayer];
        last.First.clear();
        last.Sets.clear();
        for (std::size_t k = 0; k < candidates.size(); ++k) {
            last.First.push_back(static_cast<std::uint32_t>(last.Sets.size()));
            // The same test as in the counting pass above; the two must agree, or a value counted
            // as missing could end up with an empty reason.
            const bool meets = AReq.Models == 0 || (candidates[k] & AReq.Models) != 0;
            last.Sets.push_back(meets ? 0u : Bit(ModelRequirement));
        }
        last.First.push_back(static_cast<std::uint32_t>(last.Sets.size()));
    }
    // Mirrors the pass above from the models upward: a node's family covers its own row and
    // everything below it.
    for (int layer = ModelLayer - 1; layer >= 0; --layer) {
        const TSpaceLayer& l = ASpace.Layer(layer);
        const TFamilies& below = s.BreaksOn[static_cast<std::size_t>(layer + 1)];
        s.Builder.Begin(s.BreaksOn[static_cast<std::size_t>(layer)]);
        for (std::uint32_t n = 0; n < l.NodeCount(); ++n) {
            s.Builder.Node();
            for (std::uint32_t e = l.First[n]; e < l.First[n + 1] && !s.Builder.Empty(); ++e) {
                const TRequirementSet add = broken(layer, l.Edges[e].Value);
                for (const TRequirementSet set : below.Of(l.Edges[e].Child))
                    s.Builder.Add(set | add);
            }
            s.Builder.Close();
        }
        s.Builder.End();
    }

    for (int layer = 0; layer < ModelLayer; ++layer) {
        const TSpaceLayer& l = ASpace.Layer(layer);
        const auto L = static_cast<std::size_t>(layer);
        for (TMissing& missing : answer.Rows[L].Missing) {
            // BlockedBy stays empty here, which MissingReasonText reads as a value found in no
            // configuration.
            if ((ASpace.Occurring(layer) & Bit(missing.Value)) == 0)
                continue;
            std::vector<TRequirementSet>& reasons = s.Reasons;
            reasons.clear();
            for (std::uint32_t n = 0; n < l.NodeCount(); ++n) {
                // Only nodes with an edge for this value can be asked for its child.
                if ((l.Labels[n] & Bit(missing.Value)) == 0)
                    continue;
                const std::uint32_t child = l.Child(n, missing.Value);
                // Joins a way of reaching the node with a way of going on: {0} above and {5} below
                // give {0, 5}. The row's own requirement never enters, because Broken[L] ends
                // before this row and BreaksOn[L + 1] starts after it.
                for (const TRequirementSet above : s.Broken[L].Of(n))
                    for (const TRequirementSet below : s.BreaksOn[L + 1].Of(child))
                        reasons.push_back(above | below);
            }
            Minimise(reasons, s.Keys);
            // Copied, because the scratch vector is reused for the next missing value.
            missing.BlockedBy = reasons;
        }
    }
    return answer;
}

// Each set is one alternative, and its requirements have to be lifted together. Two sets {2} and
// {0, 5} give "снимите" with one name, then "; или снимите вместе" with two names joined by "и".
std::string MissingReasonText(const std::vector<TRequirementSet>& ABlockedBy) {
    if (ABlockedBy.empty())
        return "Этого значения нет ни в одной конфигурации каталога.";
    const auto name = [](int AIndex) {
        // The model requirement is not a fill row, so it is named before FillRow is asked.
        if (AIndex == ModelRequirement)
            return std::string("модель");
        const TGridRow row = FillRow(AIndex);
        return "«" + std::string(Caption(row.Grid, row.Row)) + "»";
    };
    std::string text = "Недоступно при заданных требованиях. Чтобы выбрать его, ";
    for (std::size_t k = 0; k < ABlockedBy.size(); ++k) {
        if (k != 0)
            text += "; или ";
        std::string names;
        int count = 0;
        // Names come in ascending bit order, so rows appear in fill order; count also decides
        // between the singular and the joint wording below.
        for (int i = 0; i < RequirementCount; ++i)
            if ((ABlockedBy[k] >> i) & 1u)
                names += (count++ == 0 ? "" : " и ") + name(i);
        text += (count == 1 ? "снимите " : "снимите вместе ") + names;
    }
    return text + ".";
}

} // namespace rk38
