#pragma once
// The whole-catalogue check of rk38-cli verify: every complete configuration that the drop-downs reach
// resolves to a model, yields a 20-character order code, and decodes back to itself for every candidate.

#include "cascade/Walk.h"
#include "commands/Answers.h"
#include "platform/base/Expected.h"
#include "selection/SelectionSpace.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rk38 {

struct TVerifyViolation {
    std::string Message; // Russian
    TSelections Selections;
    int Model = 0; // the candidate being checked, 0 when the fault is in the resolution itself
};

struct TVerifyReport {
    std::vector<TVerifyCounts> Tables; // per catalogue table position, 0..12
    TVerifyCounts Total;
    double Seconds = 0;
    std::optional<TVerifyViolation> Violation; // the first one found; the counts are then partial
};

// Checks one complete configuration and adds to ACounts; the error is the first violation found.
TExpected<void, TVerifyViolation> VerifyConfiguration(const TSelections& ASel, TVerifyCounts& ACounts);

// A check of one complete configuration, as VerifyConfiguration.
using TConfigurationCheck = TExpected<void, TVerifyViolation> (*)(const TSelections& ASel,
                                                                  TVerifyCounts& ACounts);

// Walks every configuration of the pairs of series and rated current in APairs (every reachable pair when
// empty) on AJobs threads (every core when 0), each thread taking the next small chunk of the walk free,
// checks each with ACheck and adds up its counts per catalogue table; stops at the first violation.
TVerifyReport VerifyCatalogue(unsigned AJobs, const std::vector<TSeriesCurrent>& APairs = {},
                              TConfigurationCheck ACheck = VerifyConfiguration);

// The selection space held against the report of a walk over the pairs of series and rated current in
// APairs (every reachable pair when empty), ASpace being built over the same pairs: Find's totals of each
// catalogue table (the sum over its pairs) equal the walk's, and every partial configuration of the walk
// leads to the node offering what the drop-down offers (CompareWithCascade). The error says where they
// part.
TExpected<void, TVerifyViolation> VerifySelectionSpace(const TSelectionSpace& ASpace,
                                                       const TVerifyReport& AReport, unsigned AJobs,
                                                       const std::vector<TSeriesCurrent>& APairs = {});

} // namespace rk38
