#pragma once
// What each row of the two grids offers and what a pick does, without any widget. Every call names its
// grid and row, so both grids go through the same functions; the questionnaire session and the walk
// over the catalogue are built on them.
// The window drives its grids through them as its header (app/MainFrm.h) describes.

#include "catalogue/ConstUnit.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace rk38 {

// The seventeen selections: -1 means the row has no selection, otherwise a position in the row's list.
struct TSelections {
    std::array<std::int8_t, BreakerRowCount> Breaker;
    std::array<std::int8_t, AccessoryRowCount> Accessory;

    constexpr TSelections() { Clear(); }
    constexpr void Clear() {
        Breaker.fill(-1);
        Accessory.fill(-1);
    }

    // The selections of one grid.
    constexpr std::span<std::int8_t> Of(TGrid AGrid) {
        return AGrid == TGrid::Breaker ? std::span<std::int8_t>(Breaker) : std::span<std::int8_t>(Accessory);
    }
    constexpr std::span<const std::int8_t> Of(TGrid AGrid) const {
        return AGrid == TGrid::Breaker ? std::span<const std::int8_t>(Breaker)
                                       : std::span<const std::int8_t>(Accessory);
    }
    // The selection of row ARow of AGrid; -1 also for a row the grid does not have.
    constexpr std::int8_t At(TGrid AGrid, int ARow) const {
        return ARow >= 0 && ARow < RowCount(AGrid) ? Of(AGrid)[static_cast<std::size_t>(ARow)]
                                                   : std::int8_t{-1};
    }

    friend bool operator==(const TSelections&, const TSelections&) = default;
};

// True when none of the selections at positions 0..ALast is -1 (a negative ALast yields true). Positions
// past the end of ASel are not read.
bool AllSelected(std::span<const std::int8_t> ASel, int ALast);

// True when all seventeen rows are set.
bool AllRowsSelected(const TSelections& ASel);

// True when every one of the seventeen selections is a position of its row's list.
bool AllRowsInLists(const TSelections& ASel);

// The catalogue table of ASel's series and rated current (FindCatalogTable), -1 when there is none.
int TableOf(const TSelections& ASel);

namespace detail {
std::uint32_t BreakerOfferMask(const TSelections& ASel, int ARow, int ATablePos);
std::uint32_t AccessoryOfferMask(const TSelections& ASel, int ARow, int ATablePos);
} // namespace detail

// The positions that row ARow of AGrid offers, as a value mask over the row's full value list (bit i:
// position i). ATablePos is what TableOf gives for ASel; breaker rows 0 and 1 ignore it, every other row
// offers nothing when it is -1. A row whose governing row is unset, a row out of range, and a selection
// that is no position of its list all yield 0. An accessory row offers nothing unless every breaker row
// is set; otherwise the table's mask is narrowed by the withdrawable, motor-drive, barrier and
// neutral-transformer rules. (Inline, so that the walk over the catalogue resolves the grid at compile
// time.)
inline std::uint32_t OfferMask(const TSelections& ASel, TGrid AGrid, int ARow, int ATablePos) {
    return AGrid == TGrid::Breaker ? detail::BreakerOfferMask(ASel, ARow, ATablePos)
                                   : detail::AccessoryOfferMask(ASel, ARow, ATablePos);
}

// The position that row ARow of AGrid holds without a drop-down, or -1 when the user picks it: the trip
// subtype while the chosen rated current carries the flag 1 in ARatedCurrents (the catalogue's list
// unless a test passes its own).
inline int FixedPosition(const TSelections& ASel, TGrid AGrid, int ARow,
                         std::span<const TParamItem> ARatedCurrents = RatedCurrentItems) {
    if (AGrid != TGrid::Breaker || ARow != BreakerRow::TripUnitSubtype)
        return -1;
    // The rated current fixes the trip subtype.
    const int current = ASel.Breaker[BreakerRow::RatedCurrent];
    const bool flagged = current >= 0 && static_cast<std::size_t>(current) < ARatedCurrents.size() &&
                         ARatedCurrents[static_cast<std::size_t>(current)].Mask == 1;
    return flagged ? FlaggedSubtype : -1;
}

// The positions a user can bring row ARow to: the fixed position alone, or else the row's offers.
inline std::uint32_t ReachableMask(const TSelections& ASel, TGrid AGrid, int ARow, int ATablePos) {
    const int fixed = FixedPosition(ASel, AGrid, ARow);
    return fixed >= 0 ? 1u << fixed : OfferMask(ASel, AGrid, ARow, ATablePos);
}

// The drop-down of one row: the positions offered, in list order, and the catalogue table that the
// lookup found (-1 when no lookup ran or none matched; a found table updates the hidden table label,
// also when the row itself offers nothing because the row above is unset). Breaker row 0 offers every
// series and row 1 the currents of the series' mask, without a lookup; every other breaker row looks the
// table up and offers nothing when there is none; every accessory row offers nothing, without a lookup,
// while a breaker row is unset.
struct TEditList {
    std::vector<std::int8_t> Items;
    int TablePos = -1;
};
TEditList EditList(const TSelections& ASel, TGrid AGrid, int ARow);

// What a pick changed, for the repaints a front end has to make.
struct TPick {
    std::vector<int> ClearedRows;  // rows of the picked grid below the pick that were set and were cleared,
                                   // ascending (the subtype row is then set again when SubtypeFixed)
    bool SubtypeFixed = false;     // a breaker pick: the subtype was set by the rated-current flag
    bool AccessoryCleared = false; // a breaker pick: at least one accessory row was set and is now -1
    bool Complete = false;         // all seventeen rows are set now
};

// A pick of APosition (-1 when the picked text is not in the row's list) in row ARow of AGrid: the row
// takes the position, the rows below it in its grid are cleared. A breaker pick then applies the
// rated-current flag of ARatedCurrents (after every pick, whichever row) and clears every accessory row;
// an accessory pick leaves the breaker rows as they are. A position that is not in the row's list is
// stored as -1; a row out of range changes nothing.
TPick Pick(TSelections& ASel, TGrid AGrid, int ARow, int APosition,
           std::span<const TParamItem> ARatedCurrents = RatedCurrentItems);

} // namespace rk38
