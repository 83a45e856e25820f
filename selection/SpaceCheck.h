#pragma once
// The selection space held against the drop-downs, for rk38-cli verify and the tests: every partial
// configuration that the top-down walk passes through leads to a node that offers exactly what the
// row's drop-down offers next, and every complete one to the node of its candidate models.

#include "cascade/Walk.h"
#include "selection/SelectionSpace.h"

#include <optional>
#include <string>
#include <vector>

namespace rk38 {

struct TSpaceMismatch {
    std::string Message;    // Russian
    TSelections Selections; // the partial configuration where the space and the drop-down part
};

// Walks the pairs of series and rated current in APairs (every reachable pair when empty) on AJobs
// threads (every core when 0) and gives the first disagreement found, or nothing.
std::optional<TSpaceMismatch> CompareWithCascade(const TSelectionSpace& ASpace, unsigned AJobs,
                                                 const std::vector<TSeriesCurrent>& APairs = {});

} // namespace rk38
