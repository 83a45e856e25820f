#pragma once
// What each row of the two grids offers and what a pick does, without any widget. The window's grid
// handlers call these and only move the results into widgets.
//
// How the window uses them (breaker grid; the accessory grid is the same with the Accessory functions):
//
// - Drop-down of value cell (1, r): L = BreakerEditList(Sel, r). When L.TablePos >= 0 the hidden table
//   label shows TableLabel(CatalogTables[L.TablePos].TableNo); otherwise the label keeps its text. The
//   drop-down (and the scratch list of the last offered items) holds the Name of every position of
//   L.Items, in that order, from the row's full value list.
// - Edit style: every value cell is a drop-down list, except breaker row 6 while
//   SubtypeFixedByCurrent(Sel) holds (no list then). No cell takes typed text.
// - Close-up with item index k: when k < 0 nothing happens at all. Otherwise the window empties the
//   result memos, takes the text of item k of the items last offered, and finds the first item of the
//   row's full value list with that text, letter case ignored (-1 when none). It passes that position to
//   PickBreaker / PickAccessory and repaints from the answer:
//   * breaker grid: the value cells of ClearedBreakerRows, and row 6 when SubtypeFixed; then the whole
//     accessory grid; when AccessoryCleared it also closes and reopens the accessory grid's in-place
//     editor and gives the keyboard focus to the breaker grid; finally it disables the save command;
//   * accessory grid: the value cells of ClearedAccessoryRows; the save command is enabled exactly when
//     Complete, and when Complete the result texts are built.
//   A pick of the value a row already holds is a pick like any other.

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

    TSelections() { Clear(); }
    void Clear() {
        Breaker.fill(-1);
        Accessory.fill(-1);
    }

    friend bool operator==(const TSelections&, const TSelections&) = default;
};

// True when none of the selections at positions 0..ALast is -1 (a negative ALast yields true). Positions
// past the end of ASel are not read.
bool AllSelected(std::span<const std::int8_t> ASel, int ALast);

// The positions that breaker row ARow (0..10) offers, as a value mask over the row's full value list
// (bit i: position i). ATablePos is what FindCatalogTable gives for ASel's series and rated current; rows
// 0 and 1 ignore it, rows 2..10 offer nothing when it is -1. A row whose governing row is unset, a row
// out of range, and a selection that is no position of its list all yield 0.
std::uint32_t BreakerOfferMask(const TSelections& ASel, int ARow, int ATablePos);

// The same for accessory row ARow (0..5): 0 unless every breaker row is set; otherwise the table's mask
// narrowed by the withdrawable, motor-drive, barrier and neutral-transformer rules.
std::uint32_t AccessoryOfferMask(const TSelections& ASel, int ARow, int ATablePos);

// The drop-down of one row: the positions offered, in list order, and the catalogue table that the
// lookup found (-1 when no lookup ran or none matched; a found table updates the hidden table label,
// also when the row itself offers nothing because the row above is unset).
struct TEditList {
    std::vector<std::int8_t> Items;
    int TablePos = -1;
};

// Breaker row 0 offers every series and row 1 the currents of the series' mask, without a lookup; rows
// 2..10 look the table up and offer nothing when there is none.
TEditList BreakerEditList(const TSelections& ASel, int ARow);

// Every accessory row offers nothing, without a lookup, while a breaker row is unset.
TEditList AccessoryEditList(const TSelections& ASel, int ARow);

// Breaker row 6 offers no drop-down while the chosen rated current carries the flag 1 in ARatedCurrents
// (the catalogue's list unless a test passes its own).
bool SubtypeFixedByCurrent(const TSelections& ASel,
                           std::span<const TParamItem> ARatedCurrents = RatedCurrentItems);

// What a pick changed, for the repaints the window has to make.
struct TBreakerPick {
    std::vector<int> ClearedBreakerRows; // rows below the pick that were set and were cleared, ascending
                                         // (row 6 is then set again when SubtypeFixed)
    bool SubtypeFixed = false;           // row 6 was set to 3 by the rated-current flag
    bool AccessoryCleared = false;       // at least one accessory row was set and is now -1
};

struct TAccessoryPick {
    std::vector<int> ClearedAccessoryRows; // rows below the pick that were set and are now -1, ascending
    bool Complete = false;                 // all seventeen rows are set now
};

// A pick of APosition (-1 when the picked text is not in the row's list) in breaker row ARow: the row
// takes the position, rows below are cleared, the rated-current flag of ARatedCurrents applied (after
// every pick, whichever row), and every accessory row cleared. A position that is not in the row's list
// is stored as -1; a row out of range changes nothing.
TBreakerPick PickBreaker(TSelections& ASel, int ARow, int APosition,
                         std::span<const TParamItem> ARatedCurrents = RatedCurrentItems);

// A pick in accessory row ARow: the row takes the position (as above), the accessory rows below are
// cleared; the breaker rows stay as they are.
TAccessoryPick PickAccessory(TSelections& ASel, int ARow, int APosition);

} // namespace rk38
