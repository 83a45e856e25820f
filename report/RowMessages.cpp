/*
 * Words the refusal of a value in one grid row, in Russian, and builds the error that carries it.
 * EditList gives the positions a row offers now, and ValueList turns them into names. RowError
 * puts these names both in the message and in the error's offer list, while FixedRowError names a
 * value the rated current has already set. Both finish in RowRefusal, which adds the row number
 * and the grid's key.
 */
#include "report/RowMessages.h"

#include "platform/text/TextRules.h"

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace rk38 {

namespace {

// The first unset row above row ARow of AGrid in fill order (breaker rows, then accessory rows), if any.
std::optional<std::pair<TGrid, int>> FirstUnsetAbove(const TSelections& ASel, TGrid AGrid, int ARow) {
    const bool accessory = AGrid == TGrid::Accessory;
    // Accessory rows follow every breaker row in fill order, so all breaker rows are searched for
    // them. Breaker row 3 looks only at rows 0 to 2, and row 0 at none.
    const int breakerEnd = accessory ? BreakerRowCount : ARow;
    for (int r = 0; r < breakerEnd; ++r)
        if (ASel.Breaker[static_cast<std::size_t>(r)] < 0)
            return std::pair{TGrid::Breaker, r};
    if (accessory)
        for (int a = 0; a < ARow; ++a)
            if (ASel.Accessory[static_cast<std::size_t>(a)] < 0)
                return std::pair{TGrid::Accessory, a};
    return std::nullopt;
}

std::string JoinTexts(std::span<const TParamItem> AList, const std::vector<std::int8_t>& AItems) {
    std::string s;
    for (std::int8_t p : AItems) {
        if (!s.empty())
            s += ", ";
        // Items holds positions in the row's full value list, not in the offer, so names are
        // looked up there.
        s += Quoted(AList[static_cast<std::size_t>(p)].Name);
    }
    return s;
}

} // namespace

std::string OfferText(const TSelections& ASel, TGrid AGrid, int ARow) {
    const std::vector<std::int8_t> offers = EditList(ASel, AGrid, ARow).Items;
    if (!offers.empty())
        return "строка предлагает: " + JoinTexts(ValueList(AGrid, ARow), offers);
    std::string s = "строка ничего не предлагает";
    if (const auto above = FirstUnsetAbove(ASel, AGrid, ARow))
        s += ", пока не заполнена строка " + Quoted(Caption(above->first, above->second));
    return s;
}

std::vector<std::string> OfferedTexts(const TSelections& ASel, TGrid AGrid, int ARow) {
    std::vector<std::string> texts;
    for (std::int8_t p : EditList(ASel, AGrid, ARow).Items)
        texts.emplace_back(ValueList(AGrid, ARow)[static_cast<std::size_t>(p)].Name);
    return texts;
}

TError RowRefusal(TGrid AGrid, int ARow, std::string AMessage,
                  std::optional<std::vector<std::string>> AOffered) {
    const bool breaker = AGrid == TGrid::Breaker;
    TError error{std::move(AMessage)};
    // ARow counts from 0, the number from 1: accessory row 0 gives "2.1".
    error.Row = (breaker ? "1." : "2.") + std::to_string(ARow + 1);
    error.Field = breaker ? "breaker" : "accessories";
    error.Offered = std::move(AOffered);
    return error;
}

TError RowError(const TSelections& ASel, TGrid AGrid, int ARow, std::string_view AProblem) {
    // When the row offers nothing, Offered is a present but empty list, unlike the absent one that
    // FixedRowError leaves without a position.
    return RowRefusal(AGrid, ARow,
                      "Строка " + Quoted(Caption(AGrid, ARow)) + ": " + std::string(AProblem) + "; " +
                          OfferText(ASel, AGrid, ARow) + ".",
                      OfferedTexts(ASel, AGrid, ARow));
}

TError FixedRowError(TGrid AGrid, int ARow, int AFixed) {
    std::string message =
        "Строка " + Quoted(Caption(AGrid, ARow)) + ": значение задано номинальным током и не выбирается";
    // Position 0 is a real value, so only a negative AFixed means that none is named.
    if (AFixed < 0)
        return RowRefusal(AGrid, ARow, message + ".");
    const std::string value(ValueList(AGrid, ARow)[static_cast<std::size_t>(AFixed)].Name);
    return RowRefusal(AGrid, ARow, message + "; оно равно " + Quoted(value) + ".",
                      std::vector<std::string>{value});
}

} // namespace rk38
