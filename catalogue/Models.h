// The twenty breaker models and the thirty-seven rules that say which models a combination of series,
// rated current and breaking capacity admits.

#pragma once

#include "catalogue/ConstUnit.h"

namespace rk38 {

// Every "РК" is Cyrillic; the codes of the first two capacities of each family end in the Cyrillic
// letters Е and В, the others in Latin letters. Entry 0 is written with Ё.
inline constexpr std::array<TModelEntry, ModelCount> Models = {{
    TModelEntry{"НЕ ОПРЕДЕЛЁН", "РК38000"}, // 0
    TModelEntry{"РК38-02", "РК3802Е"},      // 1
    TModelEntry{"РК38-02", "РК3802В"},      // 2
    TModelEntry{"РК38-02", "РК3802F"},      // 3
    TModelEntry{"РК38-02", "РК3802N"},      // 4
    TModelEntry{"РК38-02", "РК3802H"},      // 5
    TModelEntry{"РК38-02", "РК3802S"},      // 6
    TModelEntry{"РК38-02", "РК3802L"},      // 7
    TModelEntry{"РК38-06", "РК3806Е"},      // 8
    TModelEntry{"РК38-06", "РК3806В"},      // 9
    TModelEntry{"РК38-06", "РК3806F"},      // 10
    TModelEntry{"РК38-06", "РК3806N"},      // 11
    TModelEntry{"РК38-06", "РК3806H"},      // 12
    TModelEntry{"РК38-06", "РК3806S"},      // 13
    TModelEntry{"РК38-06", "РК3806L"},      // 14
    TModelEntry{"РК38-16", "РК3816Е"},      // 15
    TModelEntry{"РК38-16", "РК3816В"},      // 16
    TModelEntry{"РК38-16", "РК3816F"},      // 17
    TModelEntry{"РК38-16", "РК3816N"},      // 18
    TModelEntry{"РК38-16", "РК3816H"},      // 19
}};

// Rules 4..10 and 11..17 overlap at 250 А; model resolution tells them apart by index.
inline constexpr std::array<TModelRule, ModelRuleCount> ModelRules = [] {
    // Rated-current groups of the rules (positions in the rated-current list).
    constexpr TByteSet CurrentsA = TByteSet::Of({{0, 13}});  // 16 .. 250 А
    constexpr TByteSet CurrentsB = TByteSet::Of({{15, 17}}); // 400 .. 550 А
    constexpr TByteSet CurrentsC = TByteSet::Of({{13, 19}}); // 250 .. 630 А
    constexpr TByteSet CurrentsD = TByteSet::Of({{1, 16}});  // 25 .. 500 А
    constexpr TByteSet CurrentsE = TByteSet::Of({{19, 23}}); // 630 .. 1600 А

    // One series, one breaking capacity and one model per rule.
    const auto Rule = [](int ASeries, const TByteSet& ACurrents, int ACapacity, int AModel) {
        return TModelRule{TByteSet::Of({{ASeries, ASeries}}), ACurrents,
                          TByteSet::Of({{ACapacity, ACapacity}}), TByteSet::Of({{AModel, AModel}})};
    };

    return std::array<TModelRule, ModelRuleCount>{{
        // Series 0, direct current: 250 V DC capacities only.
        Rule(0, CurrentsA, 7, 3),
        Rule(0, CurrentsA, 8, 5),
        Rule(0, CurrentsB, 7, 10),
        Rule(0, CurrentsB, 8, 12),
        // Series 1, distribution networks: 4..10 the smaller frame, 11..17 the larger one.
        Rule(1, CurrentsA, 0, 1),
        Rule(1, CurrentsA, 1, 2),
        Rule(1, CurrentsA, 2, 3),
        Rule(1, CurrentsA, 3, 4),
        Rule(1, CurrentsA, 4, 5),
        Rule(1, CurrentsA, 5, 6),
        Rule(1, CurrentsA, 6, 7),
        Rule(1, CurrentsC, 0, 8),
        Rule(1, CurrentsC, 1, 9),
        Rule(1, CurrentsC, 2, 10),
        Rule(1, CurrentsC, 3, 11),
        Rule(1, CurrentsC, 4, 12),
        Rule(1, CurrentsC, 5, 13),
        Rule(1, CurrentsC, 6, 14),
        // Series 2, motor protection.
        Rule(2, CurrentsD, 0, 1),
        Rule(2, CurrentsD, 1, 2),
        Rule(2, CurrentsD, 2, 3),
        Rule(2, CurrentsD, 3, 4),
        Rule(2, CurrentsD, 4, 5),
        Rule(2, CurrentsD, 5, 6),
        Rule(2, CurrentsD, 6, 7),
        // Series 3, the large frame: capacities up to 70 kA.
        Rule(3, CurrentsE, 0, 15),
        Rule(3, CurrentsE, 1, 16),
        Rule(3, CurrentsE, 2, 17),
        Rule(3, CurrentsE, 3, 18),
        Rule(3, CurrentsE, 4, 19),
        // Series 4, generator protection.
        Rule(4, CurrentsA, 0, 1),
        Rule(4, CurrentsA, 1, 2),
        Rule(4, CurrentsA, 2, 3),
        Rule(4, CurrentsA, 3, 4),
        Rule(4, CurrentsA, 4, 5),
        Rule(4, CurrentsA, 5, 6),
        Rule(4, CurrentsA, 6, 7),
    }};
}();

} // namespace rk38
