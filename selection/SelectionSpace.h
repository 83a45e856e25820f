#pragma once
// The compiled form of every complete configuration and order code: a layered decision diagram over the
// seventeen rows in fill order and a last layer of candidate models. A path from the root through one
// edge per row is one complete configuration that the drop-downs reach top-down (exactly the ones the
// walk of cascade/Walk.h visits); its node after the last row holds the configuration's candidate models,
// one order code each. The builder makes it from the same calls the drop-downs make (ReachableMask,
// TableOf, ModelCandidateMask); it is reduced, so that no two nodes of one layer have the same future, and
// every node lies on some complete path. The program holds the builder's result as compiled-in constants,
// checked against a fresh build by the tests and against the walk by rk38-cli verify.
//
// It does not answer questions itself: Find (selection/Find.h) runs its passes over it.

#include "cascade/Walk.h"
#include "catalogue/ConstUnit.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace rk38 {

// The layers of the diagram: one per row in fill order, then the layer of candidate models.
inline constexpr int SpaceRowLayers = FillRowCount;
inline constexpr int ModelLayer = FillRowCount;

// For each row in fill order, the last fill place whose offers (or model resolution, for the places up
// to the trip-unit subtype) read the row's value; the value is forgotten after it. This mirrors what
// BreakerOfferMask, AccessoryOfferMask, FixedPosition and ModelCandidateMask read: the row above, the
// series and rated current (through the catalogue table, kept beside), the execution for the terminal
// covers, the handles for the motor drive, the covers for the barriers, the poles and the subtype for the
// neutral transformer, and the rows of model resolution until the candidates are known. A row read later
// than stated here would make the diagram wrong; rk38-cli verify and the tests compare it with the walk.
inline constexpr int CandidatesKnownAt = BreakerRow::TripUnitSubtype + 1;
inline constexpr std::array<int, FillRowCount> LastReadAt = {
    CandidatesKnownAt - 1,                                  // series: current's offers, table, models
    CandidatesKnownAt - 1,                                  // rated current: fixed subtype, table, models
    CandidatesKnownAt - 1,                                  // breaking capacity: poles, models
    FillIndex({TGrid::Accessory, AccessoryRow::NeutralCt}), // poles: execution, neutral transformer
    FillIndex({TGrid::Accessory, AccessoryRow::TerminalCovers}), // execution: trip type, terminal covers
    CandidatesKnownAt - 1,                                       // trip type: subtype, models
    FillIndex({TGrid::Accessory, AccessoryRow::NeutralCt}),      // subtype: contacts, neutral transformer
    BreakerRow::ShuntTrip,                                       // auxiliary contacts: shunt trip
    BreakerRow::Undervoltage,                                    // shunt trip: undervoltage release
    BreakerRow::UvrDelay,                                        // undervoltage release: its delay block
    FillIndex({TGrid::Accessory, AccessoryRow::TerminalCovers}), // delay block: terminal covers
    FillIndex({TGrid::Accessory, AccessoryRow::PhaseBarriers}),  // terminal covers: std handle, barriers
    FillIndex({TGrid::Accessory, AccessoryRow::MotorDrive}),     // std handle: remote handle, motor drive
    FillIndex({TGrid::Accessory, AccessoryRow::MotorDrive}),     // remote handle: motor drive
    FillIndex({TGrid::Accessory, AccessoryRow::PhaseBarriers}),  // motor drive: barriers
    FillIndex({TGrid::Accessory, AccessoryRow::NeutralCt}),      // barriers: neutral transformer
    FillRowCount - 1,                                            // neutral transformer: read by none
};

// The number of bits of a word, without the library call that std::popcount becomes where the target
// has no instruction for it (the portable x86-64 and browser builds).
constexpr std::uint32_t BitCount(std::uint32_t AWord) {
    AWord = AWord - ((AWord >> 1) & 0x55555555u);
    AWord = (AWord & 0x33333333u) + ((AWord >> 2) & 0x33333333u);
    return (((AWord + (AWord >> 4)) & 0x0F0F0F0Fu) * 0x01010101u) >> 24;
}

struct TSpaceEdge {
    std::int8_t Value = 0;   // the row's position
    std::uint32_t Child = 0; // the node of the next layer
};

