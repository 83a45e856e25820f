#pragma once
// Model resolution and the three result texts (description, order code, structural composition) of a
// complete configuration, without any widget.

#include "cascade/Cascade.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace rk38 {

// The candidate model indices of a configuration, ascending; {0} when no rule admits a model.
std::vector<int> ModelCandidates(const TSelections& ASel);

// The same as a word of model bits (bit i: model index i), 0 when no rule admits a model; allocates
// nothing. Resolution reads only the breaker rows up to the trip-unit subtype.
std::uint32_t ModelCandidateMask(const TSelections& ASel);

// Asked only when two or more candidates remain: returns the chosen model index, or 0 when declined.
using TModelChooser = std::function<int(const std::vector<int>& ACandidates)>;

// The resolved model index: the single candidate, or the chooser's answer. An answer that is not one of
// the candidates, or a missing chooser, counts as declining (0).
int ResolveModel(const TSelections& ASel, const TModelChooser& AChoose);

struct TResultTexts {
    std::string Description; // one line
    std::string OrderCode;   // 20 characters, empty when no model is determined
    std::string Structure;   // one line, empty when no model is determined
};

// The order code alone (20 characters), empty when the configuration is incomplete or AModel is 0.
std::string BuildOrderCode(const TSelections& ASel, int AModel);

// The texts of a complete configuration for model index AModel. A model outside 1..19 is undetermined: the
// description says so and the other two texts stay empty. A configuration with a selection that is -1 or
// past its list builds nothing (all three texts empty).
TResultTexts BuildResultTexts(const TSelections& ASel, int AModel);

} // namespace rk38
