#pragma once
// Selection by requirements: any rows of either grid fixed in any order, and the model, and for every
// row the values that complete configurations still have, with their counts, and for every other value
// the smallest changes of the requirements that would admit it. Exact over every complete configuration
// that the drop-downs reach top-down (the walk of cascade/Walk.h), through the compiled form of
// selection/SelectionSpace.h: one pass down and one up count everything, and the reasons are the
// minimal sets of requirements that the configurations having a value break.

#include "catalogue/ConstUnit.h"
#include "selection/SelectionSpace.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace rk38 {

// A requirement's number in reason sets: the rows by fill place (0..16), the model last.
inline constexpr int ModelRequirement = FillRowCount;
inline constexpr int RequirementCount = FillRowCount + 1;

// A set of requirements: bit i for requirement i.
using TRequirementSet = std::uint32_t;

struct TRequirements {
    // Per row in fill order, the position required, or -1 when the row is free.
    std::array<std::int8_t, FillRowCount> Rows;
    // The model indices that meet the model requirement (bit i: model i), 0 when the model is free.
    std::uint32_t Models = 0;

    TRequirements() { Rows.fill(-1); }
    // The requirements that are set.
    TRequirementSet Set() const;

    friend bool operator==(const TRequirements&, const TRequirements&) = default;
};

struct TOffered {
    std::int8_t Value = 0;
    std::uint64_t Configurations = 0; // complete configurations with this value meeting the others
    std::uint64_t Codes = 0;          // and their order codes
};

struct TMissing {
    std::int8_t Value = 0;
    // Every minimal set of the other requirements whose removal admits the value, fewest first, sets of
    // one size in the order of their first differing requirement; empty when no complete configuration
    // has the value at all.
    std::vector<TRequirementSet> BlockedBy;
};

struct TRowAnswer {
    // The row's list in order, split: the values that some complete configuration meeting the other
    // requirements has, and the others.
    std::vector<TOffered> Offered;
    std::vector<TMissing> Missing;
    bool Determined() const { return Offered.size() == 1; }
};

struct TModelCount {
    int Model = 0;
    std::uint64_t Configurations = 0; // complete configurations meeting the row requirements with it
};

struct TFindAnswer {
    std::uint64_t Configurations = 0; // complete configurations meeting every requirement
    std::uint64_t Codes = 0;          // their order codes: one per candidate model meeting the model one
    std::array<TRowAnswer, FillRowCount> Rows;
    std::vector<TModelCount> Models; // ascending by model index, every one with configurations
};

// Why a value is missing, as a sentence for the user: "Недоступно при заданных требованиях. Чтобы выбрать
// его, снимите «1.1 Серия выключателя»; или снимите вместе «1.3 …» и «2.4 Моторный привод»." (the
// model named «модель»), or, for no set at all, that no configuration of the catalogue has the value.
std::string MissingReasonText(const std::vector<TRequirementSet>& ABlockedBy);

// The answer for ARequirements over ASpace. A contradictory set is no error: its totals are 0.
TFindAnswer Find(const TRequirements& ARequirements, const TSelectionSpace& ASpace = SelectionSpace());

} // namespace rk38