// An edge seen from its child: the node of the layer above and the value.
struct TSpaceParent {
    std::uint32_t Node = 0;
    std::int8_t Value = 0;
};

// One layer of the diagram. Node n's edges are Edges[First[n]..First[n + 1]), ascending by value, and
// Labels[n] has bit v set exactly when one of them carries value v. The edges into node n from the layer
// above are Parents[FirstParent[n]..FirstParent[n + 1]) (none for the root).
struct TSpaceLayer {
    std::vector<std::uint32_t> First;
    std::vector<TSpaceEdge> Edges;
    std::vector<std::uint32_t> Labels;
    std::vector<std::uint32_t> FirstParent;
    std::vector<TSpaceParent> Parents;

    std::size_t NodeCount() const { return Labels.size(); }
    // The child of node ANode along value AValue, which Labels says it has.
    std::uint32_t Child(std::uint32_t ANode, int AValue) const;
};

// The diagram as compiled into the program: selection/CompiledSpace.cpp, which rk38-selection-table writes
// from the builder below (CompiledSpaceSource). Per row layer its node count, per node its number of
// edges, the edges of all layers in node order, and the candidates of the model layer's nodes.
struct TCompiledEdge {
    std::int8_t Value = 0;
    std::uint16_t Child = 0;
};
struct TCompiledSpace {
    std::span<const std::uint16_t> NodeCounts;
    std::span<const std::uint8_t> Degrees;
    std::span<const TCompiledEdge> Edges;
    std::span<const std::uint32_t> Candidates;
};
extern const TCompiledSpace CompiledSpace;

class TSelectionSpace {
public:
    // Builds the diagram from the catalogue and the cascade, over the configurations of the pairs of series
    // and rated current in APairs (every reachable pair when empty), forgetting each row after the place
    // that ALastReadAt gives (a test passes a wrong table to see the checks fail).
    explicit TSelectionSpace(const std::vector<TSeriesCurrent>& APairs = {},
                             const std::array<int, FillRowCount>& ALastReadAt = LastReadAt);
    // Loads a compiled diagram (in microseconds).
    explicit TSelectionSpace(const TCompiledSpace& ACompiled);

    // Layers 0..16, one per row in fill order; layer 0 has the single root node 0.
    const TSpaceLayer& Layer(int AFillIndex) const { return FLayers[static_cast<std::size_t>(AFillIndex)]; }
    // The candidate models (bit i: model index i) of each node of the model layer.
    const std::vector<std::uint32_t>& Candidates() const { return FCandidates; }
    // The edges into each node of the model layer, as TSpaceLayer::Parents.
    const std::vector<std::uint32_t>& FirstModelParent() const { return FFirstModelParent; }
    const std::vector<TSpaceParent>& ModelParents() const { return FModelParents; }
    // For each row, the positions that some complete configuration has.
    std::uint32_t Occurring(int AFillIndex) const { return FOccurring[static_cast<std::size_t>(AFillIndex)]; }

    // Nodes and edges in all, and the bytes the diagram holds.
    std::size_t NodeCount() const;
    std::size_t EdgeCount() const;
    std::size_t Bytes() const;
    // Drop-down values after which no complete configuration follows (0 for this catalogue); the diagram
    // leaves them out, so that find offers only what can be completed.
    std::size_t DeadEnds() const { return FDeadEnds; }

private:
    void Finish(); // the labels, the values occurring and the parents, from the edges

    std::array<TSpaceLayer, SpaceRowLayers> FLayers;
    std::vector<std::uint32_t> FCandidates;
    std::vector<std::uint32_t> FFirstModelParent;
    std::vector<TSpaceParent> FModelParents;
    std::array<std::uint32_t, FillRowCount> FOccurring{};
    std::size_t FDeadEnds = 0;
};

// The same nodes, edges and candidates.
bool operator==(const TSelectionSpace& A, const TSelectionSpace& B);

// The text of selection/CompiledSpace.cpp for ASpace.
std::string CompiledSpaceSource(const TSelectionSpace& ASpace);

// The diagram compiled into the program, loaded at first use (thread-safe).
const TSelectionSpace& SelectionSpace();

} // namespace rk38
