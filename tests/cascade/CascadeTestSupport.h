#pragma once
// Small helpers shared by the cascade tests: the texts of a drop-down and configurations built by picks.

#include "cascade/Cascade.h"
#include "cascade/Walk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string_view>
#include <vector>

namespace rk38::test {

inline std::vector<std::string_view> TextsOf(std::span<const TParamItem> AList, const TEditList& AEdit) {
    std::vector<std::string_view> texts;
    for (const std::int8_t position : AEdit.Items)
        texts.push_back(AList[static_cast<std::size_t>(position)].Name);
    return texts;
}

inline std::vector<std::string_view> BreakerTexts(const TSelections& ASel, int ARow) {
    return TextsOf(ValueList(TGrid::Breaker, ARow), EditList(ASel, TGrid::Breaker, ARow));
}

inline std::vector<std::string_view> AccessoryTexts(const TSelections& ASel, int ARow) {
    return TextsOf(ValueList(TGrid::Accessory, ARow), EditList(ASel, TGrid::Accessory, ARow));
}

inline std::vector<std::int8_t> Positions(std::initializer_list<int> AList) {
    std::vector<std::int8_t> positions;
    for (const int p : AList)
        positions.push_back(static_cast<std::int8_t>(p));
    return positions;
}

// The first reachable (series, current) pair whose lookup finds table position ATablePos.
inline TSeriesCurrent PairOfTable(int ATablePos) {
    for (const TSeriesCurrent& pair : ReachablePairs())
        if (FindCatalogTable(pair.Series, pair.Current) == ATablePos)
            return pair;
    ADD_FAILURE() << "no pair reaches table position " << ATablePos;
    return {};
}

// Picks row by row from the top as a user would: the position named for a row when it is offered,
// otherwise the first offered one; breaker rows 0..10, then accessory rows 0..AAccessoryRows-1. A named
// position that the row does not offer fails the test.
inline TSelections Configure(std::int8_t ASeries, std::int8_t ACurrent,
                             const std::map<int, int>& ABreaker = {}, int AAccessoryRows = 0,
                             const std::map<int, int>& AAccessory = {}) {
    TSelections sel;
    const auto choose = [](const TEditList& AList, int ARow, const std::map<int, int>& ANamed,
                           bool ABreakerRow) {
        if (AList.Items.empty()) {
            ADD_FAILURE() << (ABreakerRow ? "breaker" : "accessory") << " row " << ARow << " offers nothing";
            return -1;
        }
        const auto named = ANamed.find(ARow);
        if (named == ANamed.end())
            return static_cast<int>(AList.Items.front());
        if (std::find(AList.Items.begin(), AList.Items.end(), named->second) == AList.Items.end())
            ADD_FAILURE() << (ABreakerRow ? "breaker" : "accessory") << " row " << ARow << " does not offer "
                          << named->second;
        return named->second;
    };
    std::map<int, int> breaker = ABreaker;
    breaker[0] = ASeries;
    breaker[1] = ACurrent;
    for (int row = 0; row < BreakerRowCount; ++row)
        Pick(sel, TGrid::Breaker, row, choose(EditList(sel, TGrid::Breaker, row), row, breaker, true));
    for (int row = 0; row < AAccessoryRows; ++row)
        Pick(sel, TGrid::Accessory, row,
             choose(EditList(sel, TGrid::Accessory, row), row, AAccessory, false));
    return sel;
}

} // namespace rk38::test
